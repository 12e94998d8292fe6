#include "description/svd/dim.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "description/svd/number.hpp"
#include "description/text/trim.hpp"

namespace silkmap::parsers::svd {

namespace {

struct Placeholder {
  std::size_t at = std::string_view::npos;
  std::size_t length = 0;
};

Placeholder find_placeholder(std::string_view name) {
  if (const std::size_t at = name.find("[%s]"); at != std::string_view::npos) return {at, 4};
  if (const std::size_t at = name.find("%s"); at != std::string_view::npos) return {at, 2};
  return {};
}

std::optional<std::uint64_t> decimal(std::string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;  // fits 64 bits
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

bool is_letter(std::string_view text) {
  return text.size() == 1 &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

}  // namespace

void DimIndices::add(std::uint64_t index) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void DimIndices::add(std::string_view index) {
  text_ += index;
  ends_.push_back(text_.size());
}

void DimIndices::add_entry(std::string_view entry, std::size_t count) {
  const std::size_t dash = entry.find('-');
  if (dash != std::string_view::npos && dash > 0) {
    const std::string_view first = trim_xml_space(entry.substr(0, dash));
    const std::string_view last = trim_xml_space(entry.substr(dash + 1));
    const auto from = decimal(first);
    const auto to = decimal(last);
    if (from && to && *from <= *to) {
      for (std::uint64_t i = *from; i <= *to && size() < count; ++i) add(i);
      return;
    }
    if (is_letter(first) && is_letter(last) && first[0] <= last[0] &&
        (first[0] >= 'a') == (last[0] >= 'a')) {
      for (char c = first[0]; c <= last[0] && size() < count; ++c) add(std::string_view(&c, 1));
      return;
    }
  }
  add(entry);
}

void DimIndices::assign(std::string_view dim_index, std::uint64_t count) {
  const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxDim));
  dim_index = trim_xml_space(dim_index);
  if (dim_index.empty() && numbered_) {
    if (size() > kept) {
      ends_.resize(kept);
      text_.resize(kept == 0 ? 0 : ends_.back());
    }
    while (size() < kept) add(static_cast<std::uint64_t>(size()));
    return;
  }
  numbered_ = dim_index.empty();
  text_.clear();
  ends_.clear();
  while (!dim_index.empty() && size() < kept) {
    const std::size_t comma = dim_index.find(',');
    add_entry(trim_xml_space(dim_index.substr(0, comma)), kept);
    if (comma == std::string_view::npos) break;
    dim_index.remove_prefix(comma + 1);
  }
  text_.reserve(text_.size() + (kept - size()) * 4);
  ends_.reserve(kept);
  while (size() < kept) add(static_cast<std::uint64_t>(size()));
}

bool has_placeholder(std::string_view name) {
  return name.find("%s") != std::string_view::npos;
}

NameParts split_at_placeholder(std::string_view name) {
  const Placeholder placeholder = find_placeholder(name);
  if (placeholder.at == std::string_view::npos) return {name, {}};
  return {name.substr(0, placeholder.at), name.substr(placeholder.at + placeholder.length)};
}

void append_plain_name(std::string& out, std::string_view name) {
  const Placeholder placeholder = find_placeholder(name);
  if (placeholder.at == std::string_view::npos) {
    out += name;
    return;
  }
  out += name.substr(0, placeholder.at);
  out += name.substr(placeholder.at + placeholder.length);
}

bool names_element(std::string_view name, const DimIndices& indices, std::string_view wanted) {
  const Placeholder placeholder = find_placeholder(name);
  if (placeholder.at == std::string_view::npos) return false;
  const std::string_view before = name.substr(0, placeholder.at);
  const std::string_view after = name.substr(placeholder.at + placeholder.length);
  if (wanted.size() < before.size() + after.size() || !wanted.starts_with(before) ||
      !wanted.ends_with(after)) {
    return false;
  }
  const std::string_view index =
      wanted.substr(before.size(), wanted.size() - before.size() - after.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] == index) return true;
  }
  return false;
}

}  // namespace silkmap::parsers::svd
