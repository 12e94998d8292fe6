#include "description/svd/tree.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "description/diagnostics/os_error.hpp"
#include "description/svd/dim.hpp"
#include "description/svd/number.hpp"
#include "description/text/trim.hpp"

namespace silkmap::parsers::svd {

namespace {

// Chains of bases longer than this are reported instead of overflowing the stack.
constexpr std::size_t kMaxDerivationDepth = 256;

// `name` past `literal` when it starts with it, else nullptr. A name is compared byte by byte
// and read no further than its first difference, its terminating zero at the most: names are
// tested for every element the walk passes, and the whole of most is never needed.
template <std::size_t N>
const char* after(const char* name, const char (&literal)[N]) {
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if (name[i] != literal[i]) return nullptr;
  }
  return name + (N - 1);
}

template <std::size_t N>
bool spells(const char* name, const char (&literal)[N]) {
  const char* rest = after(name, literal);
  return rest != nullptr && *rest == '\0';
}

bool spells(const char* name, std::string_view literal) {
  for (const char c : literal) {
    if (*name != c) return false;  // also at the end of `name`: no literal holds a zero
    ++name;
  }
  return *name == '\0';
}

// By the first letter, and names that share their start compared once up to it.
Slot slot_of_name(const char* name) {
  const char* rest = nullptr;
  switch (name[0]) {
    case 'a':
      if (spells(name, "access")) return Slot::Access;
      if (spells(name, "addressOffset")) return Slot::AddressOffset;
      break;
    case 'b':
      if ((rest = after(name, "bit")) != nullptr) {
        if (spells(rest, "Offset")) return Slot::BitOffset;
        if (spells(rest, "Width")) return Slot::BitWidth;
        if (spells(rest, "Range")) return Slot::BitRange;
      } else if (spells(name, "baseAddress")) {
        return Slot::BaseAddress;
      }
      break;
    case 'c':
      if (spells(name, "cluster")) return Slot::Members;
      break;
    case 'd':
      if ((rest = after(name, "dim")) != nullptr) {
        if (*rest == '\0') return Slot::Dim;
        if (spells(rest, "Increment")) return Slot::DimIncrement;
        if (spells(rest, "Index")) return Slot::DimIndex;
        if (spells(rest, "Name")) return Slot::DimName;
        if (spells(rest, "ArrayIndex")) return Slot::DimArrayIndex;
      } else if (spells(name, "description")) {
        return Slot::Description;
      }
      break;
    case 'e':
      if ((rest = after(name, "enumeratedValue")) != nullptr) {
        if (*rest == '\0') return Slot::EnumeratedValue;
        if (spells(rest, "s")) return Slot::EnumeratedValues;
      }
      break;
    case 'f':
      if (spells(name, "fields")) return Slot::Fields;
      break;
    case 'l':
      if (spells(name, "lsb")) return Slot::Lsb;
      break;
    case 'm':
      if (spells(name, "msb")) return Slot::Msb;
      if (spells(name, "modifiedWriteValues")) return Slot::ModifiedWriteValues;
      break;
    case 'n':
      if (spells(name, "name")) return Slot::Name;
      break;
    case 'r':
      if ((rest = after(name, "register")) != nullptr) {
        if (*rest == '\0') return Slot::Members;
        if (spells(rest, "s")) return Slot::Registers;
      } else if (spells(name, "resetValue")) {
        return Slot::ResetValue;
      } else if (spells(name, "readAction")) {
        return Slot::ReadAction;
      }
      break;
    case 's':
      if (spells(name, "size")) return Slot::Size;
      break;
    case 'v':
      if (spells(name, "value")) return Slot::Value;
      break;
    default:
      break;
  }
  return Slot::None;
}

// The local part of a name with a namespace prefix, else nullptr.
const char* after_prefix(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon == nullptr ? nullptr : colon + 1;
}

bool is_dim_slot(std::size_t slot) {
  return slot >= static_cast<std::size_t>(Slot::Dim) &&
         slot <= static_cast<std::size_t>(Slot::DimArrayIndex);
}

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
  if (is_element(parent, "registers")) parent = parent.parent();
  return is_scope(parent) ? parent : pugi::xml_node();
}

// Whether `candidate`, named with a placeholder, names `wanted` by one of its array's
// elements, from its own `dim` and `dimIndex`: a lookup by name needs no base resolved, so
// it cannot run into a loop.
bool names_by_element(pugi::xml_node candidate, std::string_view wanted) {
  const auto count = parse_number(text_of(child_element(candidate, "dim")));
  return count && names_element(text_of(child_element(candidate, "name")),
                                text_of(child_element(candidate, "dimIndex")), *count, wanted);
}

