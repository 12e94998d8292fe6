// SVD arrays and lists (`dim`): the index text of each element and the names they give.
// `[%s]`, or else `%s`, in an element's name stands for its index text; a name without
// either gets the index appended.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace silkmap::parsers::svd {

class DimIndices {
 public:
  // The index texts of the first `count` elements from a `dimIndex` text: comma-separated
  // entries, each a decimal range `0-7`, a letter range `A-D` or a text of its own. Entries
  // past `count` are cut; missing ones are the element's decimal index.
  void assign(std::string_view dim_index, std::uint64_t count);

  // How many names a `dimIndex` text lists, counted without making them (saturating).
  static std::uint64_t names_in(std::string_view dim_index);

  std::size_t size() const { return size_; }
  // Valid until the next call: the decimal index of an element past the listed ones, which
  // is every element of most arrays, is written when it is asked for, not kept.
  std::string_view operator[](std::size_t i) const {
    if (i >= ends_.size()) {
      const char* end = std::to_chars(digits_, digits_ + sizeof digits_, i).ptr;
      return std::string_view(digits_, static_cast<std::size_t>(end - digits_));
    }
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
  }

 private:
  void add(std::string_view index);
  void add(std::uint64_t index);
  void add_entry(std::string_view entry, std::size_t count);

  std::string text_;
  std::vector<std::size_t> ends_;  // of the listed elements
  std::size_t size_ = 0;
  mutable char digits_[24] = {};
};

bool has_placeholder(std::string_view name);

// A name cut at its placeholder: an element's name is `before`, its index text, `after`. A
// name without a placeholder is all `before`.
struct NameParts {
  std::string_view before;
  std::string_view after;
};
NameParts split_at_placeholder(std::string_view name);

// Appends `name` without its placeholder: the name of an element that has `%s` but no `dim`.
void append_plain_name(std::string& out, std::string_view name);

// True when `name`, with a placeholder, gives `wanted` for one of the first `count` indices
// of `dim_index` (as DimIndices::assign makes them), found without making them: the count
// may be past what memory holds.
bool names_element(std::string_view name, std::string_view dim_index, std::uint64_t count,
                   std::string_view wanted);

}  // namespace silkmap::parsers::svd
