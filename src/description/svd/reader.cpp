#include "description/svd/reader.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <new>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "description/diagnostics/log.hpp"
#include "description/diagnostics/os_error.hpp"
#include "description/hwio_builder.hpp"
#include "description/svd/dim.hpp"
#include "description/svd/dom_outline.hpp"
#include "description/svd/encoding.hpp"
#include "description/svd/expansion.hpp"
#include "description/svd/facts_in_order.hpp"
#include "description/svd/node_map.hpp"
#include "description/svd/number.hpp"
#include "description/svd/outline.hpp"
#include "description/svd/outline_reader.hpp"
#include "description/svd/references.hpp"
#include "description/svd/tree.hpp"
#include "description/text/position.hpp"
#include "description/text/trim.hpp"
#include "description/text/utf8.hpp"
#include "description/width_mask.hpp"

namespace silkmap::parsers {

namespace {

using svd::Element;
using svd::Kind;
using svd::kNoNode;
using svd::Node;
using svd::Slot;
using svd::Tag;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The options of the documents the outline reader leaves to pugixml. Text is kept in the
// element itself rather than in a node of its own: SVD files are almost all short texts, so
// this halves the nodes. Comments, declarations and processing instructions are not kept.
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_embed_pcdata | pugi::parse_trim_pcdata;

// ---------------------------------------------------------------------------------------
// Where the records go: straight into the builder, or, when their texts outgrow the arena it
// was given, counted first so that it can be given exactly what they need.

// A text kept in up to four parts: an element's name behind the names of its clusters, its
// index in place of the placeholder.
using TextParts = std::array<std::string_view, 4>;

class CountingSink {
 public:
  HwioBuilder::Counts counts;

  bool text(std::string_view bytes, std::string_view& kept) {
    counts.text_bytes += bytes.size();
    kept = bytes;
    return true;
  }
  bool text(const TextParts& parts, std::string_view& kept) {
    for (const std::string_view part : parts) counts.text_bytes += part.size();
    kept = {};
    return true;
  }
  template <class Value>
  bool add_value(const Value&) {
    ++counts.values;
    return true;
  }
  template <class Field>
  bool add_field(const Field&, std::uint32_t) {
    ++counts.fields;
    return true;
  }
  std::size_t value_count() const { return counts.values; }
  std::size_t field_count() const { return counts.fields; }
  bool add_values_again(std::size_t, std::size_t count) {
    counts.values += count;
    return true;
  }
  bool add_fields_again(std::size_t, std::size_t count, std::size_t, std::size_t values) {
    counts.fields += count;
    counts.values += values;
    return true;
  }
  template <class Register>
  bool add_register(const Register&, std::uint32_t) {
    ++counts.registers;
    return true;
  }
  void describe(HwioBuilder::Kind, std::string_view) {}
  bool keeps_facts() const { return false; }
  void note(PeripheralFacts) {}
  void note(RegisterFacts) {}
  void note(FieldFacts) {}

  template <class Peripheral>
  bool add_peripheral(const Peripheral&, std::uint32_t) {
    ++counts.peripherals;
    return true;
  }
};

class BuildingSink {
 public:
  BuildingSink(HwioBuilder& out, bool descriptions, svd::FactsInOrder* facts)
      : out_(out), next_(out.text()), descriptions_(descriptions), facts_(facts) {}

  // The facts of a check of the record added last, kept when they were asked for.
  bool keeps_facts() const { return facts_ != nullptr; }
  void note(PeripheralFacts facts) { facts_->add_peripheral(std::move(facts)); }
  void note(RegisterFacts facts) { facts_->add_register(std::move(facts)); }
  void note(FieldFacts facts) { facts_->add_field(std::move(facts)); }

  // The description of the record of `kind` added last.
  void describe(HwioBuilder::Kind kind, std::string_view text) {
    if (!descriptions_ || text.empty()) return;
    out_.describe(kind, count_of(kind) - 1, text);
  }

  // False when the arena is full: the reader then counts its texts and starts again.
  bool text(std::string_view bytes, std::string_view& kept) {
    if (bytes.empty()) {
      kept = {};
      return true;
    }
    if (static_cast<std::size_t>(out_.text_end() - next_) < bytes.size()) {
      full_ = true;
      return false;
    }
    kept = std::string_view(next_, bytes.size());
    put(bytes);
    return true;
  }
  // The parts one after another, as one text.
  bool text(const TextParts& parts, std::string_view& kept) {
    std::size_t size = 0;
    for (const std::string_view part : parts) size += part.size();
    if (size == 0) {
      kept = {};
      return true;
    }
    if (static_cast<std::size_t>(out_.text_end() - next_) < size) {
      full_ = true;
      return false;
    }
    kept = std::string_view(next_, size);
    for (const std::string_view part : parts) put(part);
    return true;
  }
  bool full() const { return full_; }
  bool add_value(const FieldValue& value) { return out_.add_value(value); }
  std::size_t value_count() const { return out_.value_count(); }
  std::size_t field_count() const { return out_.field_count(); }
  bool add_values_again(std::size_t first, std::size_t count) {
    const std::size_t to = out_.value_count();
    if (!out_.add_values_again(first, count)) return false;
    if (descriptions_) out_.describe_again(HwioBuilder::Kind::Value, first, count, to);
    return true;
  }
  bool add_fields_again(std::size_t first, std::size_t count, std::size_t first_value,
                        std::size_t values) {
    const std::size_t to_field = out_.field_count();
    const std::size_t to_value = out_.value_count();
    if (!out_.add_fields_again(first, count, first_value, values)) return false;
    if (facts_ != nullptr) facts_->add_fields_again(first, count);
    if (descriptions_) {
      out_.describe_again(HwioBuilder::Kind::Field, first, count, to_field);
      out_.describe_again(HwioBuilder::Kind::Value, first_value, values, to_value);
    }
    return true;
  }
  bool add_field(const Field& field, std::uint32_t values) { return out_.add_field(field, values); }
  bool add_register(const Register& reg, std::uint32_t fields) {
    return out_.add_register(reg, fields);
  }
  bool add_peripheral(const Peripheral& peripheral, std::uint32_t registers) {
    return out_.add_peripheral(peripheral, registers);
  }