void keep_first_two(std::array<pugi::xml_node_struct*, 2>& firsts, pugi::xml_node_struct* node) {
  if (firsts[0] == nullptr) {
    firsts[0] = node;
  } else if (firsts[1] == nullptr) {
    firsts[1] = node;
  }
}

}  // namespace

std::string_view local_name(pugi::xml_node node) {
  const char* name = node.name();
  const char* local = after_prefix(name);
  return local == nullptr ? std::string_view(name) : std::string_view(local);
}

// The whole name is tried first: almost no name has a prefix, and one that is `name` has none
// (no name looked for has a colon). Text and other nodes that are not elements have empty
// names.
bool is_element(pugi::xml_node node, std::string_view name) {
  const char* whole = node.name();
  if (spells(whole, name)) return true;
  const char* local = after_prefix(whole);
  return local != nullptr && spells(local, name);
}

pugi::xml_node child_element(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node child = node.first_child(); !is_null(child); child = child.next_sibling()) {
    if (is_element(child, name)) return child;
  }
  return handle(nullptr);
}

// Texts are trimmed as they are parsed, so the white space around them is rarely more than
// the test of a byte at each end.
std::string_view text_of(pugi::xml_node node) {
  return is_null(node) ? std::string_view() : trim_xml_space(node.child_value());
}

// As in is_element, the whole name first.
Slot slot_of(pugi::xml_node child) {
  const char* whole = child.name();
  const Slot slot = slot_of_name(whole);
  if (slot != Slot::None) return slot;
  const char* local = after_prefix(whole);
  return local == nullptr ? Slot::None : slot_of_name(local);
}

pugi::xml_node next_in_slot(pugi::xml_node node, Slot slot) {
  for (node = node.next_sibling(); !is_null(node); node = node.next_sibling()) {
    if (slot_of(node) == slot) return node;
  }
  return handle(nullptr);
}

pugi::xml_node first_in_slot(pugi::xml_node parent, Slot slot) {
  for (pugi::xml_node child = parent.first_child(); !is_null(child); child = child.next_sibling()) {
    if (slot_of(child) == slot) return child;
  }
  return handle(nullptr);
}

Tree::Tree(pugi::xml_node device) : device_(device) {
  for (pugi::xml_node child = device.first_child(); !is_null(child); child = child.next_sibling()) {
    if (is_element(child, "peripherals")) {
      peripherals_ = child;
      break;
    }
  }
}

bool Tree::fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool Tree::first_warning(pugi::xml_node node) {
  if (warned_.find(raw(node)) != nullptr) return false;
  // Without the memory to remember it, the warning is said again rather than lost.
  [[maybe_unused]] const bool kept = warned_.insert(raw(node), true);
  return true;
}

std::string Tree::path_of(pugi::xml_node node) const {
  std::vector<pugi::xml_node> chain;
  for (; node && node != device_; node = node.parent()) {
    const std::string_view name = local_name(node);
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
  out.self = raw(node);
  out.slots.fill(nullptr);
  for (pugi::xml_node child = node.first_child(); !is_null(child); child = child.next_sibling()) {
    const Slot slot = slot_of(child);
    if (slot == Slot::None) continue;
    pugi::xml_node_struct*& held = out.slots[static_cast<std::size_t>(slot)];
    if (held == nullptr) held = raw(child);
  }
  const pugi::xml_attribute derived = node.attribute("derivedFrom");
  if (is_null(derived)) return true;

  if (resolving_.size() >= kMaxDerivationDepth) {
    const pugi::xml_node first = resolving_.front();
    return fail(std::string(local_name(first)) + " " + path_of(first) +
                " derives through more than " + std::to_string(kMaxDerivationDepth) + " bases");
  }
  const std::string_view wanted = trim_xml_space(derived.value());
  resolving_.push_back(node);
  pugi::xml_node base;
  bool found = find_base(kind, node, wanted, base);
  if (found && !base && kind != Kind::EnumeratedValues) {
    found = fail(std::string(local_name(node)) + " " + path_of(node) + " derives from `" +
                 std::string(wanted) + "`, which names nothing");
  }
  if (found && base && std::find(resolving_.begin(), resolving_.end(), base) != resolving_.end()) {
    found = fail("derivedFrom loop: " + std::string(local_name(node)) + " " + path_of(node) +
                 " derives from " + path_of(base) + ", which leads back to it");
  }
  Element inherited;
  if (found && base) found = resolve(kind, base, inherited);
  resolving_.pop_back();
  if (!found) return false;
  if (!base) return true;  // enumeratedValues that resolve nowhere keep their own

  const pugi::xml_node name = out.has(Slot::Name) ? out[Slot::Name] : inherited[Slot::Name];
  const bool inherits_dim = has_placeholder(text_of(name));
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    if (out.slots[slot] == nullptr && (inherits_dim || !is_dim_slot(slot))) {
      out.slots[slot] = inherited.slots[slot];
    }
  }
  return true;
}

