/*
 * Looks up elements of a pugixml document of an SVD device description and resolves their
 * `derivedFrom` attributes. `resolve` gathers an element's own children into slots, has
 * `find_base` look up the base by kind and name, resolves that base in turn and fills the empty
 * slots from it. Register and cluster searches call `resolve` again on the scopes they look in, so
 * the two recurse into each other and share the `resolving_` stack, which detects loops and bounds
 * the depth. Bases found are cached by node, so the document must stay alive and unchanged while a
 * `Tree` uses it.
 */
#include "svd_tree.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "svd_dim.hpp"
#include "svd_number.hpp"

namespace silkmap::parsers::svd {

namespace {

// Chains of bases longer than this are reported instead of overflowing the stack.
constexpr std::size_t kMaxDerivationDepth = 256;

struct SlotName {
  std::string_view name;
  Slot slot;
};

// `register` and `cluster` share one slot, so a derived element with a single child of either kind
// replaces the base's whole group. The array size has to match the entries: a larger one would
// leave entries with an empty name behind.
constexpr std::array<SlotName, 23> kSlotNames{{
    {"name", Slot::Name},
    {"baseAddress", Slot::BaseAddress},
    {"addressOffset", Slot::AddressOffset},
    {"size", Slot::Size},
    {"access", Slot::Access},
    {"resetValue", Slot::ResetValue},
    {"dim", Slot::Dim},
    {"dimIncrement", Slot::DimIncrement},
    {"dimIndex", Slot::DimIndex},
    {"dimName", Slot::DimName},
    {"dimArrayIndex", Slot::DimArrayIndex},
    {"registers", Slot::Registers},
    {"register", Slot::Members},
    {"cluster", Slot::Members},
    {"fields", Slot::Fields},
    {"enumeratedValues", Slot::EnumeratedValues},
    {"enumeratedValue", Slot::EnumeratedValue},
    {"value", Slot::Value},
    {"bitOffset", Slot::BitOffset},
    {"bitWidth", Slot::BitWidth},
    {"lsb", Slot::Lsb},
    {"msb", Slot::Msb},
    {"bitRange", Slot::BitRange},
}};

// A range test, so it holds only while the dim slots stay next to each other in `Slot`, from `Dim`
// to `DimArrayIndex`.
bool is_dim_slot(std::size_t slot) {
  return slot >= static_cast<std::size_t>(Slot::Dim) &&
         slot <= static_cast<std::size_t>(Slot::DimArrayIndex);
}

// "A.B.C" gives "C"; a name without a dot comes back whole, which callers use to tell that there
// is no second name to try.
std::string_view last_dotted_part(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

bool is_scope(pugi::xml_node node) {
  const std::string_view name = local_name(node);
  return name == "peripheral" || name == "cluster";
}

// The peripheral or cluster that holds a register or cluster, or a null node.
pugi::xml_node enclosing_scope(pugi::xml_node node) {
  pugi::xml_node parent = node.parent();
  // Registers of a peripheral sit inside a `registers` element while those of a cluster are its
  // direct children, so this wrapper is stepped over. For a peripheral the result is null, which
  // ends the callers' walk outwards.
  if (is_element(parent, "registers")) parent = parent.parent();
  return is_scope(parent) ? parent : pugi::xml_node();
}

// Climbs the parents of `node`; a node counts as within itself.
bool is_within(pugi::xml_node node, pugi::xml_node scope) {
  for (; node; node = node.parent()) {
    if (node == scope) return true;
  }
  return false;
}

// The indices of an array named with a placeholder, from the element's own `dim` and
// `dimIndex`: a lookup by name needs no base resolved, so it cannot run into a loop.
bool own_indices(pugi::xml_node node, DimIndices& indices) {
  const auto count = parse_number(text_of(child_element(node, "dim")));
  // An absent `dim` reads as empty text; without a count that parses there are no indices, and the
  // element can then be found by its literal name only.
  if (!count) return false;
  indices.assign(text_of(child_element(node, "dimIndex")), *count);
  return true;
}

}  // namespace

// Drops a namespace prefix, so "svd:register" compares as "register". pugixml gives an empty
// string, not a null pointer, as the name of a null node, so `strchr` always has a string to read.
std::string_view local_name(pugi::xml_node node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon == nullptr ? std::string_view(name) : std::string_view(colon + 1);
}

bool is_element(pugi::xml_node node, std::string_view name) {
  // The type is checked as well because processing instructions and declarations also have names
  // in pugixml.
  return node.type() == pugi::node_element && local_name(node) == name;
}

pugi::xml_node child_element(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (is_element(child, name)) return child;
  }
  return {};
}

// Reads the first text or CDATA child only, and gives empty text for a null node, so a lookup of
// an optional child can be passed in directly.
std::string_view text_of(pugi::xml_node node) {
  return node ? trim(node.child_value()) : "";
}

Slot slot_of(pugi::xml_node child) {
  if (child.type() != pugi::node_element) return Slot::None;
  const std::string_view name = local_name(child);
  for (const SlotName& entry : kSlotNames) {
    if (entry.name == name) return entry.slot;
  }
  return Slot::None;
}

// The search starts after `node`, so feeding each result back in walks a whole group in document
// order.
pugi::xml_node next_in_slot(pugi::xml_node node, Slot slot) {
  for (node = node.next_sibling(); node; node = node.next_sibling()) {
    if (slot_of(node) == slot) return node;
  }
  return {};
}

pugi::xml_node first_in_slot(pugi::xml_node parent, Slot slot) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (slot_of(child) == slot) return child;
  }
  return {};
}

