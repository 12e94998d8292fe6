#include "description/svd/tree.hpp"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "description/diagnostics/os_error.hpp"
#include "description/svd/dim.hpp"
#include "description/svd/number.hpp"

namespace silkmap::parsers::svd {

namespace {

// Chains of bases longer than this are reported instead of overflowing the stack.
constexpr std::size_t kMaxDerivationDepth = 256;

constexpr std::array<Slot, kTagCount> kSlots = [] {
  std::array<Slot, kTagCount> slots{};
  slots.fill(Slot::None);
  const auto set = [&](Tag tag, Slot slot) { slots[static_cast<std::size_t>(tag)] = slot; };
  set(Tag::Name, Slot::Name);
  set(Tag::BaseAddress, Slot::BaseAddress);
  set(Tag::AddressOffset, Slot::AddressOffset);
  set(Tag::Size, Slot::Size);
  set(Tag::Access, Slot::Access);
  set(Tag::ResetValue, Slot::ResetValue);
  set(Tag::ResetMask, Slot::ResetMask);
  set(Tag::Dim, Slot::Dim);
  set(Tag::DimIncrement, Slot::DimIncrement);
  set(Tag::DimIndex, Slot::DimIndex);
  set(Tag::Registers, Slot::Registers);
  set(Tag::Register, Slot::Members);
  set(Tag::Cluster, Slot::Members);
  set(Tag::Fields, Slot::Fields);
  set(Tag::EnumeratedValues, Slot::EnumeratedValues);
  set(Tag::EnumeratedValue, Slot::EnumeratedValue);
  set(Tag::Value, Slot::Value);
  set(Tag::BitOffset, Slot::BitOffset);
  set(Tag::BitWidth, Slot::BitWidth);
  set(Tag::Lsb, Slot::Lsb);
  set(Tag::Msb, Slot::Msb);
  set(Tag::BitRange, Slot::BitRange);
  set(Tag::ReadAction, Slot::ReadAction);
  set(Tag::ModifiedWriteValues, Slot::ModifiedWriteValues);
  set(Tag::Description, Slot::Description);
  set(Tag::WriteConstraint, Slot::WriteConstraint);
  set(Tag::AlternateGroup, Slot::AlternateGroup);
  set(Tag::AlternateRegister, Slot::AlternateRegister);
  set(Tag::AlternateCluster, Slot::AlternateCluster);
  set(Tag::AlternatePeripheral, Slot::AlternatePeripheral);
  set(Tag::AddressBlock, Slot::AddressBlocks);
  return slots;
}();

bool is_dim_slot(std::size_t slot) {
  return slot >= static_cast<std::size_t>(Slot::Dim) &&
         slot <= static_cast<std::size_t>(Slot::DimIndex);
}

std::string_view last_dotted_part(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

void keep_first_two(std::array<Node, 2>& firsts, Node node) {
  if (firsts[0] == kNoNode) {
    firsts[0] = node;
  } else if (firsts[1] == kNoNode) {
    firsts[1] = node;
  }
}

}  // namespace

Slot slot_of(Tag tag) {
  return kSlots[static_cast<std::size_t>(tag)];
}

Tree::Tree(const Outline& outline) : outline_(outline) {
  peripherals_ = child_element(outline.root(), Tag::Peripherals);
}

Node Tree::child_element(Node node, Tag tag) const {
  for (Node child = outline_.first_child(node); child != kNoNode;
       child = outline_.next_child(node, child)) {
    if (outline_.tag(child) == tag) return child;
  }
  return kNoNode;
}

Node Tree::first_in_slot(Node parent, Slot slot) const {
  for (Node child = outline_.first_child(parent); child != kNoNode;
       child = outline_.next_child(parent, child)) {
    if (slot_of(outline_.tag(child)) == slot) return child;
  }
  return kNoNode;
}

Node Tree::next_in_slot(Node node, Slot slot) const {
  const Node parent = outline_.parent(node);
  for (node = outline_.next_child(parent, node); node != kNoNode;
       node = outline_.next_child(parent, node)) {
    if (slot_of(outline_.tag(node)) == slot) return node;
  }
  return kNoNode;
}

bool Tree::is_scope(Node node) const {
  const Tag tag = outline_.tag(node);
  return tag == Tag::Peripheral || tag == Tag::Cluster;
}

// The peripheral or cluster that holds a register or cluster, or no element.
Node Tree::enclosing_scope(Node node) const {
  Node parent = outline_.parent(node);
  if (outline_.tag(parent) == Tag::Registers) parent = outline_.parent(parent);
  return is_scope(parent) ? parent : kNoNode;
}

// Whether `candidate`, named with a placeholder, names `wanted` by one of its array's
// elements, from its own `dim` and `dimIndex`: a lookup by name needs no base resolved, so
// it cannot run into a loop.
bool Tree::names_by_element(Node candidate, std::string_view wanted) const {
  const auto count = parse_number(text(child_element(candidate, Tag::Dim)));
  return count && names_element(text(child_element(candidate, Tag::Name)),
                                text(child_element(candidate, Tag::DimIndex)), *count, wanted);
}

bool Tree::fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool Tree::first_warning(Node node) {
  if (warned_.find(node) != nullptr) return false;
  // Without the memory to remember it, the warning is said again rather than lost.
  [[maybe_unused]] const bool kept = warned_.insert(node, true);
  return true;
}

std::string Tree::path_of(Node node) const {
  std::vector<Node> chain;
  for (; node != kNoNode && node != device(); node = outline_.parent(node)) {
    const Tag tag = outline_.tag(node);
    if (tag == Tag::Peripheral || tag == Tag::Cluster || tag == Tag::Register ||
        tag == Tag::Field || tag == Tag::EnumeratedValues) {
      chain.push_back(node);
    }
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '.';
    const std::string_view name = text(child_element(*it, Tag::Name));
    if (name.empty()) {
      path += '<';
      path += local_name(*it);
      path += '>';
    } else {
      path += name;
    }
  }
  return path;
}

bool Tree::resolve(Kind kind, Node node, Element& out) {
  out.outline = &outline_;
  out.self = node;
  out.slots.fill(kNoNode);
  // The children are the elements that follow, up to the element's end.
  const Node end = outline_.past(node);
  for (Node child = node + 1; child < end; child = outline_.past(child)) {
    const Slot slot = slot_of(outline_.tag(child));
    if (slot == Slot::None) continue;
    Node& held = out.slots[static_cast<std::size_t>(slot)];
    if (held == kNoNode) held = child;
  }
  if (!outline_.derives(node)) return true;

  if (resolving_.size() >= kMaxDerivationDepth) {
    const Node first = resolving_.front();
    return fail(std::string(local_name(first)) + " " + path_of(first) +
                " derives through more than " + std::to_string(kMaxDerivationDepth) + " bases");
  }
  const std::string_view wanted = outline_.derived_from(node);
  resolving_.push_back(node);
  Node base = kNoNode;
  bool found = find_base(kind, node, wanted, base);
  if (found && base == kNoNode && kind != Kind::EnumeratedValues) {
    found = fail(std::string(local_name(node)) + " " + path_of(node) + " derives from `" +
                 std::string(wanted) + "`, which names nothing");
  }
  if (found && base != kNoNode &&
      std::find(resolving_.begin(), resolving_.end(), base) != resolving_.end()) {
    found = fail("derivedFrom loop: " + std::string(local_name(node)) + " " + path_of(node) +
                 " derives from " + path_of(base) + ", which leads back to it");
  }
  Element inherited;
  if (found && base != kNoNode) found = resolve(kind, base, inherited);
  resolving_.pop_back();
  if (!found) return false;
  if (base == kNoNode) return true;  // enumeratedValues that resolve nowhere keep their own

  const Node name = out.has(Slot::Name) ? out[Slot::Name] : inherited[Slot::Name];
  const bool inherits_dim = has_placeholder(text(name));
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    if (out.slots[slot] == kNoNode && (inherits_dim || !is_dim_slot(slot))) {
      out.slots[slot] = inherited.slots[slot];
    }
  }
  return true;
}

bool Tree::find_base(Kind kind, Node node, std::string_view wanted, Node& base) {
  if (const Node* cached = bases_.find(node)) {
    base = *cached;
    return true;
  }
  bool ok = true;
  switch (kind) {
    case Kind::Peripheral:
      base = find_peripheral(wanted);
      break;
    case Kind::Cluster:
    case Kind::Register:
      ok = find_register_or_cluster(kind, node, wanted, base);
      break;
    case Kind::Field:
      base = find_field(node, wanted);
      break;
    case Kind::EnumeratedValues:
      base = find_enumerated_values(node, wanted);
      break;
  }
  if (ok && !bases_.insert(node, base)) return fail(os_error_text(ENOMEM));
  return ok;
}

// An array that is not numbered 0, 1, ... is scanned; one that gives no count names nothing.
void Tree::add_array(NameIndex& index, Node node, std::string_view name, const Named& named) const {
  const auto count = parse_number(text(child_element(node, Tag::Dim)));
  if (!count) return;
  const NameParts parts = split_at_placeholder(name);
  if (!text(child_element(node, Tag::DimIndex)).empty()) {
    index.listed[parts.before].push_back(named);
    return;
  }
  auto& numbered = index.numbered[parts.before][parts.after];
  const std::uint64_t longest = numbered.longest.empty() ? 0 : numbered.longest.back();
  numbered.arrays.push_back(named);
  numbered.counts.push_back(*count);
  numbered.longest.push_back(std::max(longest, *count));
}

const Tree::NameIndex& Tree::index_of(Node parent, Tag tag) {
  const std::uint64_t key = (std::uint64_t{parent} << 8) | static_cast<std::uint64_t>(tag);
  const auto known = name_indices_.find(key);
  if (known != name_indices_.end()) return known->second;
  NameIndex& index = name_indices_[key];
  const bool peripherals = tag == Tag::Peripheral;
  std::string plain;
  for (Node child = outline_.first_child(parent); child != kNoNode;
       child = outline_.next_child(parent, child)) {
    if (outline_.tag(child) != tag) continue;
    const Named named{child, child};
    const std::string_view name = text(child_element(child, Tag::Name));
    FirstTwo& firsts = index.exact[name];
    if (firsts[0].node == kNoNode) {
      firsts[0] = named;
    } else if (firsts[1].node == kNoNode) {
      firsts[1] = named;
    }
    if (has_placeholder(name)) add_array(index, child, name, named);
    if (peripherals) {
      plain.clear();
      append_plain_name(plain, name);
      index.plain.try_emplace(plain, named);
    }
  }
  return index;
}

Node Tree::first_named(const NameIndex& index, std::string_view wanted, Node exclude,
                       bool arrays) const {
  Named best;
  if (const auto entry = index.exact.find(wanted); entry != index.exact.end()) {
    for (const Named& named : entry->second) {
      if (named.node != kNoNode && named.node != exclude) {
        best = named;
        break;
      }
    }
  }
  if (!arrays) return best.node;
  // An array's element name is the text before its placeholder, an index and the rest: each
  // start of `wanted` is looked up, and only an array ahead of the best so far is taken.
  for (std::size_t length = 0; length <= wanted.size(); ++length) {
    const std::string_view before = wanted.substr(0, length);
    if (const auto numbered = index.numbered.find(before); numbered != index.numbered.end()) {
      first_numbered(numbered->second, wanted.substr(length), exclude, best);
    }
    const auto listed = index.listed.find(before);
    if (listed == index.listed.end()) continue;
    for (const Named& named : listed->second) {
      if (named.order >= best.order) break;
      if (named.node != exclude && names_by_element(named.node, wanted)) {
        best = named;
        break;
      }
    }
  }
  return best.node;
}

// `rest` is an index then the text after the placeholder: the index a decimal number
// without leading zeros, as numbered arrays name their elements.
void Tree::first_numbered(const std::unordered_map<std::string_view, NumberedArrays>& arrays,
                          std::string_view rest, Node exclude, Named& best) {
  constexpr std::size_t kMostDigits = 19;  // every such number fits 64 bits
  std::uint64_t index = 0;
  for (std::size_t digits = 1; digits <= std::min(rest.size(), kMostDigits); ++digits) {
    const char c = rest[digits - 1];
    if (c < '0' || c > '9' || (digits > 1 && rest[0] == '0')) return;
    index = index * 10 + static_cast<std::uint64_t>(c - '0');
    const auto entry = arrays.find(rest.substr(digits));
    if (entry == arrays.end()) continue;
    const NumberedArrays& run = entry->second;
    const auto first = std::upper_bound(run.longest.begin(), run.longest.end(), index);
    for (auto at = static_cast<std::size_t>(first - run.longest.begin()); at < run.arrays.size();
         ++at) {
      const Named& named = run.arrays[at];
      if (named.order >= best.order) break;
      if (run.counts[at] > index && named.node != exclude) {
        best = named;
        break;
      }
    }
  }
}

// The first peripheral of that name, else of that name once placeholders are removed (from
// the name wanted and the peripheral's), else named by the last dotted part.
Node Tree::find_peripheral(std::string_view wanted) {
  const NameIndex& index = index_of(peripherals_, Tag::Peripheral);
  std::string plain;
  const auto find = [&](std::string_view name) {
    if (const Node found = first_named(index, name, kNoNode, false)) return found;
    plain.clear();
    append_plain_name(plain, name);
    const auto entry = index.plain.find(plain);
    return entry == index.plain.end() ? kNoNode : entry->second.node;
  };
  Node found = find(wanted);
  if (found == kNoNode && last_dotted_part(wanted) != wanted)
    found = find(last_dotted_part(wanted));
  return found;
}

// The member of `scope` (a peripheral or cluster) with the tag and name wanted, other than
// `exclude`.
bool Tree::find_in_scope(Node scope, Tag member_tag, std::string_view wanted, Node exclude,
                         Node& found) {
  found = kNoNode;
  const bool peripheral = outline_.tag(scope) == Tag::Peripheral;
  Element element;
  if (!resolve(peripheral ? Kind::Peripheral : Kind::Cluster, scope, element)) return false;
  const Node first =
      peripheral ? first_in_slot(element[Slot::Registers], Slot::Members) : element[Slot::Members];
  if (first == kNoNode) return true;
  found = first_named(index_of(outline_.parent(first), member_tag), wanted, exclude, true);
  return true;
}

// A dotted path of clusters down from `scope` to the member wanted.
bool Tree::find_by_path(Node scope, std::string_view path, Tag member_tag, Node exclude,
                        Node& found) {
  for (std::size_t dot; (dot = path.find('.')) != std::string_view::npos;) {
    if (!find_in_scope(scope, Tag::Cluster, path.substr(0, dot), exclude, found)) return false;
    if (found == kNoNode) return true;
    scope = found;
    path.remove_prefix(dot + 1);
  }
  return find_in_scope(scope, member_tag, path, exclude, found);
}

// A dotted name is a path from the device, else from the element's scope and each enclosing
// one; a plain name is a member of the element's scope or of an enclosing one.
bool Tree::find_register_or_cluster(Kind kind, Node node, std::string_view wanted, Node& found) {
  const Tag tag = kind == Kind::Cluster ? Tag::Cluster : Tag::Register;
  found = kNoNode;
  if (const std::size_t dot = wanted.find('.'); dot != std::string_view::npos) {
    const Node peripheral =
        first_named(index_of(peripherals_, Tag::Peripheral), wanted.substr(0, dot), kNoNode, true);
    if (peripheral != kNoNode) {
      if (!find_by_path(peripheral, wanted.substr(dot + 1), tag, node, found)) return false;
      if (found != kNoNode) return true;
    }
  }
  for (Node scope = enclosing_scope(node); scope != kNoNode; scope = enclosing_scope(scope)) {
    if (!find_by_path(scope, wanted, tag, node, found)) return false;
    if (found != kNoNode) return true;
  }
  return true;
}

// The first other field of the same register with that name or its last dotted part.
Node Tree::find_field(Node node, std::string_view wanted) {
  const NameIndex& index = index_of(outline_.parent(node), Tag::Field);
  for (const std::string_view name : {wanted, last_dotted_part(wanted)}) {
    if (const Node found = first_named(index, name, node, false)) return found;
  }
  return kNoNode;
}

// The block of that name in the same field, else register, else peripheral, else anywhere
// in the device, first in document order, each through an index made on the first search
// there.
Node Tree::find_enumerated_values(Node node, std::string_view wanted) {
  const std::string_view name = last_dotted_part(wanted);
  const Node field = outline_.parent(node);
  const Node fields = outline_.parent(field);
  Node peripheral = fields;
  while (peripheral != kNoNode && outline_.tag(peripheral) != Tag::Peripheral) {
    peripheral = outline_.parent(peripheral);
  }
  for (const Node scope : {field, fields, peripheral, device()}) {
    if (scope == kNoNode) continue;
    const BlockIndex& index = blocks_in(scope);
    const auto entry = index.find(name);
    if (entry == index.end()) continue;
    for (const Node block : entry->second) {
      if (block != kNoNode && block != node) return block;
    }
  }
  return kNoNode;
}

// The first two blocks of each name within `scope`, in document order. Only the elements
// that can hold blocks are entered; the elements in `scope` follow it in their numbers, so
// one that is not entered is stepped over whole. In a field or register a block without a
// name counts (named by the empty text); in a peripheral or the device only named ones do.
const Tree::BlockIndex& Tree::blocks_in(Node scope) {
  const auto known = block_indices_.find(scope);
  if (known != block_indices_.end()) return known->second;
  BlockIndex& index = block_indices_[scope];
  const bool unnamed = outline_.tag(scope) != Tag::Peripheral && scope != device();
  const Node end = outline_.past(scope);
  for (Node at = scope + 1; at < end;) {
    switch (outline_.tag(at)) {
      case Tag::EnumeratedValues: {
        const std::string_view name = text(child_element(at, Tag::Name));
        if (!name.empty() || unnamed) keep_first_two(index[name], at);
        at = outline_.past(at);
        break;
      }
      case Tag::Peripherals:
      case Tag::Peripheral:
      case Tag::Registers:
      case Tag::Cluster:
      case Tag::Register:
      case Tag::Fields:
      case Tag::Field:
        ++at;
        break;
      default:
        at = outline_.past(at);
        break;
    }
  }
  return index;
}

}  // namespace silkmap::parsers::svd
