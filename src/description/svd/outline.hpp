// The elements of an SVD document that the conversion reads, and nothing else: each with its
// tag, the text it holds and its derivedFrom attribute, in document order. Elements the
// conversion never looks at are left out with all they hold: those of other names, those
// inside an element that holds a text, and texts where they mean nothing (a cluster's
// description). What is kept takes nine bytes an element, a fraction of
// a general XML tree, and the texts stay where they are in the document.
//
// An element's number is its place in document order (0 stands for no element, the root is
// 1), so the elements inside one are the numbers that follow it up to its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "description/memory/flat_array.hpp"

namespace silkmap::parsers::svd {

enum class Tag : std::uint8_t {
  None,  // no element
  // Elements that hold a text.
  Name,
  BaseAddress,
  AddressOffset,
  Size,
  Access,
  ResetValue,
  Dim,
  DimIncrement,
  DimIndex,
  Value,
  BitOffset,
  BitWidth,
  Lsb,
  Msb,
  BitRange,
  ReadAction,
  ModifiedWriteValues,
  Description,
  WriteAsRead,
  UseEnumeratedValues,
  Minimum,
  Maximum,
  ResetMask,
  // Read only for the facts a check of the description needs (record_facts.hpp).
  AlternateGroup,
  AlternateRegister,
  AlternateCluster,
  AlternatePeripheral,
  Offset,
  // Elements that hold elements; the root is the device.
  Device,
  Peripherals,
  Peripheral,
  Registers,
  Register,
  Cluster,
  Fields,
  Field,
  EnumeratedValues,
  EnumeratedValue,
  WriteConstraint,
  Range,
  AddressBlock,
};
inline constexpr std::size_t kTagCount = static_cast<std::size_t>(Tag::AddressBlock) + 1;

// Tags, one bit each.
using TagSet = std::uint64_t;

constexpr bool holds_elements(Tag tag) {
  return tag >= Tag::Device;
}

// The tag of an element by its local name (without a namespace prefix); None for the names
// the conversion does not read.
Tag tag_of(std::string_view local_name);
// Whether an element of tag `child` inside one of tag `parent` is part of the outline: it is
// read there, or it may hold an enumeratedValues block that a derivedFrom finds.
// Descriptions, and the elements of the facts only a check needs, only when asked for.
bool keeps(Tag parent, Tag child, bool descriptions, bool facts = false);
// The tags `parent` keeps; descriptions and facts among them.
TagSet kept_in(Tag parent);
// The tags of the elements that only some reads keep, left out of the others: descriptions
// unless `descriptions`, the facts of a check unless `facts`.
TagSet left_out(bool descriptions, bool facts);
// The local name of a tag's elements, as in messages ("enumeratedValues").
std::string_view name_of(Tag tag);

using Node = std::uint32_t;
inline constexpr Node kNoNode = 0;

class Outline {
 public:
  // Texts lie in `document`, which outlives the outline, or are kept by it.
  explicit Outline(std::string_view document = {});
  Outline(Outline&&) noexcept = default;
  Outline& operator=(Outline&&) noexcept = default;

  // ----- reading -------------------------------------------------------------------------

  Node root() const { return 1; }
  // Elements, the empty 0 included.
  std::size_t size() const { return tags_.size(); }

  Tag tag(Node node) const { return static_cast<Tag>(tags_.data()[node] & kTagBits); }
  bool holds_elements(Node node) const { return svd::holds_elements(tag(node)); }

  // The element that holds `node`, which holds elements itself (no element for the root).
  Node parent(Node node) const { return words_.data()[node].second; }
  Node first_child(Node node) const {
    return holds_elements(node) && node + 1 < end_of(node) ? node + 1 : kNoNode;
  }
  // The next element in `parent` after its child `child`.
  Node next_child(Node parent, Node child) const {
    const Node next = past(child);
    return next < end_of(parent) ? next : kNoNode;
  }
  // The next element after `node`, which holds elements, in the same parent.
  Node next_sibling(Node node) const { return next_child(parent(node), node); }
  // The first element after `node` and all it holds.
  Node past(Node node) const { return holds_elements(node) ? end_of(node) : node + 1; }