 private:
  // Names and their parts are mostly a few bytes: up to 16 are copied as two words (or two
  // halves, or bytes) that may overlap, which costs less than a call of memcpy.
  void put(std::string_view bytes) {
    const std::size_t n = bytes.size();
    const char* from = bytes.data();
    if (n >= 8 && n <= 16) {
      std::memcpy(next_, from, 8);
      std::memcpy(next_ + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(next_, from, 4);
      std::memcpy(next_ + n - 4, from + n - 4, 4);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) next_[i] = from[i];
    } else {
      std::memcpy(next_, from, n);
    }
    next_ += n;
  }

  std::size_t count_of(HwioBuilder::Kind kind) const {
    switch (kind) {
      case HwioBuilder::Kind::Peripheral:
        return out_.peripheral_count();
      case HwioBuilder::Kind::Register:
        return out_.register_count();
      case HwioBuilder::Kind::Field:
        return out_.field_count();
      case HwioBuilder::Kind::Value:
        break;
    }
    return out_.value_count();
  }

  HwioBuilder& out_;
  char* next_;
  bool full_ = false;
  bool descriptions_;
  svd::FactsInOrder* facts_;  // nullptr: not asked for
};

// ---------------------------------------------------------------------------------------
// The conversion: one walk over the device, the same for counting and for adding.

// Register properties, inherited device -> peripheral -> cluster -> register.
struct Properties {
  std::uint32_t width = 32;
  std::uint64_t reset_value = 0;
  std::uint64_t reset_mask = ~std::uint64_t{0};
  bool reset_known = false;  // a resetValue was given here or above
  Access access = Access::ReadWrite;
};

// A text that names no access is taken as read-write, as a register without one is.
Access access_named(std::string_view access) {
  if (access == "read-only") return Access::ReadOnly;
  if (access == "write-only") return Access::WriteOnly;
  if (access == "writeOnce") return Access::WriteOnce;
  if (access == "read-writeOnce") return Access::ReadWriteOnce;
  return Access::ReadWrite;
}

RegisterPerm perm_of(Access access) {
  if (access == Access::ReadOnly) return RegisterPerm::Read;
  if (access == Access::WriteOnly) return RegisterPerm::Write;
  return RegisterPerm::ReadWrite;
}

// A text that names no action is taken as one that changes the register: reading it is
// then left to --force, the safe side.
ReadAction read_action_of(std::string_view action) {
  if (action.empty()) return ReadAction::None;
  if (action == "clear") return ReadAction::Clear;
  if (action == "set") return ReadAction::Set;
  if (action == "modifyExternal") return ReadAction::ModifyExternal;
  return ReadAction::Modify;
}

// Whether a `modifiedWriteValues` makes a written 1 act: clear, set or toggle.
bool one_acts(std::string_view modified) {
  return modified == "oneToClear" || modified == "oneToSet" || modified == "oneToToggle";
}

// The properties an element gives itself, over those it inherits.
struct Overrides {
  bool size = false;
  bool reset_value = false;
  bool reset_mask = false;
  bool access = false;
  Properties given;

  void apply(Properties& properties) const {
    if (size) properties.width = given.width;
    if (reset_value) {
      properties.reset_value = given.reset_value;
      properties.reset_known = true;
    }
    if (reset_mask) properties.reset_mask = given.reset_mask;
    if (access) properties.access = given.access;
  }
};

// The elements of a `dim` array or list, or the one element of a plain one.
struct Elements {
  bool is_array = false;
  std::uint64_t increment = 0;
  svd::DimIndices indices;

  std::size_t count() const { return is_array ? indices.size() : 1; }
};

const Elements kSingleElement;

// Where the members of a peripheral or cluster land.
struct Scope {
  std::uint64_t base = 0;    // the peripheral's address
  std::uint64_t offset = 0;  // the enclosing clusters' offsets
  Properties properties;
  std::size_t depth = 0;  // the enclosing clusters
  bool repeats = false;   // an enclosing peripheral or cluster is an array of more than one
  std::string_view alternate_cluster;  // of the nearest enclosing cluster that names one
};

// A field's bits, which the walk has checked to lie within 64.
std::uint64_t mask_of(std::uint64_t low, std::uint64_t width) {
  return width_mask(width) << low;
}

// `a + b * i`, false when it passes 2^64.
bool offset_sum(std::uint64_t a, std::uint64_t b, std::uint64_t i, std::uint64_t& out) {
  std::uint64_t product = 0;
  return !__builtin_mul_overflow(b, i, &product) && !__builtin_add_overflow(a, product, &out);
}

// Where a field lies, and in which of the three forms its element gives it.
struct Position {
  enum class Form : std::uint8_t { OffsetAndWidth, LsbAndMsb, BitRange };
  std::uint64_t low = 0;
  std::uint64_t width = 0;
  Form form = Form::OffsetAndWidth;
};

template <class Sink>
class Walker {
 public:
  Walker(svd::Tree& tree, const svd::Expansion& expansion, Sink& sink)
      : tree_(tree), outline_(tree.outline()), expansion_(expansion), sink_(sink) {}

