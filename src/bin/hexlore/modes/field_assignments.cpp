#include "modes/field_assignments.hpp"

#include <algorithm>
#include <bit>
#include <string_view>
#include <vector>

#include "decode/bits.hpp"
#include "decode/layout.hpp"
#include "decode/register_names.hpp"
#include "decode/text/number_text.hpp"
#include "description/access_name.hpp"
#include "description/width_mask.hpp"
#include "number_args.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::FieldValue;
using silkmap::parsers::Unexpected;

// "bit 3" or "bits 9 - 8", the field's extent as the views label it.
std::string bits_text(const Field& field) {
  const std::uint32_t low = low_bit(field.mask);
  const std::uint32_t high = top_bit(field.mask);
  BitLabelScratch scratch;
  BitSpan span;
  span.high = high;
  span.low = low;
  const std::string_view label = bit_label(span, scratch);
  return (high == low ? "bit " : "bits ") + std::string(label);
}

template <class Item, class NameOf>
std::string all_names(std::span<const Item> items, NameOf name_of) {
  std::string text;
  for (const Item& item : items) {
    if (!text.empty()) text += ", ";
    text += name_of(item);
  }
  return text;
}

// "bits 3 - 2 and bits 5 - 4", "0x2, 0x3 and 0x5"
std::string joined_with_and(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// The value of the field's value name `text`. Two values of one name are one value only
// when they agree: a description that lists the same values twice (one list for reading,
// one for writing) still names them.
Result<Word> named_value(const Field& field, std::string_view text) {
  std::vector<Word> meanings;
  for (const FieldValue& named : field.values) {
    if (named.name == text &&
        std::find(meanings.begin(), meanings.end(), named.value) == meanings.end()) {
      meanings.push_back(named.value);
    }
  }
  if (meanings.size() == 1) return meanings.front();
  if (meanings.size() > 1) {
    std::vector<std::string> numbers;
    for (const Word meaning : meanings) {
      numbers.emplace_back(NumberText::short_hex(meaning).view());
    }
    return fail("Value name '" + std::string(text) + "' is ambiguous: field " +
                std::string(field.name) + " has it for " + joined_with_and(numbers));
  }
  std::string message =
      "Field " + std::string(field.name) + " has no value named '" + std::string(text) + "'";
  if (field.values.empty()) return fail(message + "; it has no named values");
  return fail(message + "; its values are " +
              all_names(field.values, [](const FieldValue& named) { return named.name; }));
}

// A number, else one of the field's value names. A text that reads as a number is that
// number whatever the field's values are called, so that it means the same for every field.
// An empty text, and one that is no value name and starts as no name does, are refused as
// the numbers they fail to be.
Result<Word> field_value(const Field& field, std::string_view text) {
  Result<Word> number = parse_number_arg(text);
  if (number) return number;
  if (!text.empty()) {
    Result<Word> named = named_value(field, text);
    if (named || looks_like_register_name(text)) return named;
  }
  return fail("Invalid value '" + std::string(text) + "' for " + std::string(field.name) + ": " +
              number.error().message());
}

// A field that can hold a value: one of no bits holds none, and the bits of one reaching
// past its register's width are not in the register: a write of its bytes would drop them.
Result<void> holds_a_value(const Located& found, const Field& field) {
  if (field.mask == 0) return fail("Field " + std::string(field.name) + " has no bits to set");
  if ((field.mask & ~silkmap::parsers::width_mask(found.reg->width)) != 0) {
    return fail(std::string(field.name) + " lies beyond the " + std::to_string(found.reg->width) +
                " bits of " + qualified_name(found));
  }
  return {};
}

// A field apart from those given before it: of two fields that share bits, the one given
// later would silently change the other.
Result<void> apart_from(std::span<const Field* const> given, const Field& field) {
  for (const Field* earlier : given) {
    if (earlier == &field) return fail("Field " + std::string(field.name) + " is given twice");
    if ((earlier->mask & field.mask) != 0) {
      return fail("Fields " + std::string(earlier->name) + " (" + bits_text(*earlier) + ") and " +
                  std::string(field.name) + " (" + bits_text(field) +
                  ") share bits; give only one of them");
    }
  }
  return {};
}

// `value` within the bits of a field that holds a value, as the views take a field's value
// out of the register.
Result<void> fits(const Field& field, Word value, std::string_view text) {
  const Word room = field.mask >> low_bit(field.mask);  // the mask has a bit set
  if ((value & ~room) != 0) {
    return fail(std::string(text) + " does not fit " + std::string(field.name) + " (" +
                bits_text(field) + ", at most " + std::string(NumberText::short_hex(room).view()) +
                ")");
  }
  return {};
}

std::string decimal(Word value) {
  return std::string(NumberText::decimal(value).view());
}

// Why writing `value` (given as `text`) to the field goes against its access or its write
// constraint; empty when it does not.
std::string forbidden_write(const Located& found, const Field& field, Word value,
                            std::string_view text) {
  using silkmap::parsers::Access;
  using Kind = silkmap::parsers::WriteConstraint::Kind;
  const std::string name = qualified_name(found) + "." + std::string(field.name);
  const Access access = silkmap::parsers::access_of(*found.reg, field);
  if (access == Access::ReadOnly) return name + " is " + std::string(access_name(access));
  const silkmap::parsers::WriteConstraint& constraint = field.write_constraint;
  if (constraint.kind == Kind::Range &&
      (value < constraint.minimum || value > constraint.maximum)) {
    return std::string(text) + " is outside the range " + decimal(constraint.minimum) + " to " +
           decimal(constraint.maximum) + " that " + name + " allows";
  }
  if (constraint.kind == Kind::EnumeratedValues &&
      std::none_of(field.values.begin(), field.values.end(),
                   [&](const FieldValue& named) { return named.value == value; })) {
    std::string message =
        std::string(text) + " is not one of " + std::string(field.name) + "'s values";
    if (field.values.empty()) return message + "; it has no named values";
    return message + "; they are " +
           all_names(field.values, [](const FieldValue& named) { return named.name; });
  }
  return {};
}

}  // namespace