  // The text of an element that holds a text, without the white space around it: its first
  // run of character data or CDATA section, escapes decoded. Empty for the rest.
  std::string_view text(Node node) const {
    if (node == kNoNode || holds_elements(node)) return {};
    if ((tags_.data()[node] & kElsewhere) != 0) return text_of(spans_[words_.data()[node].first]);
    const Words& words = words_.data()[node];
    return {document_.data() + words.first, words.second};
  }

  // Whether an element that holds elements has a derivedFrom attribute, and its value
  // without the white space around it.
  bool derives(Node node) const {
    return holds_elements(node) && (tags_.data()[node] & kElsewhere) != 0;
  }
  std::string_view derived_from(Node node) const;

  // The root's name as the file spells it, namespace prefix included.
  std::string_view root_name() const { return text_of(root_name_); }

  // ----- building ------------------------------------------------------------------------
  // Elements are added in document order, each under the last element opened and not yet
  // closed.

  // Room for `count` more elements; false when the memory is not there.
  [[nodiscard]] bool reserve(std::size_t count);
  // An element that holds elements, under `parent`; kNoNode when memory or the numbers ran
  // out.
  Node open(Tag tag, Node parent) { return add(tag, 0, parent); }
  // The element opened last and not yet closed ends here.
  void close(Node node) { words_.data()[node].first = static_cast<std::uint32_t>(size()); }
  // An element that holds a text, which set_text may give it later; kNoNode when memory or
  // the numbers ran out.
  Node add_text_element(Tag tag) { return add(tag, 0, 0); }
  // The element's text, which lies in the document.
  [[nodiscard]] bool set_text(Node node, std::string_view in_document) {
    const auto at = static_cast<std::uint64_t>(in_document.data() - document_.data());
    if (at >= kFar || in_document.size() >= kFar) return set_far_text(node, in_document);
    words_[node] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(in_document.size())};
    return true;
  }
  // The element's text, kept by the outline.
  [[nodiscard]] bool keep_text(Node node, std::string_view text);
  [[nodiscard]] bool set_derived_from(Node node, std::string_view value, bool in_document);
  [[nodiscard]] bool set_root_name(std::string_view name, bool in_document);

 private:
  static constexpr std::uint8_t kTagBits = 0x3F;
  // A text element whose text is in spans_; an element that holds elements and derives.
  static constexpr std::uint8_t kElsewhere = 0x80;

  // A text: in the document, or in the texts the outline keeps.
  struct Span {
    std::uint64_t at = 0;
    std::uint64_t size = 0;
    bool kept = false;
  };
  std::string_view text_of(const Span& span) const {
    return {(span.kept ? kept_.data() : document_.data()) + span.at, span.size};
  }
  [[nodiscard]] bool span_of(std::string_view text, bool in_document, Span& out);
  // Texts from 4 GiB into the document on, or as long, are spans.
  static constexpr std::uint64_t kFar = std::uint64_t{1} << 32;
  [[nodiscard]] bool set_far_text(Node node, std::string_view in_document);
  [[nodiscard]] bool keep_span(Node node, const Span& span);

  // The arrays grow together; an element's number fits 32 bits.
  static constexpr std::size_t kMostElements = std::numeric_limits<Node>::max();
  Node add(Tag tag, std::uint32_t first, std::uint32_t second) {
    const std::size_t node = tags_.size();
    if (node == room_ && !grow()) return kNoNode;
    tags_.push_back_reserved(static_cast<std::uint8_t>(tag));
    words_.push_back_reserved({first, second});
    return static_cast<Node>(node);
  }
  [[nodiscard]] bool grow();
  Node end_of(Node node) const { return words_.data()[node].first; }

  std::string_view document_;
  // Decoded texts, and all texts of an outline made from a tree that goes away.
  std::string kept_;
  FlatArray<std::uint8_t> tags_;
  // A text element: its text's offset in the document and its size, or the number of its
  // span. An element that holds elements: its end and its parent.
  struct Words {
    std::uint32_t first;
    std::uint32_t second;
  };
  FlatArray<Words> words_;
  std::vector<Span> spans_;
  std::vector<std::pair<Node, Span>> derived_;  // in document order
  std::size_t room_ = 0;                        // the elements both arrays have room for
  Span root_name_;
};

}  // namespace silkmap::parsers::svd