  bool device(std::string_view& name) {
    const Node device = tree_.device();
    Element element;
    if (!tree_.resolve(Kind::Peripheral, device, element)) return false;
    if (element.text(Slot::Name).empty()) return tree_.fail("the device has no name");
    if (!text(element.text(Slot::Name), name)) return false;
    Properties properties;
    if (!inherit(element, properties)) return false;
    device_properties_ = properties;
    const Node peripherals = tree_.child_element(device, Tag::Peripherals);
    for (Node p = outline_.first_child(peripherals); p != kNoNode;
         p = outline_.next_child(peripherals, p)) {
      if (outline_.tag(p) == Tag::Peripheral && !peripheral(p)) return false;
    }
    return true;
  }

  std::string error() const { return tree_.error(); }

 private:
  // What a register element gives by itself, whatever encloses it.
  struct RegisterTemplate {
    svd::NameParts name;  // cut at its placeholder
    std::string_view description;
    std::uint64_t offset = 0;
    Overrides overrides;
    // In arrays_, or the register's own while it is walked: most registers are no array.
    std::uint32_t array = kNoArray;
    Node fields = kNoNode;
    ReadAction read_action = ReadAction::None;
    bool one_acts = false;  // in every bit of the register
    // As written, for the facts of a check.
    std::string_view read_action_text;
    std::string_view modified_write_values;
    std::string_view alternate_group;
    std::string_view alternate_register;
  };
  static constexpr std::uint32_t kNoArray = ~std::uint32_t{0};
  static constexpr std::uint32_t kOwnArray = kNoArray - 1;

  const Elements& elements_of(const RegisterTemplate& reg) const {
    if (reg.array == kNoArray) return kSingleElement;
    return reg.array == kOwnArray ? register_elements_ : arrays_[reg.array];
  }

  // A run of fields in the records, with their values, which follow each other too.
  struct FieldList {
    std::size_t first = 0;
    std::uint32_t count = 0;
    std::size_t first_value = 0;
    std::size_t value_count = 0;
    ReadAction read_action = ReadAction::None;  // of the first field that has one
    std::uint64_t write_one_acts = 0;           // the masks of the fields where a 1 acts
  };

  // ----- elements ----------------------------------------------------------------------

  bool peripheral(Node node) {
    Element element;
    if (!tree_.resolve(Kind::Peripheral, node, element)) return false;
    std::string_view name;
    std::uint64_t base = 0;
    if (!required_name(element, name)) return false;
    if (!element.has(Slot::BaseAddress)) return missing(element, "baseAddress");
    if (!number(element, Slot::BaseAddress, "baseAddress", base)) return false;
    Scope scope;
    scope.properties = device_properties_;
    if (!inherit(element, scope.properties)) return false;
    Elements elements;
    if (!array(element, elements)) return false;
    scope.repeats = elements.count() > 1;
    const Node first = tree_.first_in_slot(element[Slot::Registers], Slot::Members);
    const svd::NameParts parts = svd::split_at_placeholder(name);
    PeripheralFacts facts;
    if (sink_.keeps_facts()) facts = peripheral_facts(element);
    for (std::size_t i = 0; i < elements.count(); ++i) {
      if (!offset_sum(base, elements.increment, i, scope.base)) {
        return passes_2_64(element, base, elements.increment, i);
      }
      std::uint32_t registers = 0;
      if (!members(first, scope, registers)) return false;
      Peripheral record;
      if (!element_text({}, parts, elements, i, record.name)) return false;
      record.addr = scope.base;
      if (!sink_.add_peripheral(record, registers)) return out_of_memory();
      sink_.describe(HwioBuilder::Kind::Peripheral, element.text(Slot::Description));
      if (sink_.keeps_facts()) sink_.note(facts);
    }
    return true;
  }

  bool members(Node first, const Scope& scope, std::uint32_t& registers) {
    for (Node member = first; member != kNoNode;
         member = tree_.next_in_slot(member, Slot::Members)) {
      // A member is a register or a cluster.
      const bool ok = outline_.tag(member) == Tag::Register ? register_(member, scope, registers)
                                                            : cluster(member, scope, registers);
      if (!ok) return false;
    }
    return true;
  }

  bool cluster(Node node, const Scope& outer, std::uint32_t& registers) {
    Element element;
    if (!tree_.resolve(Kind::Cluster, node, element)) return false;
    if (outer.depth == svd::kMaxClusterDepth) {
      return tree_.fail(path(element) + " is nested in more than " +
                        std::to_string(svd::kMaxClusterDepth) + " clusters");
    }
    std::string_view name;
    std::uint64_t offset = 0;
    if (!required_name(element, name)) return false;
    if (!number(element, Slot::AddressOffset, "addressOffset", offset)) return false;
    Scope scope = outer;
    ++scope.depth;
    if (!inherit(element, scope.properties)) return false;
    if (element.has(Slot::AlternateCluster)) {
      scope.alternate_cluster = element.text(Slot::AlternateCluster);
    }
    // Elements that hold no register make no record: the first is walked for its errors.
    Elements elements;
    if (!array(element, elements, expansion_.holds_no_register(node) ? 1 : ~std::uint64_t{0})) {
      return false;
    }
    scope.repeats = scope.repeats || elements.count() > 1;
    const std::size_t prefix_length = prefix_.size();
    std::uint64_t start = 0;
    if (__builtin_add_overflow(outer.offset, offset, &start)) {
      return passes_2_64(element, outer.offset, offset);
    }
    for (std::size_t i = 0; i < elements.count(); ++i) {
      if (!offset_sum(start, elements.increment, i, scope.offset)) {
        return passes_2_64(element, start, elements.increment, i);
      }
      prefix_ += element_name(name, elements, i);
      prefix_ += '_';
      const bool ok = members(element[Slot::Members], scope, registers);
      prefix_.resize(prefix_length);
      if (!ok) return false;
    }
    return true;
  }

