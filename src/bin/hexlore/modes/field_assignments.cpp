#include "modes/field_assignments.hpp"

#include <algorithm>
#include <bit>
#include <string_view>
#include <vector>

#include "cli.hpp"
#include "decode/bits.hpp"
#include "decode/layout.hpp"
#include "decode/register_names.hpp"
#include "decode/text/number_text.hpp"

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

// "bits 3 - 2 and bits 5 - 4"
std::string extents_text(const std::vector<std::string>& extents) {
  std::string text;
  for (std::size_t i = 0; i < extents.size(); ++i) {
    if (i > 0) text += i + 1 == extents.size() ? " and " : ", ";
    text += extents[i];
  }
  return text;
}

Result<const Field*> field_named(const Located& found, std::string_view name) {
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
                " has it at " + extents_text(extents));
  }
  if (match != nullptr) return match;
  std::string message = qualified_name(found) + " has no field '" + std::string(name) + "'";
  if (fields.empty()) return fail(message + "; it has no fields");
  return fail(message + "; its fields are " +
              all_names(fields, [](const Field& field) { return field.name; }));
}

// A value name of the field, else a number; a text that starts as no number does is taken
// for a value name.
Result<Word> field_value(const Field& field, std::string_view text) {
  for (const FieldValue& named : field.values) {
    if (named.name == text) return named.value;
  }
  if (!looks_like_register_name(text)) {
    Result<Word> number = parse_number_arg(text);
    if (!number) {
      return fail("Invalid value '" + std::string(text) + "' for " + std::string(field.name) +
                  ": " + number.error().message());
    }
    return number;
  }
  std::string message =
      "Field " + std::string(field.name) + " has no value named '" + std::string(text) + "'";
  if (field.values.empty()) return fail(message + "; it has no named values");
  return fail(message + "; its values are " +
              all_names(field.values, [](const FieldValue& named) { return named.name; }));
}

// `value` placed at the field's bits, as the views take a field's value out of the register.
Result<Word> placed(const Field& field, Word value, std::string_view text) {
  const auto does_not_fit = [&](Word room) {
    return fail(std::string(text) + " does not fit " + std::string(field.name) + " (" +
                bits_text(field) + ", at most " + std::string(NumberText::short_hex(room).view()) +
                ")");
  };
  if (field.mask == 0) return does_not_fit(0);
  const std::uint32_t low = low_bit(field.mask);  // below 64: the mask has a bit set
  const Word room = field.mask >> low;
  if ((value & ~room) != 0) return does_not_fit(room);
  return value << low;
}

}  // namespace

Result<AssignedValue> assign_fields(const Located& found, Word start,
                                    std::span<const std::string> assignments) {
  AssignedValue result{start, 0};
  std::vector<const Field*> given;
  for (const std::string& assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) {
      return fail("Expected FIELD=VALUE, got '" + assignment + "'");
    }
    const std::string_view name = std::string_view(assignment).substr(0, equals);
    const std::string_view text = std::string_view(assignment).substr(equals + 1);
    Result<const Field*> field = field_named(found, name);
    if (!field) return pass_on(std::move(field));
    if (std::find(given.begin(), given.end(), *field) != given.end()) {
      return fail("Field " + std::string(name) + " is given twice");
    }
    given.push_back(*field);
    Result<Word> number = field_value(**field, text);
    if (!number) return pass_on(std::move(number));
    Result<Word> bits = placed(**field, *number, text);
    if (!bits) return pass_on(std::move(bits));
    result.value = (result.value & ~(*field)->mask) | *bits;
    result.assigned |= (*field)->mask;
  }
  return result;
}

}  // namespace hexlore