bool Tree::find_base(Kind kind, pugi::xml_node node, std::string_view wanted,
                     pugi::xml_node& base) {
  if (pugi::xml_node_struct* const* cached = bases_.find(raw(node))) {
    base = handle(*cached);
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
  if (ok && !bases_.insert(raw(node), raw(base))) return fail(os_error_text(ENOMEM));
  return ok;
}

namespace {

// An array that is not numbered 0, 1, ... is scanned; one that gives no count names nothing.
template <class Index, class Named>
void add_array(Index& index, pugi::xml_node node, std::string_view name, const Named& named) {
  const auto count = parse_number(text_of(child_element(node, "dim")));
  if (!count) return;
  const NameParts parts = split_at_placeholder(name);
  if (!text_of(child_element(node, "dimIndex")).empty()) {
    index.listed[parts.before].push_back(named);
    return;
  }
  auto& numbered = index.numbered[parts.before][parts.after];
  const std::uint64_t longest = numbered.longest.empty() ? 0 : numbered.longest.back();
  numbered.arrays.push_back(named);
  numbered.counts.push_back(*count);
  numbered.longest.push_back(std::max(longest, *count));
}

}  // namespace

const Tree::NameIndex& Tree::index_of(pugi::xml_node parent, std::string_view tag) {
  const std::uint64_t tag_id = tag == "peripheral" ? 0
                               : tag == "register" ? 1
                               : tag == "cluster"  ? 2
                                                   : 3;
  const std::uint64_t key =
      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(raw(parent))) * 4 + tag_id;
  const auto known = name_indices_.find(key);
  if (known != name_indices_.end()) return known->second;
  NameIndex& index = name_indices_[key];
  const bool peripherals = tag_id == 0;
  std::string plain;
  std::uint32_t order = 0;
  for (pugi::xml_node child = parent.first_child(); !is_null(child);
       child = child.next_sibling(), ++order) {
    if (!is_element(child, tag)) continue;
    const Named named{raw(child), order};
    const std::string_view name = text_of(child_element(child, "name"));
    FirstTwo& firsts = index.exact[name];
    if (firsts[0].node == nullptr) {
      firsts[0] = named;
    } else if (firsts[1].node == nullptr) {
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

pugi::xml_node Tree::first_named(const NameIndex& index, std::string_view wanted,
                                 pugi::xml_node exclude, bool arrays) {
  Named best;
  if (const auto entry = index.exact.find(wanted); entry != index.exact.end()) {
    for (const Named& named : entry->second) {
      if (named.node != nullptr && named.node != raw(exclude)) {
        best = named;
        break;
      }
    }
  }
  if (!arrays) return handle(best.node);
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
      if (named.node != raw(exclude) && names_by_element(handle(named.node), wanted)) {
        best = named;
        break;
      }
    }
  }
  return handle(best.node);
}

// `rest` is an index then the text after the placeholder: the index a decimal number
// without leading zeros, as numbered arrays name their elements.
void Tree::first_numbered(const std::unordered_map<std::string_view, NumberedArrays>& arrays,
                          std::string_view rest, pugi::xml_node exclude, Named& best) {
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
      if (run.counts[at] > index && named.node != raw(exclude)) {
        best = named;
        break;
      }
    }
  }
}

// The first peripheral of that name, else of that name once placeholders are removed (from
// the name wanted and the peripheral's), else named by the last dotted part.
pugi::xml_node Tree::find_peripheral(std::string_view wanted) {
  const NameIndex& index = index_of(peripherals_, "peripheral");
  std::string plain;
  const auto find = [&](std::string_view name) {
    if (pugi::xml_node found = first_named(index, name, pugi::xml_node(), false)) return found;
    plain.clear();
    append_plain_name(plain, name);
    const auto entry = index.plain.find(plain);
    return entry == index.plain.end() ? pugi::xml_node() : handle(entry->second.node);
  };
  pugi::xml_node found = find(wanted);
  if (!found && last_dotted_part(wanted) != wanted) found = find(last_dotted_part(wanted));
  return found;
}