  // A register element that repeats is kept from its first walk: one in an array of clusters
  // or peripherals, and one the count met again, where a derived element inherits it. From
  // then on only its records are made again.
  bool register_(Node node, const Scope& scope, std::uint32_t& registers) {
    const RegisterTemplate* known = templates_.find(node);
    RegisterTemplate read;
    const bool repeats = scope.repeats || expansion_.counted_again(node);
    if (known == nullptr) {
      if (!read_register(node, read)) return false;
      known = &read;
      if (repeats) {
        if (!keep(node, read)) return out_of_memory();
        known = templates_.find(node);
      }
    }
    const RegisterTemplate& reg = *known;
    Properties properties = scope.properties;
    reg.overrides.apply(properties);

    const Node fields = reg.fields;
    const FieldList* listed = fields == kNoNode ? nullptr : field_lists_.find(fields);
    FieldList list;
    if (listed != nullptr) list = *listed;
    const Elements& elements = elements_of(reg);
    std::uint64_t start = 0;
    if (__builtin_add_overflow(scope.offset, reg.offset, &start)) {
      return register_passes_2_64(node, scope.offset, reg.offset);
    }
    for (std::size_t i = 0; i < elements.count(); ++i) {
      if (i == 0 && listed == nullptr) {
        if (!field_list(fields, node, properties.width, repeats, list)) return false;
      } else if (list.count != 0 && !sink_.add_fields_again(list.first, list.count,
                                                            list.first_value, list.value_count)) {
        return out_of_memory();
      }
      Register record;
      if (!element_text(prefix_, reg.name, elements, i, record.name)) return false;
      if (!offset_sum(start, elements.increment, i, record.offset)) {
        return register_passes_2_64(node, start, elements.increment, i);
      }
      if (__builtin_add_overflow(scope.base, record.offset, &record.addr)) {
        return register_passes_2_64(node, scope.base, record.offset);
      }
      record.width = properties.width;
      record.reset_value = properties.reset_value;
      record.reset_mask = properties.reset_known ? properties.reset_mask : 0;
      record.perm = perm_of(properties.access);
      record.access = properties.access;
      record.read_action = reg.read_action != ReadAction::None ? reg.read_action : list.read_action;
      record.write_one_acts = reg.one_acts ? mask_of(0, properties.width) : list.write_one_acts;
      if (!sink_.add_register(record, list.count)) return out_of_memory();
      sink_.describe(HwioBuilder::Kind::Register, reg.description);
      if (sink_.keeps_facts()) {
        // The alternate is named as the register is within its cluster: its record has the
        // clusters' names in front, as this one's has.
        const std::string alternate =
            reg.alternate_register.empty()
                ? std::string()
                : prefix_ + alternate_name(reg.alternate_register, elements, i);
        sink_.note(RegisterFacts{
            std::string(reg.alternate_group), alternate, std::string(scope.alternate_cluster),
            std::string(reg.read_action_text), std::string(reg.modified_write_values)});
      }
      ++registers;
    }
    return true;
  }

  bool read_register(Node node, RegisterTemplate& out) {
    Element element;
    if (!tree_.resolve(Kind::Register, node, element)) return false;
    std::string_view name;
    if (!required_name(element, name) ||
        !number(element, Slot::AddressOffset, "addressOffset", out.offset) ||
        !read_overrides(element, out.overrides)) {
      return false;
    }
    out.name = svd::split_at_placeholder(name);
    if (element.has(Slot::Dim)) {
      if (!array(element, register_elements_)) return false;
      out.array = kOwnArray;
    }
    out.fields = element.slots[static_cast<std::size_t>(Slot::Fields)];
    out.read_action_text = element.text(Slot::ReadAction);
    out.modified_write_values = element.text(Slot::ModifiedWriteValues);
    out.read_action = read_action_of(out.read_action_text);
    out.one_acts = one_acts(out.modified_write_values);
    out.alternate_group = element.text(Slot::AlternateGroup);
    out.alternate_register = element.text(Slot::AlternateRegister);
    out.description = element.text(Slot::Description);
    return true;
  }

  // The fields of a `fields` element are read, and added again from the records wherever
  // the register repeats: in arrays, cluster arrays, peripheral arrays and derived copies.
  // Their texts are kept with the first records.
  bool field_list(Node fields, Node reg, std::uint32_t width, bool repeats, FieldList& list) {
    list.first = sink_.field_count();
    list.first_value = sink_.value_count();
    for (Node f = outline_.first_child(fields); f != kNoNode; f = outline_.next_child(fields, f)) {
      if (outline_.tag(f) == Tag::Field && !field(f, reg, width, list)) return false;
    }
    list.count = static_cast<std::uint32_t>(sink_.field_count() - list.first);
    list.value_count = sink_.value_count() - list.first_value;
    if (fields != kNoNode && (repeats || expansion_.counted_again(fields)) &&
        !field_lists_.insert(fields, list)) {
      return out_of_memory();
    }
    return true;
  }

