/*
 * Tidies description texts and keeps them in a map keyed by record address.
 */
#include "description/descriptions.hpp"

#include <utility>

#include "description/text/trim.hpp"

namespace silkmap::parsers {

void Descriptions::add(const void* record, std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  bool blank_before = false;
  for (const char c : text) {
    if (is_ascii_blank(c)) {
      // Blanks are only noted here and written before the next visible character, so none lead or
      // trail: " a  b " gives "a b".
      blank_before = !kept.empty();
      continue;
    }
    if (blank_before) kept += ' ';
    blank_before = false;
    kept += c;
  }
  if (!kept.empty()) texts_[record] = std::move(kept);
}

void Descriptions::move_text(const void* from, const void* to) {
  auto node = texts_.extract(from);
  if (node.empty()) return;
  // Rekeying the extracted node moves the text without copying it.
  node.key() = to;
  texts_.insert(std::move(node));
}

}  // namespace silkmap::parsers
