/*
 * Turns the text of a condition into a Condition and tests register values against it. Parsing
 * splits the text at its operator, resolves the subject against the register names, then reads the
 * value for the field or register found, in that order because the value's meaning depends on the
 * subject; the first failure is returned. Afterwards no names are looked up: holds and seen share
 * looked_at, which cuts the field out of the register's value. A Condition keeps a pointer to its
 * field, so the description's fields must outlive it.
 */
#include "modes/chip/condition.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "decode/bits.hpp"
#include "decode/text/number_text.hpp"
#include "modes/field_assignments.hpp"
#include "number_args.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The text split at its operator: what it looks at, whether it asks for equality, the value.
struct Parts {
  std::string_view subject;
  bool equal = true;
  std::string_view value;
};

Result<Parts> split(std::string_view text) {
  const std::size_t equal = text.find("==");
  const std::size_t unequal = text.find("!=");
  // A missing operator gives npos, the largest value, so the minimum is the first one present.
  // "U.S.F!=3" has no "==" and "!=" at 5, which gives subject U.S.F, equal false and value 3.
  const std::size_t at = std::min(equal, unequal);
  Parts parts;
  if (at != std::string_view::npos) {
    parts = {trimmed(text.substr(0, at)), at == equal, trimmed(text.substr(at + 2))};
  }
  // A stray '=' or '!' left in either part is rejected: "U.S===1" splits at 3 and leaves "=1" as
  // its value.
  const auto names_operator = [](std::string_view part) {
    return part.find_first_of("=!") != std::string_view::npos;
  };
  if (at == std::string_view::npos || parts.subject.empty() || parts.value.empty() ||
      names_operator(parts.subject) || names_operator(parts.value)) {
    return fail("Invalid condition '" + std::string(text) +
                "': expected PERIPHERAL.REGISTER.FIELD==VALUE or !=VALUE, or "
                "PERIPHERAL.REGISTER==VALUE for the whole register");
  }
  return parts;
}

// The register a subject names, and its field unless it names the whole register.
struct Subject {
  Located found;
  const Field* field = nullptr;
};

Result<const Field*> field_of(const Located& found, std::string_view name) {
  const std::span<const Field> fields = found.reg->fields;
  // The name is looked for here first so that a miss can be answered with the close names of this
  // register.
  if (std::none_of(fields.begin(), fields.end(),
                   [&](const Field& field) { return field.name == name; })) {
    std::vector<std::string_view> names;
    names.reserve(fields.size());
    for (const Field& field : fields) names.push_back(field.name);
    return fail("No field " + qualified_name(found) + "." + std::string(name) +
                did_you_mean(names_close_to(name, names)));
  }
  return find_field(found, name);
}

Result<Subject> subject_of(const RegisterNames& names, std::string_view subject) {
  const std::size_t dot = subject.rfind('.');
  // The whole subject is tried as a register before it is cut at its last dot, so a known register
  // name is never split into a register and a field.
  if (names.knows(subject) || dot == std::string_view::npos) {
    Result<Located> found = names.find(subject);
    if (!found) return pass_on(std::move(found));
    return Subject{*found, nullptr};
  }
  Result<Located> found = names.find(subject.substr(0, dot));
  if (!found) return pass_on(std::move(found));
  Result<const Field*> field = field_of(*found, subject.substr(dot + 1));
  if (!field) return pass_on(std::move(field));
  return Subject{*found, *field};
}

// "FULL" is no number and gives Name, "0x1f" gives Hex, "31" gives Decimal; a number without the
// 0x prefix counts as Decimal.
Condition::Notation notation_of(std::string_view value) {
  if (!parse_number_arg(value)) return Condition::Notation::Name;
  const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
  return hex ? Condition::Notation::Hex : Condition::Notation::Decimal;
}

}  // namespace

Condition::Condition(Located found, const Field* field, bool equal, Word value, Notation notation)
    : found_(found), field_(field), equal_(equal), value_(value), notation_(notation) {}

std::string Condition::subject() const {
  std::string name = qualified_name(found_);
  if (field_ != nullptr) name.append(".").append(field_->name);
  return name;
}

Word Condition::looked_at(Word reg_value) const {
  if (field_ == nullptr) return reg_value;
  // With mask 0xf0 and register value 0x3a5, the masked 0xa0 shifts down by 4 to 0xa, the scale in
  // which value_ is held.
  return (reg_value & field_->mask) >> low_bit(field_->mask);
}

bool Condition::holds(Word reg_value) const {
  // For != the inner comparison has to be false: 5 against a value of 3 gives false == false, so
  // the condition holds.
  return (looked_at(reg_value) == value_) == equal_;
}

std::string Condition::seen(Word reg_value) const {
  const Word value = looked_at(reg_value);
  // The first non-empty name with this value wins; a value without one falls through to
  // hexadecimal.
  if (notation_ == Notation::Name && field_ != nullptr) {
    for (const silkmap::parsers::FieldValue& named : field_->values) {
      if (named.value == value && !named.name.empty()) return std::string(named.name);
    }
  }
  if (notation_ == Notation::Decimal) return std::string(NumberText::decimal(value).view());
  return std::string(NumberText::short_hex(value).view());
}

Result<Condition> parse_condition(const RegisterNames& names, std::string_view text) {
  Result<Parts> parts = split(text);
  if (!parts) return pass_on(std::move(parts));
  Result<Subject> subject = subject_of(names, parts->subject);
  if (!subject) return pass_on(std::move(subject));
  Result<Word> value = subject->field != nullptr
                           ? field_value_of(subject->found, *subject->field, parts->value)
                           : whole_value_of(subject->found, parts->value);
  if (!value) return pass_on(std::move(value));
  return Condition(subject->found, subject->field, parts->equal, *value, notation_of(parts->value));
}

}  // namespace hexlore