  // `width` is the register's, which the bits of its fields do not always keep to. The list's
  // read action becomes the field's, unless an earlier field has given one; the field's bits
  // join those where a written 1 acts when it says so.
  bool field(Node node, Node reg, std::uint32_t register_width, FieldList& list) {
    Element element;
    if (!tree_.resolve(Kind::Field, node, element)) return false;
    if (list.read_action == ReadAction::None) {
      list.read_action = read_action_of(element.text(Slot::ReadAction));
    }
    const bool ones = one_acts(element.text(Slot::ModifiedWriteValues));
    std::string_view name;
    Position at;
    if (!required_name(element, name) || !position(element, at)) return false;
    Elements& elements = field_elements_;
    if (!array(element, elements)) return false;
    if (!fits(element, at, elements, reg, register_width)) return false;

    const std::size_t first_value = sink_.value_count();
    FieldFacts facts;
    for (Node block = element[Slot::EnumeratedValues]; block != kNoNode;
         block = tree_.next_in_slot(block, Slot::EnumeratedValues)) {
      const std::size_t before = sink_.value_count();
      if (!enumerated_values(block)) return false;
      if (sink_.keeps_facts()) {
        facts.value_lists.push_back(static_cast<std::uint32_t>(sink_.value_count() - before));
      }
    }
    if (sink_.keeps_facts()) {
      facts.read_action = element.text(Slot::ReadAction);
      facts.modified_write_values = element.text(Slot::ModifiedWriteValues);
    }
    const std::size_t value_count = sink_.value_count() - first_value;
    WriteConstraint constraint;
    if (!write_constraint(element, constraint)) return false;
    const Access access =
        element.has(Slot::Access) ? access_named(element.text(Slot::Access)) : Access::Unstated;
    const svd::NameParts parts = svd::split_at_placeholder(name);
    for (std::size_t i = 0; i < elements.count(); ++i) {
      if (i > 0 && !sink_.add_values_again(first_value, value_count)) return out_of_memory();
      Field record;
      if (!element_text({}, parts, elements, i, record.name)) return false;
      record.mask = mask_of(at.low + i * elements.increment, at.width);
      record.access = access;
      record.write_constraint = constraint;
      if (ones) list.write_one_acts |= record.mask;
      if (!sink_.add_field(record, static_cast<std::uint32_t>(value_count))) {
        return out_of_memory();
      }
      sink_.describe(HwioBuilder::Kind::Field, element.text(Slot::Description));
      if (sink_.keeps_facts()) sink_.note(facts);
    }
    return true;
  }

  // The first of writeAsRead, useEnumeratedValues and range that the constraint sets; a
  // flag other than true, or a range that lacks a bound, constrains nothing.
  bool write_constraint(const Element& field, WriteConstraint& out) {
    const Node constraint = field[Slot::WriteConstraint];
    for (Node child = outline_.first_child(constraint); child != kNoNode;
         child = outline_.next_child(constraint, child)) {
      switch (outline_.tag(child)) {
        case Tag::WriteAsRead:
          if (!is_true(outline_.text(child))) continue;
          out.kind = WriteConstraint::Kind::WriteAsRead;
          return true;
        case Tag::UseEnumeratedValues:
          if (!is_true(outline_.text(child))) continue;
          out.kind = WriteConstraint::Kind::EnumeratedValues;
          return true;
        case Tag::Range:
          return range(field, child, out);
        default:
          break;
      }
    }
    return true;
  }

  static bool is_true(std::string_view flag) { return flag == "true" || flag == "1"; }

  bool range(const Element& field, Node range, WriteConstraint& out) {
    Node bounds[2] = {kNoNode, kNoNode};
    for (Node child = outline_.first_child(range); child != kNoNode;
         child = outline_.next_child(range, child)) {
      const Tag tag = outline_.tag(child);
      Node& bound = bounds[tag == Tag::Maximum ? 1 : 0];
      if (bound == kNoNode) bound = child;
    }
    if (bounds[0] == kNoNode || bounds[1] == kNoNode) return true;
    Word limits[2] = {};
    for (int i = 0; i < 2; ++i) {
      const std::string_view text = outline_.text(bounds[i]);
      const auto value = svd::parse_number(text);
      if (!value) {
        const std::string_view tag = i == 0 ? "minimum" : "maximum";
        return svd::is_too_large_number(text)
                   ? too_large(own_path(field), tag, text)
                   : not_a_number(tag, "writeConstraint of " + path(field), text);
      }
      limits[i] = *value;
    }
    out = {WriteConstraint::Kind::Range, limits[0], limits[1]};
    return true;
  }

  // A block's entries are its own, or when it derives and has none, its base's.
  bool enumerated_values(Node node) {
    Node entry = tree_.first_in_slot(node, Slot::EnumeratedValue);
    if (outline_.derives(node)) {
      Element block;
      if (!tree_.resolve(Kind::EnumeratedValues, node, block)) return false;
      entry = block[Slot::EnumeratedValue];
    }
    for (; entry != kNoNode; entry = tree_.next_in_slot(entry, Slot::EnumeratedValue)) {
      if (!enumerated_value(node, entry)) return false;
    }
    return true;
  }

  bool enumerated_value(Node block, Node entry) {
    Node name = kNoNode;
    Node value = kNoNode;
    Node description = kNoNode;
    for (Node child = outline_.first_child(entry); child != kNoNode;
         child = outline_.next_child(entry, child)) {
      const Tag tag = outline_.tag(child);
      if (tag == Tag::Name && name == kNoNode) name = child;
      if (tag == Tag::Value && value == kNoNode) value = child;
      if (tag == Tag::Description && description == kNoNode) description = child;
    }
    if (value == kNoNode) return true;  // the isDefault entry: every other value
    const std::string_view value_text = outline_.text(value);
    const auto number = svd::parse_number(value_text);
    if (!number) {
      const std::string path = tree_.path_of(block) + "." + std::string(outline_.text(name));
      return svd::is_too_large_number(value_text)
                 ? too_large(path, "value", value_text)
                 : not_a_number("value", "enumeratedValue in " + tree_.path_of(block), value_text);
    }
    FieldValue record;
    if (!text(outline_.text(name), record.name)) return false;
    record.value = *number;
    if (!sink_.add_value(record)) return out_of_memory();
    sink_.describe(HwioBuilder::Kind::Value, outline_.text(description));
    return true;
  }

  // The alternate register that element `i` of an array names: an alternate of an array is
  // named with its placeholder, which each element's index takes, as in its own name.
  static std::string alternate_name(std::string_view name, const Elements& elements,
                                    std::size_t i) {
    std::string kept;
    if (elements.is_array) {
      const svd::NameParts parts = svd::split_at_placeholder(name);
      kept.append(parts.before).append(elements.indices[i]).append(parts.after);
    } else {
      svd::append_plain_name(kept, name);
    }
    return kept;
  }

