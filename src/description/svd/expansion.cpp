#include "description/svd/expansion.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "description/diagnostics/os_error.hpp"
#include "description/svd/number.hpp"

namespace silkmap::parsers::svd {

namespace {

constexpr std::uint64_t kMost = ~std::uint64_t{0};

std::uint64_t add(std::uint64_t a, std::uint64_t b) {
  return a > kMost - b ? kMost : a + b;
}

std::uint64_t times(std::uint64_t a, std::uint64_t b) {
  return b != 0 && a > kMost / b ? kMost : a * b;
}

void add(Expanded& total, const Expanded& more) {
  total.registers = add(total.registers, more.registers);
  total.fields = add(total.fields, more.fields);
  total.values = add(total.values, more.values);
  total.name_bytes = add(total.name_bytes, more.name_bytes);
}

Expanded times(const Expanded& each, std::uint64_t count) {
  return {times(each.registers, count), times(each.fields, count), times(each.values, count),
          times(each.name_bytes, count)};
}

// How many elements an array has. A dim that is no number counts as one element here: the
// walk that makes the records reports it where it stands.
std::uint64_t element_count(const Element& element) {
  if (!element.has(Slot::Dim)) return 1;
  return parse_number(element.text(Slot::Dim)).value_or(1);
}

// At least the bytes of the name of each element: the name, and the longest index an
// element can have (no entry of a dimIndex is longer than the whole text).
std::uint64_t name_bytes(const Element& element) {
  const std::uint64_t name = element.text(Slot::Name).size();
  if (!element.has(Slot::Dim)) return name;
  const std::uint64_t count = element_count(element);
  std::uint64_t digits = 1;  // of the last index, count - 1
  for (std::uint64_t last = count <= 1 ? 0 : count - 1; last >= 10; last /= 10) ++digits;
  return add(name, std::max<std::uint64_t>(digits, element.text(Slot::DimIndex).size()));
}

// 4194304 as "4,194,304".
std::string grouped(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

Expansion::Expansion(Tree& tree) : tree_(tree), outline_(tree.outline()) {}

bool Expansion::check() {
  try {
    met_.assign(outline_.size(), false);
    counting_.assign(outline_.size(), false);
  } catch (const std::bad_alloc&) {
    return tree_.fail(os_error_text(ENOMEM));
  }
  total_ = {};
  named_once_ = 0;
  peripherals_ = 0;
  const Node device = tree_.device();
  const Node list = tree_.child_element(device, Tag::Peripherals);
  for (Node p = outline_.first_child(list); p != kNoNode; p = outline_.next_child(list, p)) {
    if (outline_.tag(p) == Tag::Peripheral && !peripheral(p)) return false;
  }
  if (peripherals_ > kMaxPeripherals) {
    return tree_.fail("the device expands to " + grouped(peripherals_) +
                      " peripherals, more than the " + grouped(kMaxPeripherals) +
                      " a description may hold");
  }
  total_.name_bytes = add(total_.name_bytes, named_once_);
  return within_bounds(device, total_);
}

bool Expansion::holds_no_register(Node node) const {
  const Entry* entry = known_.find(node);
  return entry != nullptr && entry->each.registers == 0;
}

bool Expansion::met_again(Node node) {
  if (met_[node]) return true;
  met_[node] = true;
  return false;
}

bool Expansion::keep(Node node, const Entry& entry) {
  return known_.insert(node, entry) || tree_.fail(os_error_text(ENOMEM));
}

bool Expansion::peripheral(Node node) {
  Element element;
  if (!tree_.resolve(Kind::Peripheral, node, element)) return false;
  Expanded each;
  if (!members(tree_.first_in_slot(element[Slot::Registers], Slot::Members), 0, each)) {
    return false;
  }
  const std::uint64_t count = element_count(element);
  each.name_bytes = add(each.name_bytes, name_bytes(element));
  const Expanded all = times(each, count);
  if (!within_bounds(node, all)) return false;
  peripherals_ = add(peripherals_, count);
  add(total_, all);
  return true;
}

bool Expansion::members(Node first, std::size_t depth, Expanded& out) {
  for (Node node = first; node != kNoNode; node = tree_.next_in_slot(node, Slot::Members)) {
    Expanded one;
    if (!member(node, depth, one)) return false;
    // A member past the bound is named itself rather than what encloses it.
    if (depth == 0 && !within_bounds(node, one)) return false;
    add(out, one);
  }
  return true;
}

bool Expansion::member(Node node, std::size_t depth, Expanded& out) {
  if (counting_[node]) {
    return tree_.fail(std::string(tree_.local_name(node)) + " " + tree_.path_of(node) +
                      " contains itself through derivedFrom");
  }
  if (const Entry* entry = known_.find(node)) {
    out = times(entry->each, entry->elements);
    return true;
  }
  counting_[node] = true;
  const bool is_register = outline_.tag(node) == Tag::Register;
  Element element;
  if (!tree_.resolve(is_register ? Kind::Register : Kind::Cluster, node, element)) return false;
  Expanded each;
  if (is_register) {
    each.registers = 1;
    each.name_bytes = name_bytes(element);
    if (!fields(element[Slot::Fields], each)) return false;
  } else if (depth < kMaxClusterDepth) {  // deeper, the walk reports the nesting
    if (!members(element[Slot::Members], depth + 1, each)) return false;
    // Each register inside is named behind the cluster's name and `_`.
    each.name_bytes = add(each.name_bytes, times(each.registers, add(name_bytes(element), 1)));
  }
  counting_[node] = false;
  const Entry entry{each, element_count(element)};
  if ((!is_register || met_again(node)) && !keep(node, entry)) return false;
  out = times(each, entry.elements);
  return true;
}

bool Expansion::fields(Node fields, Expanded& out) {
  if (fields == kNoNode) return true;
  if (const Entry* entry = known_.find(fields)) {
    add(out, entry->each);
    return true;
  }
  // The names are counted where the fields are first met: the records name them once.
  const bool again = met_again(fields);
  Expanded all;
  for (Node f = outline_.first_child(fields); f != kNoNode; f = outline_.next_child(fields, f)) {
    if (outline_.tag(f) != Tag::Field) continue;
    Element element;
    if (!tree_.resolve(Kind::Field, f, element)) return false;
    // A derived field's blocks may be its base's, met before.
    const bool derived = outline_.derives(f);
    Expanded each{0, 1, 0, 0};
    std::uint64_t value_names = 0;
    for (Node block = element[Slot::EnumeratedValues]; block != kNoNode;
         block = tree_.next_in_slot(block, Slot::EnumeratedValues)) {
      std::uint64_t values = 0;
      std::uint64_t names = 0;
      if (!this->values(block, derived, values, names)) return false;
      each.values = add(each.values, values);
      value_names = add(value_names, names);
    }
    const std::uint64_t count = element_count(element);
    add(all, times(each, count));
    if (!again) named_once_ = add(named_once_, add(times(name_bytes(element), count), value_names));
  }
  if (again && !keep(fields, Entry{all, 1})) return false;
  add(out, all);
  return true;
}

// The entries with a value of a block, or of its base when it derives: as the walk reads them.
// A block is counted again wherever a derived field or block reaches it, so those counts are
// kept; the blocks of a field of its own are counted with the field alone.
bool Expansion::values(Node block, bool reached_again, std::uint64_t& count,
                       std::uint64_t& name_bytes) {
  const bool derives = outline_.derives(block);
  const bool kept = reached_again || derives;
  if (const Values* known = kept ? blocks_.find(block) : nullptr) {
    count = known->count;
    name_bytes = known->name_bytes;
    return true;
  }
  Node entry = tree_.first_in_slot(block, Slot::EnumeratedValue);
  if (derives) {
    Element resolved;
    if (!tree_.resolve(Kind::EnumeratedValues, block, resolved)) return false;
    entry = resolved[Slot::EnumeratedValue];
  }
  count = 0;
  name_bytes = 0;
  for (; entry != kNoNode; entry = tree_.next_in_slot(entry, Slot::EnumeratedValue)) {
    Node name = kNoNode;
    bool valued = false;
    for (Node child = outline_.first_child(entry); child != kNoNode;
         child = outline_.next_child(entry, child)) {
      const Tag tag = outline_.tag(child);
      if (tag == Tag::Value) valued = true;
      if (tag == Tag::Name && name == kNoNode) name = child;
    }
    if (!valued) continue;
    ++count;
    name_bytes += outline_.text(name).size();
  }
  if (kept && !blocks_.insert(block, Values{count, name_bytes})) {
    return tree_.fail(os_error_text(ENOMEM));
  }
  return true;
}

bool Expansion::within_bounds(Node node, const Expanded& expanded) {
  const auto refuse = [&](std::uint64_t count, std::string_view what, std::uint64_t bound) {
    const std::string path = tree_.path_of(node);
    return tree_.fail((path.empty() ? std::string("the device") : path) + " expands to " +
                      (count == kMost ? "more than " : "") + grouped(count) + " " +
                      std::string(what) + ", more than the " + grouped(bound) +
                      " a description may hold");
  };
  if (expanded.registers > kMaxRegisters) {
    return refuse(expanded.registers, "registers", kMaxRegisters);
  }
  if (expanded.fields > kMaxFields) return refuse(expanded.fields, "fields", kMaxFields);
  if (expanded.values > kMaxValues) {
    return refuse(expanded.values, "enumerated values", kMaxValues);
  }
  if (expanded.name_bytes > kMaxNameBytes) {
    return refuse(expanded.name_bytes, "bytes of names", kMaxNameBytes);
  }
  return true;
}

}  // namespace silkmap::parsers::svd
