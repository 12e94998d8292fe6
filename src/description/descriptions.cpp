#include "description/descriptions.hpp"

#include "description/text/trim.hpp"

namespace silkmap::parsers {

void Descriptions::add(const void* record, std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  bool blank_before = false;
  for (const char c : text) {
    if (is_ascii_blank(c)) {
      blank_before = !kept.empty();
      continue;
    }
    if (blank_before) kept += ' ';
    blank_before = false;
    kept += c;
  }
  if (!kept.empty()) texts_[record] = std::move(kept);
}

}  // namespace silkmap::parsers