// The member of `scope` (a peripheral or cluster) with the tag and name wanted, other than
// `exclude`.
bool Tree::find_in_scope(pugi::xml_node scope, std::string_view member_tag, std::string_view wanted,
                         pugi::xml_node exclude, pugi::xml_node& found) {
  found = pugi::xml_node();
  const bool peripheral = is_element(scope, "peripheral");
  Element element;
  if (!resolve(peripheral ? Kind::Peripheral : Kind::Cluster, scope, element)) return false;
  const pugi::xml_node first =
      peripheral ? first_in_slot(element[Slot::Registers], Slot::Members) : element[Slot::Members];
  if (is_null(first)) return true;
  found = first_named(index_of(first.parent(), member_tag), wanted, exclude, true);
  return true;
}

// A dotted path of clusters down from `scope` to the member wanted.
bool Tree::find_by_path(pugi::xml_node scope, std::string_view path, std::string_view member_tag,
                        pugi::xml_node exclude, pugi::xml_node& found) {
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
    const pugi::xml_node peripheral = first_named(index_of(peripherals_, "peripheral"),
                                                  wanted.substr(0, dot), pugi::xml_node(), true);
    if (peripheral) {
      if (!find_by_path(peripheral, wanted.substr(dot + 1), tag, node, found)) return false;
      if (found) return true;
    }
  }
  for (pugi::xml_node scope = enclosing_scope(node); !is_null(scope);
       scope = enclosing_scope(scope)) {
    if (!find_by_path(scope, wanted, tag, node, found)) return false;
    if (found) return true;
  }
  return true;
}

// The first other field of the same register with that name or its last dotted part.
pugi::xml_node Tree::find_field(pugi::xml_node node, std::string_view wanted) {
  const NameIndex& index = index_of(node.parent(), "field");
  for (const std::string_view name : {wanted, last_dotted_part(wanted)}) {
    if (pugi::xml_node found = first_named(index, name, node, false)) return found;
  }
  return {};
}

// The block of that name in the same field, else register, else peripheral, else anywhere
// in the device, first in document order, each through an index made on the first search
// there.
pugi::xml_node Tree::find_enumerated_values(pugi::xml_node node, std::string_view wanted) {
  const std::string_view name = last_dotted_part(wanted);
  const pugi::xml_node field = node.parent();
  const pugi::xml_node fields = field.parent();
  pugi::xml_node peripheral = fields;
  while (!is_null(peripheral) && !is_element(peripheral, "peripheral")) {
    peripheral = peripheral.parent();
  }
  for (const pugi::xml_node scope : {field, fields, peripheral, device_}) {
    if (is_null(scope)) continue;
    const BlockIndex& index = blocks_in(scope);
    const auto entry = index.find(name);
    if (entry == index.end()) continue;
    for (pugi::xml_node_struct* block : entry->second) {
      if (block != nullptr && block != raw(node)) return handle(block);
    }
  }
  return {};
}

// The first two blocks of each name within `scope`, in document order. Only the elements
// that can hold blocks are entered. In a field or register a block without a name counts
// (named by the empty text); in a peripheral or the device only named ones do.
const Tree::BlockIndex& Tree::blocks_in(pugi::xml_node scope) {
  const auto known = block_indices_.find(raw(scope));
  if (known != block_indices_.end()) return known->second;
  BlockIndex& index = block_indices_[raw(scope)];
  const bool unnamed = !is_element(scope, "peripheral") && scope != device_;
  std::vector<pugi::xml_node_struct*> pending;
  const auto enter = [&](pugi::xml_node at) {
    // Last to first, so that the first child is met first.
    for (pugi::xml_node child = at.last_child(); !is_null(child);
         child = child.previous_sibling()) {
      // Most elements are texts, with no children: neither a block with a name nor one that
      // can hold blocks.
      if (unnamed || !is_null(child.first_child())) pending.push_back(raw(child));
    }
  };
  enter(scope);
  while (!pending.empty()) {
    const pugi::xml_node at = handle(pending.back());
    pending.pop_back();
    const std::string_view tag = local_name(at);
    if (tag == "enumeratedValues") {
      const std::string_view name = text_of(child_element(at, "name"));
      if (!name.empty() || unnamed) keep_first_two(index[name], raw(at));
    } else if (tag == "peripherals" || tag == "peripheral" || tag == "registers" ||
               tag == "cluster" || tag == "register" || tag == "fields" || tag == "field") {
      enter(at);
    }
  }
  return index;
}

}  // namespace silkmap::parsers::svd
