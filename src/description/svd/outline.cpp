/*
 * Maps element names to tags, holds the tables of which elements each parent keeps, and stores
 * what a reader puts into an Outline. Reader turns a name into a tag with tag_of, tests it against
 * the parent's set from kept_in less left_out, and opens or adds only the elements that pass. Each
 * element is one byte in tags_ and two 32-bit words in words_; a text or attribute that does not
 * fit there becomes a Span in spans_ or derived_. The building calls report lack of memory through
 * their result, not by an exception, and must come in document order.
 */
#include "description/svd/outline.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <new>

namespace silkmap::parsers::svd {

namespace {

// Indexed by the value of Tag, so the order here must be that of the enum: Tag::Name is 1 and
// finds "name". A name left out would not fail to compile; it would shift those after it and leave
// the last one empty.
constexpr std::array<std::string_view, kTagCount> kNames = {
    "",
    "name",
    "baseAddress",
    "addressOffset",
    "size",
    "access",
    "resetValue",
    "dim",
    "dimIncrement",
    "dimIndex",
    "value",
    "bitOffset",
    "bitWidth",
    "lsb",
    "msb",
    "bitRange",
    "readAction",
    "modifiedWriteValues",
    "description",
    "writeAsRead",
    "useEnumeratedValues",
    "minimum",
    "maximum",
    "resetMask",
    "alternateGroup",
    "alternateRegister",
    "alternateCluster",
    "alternatePeripheral",
    "offset",
    "device",
    "peripherals",
    "peripheral",
    "registers",
    "register",
    "cluster",
    "fields",
    "field",
    "enumeratedValues",
    "enumeratedValue",
    "writeConstraint",
    "range",
    "addressBlock",
};

using Tags = TagSet;
// A tag is a bit position in a 64-bit TagSet, and shifting by 64 or more is undefined. The limit
// also lets a tag fit the six bits of Outline::kTagBits.
static_assert(kTagCount <= 64);

// Size is 4 and Access is 5 in the enum, so the set of these two is 0x30.
constexpr Tags set_of(std::initializer_list<Tag> tags) {
  Tags set = 0;
  for (const Tag tag : tags) set |= Tags{1} << static_cast<unsigned>(tag);
  return set;
}

// The elements that hold what a derivedFrom of a block may find, and the blocks.
constexpr Tags kHolders = set_of({Tag::Peripherals, Tag::Peripheral, Tag::Registers, Tag::Register,
                                  Tag::Cluster, Tag::Fields, Tag::Field, Tag::EnumeratedValues});
// A field takes only Access of these, so its entry in kKept names that tag by itself.
constexpr Tags kProperties = set_of({Tag::Size, Tag::ResetValue, Tag::ResetMask, Tag::Access});
constexpr Tags kArray = set_of({Tag::Dim, Tag::DimIncrement, Tag::DimIndex});
constexpr Tags kActions = set_of({Tag::ReadAction, Tag::ModifiedWriteValues});
constexpr Tags kDescription = set_of({Tag::Description});
// What only a check of the description reads: which records are alternates of others, and
// where a peripheral's registers may lie.
constexpr Tags kFacts = set_of({Tag::AlternateGroup, Tag::AlternateRegister, Tag::AlternateCluster,
                                Tag::AlternatePeripheral, Tag::AddressBlock});

// What each element holds that the conversion reads, descriptions included.
constexpr std::array<Tags, kTagCount> kKept = [] {
  // Starts with empty sets, so a tag without a line below, such as one that holds a text, keeps
  // nothing inside. No set has the bit of Tag::None, which is why elements of unknown names are
  // dropped.
  std::array<Tags, kTagCount> kept{};
  // Assigns and does not merge: a second call for the same tag would replace the first.
  const auto set = [&](Tag tag, Tags tags) { kept[static_cast<std::size_t>(tag)] = tags; };
  set(Tag::Device, kHolders | set_of({Tag::Name}) | kProperties);
  set(Tag::Peripherals, kHolders);
  set(Tag::Peripheral, kHolders | set_of({Tag::Name, Tag::BaseAddress}) | kProperties | kArray |
                           kDescription | set_of({Tag::AlternatePeripheral, Tag::AddressBlock}));
  set(Tag::AddressBlock, set_of({Tag::Offset, Tag::Size}));
  set(Tag::Registers, kHolders);
  set(Tag::Cluster, kHolders | set_of({Tag::Name, Tag::AddressOffset, Tag::AlternateCluster}) |
                        kProperties | kArray);
  set(Tag::Register, kHolders | set_of({Tag::Name, Tag::AddressOffset}) | kProperties | kArray |
                         kActions | kDescription |
                         set_of({Tag::AlternateGroup, Tag::AlternateRegister}));
  set(Tag::Fields, kHolders);
  set(Tag::Field,
      kHolders |
          set_of({Tag::Name, Tag::BitOffset, Tag::BitWidth, Tag::Lsb, Tag::Msb, Tag::BitRange}) |
          kArray | kActions | kDescription | set_of({Tag::Access, Tag::WriteConstraint}));
  set(Tag::WriteConstraint, set_of({Tag::WriteAsRead, Tag::UseEnumeratedValues, Tag::Range}));
  set(Tag::Range, set_of({Tag::Minimum, Tag::Maximum}));
  set(Tag::EnumeratedValues, set_of({Tag::Name, Tag::EnumeratedValue}));
  set(Tag::EnumeratedValue, set_of({Tag::Name, Tag::Value}) | kDescription);
  return kept;
}();

// Whether `name`, of the literal's length, spells it.
template <std::size_t N>
bool is(std::string_view name, const char (&literal)[N]) {
  // N counts the closing NUL, so "dim" compares three bytes. The length of `name` is not checked
  // here: a literal under the wrong case of tag_of would match on a prefix or read past the end of
  // the name.
  return std::memcmp(name.data(), literal, N - 1) == 0;
}

}  // namespace

// By length, then by the bytes: every element of a file passes here once.
Tag tag_of(std::string_view name) {
  // The length picks at most a few candidates to compare, and the case of letters counts. A new
  // tag needs its line under the length of its name, besides its places in kNames and kKept.
  switch (name.size()) {
    case 3:
      if (is(name, "dim")) return Tag::Dim;
      if (is(name, "lsb")) return Tag::Lsb;
      if (is(name, "msb")) return Tag::Msb;
      break;
    case 4:
      if (is(name, "name")) return Tag::Name;
      if (is(name, "size")) return Tag::Size;
      break;
    case 5:
      if (is(name, "field")) return Tag::Field;
      if (is(name, "value")) return Tag::Value;
      if (is(name, "range")) return Tag::Range;
      break;
    case 6:
      if (is(name, "access")) return Tag::Access;
      if (is(name, "offset")) return Tag::Offset;
      if (is(name, "fields")) return Tag::Fields;
      if (is(name, "device")) return Tag::Device;
      break;
    case 7:
      if (is(name, "cluster")) return Tag::Cluster;
      if (is(name, "minimum")) return Tag::Minimum;
      if (is(name, "maximum")) return Tag::Maximum;
      break;
    case 8:
      if (is(name, "register")) return Tag::Register;
      if (is(name, "bitRange")) return Tag::BitRange;
      if (is(name, "bitWidth")) return Tag::BitWidth;
      if (is(name, "dimIndex")) return Tag::DimIndex;
      break;
    case 9:
      if (is(name, "bitOffset")) return Tag::BitOffset;
      if (is(name, "registers")) return Tag::Registers;
      if (is(name, "resetMask")) return Tag::ResetMask;
      break;
    case 10:
      if (is(name, "peripheral")) return Tag::Peripheral;
      if (is(name, "resetValue")) return Tag::ResetValue;
      if (is(name, "readAction")) return Tag::ReadAction;
      break;
    case 11:
      if (is(name, "description")) return Tag::Description;
      if (is(name, "writeAsRead")) return Tag::WriteAsRead;
      if (is(name, "baseAddress")) return Tag::BaseAddress;
      if (is(name, "peripherals")) return Tag::Peripherals;
      break;
    case 12:
      if (is(name, "dimIncrement")) return Tag::DimIncrement;
      if (is(name, "addressBlock")) return Tag::AddressBlock;
      break;
    case 13:
      if (is(name, "addressOffset")) return Tag::AddressOffset;
      break;
    case 14:
      if (is(name, "alternateGroup")) return Tag::AlternateGroup;
      break;
    case 16:
      if (is(name, "enumeratedValues")) return Tag::EnumeratedValues;
      if (is(name, "alternateCluster")) return Tag::AlternateCluster;
      break;
    case 17:
      if (is(name, "alternateRegister")) return Tag::AlternateRegister;
      break;
    case 15:
      if (is(name, "enumeratedValue")) return Tag::EnumeratedValue;
      if (is(name, "writeConstraint")) return Tag::WriteConstraint;
      break;
    case 19:
      if (is(name, "modifiedWriteValues")) return Tag::ModifiedWriteValues;
      if (is(name, "useEnumeratedValues")) return Tag::UseEnumeratedValues;
      if (is(name, "alternatePeripheral")) return Tag::AlternatePeripheral;
      break;
    default:
      break;
  }
  return Tag::None;
}

bool keeps(Tag parent, Tag child, bool descriptions, bool facts) {
  // For a register, Description is in the table but is masked out when `descriptions` is false;
  // for a cluster it is not in the table, so asking for it changes nothing.
  const TagSet kept = kKept[static_cast<std::size_t>(parent)] & ~left_out(descriptions, facts);
  return ((kept >> static_cast<unsigned>(child)) & 1) != 0;
}

TagSet left_out(bool descriptions, bool facts) {
  // With descriptions wanted and facts not, this is kFacts alone. Dropping AddressBlock also drops
  // the Offset and Size inside it, as nothing within a dropped element is read.
  return (descriptions ? 0 : kDescription) | (facts ? 0 : kFacts);
}

TagSet kept_in(Tag parent) {
  return kKept[static_cast<std::size_t>(parent)];
}

std::string_view name_of(Tag tag) {
  return kNames[static_cast<std::size_t>(tag)];
}

// Element 0 stands for no element: an empty text element, so that every read of it is one.
// Without the memory for it, the root is made as element 0, which is no element: out of
// memory too.
Outline::Outline(std::string_view document) : document_(document) {
  // The result is 0 whether this works or fails, so it tells nothing and is not looked at.
  add(Tag::None, 0, 0);
}

bool Outline::reserve(std::size_t count) {
  const std::size_t wanted = tags_.size() + count;
  // When only one array could grow, room_ keeps its old value, so add still stays within what both
  // can hold.
  if (wanted > kMostElements || !tags_.reserve(wanted) || !words_.reserve(wanted)) return false;
  // add checks room_ alone before it pushes to both arrays unchecked, so it has to be the smaller
  // capacity.
  room_ = std::min({tags_.capacity(), words_.capacity(), kMostElements});
  return true;
}

// Both arrays double, up to the most elements numbers can tell apart.
bool Outline::grow() {
  const std::size_t size = tags_.size();
  // From 1 element to 1024, then 2048 and so on. At kMostElements `wanted` equals `size` and the
  // growth is refused, so an element's number, and the end that close stores, still fit 32 bits.
  const std::size_t wanted = std::min(std::max<std::size_t>(size * 2, 1024), kMostElements);
  return size < wanted && reserve(wanted - size);
}

bool Outline::span_of(std::string_view text, bool in_document, Span& out) {
  if (in_document) {
    // Valid only for a view into document_ itself, since the offset is a difference of pointers.
    out = {static_cast<std::uint64_t>(text.data() - document_.data()), text.size(), false};
    return true;
  }
  try {
    // The offset is the size before the append. Offsets, unlike pointers, stay right when kept_
    // moves its bytes as it grows.
    out = {kept_.size(), text.size(), true};
    kept_.append(text);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool Outline::keep_span(Node node, const Span& span) {
  // The span's number has to fit the 32-bit first word of the element.
  if (spans_.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  try {
    spans_.push_back(span);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Done only once the span is stored, so a failure leaves the element as it was. The bit makes
  // text() take the first word as an index into spans_: for the second span the words are {1, 0}.
  // It lies outside the tag bits, so tag() still gives the same tag.
  words_[node] = {static_cast<std::uint32_t>(spans_.size() - 1), 0};
  tags_[node] |= kElsewhere;
  return true;
}

// set_text comes here when the offset or the size needs more than 32 bits.
bool Outline::set_far_text(Node node, std::string_view in_document) {
  Span span;
  return span_of(in_document, true, span) && keep_span(node, span);
}

// Copies the text, so the caller may reuse its buffer, as Reader does with decoded_.
bool Outline::keep_text(Node node, std::string_view text) {
  Span span;
  return span_of(text, false, span) && keep_span(node, span);
}

bool Outline::set_derived_from(Node node, std::string_view value, bool in_document) {
  Span span;
  if (!span_of(value, in_document, span)) return false;
  try {
    // The words of an element that holds elements are taken by its end and parent, so the value
    // goes into a list of its own. Calls must come with rising node numbers, once per node, for
    // derived_from to search it; Reader does so by setting the value while it reads the start tag.
    derived_.emplace_back(node, span);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // On an element that holds elements this bit means that it derives, which holds for an empty
  // value too.
  tags_[node] |= kElsewhere;
  return true;
}

bool Outline::set_root_name(std::string_view name, bool in_document) {
  return span_of(name, in_document, root_name_);
}

std::string_view Outline::derived_from(Node node) const {
  // Finds the first entry whose number is not below `node`. With entries for 3 and 9, asking for 5
  // lands on 9, which is not 5, so the result is empty.
  const auto found = std::lower_bound(
      derived_.begin(), derived_.end(), node,
      [](const std::pair<Node, Span>& entry, Node wanted) { return entry.first < wanted; });
  return found == derived_.end() || found->first != node ? std::string_view()
                                                         : text_of(found->second);
}

}  // namespace silkmap::parsers::svd
