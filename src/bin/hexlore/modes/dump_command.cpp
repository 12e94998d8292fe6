#include "modes/dump_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "bus_error_guard.hpp"
#include "description/diagnostics/os_error.hpp"
#include "description/files/file_bytes.hpp"
#include "standard_input.hpp"

namespace hexlore {

using silkmap::parsers::Unexpected;

namespace {

// A regular file is mapped rather than copied: a dump can be large, and it is read once.
Result<Dump> read_dump_file(const std::filesystem::path& file, const DumpOptions& options,
                            std::string_view name) {
  const bool standard_input = names_standard_input(file);
  const silkmap::parsers::FileDescriptor opened(
      standard_input ? -1 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!standard_input && opened.get() < 0) {
    return silkmap::parsers::fail(silkmap::parsers::os_error_text(errno));
  }
  // Mapped, as the description is, so a dump file cut short while it is read is an error.
  BusErrorGuard guard;
  Result<silkmap::parsers::FileBytes> text =
      silkmap::parsers::map_or_read(standard_input ? STDIN_FILENO : opened.get(), &guard);
  if (!text) return pass_on(std::move(text));
  return text->read([&](std::string_view bytes) { return read_dump(bytes, options, name); });
}

}  // namespace

Result<std::vector<AddrVal>> read_register_values(const silkmap::parsers::Hwio& description,
                                                  const std::filesystem::path& file,
                                                  const DumpOptions& options,
                                                  std::string_view name) {
  Result<Dump> dump = read_dump_file(file, options, name);
  if (!dump) return pass_on(std::move(dump));
  return register_values(*dump, description.peripherals, options.endian);
}

Result<void> run_dump(const silkmap::parsers::Hwio& description, const std::filesystem::path& file,
                      const DumpOptions& options, const DecodeSettings& settings, Output& out) {
  Result<std::vector<AddrVal>> values =
      read_register_values(description, file, options, "the dump");
  if (!values) return pass_on(std::move(values));
  Decoder decoder(description.peripherals, out, settings);
  for (const AddrVal& value : *values) {
    if (Result<void> decoded = decoder.decode(value.address, value.value); !decoded) {
      return decoded;
    }
  }
  return {};
}

}  // namespace hexlore
