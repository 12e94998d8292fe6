#include "modes/diff_command.hpp"

#include <string>
#include <utility>
#include <vector>

#include "decode/changes.hpp"
#include "description/diagnostics/log.hpp"
#include "modes/dump_command.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Unexpected;

// How an error speaks of one of the two dumps.
std::string dump_name(const std::filesystem::path& file) {
  return file == "-" ? std::string("standard input") : file.string();
}

}  // namespace

Result<void> run_diff(const silkmap::parsers::Hwio& description,
                      const std::filesystem::path& before, const std::filesystem::path& after,
                      const DumpOptions& options, const DecodeSettings& settings, Output& out) {
  Result<std::vector<AddrVal>> then =
      read_register_values(description, before, options, dump_name(before));
  if (!then) return pass_on(std::move(then));
  Result<std::vector<AddrVal>> now =
      read_register_values(description, after, options, dump_name(after));
  if (!now) return pass_on(std::move(now));
  const Changes changes = find_changes(*then, *now);
  log::debug("{} registers are equal in both dumps, {} differ", changes.equal,
             changes.differing.size());
  Decoder decoder(description.peripherals, out, settings);
  for (const auto& [address, change] : changes.differing) {
    if (Result<void> decoded = decoder.decode_change(address, change); !decoded) return decoded;
  }
  return {};
}

}  // namespace hexlore
