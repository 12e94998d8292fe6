/*
 * Regular expressions, not a JSON parser, pull the registers out, so the order of the printed keys
 * matters and one line yields at most one register.
 */
#include "json_lines.hpp"

#include <cstdio>
#include <regex>

namespace hexlore::testing {

std::vector<Shown> shown_in_json(const std::string& out) {
  static const std::regex line(
      R"re(\{"peripheral":"([^"]*)","register":"([^"]*)","address":"0x([0-9a-f]+)","value":"0x([0-9a-f]+)"[^\n]*)re");
  // Anchored at the start and barred from crossing a '[', so that a "before" found only inside an
  // array is not taken for the register's own.
  static const std::regex before(R"re(^[^\[]*"before":"0x([0-9a-f]+)")re");
  std::vector<Shown> shown;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    Shown register_shown{m[1].str() + "." + m[2].str(), std::stoull(m[3], nullptr, 16),
                         std::stoull(m[4], nullptr, 16), std::nullopt};
    const std::string text = m[0].str();
    if (std::smatch b; std::regex_search(text, b, before)) {
      register_shown.before = std::stoull(b[1], nullptr, 16);
    }
    shown.push_back(register_shown);
  }
  return shown;
}

std::string hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace hexlore::testing