  // The alternate a peripheral names and its address blocks; a block whose offset or size is
  // no number is passed over, since loading never read them.
  PeripheralFacts peripheral_facts(const Element& element) {
    PeripheralFacts facts;
    facts.alternate_peripheral = element.text(Slot::AlternatePeripheral);
    for (Node block = element[Slot::AddressBlocks]; block != kNoNode;
         block = tree_.next_in_slot(block, Slot::AddressBlocks)) {
      const auto offset = svd::parse_number(tree_.text(tree_.child_element(block, Tag::Offset)));
      const auto size = svd::parse_number(tree_.text(tree_.child_element(block, Tag::Size)));
      if (offset && size) facts.address_blocks.push_back({*offset, *size});
    }
    return facts;
  }

  // ----- parts -------------------------------------------------------------------------

  // bitOffset and bitWidth, else lsb and msb, else bitRange "[msb:lsb]". A field has at
  // least one bit, its lsb at or below its msb.
  bool position(const Element& element, Position& at) {
    if (element.has(Slot::BitOffset)) {
      at.width = 1;
      if (!number(element, Slot::BitOffset, "bitOffset", at.low) ||
          !number(element, Slot::BitWidth, "bitWidth", at.width)) {
        return false;
      }
      if (at.width == 0) return position_fails(element, ": bitWidth 0 gives the field no bits");
      return true;
    }
    std::uint64_t high = 0;
    if (element.has(Slot::Lsb) && element.has(Slot::Msb)) {
      if (!number(element, Slot::Lsb, "lsb", at.low) || !number(element, Slot::Msb, "msb", high)) {
        return false;
      }
      if (at.low > high) {
        return position_fails(
            element, ": lsb " + std::to_string(at.low) + " is above msb " + std::to_string(high));
      }
      at.form = Position::Form::LsbAndMsb;
    } else if (element.has(Slot::BitRange)) {
      if (!bit_range(element, at.low, high)) return false;
      at.form = Position::Form::BitRange;
      if (at.low > high) {
        return position_fails(element, ": " + written(element, at) + " has its lsb above its msb");
      }
    } else {
      return missing(element, "bit position");
    }
    at.width = high - at.low + 1;
    return true;
  }

  [[gnu::cold]] bool position_fails(const Element& element, const std::string& what) {
    return tree_.fail(tree_.path_of(element.node()) + what);
  }

  // The position as the element writes it, for the messages about it.
  static std::string written(const Element& element, const Position& at) {
    switch (at.form) {
      case Position::Form::OffsetAndWidth:
        return "bitOffset " + std::to_string(at.low) + " and bitWidth " + std::to_string(at.width);
      case Position::Form::LsbAndMsb:
        return "lsb " + std::to_string(at.low) + " and msb " + std::string(element.text(Slot::Msb));
      case Position::Form::BitRange:
        break;
    }
    return "bitRange " + std::string(element.text(Slot::BitRange));
  }

  // Every element of the field lies within 64 bits. One beyond its register's width is kept
  // as the file gives it, since vendors ship such files, and said so in the log.
  bool fits(const Element& element, const Position& at, const Elements& elements, Node reg,
            std::uint32_t register_width) {
    if (at.low >= 64 || at.width > 64 - at.low) {
      const bool two = at.form != Position::Form::BitRange;
      return position_fails(element, ": " + written(element, at) + (two ? " pass" : " passes") +
                                         " the 64 bits a register may hold");
    }
    std::uint64_t last_low = at.low;
    const std::uint64_t last = elements.count() == 0 ? 0 : elements.count() - 1;
    if (!offset_sum(at.low, elements.increment, last, last_low) || last_low >= 64 ||
        at.width > 64 - last_low) {
      return position_fails(element, ": element " + std::to_string(last) +
                                         " of its array passes the 64 bits a register may hold");
    }
    const std::uint64_t high = last_low + at.width - 1;
    if (high >= register_width && hexlore::log::enabled(hexlore::log::Level::Debug) &&
        tree_.first_warning(element.node())) {
      hexlore::log::debug(
          "warning: {}: bits up to {} lie beyond the {} bits of register {}; kept "
          "as the file gives them",
          tree_.path_of(element.node()), high, register_width, tree_.path_of(reg));
    }
    return true;
  }

  bool bit_range(const Element& element, std::uint64_t& low, std::uint64_t& high) {
    const std::string_view text = element.text(Slot::BitRange);
    const std::size_t colon = text.find(':');
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']' &&
        colon != std::string_view::npos) {
      const auto msb = svd::parse_number(text.substr(1, colon - 1));
      const auto lsb = svd::parse_number(text.substr(colon + 1, text.size() - colon - 2));
      if (msb && lsb) {
        high = *msb;
        low = *lsb;
        return true;
      }
    }
    return tree_.fail("bitRange of " + path(element) + " is not [msb:lsb]: `" + std::string(text) +
                      "`");
  }

  // `out` may hold an earlier array, whose storage is reused. Only the first `walked`
  // elements are named: those of an array that makes no record are never needed.
  bool array(const Element& element, Elements& out, std::uint64_t walked = ~std::uint64_t{0}) {
    out.is_array = element.has(Slot::Dim);
    out.increment = 0;
    if (!out.is_array) return true;
    std::uint64_t count = 0;
    if (!number(element, Slot::Dim, "dim", count) ||
        !number(element, Slot::DimIncrement, "dimIncrement", out.increment)) {
      return false;
    }
    const std::string_view dim_index = element.text(Slot::DimIndex);
    if (!dim_index.empty()) {
      const std::uint64_t names = svd::DimIndices::names_in(dim_index);
      if (names != count) {
        return tree_.fail(tree_.path_of(element.node()) + ": dimIndex lists " +
                          std::to_string(names) + (names == 1 ? " name" : " names") + " for dim " +
                          std::to_string(count));
      }
    }
    out.indices.assign(dim_index, std::min(count, walked));
    return true;
  }

