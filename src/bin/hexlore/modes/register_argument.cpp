/*
 * Looks a register up by address when the name is empty, otherwise through a name index built for
 * this one call, and reports a match that needed its case ignored.
 */
#include "modes/register_argument.hpp"

#include <utility>

#include "decode/register_names.hpp"
#include "reporter.hpp"

namespace hexlore {

Result<Located> register_of_argument(std::span<const Peripheral> peripherals, std::string_view name,
                                     Word address) {
  if (name.empty()) return find_register_by_addr(peripherals, address);
  Result<RegisterNames::Match> match = RegisterNames(peripherals).find_ignoring_case(name);
  if (!match) return pass_on(std::move(match));
  if (match->case_ignored) report_line(taken_as_note(name, match->found));
  return match->found;
}

}  // namespace hexlore