Result<const Field*> find_field(const Located& found, std::string_view name) {
  const std::span<const Field> fields = found.reg->fields;
  const Field* match = nullptr;
  std::vector<std::string> extents;
  for (const Field& field : fields) {
    if (field.name != name) continue;
    if (match == nullptr) match = &field;
    extents.push_back(bits_text(field));
  }
  if (extents.size() > 1) {
    return fail("Field name '" + std::string(name) + "' is ambiguous: " + qualified_name(found) +
                " has it at " + joined_with_and(extents));
  }
  if (match != nullptr) return match;
  std::string message = qualified_name(found) + " has no field '" + std::string(name) + "'";
  if (fields.empty()) return fail(message + "; it has no fields");
  return fail(message + "; its fields are " +
              all_names(fields, [](const Field& field) { return field.name; }));
}

Result<Word> field_value_of(const Located& found, const Field& field, std::string_view text) {
  if (Result<void> holds = holds_a_value(found, field); !holds) return pass_on(std::move(holds));
  Result<Word> number = field_value(field, text);
  if (!number) return number;
  if (Result<void> fit = fits(field, *number, text); !fit) return pass_on(std::move(fit));
  return number;
}

Result<Word> whole_value_of(const Located& found, std::string_view text) {
  Result<Word> number = parse_number_arg(text);
  if (!number) {
    return fail("Invalid value '" + std::string(text) + "' for " + qualified_name(found) + ": " +
                number.error().message());
  }
  const Word room = silkmap::parsers::width_mask(found.reg->width);
  if ((*number & ~room) != 0) {
    return fail(std::string(text) + " does not fit " + qualified_name(found) + " (" +
                std::to_string(found.reg->width) + " bits, at most " +
                std::string(NumberText::short_hex(room).view()) + ")");
  }
  return number;
}

Result<AssignedValue> assign_fields(const Located& found, Word start,
                                    std::span<const std::string> assignments) {
  AssignedValue result{start, 0, {}};
  std::vector<const Field*> given;
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
      return fail("Expected FIELD=VALUE, got '" + assignment + "'");
    }
    const std::string_view name = std::string_view(assignment).substr(0, equals);
    const std::string_view text = std::string_view(assignment).substr(equals + 1);
    Result<const Field*> field = find_field(found, name);
    if (!field) return pass_on(std::move(field));
    if (Result<void> apart = apart_from(given, **field); !apart) return pass_on(std::move(apart));
    Result<Word> number = field_value_of(found, **field, text);
    if (!number) return pass_on(std::move(number));
    given.push_back(*field);
    const Word bits = *number << low_bit((*field)->mask);
    result.value = (result.value & ~(*field)->mask) | bits;
    result.assigned |= (*field)->mask;
    if (std::string why = forbidden_write(found, **field, *number, text); !why.empty()) {
      result.forbidden.push_back(std::move(why));
    }
  }
  return result;
}

}  // namespace hexlore