  // The name of element `i`; the scratch text stays valid until the next call.
  std::string_view element_name(std::string_view name, const Elements& elements, std::size_t i) {
    if (!elements.is_array && name.find('%') == std::string_view::npos) return name;
    name_.clear();
    if (elements.is_array) {
      const svd::NameParts& parts = parts_of(name);
      name_.append(parts.before).append(elements.indices[i]).append(parts.after);
    } else {
      svd::append_plain_name(name_, name);
    }
    return name_;
  }

  // Keeps the name of element `i` behind `prefix` in the records' texts, written there in its
  // parts rather than put together first. The name is cut at its placeholder once for all
  // its elements; without an array the placeholder is left out.
  bool element_text(std::string_view prefix, const svd::NameParts& name, const Elements& elements,
                    std::size_t i, std::string_view& kept) {
    const std::string_view index = elements.is_array ? elements.indices[i] : std::string_view();
    return sink_.text({prefix, name.before, index, name.after}, kept) || out_of_memory();
  }

  // The elements of an array are named one after another: their name is cut once. Names are
  // texts of the document, which stay in place.
  const svd::NameParts& parts_of(std::string_view name) {
    if (name.data() != split_name_.data() || name.size() != split_name_.size()) {
      split_name_ = name;
      name_parts_ = svd::split_at_placeholder(name);
    }
    return name_parts_;
  }

  bool inherit(const Element& element, Properties& properties) {
    Overrides overrides;
    if (!read_overrides(element, overrides)) return false;
    overrides.apply(properties);
    return true;
  }

  bool read_overrides(const Element& element, Overrides& out) {
    out.size = element.has(Slot::Size);
    out.reset_value = element.has(Slot::ResetValue);
    read_reset_mask(element, out);
    out.access = element.has(Slot::Access);
    std::uint64_t size = 32;
    if (!number(element, Slot::Size, "size", size) ||
        !number(element, Slot::ResetValue, "resetValue", out.given.reset_value)) {
      return false;
    }
    if (size > 64) {
      return tree_.fail(own_path(element) + ": size " + std::to_string(size) +
                        " is more than the 64 bits a register may hold");
    }
    if (size == 0) return tree_.fail(own_path(element) + ": size 0 gives a register no bits");
    out.given.width = static_cast<std::uint32_t>(size);
    if (out.access) out.given.access = access_named(element.text(Slot::Access));
    return true;
  }

  // Files were loaded before their reset masks were read: one that is not a number leaves
  // the mask inherited rather than refusing the file.
  static void read_reset_mask(const Element& element, Overrides& out) {
    if (!element.has(Slot::ResetMask)) return;
    const auto mask = svd::parse_number(element.text(Slot::ResetMask));
    out.reset_mask = mask.has_value();
    if (mask) out.given.reset_mask = *mask;
  }

  bool required_name(const Element& element, std::string_view& name) {
    name = element.text(Slot::Name);
    return !name.empty() || missing(element, "name");
  }

  // Leaves `out` as it is when the element has no such child.
  bool number(const Element& element, Slot slot, std::string_view tag, std::uint64_t& out) {
    if (!element.has(slot)) return true;
    const auto value = svd::parse_number(element.text(slot));
    if (!value) {
      return svd::is_too_large_number(element.text(slot))
                 ? too_large(own_path(element), tag, element.text(slot))
                 : not_a_number(tag, path(element), element.text(slot));
    }
    out = *value;
    return true;
  }

  // The element's kind and path, such as "register UART0.CTRL", or "device".
  std::string path(const Element& element) const {
    const std::string path = tree_.path_of(element.node());
    const std::string kind(tree_.local_name(element.node()));
    return path.empty() ? kind : kind + " " + path;
  }

  // The element's path alone, or "device".
  std::string own_path(const Element& element) const {
    const std::string path = tree_.path_of(element.node());
    return path.empty() ? std::string("device") : path;
  }

  [[gnu::cold]] bool too_large(const std::string& where, std::string_view tag,
                               std::string_view text) {
    return tree_.fail(where + ": " + std::string(tag) + " " + std::string(text) +
                      " does not fit in 64 bits");
  }

  // Element `i` of an array lies at `start + increment * i`, which passes 2^64; without an
  // array, `start + increment` does.
  static constexpr std::uint64_t kNoElement = ~std::uint64_t{0};
  [[gnu::cold]] bool passes_2_64(const Element& element, std::uint64_t start,
                                 std::uint64_t increment, std::uint64_t i = kNoElement) {
    return address_passes(tree_.path_of(element.node()), start, increment, i);
  }
  [[gnu::cold]] bool register_passes_2_64(Node node, std::uint64_t start, std::uint64_t increment,
                                          std::uint64_t i = kNoElement) {
    return address_passes(tree_.path_of(node), start, increment, i);
  }
  [[gnu::cold]] bool address_passes(const std::string& path, std::uint64_t start,
                                    std::uint64_t increment, std::uint64_t i) {
    std::string sum = fmt::format("{:#x} + {:#x}", start, increment);
    if (i != kNoElement) sum += " * " + std::to_string(i);
    return tree_.fail(path + ": its address passes 2^64 (" + sum + ")");
  }

  [[gnu::cold]] bool missing(const Element& element, std::string_view what) {
    return tree_.fail(path(element) + " has no " + std::string(what));
  }

