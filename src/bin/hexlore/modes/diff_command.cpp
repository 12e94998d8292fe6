#include "modes/diff_command.hpp"

#include <string>
#include <utility>
#include <vector>

#include "description/diagnostics/log.hpp"
#include "modes/dump_command.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Unexpected;

// How an error speaks of one of the two dumps.
std::string dump_name(const std::filesystem::path& file) {
  return file == "-" ? std::string("standard input") : file.string();
}

// Every address of either list with the values the two give there, in address order.
std::vector<std::pair<Word, Change>> changes(const std::vector<AddrVal>& before,
                                             const std::vector<AddrVal>& after,
                                             std::size_t& equal) {
  std::vector<std::pair<Word, Change>> found;
  std::size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    if (j == after.size() || (i < before.size() && before[i].address < after[j].address)) {
      found.push_back({before[i].address, Change{before[i].value, std::nullopt}});
      ++i;
    } else if (i == before.size() || after[j].address < before[i].address) {
      found.push_back({after[j].address, Change{std::nullopt, after[j].value}});
      ++j;
    } else {
      if (before[i].value == after[j].value) {
        ++equal;
      } else {
        found.push_back({after[j].address, Change{before[i].value, after[j].value}});
      }
      ++i;
      ++j;
    }
  }
  return found;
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
  std::size_t equal = 0;
  const std::vector<std::pair<Word, Change>> differing = changes(*then, *now, equal);
  log::debug("{} registers are equal in both dumps, {} differ", equal, differing.size());
  Decoder decoder(description.peripherals, out, settings);
  for (const auto& [address, change] : differing) {
    if (Result<void> decoded = decoder.decode_change(address, change); !decoded) return decoded;
  }
  return {};
}

}  // namespace hexlore
