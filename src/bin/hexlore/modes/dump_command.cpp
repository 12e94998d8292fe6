#include "modes/dump_command.hpp"

#include <utility>

#include "modes/input_file.hpp"

namespace hexlore {

using silkmap::parsers::Unexpected;

Result<std::vector<AddrVal>> read_register_values(const silkmap::parsers::Hwio& description,
                                                  const std::filesystem::path& file,
                                                  const DumpOptions& options,
                                                  std::string_view name) {
  Result<silkmap::parsers::FileBytes> text = read_input_file(file);
  if (!text) return Unexpected(std::move(text).error());
  Result<Dump> dump = read_dump(text->view(), options, name);
  if (!dump) return Unexpected(std::move(dump).error());
  return register_values(*dump, description.peripherals, options.endian);
}

Result<void> run_dump(const silkmap::parsers::Hwio& description, const std::filesystem::path& file,
                      const DumpOptions& options, const DecodeSettings& settings, Output& out) {
  Result<std::vector<AddrVal>> values =
      read_register_values(description, file, options, "the dump");
  if (!values) return Unexpected(std::move(values).error());
  Decoder decoder(description.peripherals, out, settings);
  for (const AddrVal& value : *values) {
    if (Result<void> decoded = decoder.decode(value.address, value.value); !decoded) {
      return decoded;
    }
  }
  return {};
}

}  // namespace hexlore