  [[gnu::cold]] bool not_a_number(std::string_view tag, const std::string& where,
                                  std::string_view text) {
    return tree_.fail(std::string(tag) + " of " + where + " is not a number: `" +
                      std::string(text) + "`");
  }

  bool text(std::string_view bytes, std::string_view& kept) {
    return sink_.text(bytes, kept) || out_of_memory();
  }

  [[gnu::cold]] bool out_of_memory() { return tree_.fail(os_error_text(ENOMEM)); }

  bool keep(Node node, RegisterTemplate reg) {
    if (reg.array == kOwnArray) {
      try {
        arrays_.push_back(register_elements_);
      } catch (const std::bad_alloc&) {
        return false;
      }
      reg.array = static_cast<std::uint32_t>(arrays_.size() - 1);
    }
    return templates_.insert(node, reg);
  }

  svd::Tree& tree_;
  const svd::Outline& outline_;
  const svd::Expansion& expansion_;
  Sink& sink_;
  Properties device_properties_;
  std::string prefix_;  // the names of the enclosing cluster elements, each with `_`
  std::string name_;
  std::string_view split_name_;
  svd::NameParts name_parts_;
  Elements field_elements_;     // reused: a field's array is done with before the next field
  Elements register_elements_;  // of the register walked now, unless it is kept
  svd::NodeMap<FieldList> field_lists_;
  svd::NodeMap<RegisterTemplate> templates_;
  std::vector<Elements> arrays_;  // of the register templates kept
};

// The Hwio of the records built, with the facts of a check when they were kept.
Hwio finish(HwioBuilder&& builder, std::string_view name, svd::FactsInOrder* facts) {
  Hwio hwio = std::move(builder).finish(name);
  if (facts != nullptr) hwio.keep_facts(std::move(*facts).keyed_by(hwio));
  return hwio;
}

// Converts in one walk, with the records reserved as the expansion counted them and texts in
// an arena of the document's size. When the texts of the expanded arrays need more, or that
// arena cannot be had, the walk is made twice: counting first, then adding into storage
// reserved exactly.
Result<Hwio> convert(const svd::Outline& outline, std::size_t document_size, bool descriptions,
                     bool facts) {
  svd::Tree tree(outline);
  svd::Expansion expansion(tree);
  if (!expansion.check()) return fail(tree.error());
  std::string_view name;
  {
    const svd::Expanded& expanded = expansion.expanded();
    HwioBuilder builder;
    if (builder.reserve({document_size, expanded.values, expanded.fields, expanded.registers,
                         expansion.peripherals()})) {
      svd::FactsInOrder kept;
      BuildingSink sink(builder, descriptions, facts ? &kept : nullptr);
      Walker<BuildingSink> build(tree, expansion, sink);
      if (build.device(name)) return finish(std::move(builder), name, facts ? &kept : nullptr);
      if (!sink.full()) return fail(build.error());
    }
  }
  CountingSink counter;
  Walker<CountingSink> count(tree, expansion, counter);
  if (!count.device(name)) return fail(count.error());
  HwioBuilder builder;
  if (!builder.reserve(counter.counts)) return fail(os_error_text(ENOMEM));
  svd::FactsInOrder kept;
  BuildingSink sink(builder, descriptions, facts ? &kept : nullptr);
  Walker<BuildingSink> build(tree, expansion, sink);
  if (!build.device(name)) return fail(build.error());
  return finish(std::move(builder), name, facts ? &kept : nullptr);
}

std::string_view without_prefix(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

bool looks_like_xml(std::string_view document) {
  if (document.starts_with(kByteOrderMark)) document.remove_prefix(kByteOrderMark.size());
  return trim_xml_space(document).starts_with('<');
}

Result<Hwio> parse_svd(std::string_view document, const ReadOptions& options) {
  svd::Utf8Text utf8;
  std::string error;
  if (!utf8.read(document, error)) return fail(error);
  const std::string_view text = utf8.text();
  const auto where = [&](std::size_t offset) {
    return position_text(utf8.document(), utf8.document_offset(offset),
                         ColumnCount::ThroughTheByte);
  };

  std::string_view reference;
  if (const std::size_t bad = svd::find_bad_character_reference(text, reference);
      bad != std::string_view::npos) {
    constexpr std::size_t kShown = 24;
    const std::string shown = reference.size() <= kShown
                                  ? std::string(reference)
                                  : std::string(reference.substr(0, kShown)) + "...";
    return fail("the character reference `" + shown + "` names no Unicode character" + where(bad));
  }

  svd::Outline outline(text);
  switch (svd::read_outline(text, options.descriptions, outline, options.facts)) {
    case svd::OutlineReading::Read:
      break;
    case svd::OutlineReading::OutOfMemory:
      return fail(os_error_text(ENOMEM));
    case svd::OutlineReading::Declined: {
      // pugixml reads the rest, or says what is wrong with it.
      pugi::xml_document xml;
      const pugi::xml_parse_result parsed =
          xml.load_buffer(text.data(), text.size(), kParseOptions,
                          utf8.converted() ? pugi::encoding_utf8 : pugi::encoding_auto);
      if (parsed.status == pugi::status_out_of_memory) return fail(os_error_text(ENOMEM));
      if (!parsed) {
        return fail(parsed.description() + where(static_cast<std::size_t>(parsed.offset)));
      }
      const pugi::xml_node device = xml.document_element();
      outline = svd::Outline();
      if (!svd::outline_of_tree(device, options.descriptions, outline, options.facts)) {
        return fail(os_error_text(ENOMEM));
      }
      break;
    }
  }
  const std::string_view root = without_prefix(outline.root_name());
  if (root != "device")
    return fail("the root element is `" + std::string(root) + "`, not `device`");

  return convert(outline, text.size(), options.descriptions, options.facts);
}

}  // namespace silkmap::parsers