Tree::Tree(pugi::xml_node device) : device_(device) {
  for (pugi::xml_node child = device.first_child(); child; child = child.next_sibling()) {
    // With no `peripherals` element the member stays null, and loops over its children then simply
    // find nothing.
    if (is_element(child, "peripherals")) {
      peripherals_ = child;
      break;
    }
  }
}

// The result is always false, so that a caller can record the message and report failure in one
// statement.
bool Tree::fail(std::string message) {
  error_ = std::move(message);
  return false;
}

std::string Tree::path_of(pugi::xml_node node) const {
  std::vector<pugi::xml_node> chain;
  for (; node && node != device_; node = node.parent()) {
    const std::string_view name = local_name(node);
    // Wrappers such as `registers` and `fields` are left out of the path. The chain is collected
    // innermost first and read backwards below, giving for example "UART.CR.EN.<enumeratedValues>"
    // for a block without a name.
    if (name == "peripheral" || name == "cluster" || name == "register" || name == "field" ||
        name == "enumeratedValues") {
      chain.push_back(node);
    }
  }
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '.';
    const std::string_view name = text_of(child_element(*it, "name"));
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

bool Tree::resolve(Kind kind, pugi::xml_node node, Element& out) {
  out.node = node;
  out.slots.fill(pugi::xml_node());
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    const Slot slot = slot_of(child);
    if (slot == Slot::None) continue;
    pugi::xml_node& held = out.slots[static_cast<std::size_t>(slot)];
    // The first child of a slot is kept: for repeated elements it is the head of the group, from
    // which `next_in_slot` reaches the rest.
    if (!held) held = child;
  }
  const pugi::xml_attribute derived = node.attribute("derivedFrom");
  if (!derived) return true;

  // The stack also holds elements whose base is still being searched for, so the limit covers
  // recursion through scopes as well as plain chains. With 256 elements on it, one more derived
  // element fails here.
  if (resolving_.size() >= kMaxDerivationDepth) {
    return fail(std::string(local_name(node)) + " " + path_of(node) +
                " derives through too many bases");
  }
  const std::string_view wanted = trim(derived.value());
  // Pushed before the search, since `find_base` may itself call `resolve`, and so that an element
  // naming itself is caught as a loop. Every path from here reaches the `pop_back` below, which
  // keeps the stack balanced after a failure too.
  resolving_.push_back(node);
  pugi::xml_node base;
  bool found = find_base(kind, node, wanted, base);
  if (found && !base && kind != Kind::EnumeratedValues) {
    found = fail(std::string(local_name(node)) + " " + path_of(node) + " derives from `" +
                 std::string(wanted) + "`, which names nothing");
  }
  // If A derives from B and B from A, the stack is A, B when B's base turns out to be A, which is
  // already on it. Without this test the recursion would end only at the depth limit.
  if (found && base && std::find(resolving_.begin(), resolving_.end(), base) != resolving_.end()) {
    found = fail("derivedFrom loop: " + std::string(local_name(node)) + " " + path_of(node) +
                 " derives from " + path_of(base) + ", which leads back to it");
  }
  Element inherited;
  if (found && base) found = resolve(kind, base, inherited);
  resolving_.pop_back();
  if (!found) return false;
  if (!base) return true;  // enumeratedValues that resolve nowhere keep their own

  const pugi::xml_node name = out[Slot::Name] ? out[Slot::Name] : inherited[Slot::Name];
  // The name that results decides whether the base's array description applies: an element named
  // TIM5 derived from the array TIM%s takes its registers but not its `dim`, or it would become an
  // array itself. Dim children the element gives itself are kept either way.
  const bool inherits_dim = has_placeholder(text_of(name));
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    if (!out.slots[slot] && (inherits_dim || !is_dim_slot(slot))) {
      // Inherited slots refer to nodes that still sit under the base, so their parents and
      // siblings are the base's, not those of `out.node`.
      out.slots[slot] = inherited.slots[slot];
    }
  }
  return true;
}

