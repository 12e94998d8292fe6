// Finding a register by its name, beside finding it by its address: "PERIPHERAL.REGISTER",
// or a register name that one register of the description alone has. Names are exact and
// case-sensitive. The index is built from the description once, by whoever first meets a
// name, so a run that only ever decodes addresses never pays for it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "decode/address_lookup.hpp"

namespace hexlore {

// Whether a word is taken as a register name where a number is read too: it starts with an
// ASCII letter or "_", which no number does.
bool looks_like_register_name(std::string_view word);

// Whether `word` is a plain name, no pattern: ASCII letters, digits, "_" and "." only, and
// not empty.
bool is_plain_name(std::string_view word);

// `name` and what it was taken as: "uart0.ctrl taken as UART0.CTRL".
std::string taken_as_note(std::string_view name, const Located& found);

// "PERIPHERAL.REGISTER".
std::string qualified_name(const Located& found);

// The texts of `names` joined by ", ", at most `shown` of them, then " and N more".
std::string listed_names(std::span<const std::string> names, std::size_t shown = 3);

// What follows a message that a name was not found, for the names close_to() gives: "; did
// you mean TIMER0.CTRL or TIMER1.CTRL?", or nothing when there are none.
std::string did_you_mean(std::span<const std::string> close);

class RegisterNames {
 public:
  explicit RegisterNames(std::span<const Peripheral> peripherals);

  // The register `name` stands for. Errors: "Register name 'CTRL' is ambiguous: TIMER0.CTRL,
  // TIMER1.CTRL, UART0.CTRL and 4 more" when several have it, and "Couldn't find register
  // named 'UART0.CRTL'; did you mean UART0.CTRL?" when none has (without the question when
  // no name is close).
  Result<Located> find(std::string_view name) const;

  // What find_ignoring_case() took a name for.
  struct Match {
    Located found;
    bool case_ignored = false;  // no register has the name as given, one has it in other case
  };

  // find(), and where no register has `name` at all: the one register whose name or
  // PERIPHERAL.REGISTER equals `name` when the case of ASCII letters is ignored, for a plain
  // name (letters, digits, "_" and "."). A name in other case that several registers have
  // keeps the error of find().
  Result<Match> find_ignoring_case(std::string_view name) const;

  // The one register that `name`, a plain name, stands for when case is ignored; nothing
  // when none or several do. For the targets of a command that are patterns otherwise.
  std::optional<Located> only_one_ignoring_case(std::string_view name) const;

  // The names of registers (PERIPHERAL.REGISTER or REGISTER) that are a typing slip away from
  // `name`, sorted, at most three: "did you mean …?".
  std::vector<std::string> close_to(std::string_view name) const;

  // Whether any register has `name`, qualified or not, be it one register or several.
  bool knows(std::string_view name) const;

  // Every name find() takes that starts with `prefix`, sorted, each once.
  std::vector<std::string> starting_with(std::string_view prefix) const;

 private:
  // The registers that `name` stands for, in description order.
  std::vector<Located> matches(std::string_view name) const;

  std::vector<Located> registers_;  // every register of every peripheral, in description order
  // Each register name, with the positions in registers_ of those that have it.
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> by_name_;
};

}  // namespace hexlore
