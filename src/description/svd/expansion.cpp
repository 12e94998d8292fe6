#include "description/svd/expansion.hpp"

#include <algorithm>
#include <cerrno>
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
  const std::uint64_t digits = count <= 1 ? 1 : std::to_string(count - 1).size();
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

bool Expansion::check(pugi::xml_node device) {
  Expanded total;
  named_once_ = 0;
  std::uint64_t peripherals = 0;
  const pugi::xml_node list = child_element(device, "peripherals");
  for (pugi::xml_node p = list.first_child(); !is_null(p); p = p.next_sibling()) {
    if (is_element(p, "peripheral") && !peripheral(p, peripherals, total)) return false;
  }
  if (peripherals > kMaxPeripherals) {
    return tree_.fail("the device expands to " + grouped(peripherals) +
                      " peripherals, more than the " + grouped(kMaxPeripherals) +
                      " a description may hold");
  }
  total.name_bytes = add(total.name_bytes, named_once_);
  return within_bounds(device, total);
}

bool Expansion::holds_no_register(pugi::xml_node node) const {
  const Entry* entry = known_.find(raw(node));
  return entry != nullptr && !entry->counting && entry->each.registers == 0;
}

bool Expansion::peripheral(pugi::xml_node node, std::uint64_t& peripherals, Expanded& total) {
  Element element;
  if (!tree_.resolve(Kind::Peripheral, node, element)) return false;
  Expanded each;
  if (!members(first_in_slot(element[Slot::Registers], Slot::Members), 0, each)) return false;
  const std::uint64_t count = element_count(element);
  if (!known_.insert(raw(node), Entry{each, count, false})) {
    return tree_.fail(os_error_text(ENOMEM));
  }
  each.name_bytes = add(each.name_bytes, name_bytes(element));
  const Expanded all = times(each, count);
  if (!within_bounds(node, all)) return false;
  peripherals = add(peripherals, count);
  add(total, all);
  return true;
}

bool Expansion::members(pugi::xml_node first, std::size_t depth, Expanded& out) {
  for (pugi::xml_node node = first; !is_null(node); node = next_in_slot(node, Slot::Members)) {
    Expanded one;
    if (!member(node, depth, one)) return false;
    // A member past the bound is named itself rather than what encloses it.
    if (depth == 0 && !within_bounds(node, one)) return false;
    add(out, one);
  }
  return true;
}

bool Expansion::member(pugi::xml_node node, std::size_t depth, Expanded& out) {
  if (const Entry* entry = known_.find(raw(node))) {
    if (!entry->counting) {
      out = times(entry->each, entry->elements);
      return true;
    }
    return tree_.fail(std::string(local_name(node)) + " " + tree_.path_of(node) +
                      " contains itself through derivedFrom");
  }
  if (!known_.insert(raw(node), Entry{{}, 1, true})) return tree_.fail(os_error_text(ENOMEM));
  const bool is_register = is_element(node, "register");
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
  const std::uint64_t count = element_count(element);
  if (!known_.insert(raw(node), Entry{each, count, false})) {
    return tree_.fail(os_error_text(ENOMEM));
  }
  out = times(each, count);
  return true;
}

bool Expansion::fields(pugi::xml_node fields, Expanded& out) {
  if (is_null(fields)) return true;
  if (const Entry* entry = known_.find(raw(fields))) {
    add(out, entry->each);
    return true;
  }
  Expanded all;
  for (pugi::xml_node f = fields.first_child(); !is_null(f); f = f.next_sibling()) {
    if (!is_element(f, "field")) continue;
    Element element;
    if (!tree_.resolve(Kind::Field, f, element)) return false;
    // A derived field's blocks may be its base's, met before.
    const bool derived = !is_null(f.attribute("derivedFrom"));
    Expanded each{0, 1, 0, 0};
    std::uint64_t value_names = 0;
    for (pugi::xml_node block = element[Slot::EnumeratedValues]; !is_null(block);
         block = next_in_slot(block, Slot::EnumeratedValues)) {
      std::uint64_t values = 0;
      std::uint64_t names = 0;
      if (!this->values(block, derived, values, names)) return false;
      each.values = add(each.values, values);
      value_names = add(value_names, names);
    }
    const std::uint64_t count = element_count(element);
    add(all, times(each, count));
    named_once_ = add(named_once_, add(times(name_bytes(element), count), value_names));
  }
  if (!known_.insert(raw(fields), Entry{all, 1, false})) return tree_.fail(os_error_text(ENOMEM));
  add(out, all);
  return true;
}

// The entries with a value of a block, or of its base when it derives: as the walk reads them.
// A block is counted again wherever a derived field or block reaches it, so those counts are
// kept; the blocks of a field of its own are counted with the field alone.
bool Expansion::values(pugi::xml_node block, bool reached_again, std::uint64_t& count,
                       std::uint64_t& name_bytes) {
  const bool derives = !is_null(block.attribute("derivedFrom"));
  const bool kept = reached_again || derives;
  if (const Entry* entry = kept ? known_.find(raw(block)) : nullptr) {
    count = entry->each.values;
    name_bytes = entry->each.name_bytes;
    return true;
  }
  pugi::xml_node entry = first_in_slot(block, Slot::EnumeratedValue);
  if (derives) {
    Element resolved;
    if (!tree_.resolve(Kind::EnumeratedValues, block, resolved)) return false;
    entry = resolved[Slot::EnumeratedValue];
  }
  count = 0;
  name_bytes = 0;
  for (; !is_null(entry); entry = next_in_slot(entry, Slot::EnumeratedValue)) {
    pugi::xml_node name = handle(nullptr);
    bool valued = false;
    for (pugi::xml_node child = entry.first_child(); !is_null(child);
         child = child.next_sibling()) {
      const Slot slot = slot_of(child);
      if (slot == Slot::Value) valued = true;
      if (slot == Slot::Name && is_null(name)) name = child;
    }
    if (!valued) continue;
    ++count;
    name_bytes += text_of(name).size();
  }
  if (kept && !known_.insert(raw(block), Entry{{0, 0, count, name_bytes}, 1, false})) {
    return tree_.fail(os_error_text(ENOMEM));
  }
  return true;
}

bool Expansion::within_bounds(pugi::xml_node node, const Expanded& expanded) {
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