bool Tree::find_base(Kind kind, pugi::xml_node node, std::string_view wanted,
                     pugi::xml_node& base) {
  // The node alone is enough of a key, as its kind and `derivedFrom` text do not change. A null
  // base is cached too, meaning that the search ran and found nothing; a search that failed with
  // an error is not cached.
  const auto cached = bases_.find(node.internal_object());
  if (cached != bases_.end()) {
    base = pugi::xml_node(cached->second);
    return true;
  }
  bool ok = true;
  switch (kind) {
    case Kind::Peripheral:
      ok = find_peripheral(wanted, base);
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
  if (ok) bases_.emplace(node.internal_object(), base.internal_object());
  return ok;
}

// The first peripheral of that name, else of that name once placeholders are removed (from
// the name wanted and the peripheral's), else named by the last dotted part.
bool Tree::find_peripheral(std::string_view wanted, pugi::xml_node& found) const {
  std::string plain_wanted;
  std::string plain_own;
  const auto find = [&](std::string_view name) {
    plain_wanted.clear();
    append_plain_name(plain_wanted, name);
    // Exact names are tried on all peripherals before plain ones, so a later exact match wins over
    // an earlier one that is equal only without placeholders.
    for (int pass = 0; pass < 2; ++pass) {
      for (pugi::xml_node p = peripherals_.first_child(); p; p = p.next_sibling()) {
        if (!is_element(p, "peripheral")) continue;
        const std::string_view own = text_of(child_element(p, "name"));
        if (pass == 0 && own == name) return p;
        if (pass == 1) {
          plain_own.clear();
          append_plain_name(plain_own, own);
          if (plain_own == plain_wanted) return p;
        }
      }
    }
    return pugi::xml_node();
  };
  found = find(wanted);
  if (!found && last_dotted_part(wanted) != wanted) found = find(last_dotted_part(wanted));
  return true;
}

bool Tree::names(pugi::xml_node candidate, std::string_view wanted) const {
  const std::string_view name = text_of(child_element(candidate, "name"));
  // The literal text is compared first, so an array can also be named with its placeholder written
  // out.
  if (name == wanted) return true;
  if (!has_placeholder(name)) return false;
  DimIndices indices;
  return own_indices(candidate, indices) && names_element(name, indices, wanted);
}

// The member of `scope` (a peripheral or cluster) with the tag and name wanted, other than
// `exclude`.
bool Tree::find_in_scope(pugi::xml_node scope, std::string_view member_tag, std::string_view wanted,
                         pugi::xml_node exclude, pugi::xml_node& found) {
  found = pugi::xml_node();
  const bool peripheral = is_element(scope, "peripheral");
  Element element;
  // The scope is resolved first because its members may come from its own base. A false result
  // means that this failed; a member that is merely absent gives true with `found` null.
  if (!resolve(peripheral ? Kind::Peripheral : Kind::Cluster, scope, element)) return false;
  pugi::xml_node member =
      peripheral ? first_in_slot(element[Slot::Registers], Slot::Members) : element[Slot::Members];
  for (; member; member = next_in_slot(member, Slot::Members)) {
    // `exclude` lets an element derive from another of the same name without finding itself.
    if (member != exclude && local_name(member) == member_tag && names(member, wanted)) {
      found = member;
      return true;
    }
  }
  return true;
}

// A dotted path of clusters down from `scope` to the member wanted.
bool Tree::find_by_path(pugi::xml_node scope, std::string_view path, std::string_view member_tag,
                        pugi::xml_node exclude, pugi::xml_node& found) {
  // For "A.B.R" this finds cluster A in `scope`, then B in A, and leaves "R" for the final search.
  // A step that is missing ends the search without an error, so the caller can try another scope.
  for (std::size_t dot; (dot = path.find('.')) != std::string_view::npos;) {
    if (!find_in_scope(scope, "cluster", path.substr(0, dot), exclude, found)) return false;
    if (!found) return true;
    scope = found;
    path.remove_prefix(dot + 1);
  }
  return find_in_scope(scope, member_tag, path, exclude, found);
}

// A dotted name is a path from the device, else from the element's scope and each enclosing
// one; a plain name is a member of the element's scope or of an enclosing one.
bool Tree::find_register_or_cluster(Kind kind, pugi::xml_node node, std::string_view wanted,
                                    pugi::xml_node& found) {
  const std::string_view tag = kind == Kind::Cluster ? "cluster" : "register";
  found = pugi::xml_node();
  if (const std::size_t dot = wanted.find('.'); dot != std::string_view::npos) {
    const std::string_view first = wanted.substr(0, dot);
    for (pugi::xml_node p = peripherals_.first_child(); p; p = p.next_sibling()) {
      if (!is_element(p, "peripheral") || !names(p, first)) continue;
      if (!find_by_path(p, wanted.substr(dot + 1), tag, node, found)) return false;
      if (found) return true;
      // Only the first peripheral that answers to the name is tried; when the path leads nowhere
      // in it, the search goes on with the enclosing scopes.
      break;
    }
  }
  // Goes from the innermost scope outwards, so the nearest match wins: for a register in a
  // cluster, its cluster is searched before the peripheral.
  for (pugi::xml_node scope = enclosing_scope(node); scope; scope = enclosing_scope(scope)) {
    if (!find_by_path(scope, wanted, tag, node, found)) return false;
    if (found) return true;
  }
  return true;
}

// The first other field of the same register with that name or its last dotted part.
pugi::xml_node Tree::find_field(pugi::xml_node node, std::string_view wanted) const {
  const std::string_view last = last_dotted_part(wanted);
  // The full name is tried on every sibling before the last part, so a field whose own name
  // contains the dots is preferred.
  for (const std::string_view name : {wanted, last}) {
    for (pugi::xml_node f = node.parent().first_child(); f; f = f.next_sibling()) {
      if (f != node && is_element(f, "field") && text_of(child_element(f, "name")) == name)
        return f;
    }
  }
  return {};
}

// The block of that name in the same field, else register, else peripheral, else anywhere
// in the device, first in document order.
pugi::xml_node Tree::find_enumerated_values(pugi::xml_node node, std::string_view wanted) {
  // The index is built once, on the first search, and covers the whole device. Blocks without a
  // name are left out and so cannot be found as a base.
  if (!blocks_indexed_) {
    blocks_indexed_ = true;
    std::vector<pugi::xml_node> pending{device_};
    // Depth first, children in order, so that each list is in document order.
    while (!pending.empty()) {
      const pugi::xml_node at = pending.back();
      pending.pop_back();
      if (is_element(at, "enumeratedValues")) {
        const std::string_view name = text_of(child_element(at, "name"));
        if (!name.empty()) blocks_[name].push_back(at);
        continue;
      }
      // Children are pushed last to first because the stack pops the most recent one, which makes
      // the first child the next to be visited.
      for (pugi::xml_node child = at.last_child(); child; child = child.previous_sibling()) {
        if (child.type() == pugi::node_element) pending.push_back(child);
      }
    }
  }
  // Only the last part of a dotted name counts: "CR.EN.Mode" is looked up as "Mode", and the
  // nearness of the scopes below, not the path, picks among blocks of that name.
  const auto entry = blocks_.find(last_dotted_part(wanted));
  if (entry == blocks_.end()) return {};
  const pugi::xml_node field = node.parent();
  // Two steps up, past the `fields` wrapper, lead to the register. The peripheral is then searched
  // for by climbing, since any number of clusters may lie between.
  pugi::xml_node reg = field.parent().parent();
  pugi::xml_node peripheral = reg;
  while (peripheral && !is_element(peripheral, "peripheral")) peripheral = peripheral.parent();
  for (const pugi::xml_node scope : {field, reg, peripheral, device_}) {
    if (!scope) continue;
    for (const pugi::xml_node block : entry->second) {
      if (block != node && is_within(block, scope)) return block;
    }
  }
  return {};
}

}  // namespace silkmap::parsers::svd
