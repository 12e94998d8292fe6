#include "modes/dump_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <utility>

#include "bus_error_guard.hpp"
#include "description/diagnostics/os_error.hpp"
#include "description/files/file_bytes.hpp"
#include "reporter.hpp"
#include "standard_input.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

}  // namespace

std::string dump_name(const std::filesystem::path& file) {
  return names_standard_input(file) ? std::string("standard input") : file.string();
}

// A regular file is mapped rather than copied: a dump can be large, and it is read once.
Result<Dump> read_dump_file(const std::filesystem::path& file, const DumpOptions& options,
                            std::string_view name) {
  const auto named = [name](std::string_view message) {
    return fail(std::string(name) + ": " + std::string(message));
  };
  const bool standard_input = names_standard_input(file);
  const silkmap::parsers::FileDescriptor opened(
      standard_input ? -1 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!standard_input && opened.get() < 0) return named(silkmap::parsers::os_error_text(errno));
  // Mapped, as the description is, so a dump file cut short while it is read is an error.
  BusErrorGuard guard;
  Result<silkmap::parsers::FileBytes> text =
      silkmap::parsers::map_or_read(standard_input ? STDIN_FILENO : opened.get(), &guard);
  if (!text) return named(text.error().message());
  // The memory of a dump is gathered in standard containers, which throw when memory runs
  // out: the error is the dump's, as a read that runs out is.
  try {
    Result<Dump> dump =
        text->read([&](std::string_view bytes) { return read_dump(bytes, options, name); });
    if (!dump && dump.error().message() == silkmap::parsers::kFileShrankError) {
      return named(dump.error().message());
    }
    return dump;
  } catch (const std::bad_alloc&) {
    return named(silkmap::parsers::os_error_text(ENOMEM));
  }
}

Result<DumpValues> dump_values(const silkmap::parsers::Hwio& description, Dump dump, Endian endian,
                               std::string_view name) {
  Result<DumpValues> values = register_values(dump, description.peripherals, endian, name);
  if (!values) return values;
  dump.notes.insert(dump.notes.end(), values->notes.begin(), values->notes.end());
  values->notes = std::move(dump.notes);
  return values;
}

Result<void> run_dump(const silkmap::parsers::Hwio& description, const DumpCommand& command,
                      const DecodeSettings& settings, Output& out) {
  const std::string name = dump_name(command.file);
  Result<Dump> dump = read_dump_file(command.file, command.options, name);
  if (!dump) return pass_on(std::move(dump));
  Result<DumpValues> values =
      dump_values(description, std::move(*dump), command.options.endian, name);
  if (!values) return pass_on(std::move(values));
  Decoder decoder(description.peripherals, out, settings);
  for (const AddrVal& value : values->values) {
    if (Result<void> decoded = decoder.decode(value.address, value.value); !decoded) {
      return decoded;
    }
  }
  for (const std::string& note : values->notes) report_line(note);
  return {};
}

}  // namespace hexlore
