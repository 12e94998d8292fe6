/*
 * Compares a chip's registers with the reset values of the description and gathers the differences
 * as findings. live_targets first sorts out what can be compared, check_live reports what was left
 * out, and compare_with_chip then reads the rest inside a session. A refused register becomes a
 * finding and the loop goes on, while an error of the session ends it; findings appended before
 * that stay in the caller's vector.
 */
#include "modes/chip/live_check.hpp"

#include <utility>
#include <vector>

#include "decode/check/check_text.hpp"
#include "decode/check/checks.hpp"
#include "decode/shared_addresses.hpp"
#include "decode/text/number_text.hpp"
#include "modes/chip/remote_registers.hpp"
#include "modes/chip/reset_comparison.hpp"
#include "reporter.hpp"

namespace hexlore {

namespace {

// The target's refusal as a finding: "not read at 0x50000000: the target replied E14", the
// register's name being the finding's path.
Finding unread_finding(const Located& found, std::string_view reason) {
  std::string message = "not read at ";
  message += NumberText::padded_hex(found.reg->addr).view();
  message += ": ";
  message += reason;
  return Finding{Severity::Warning,
                 kUnreadRegister,
                 register_path_text(found.peripheral->name, found.reg->name),
                 std::move(message),
                 std::nullopt,
                 std::nullopt};
}

}  // namespace

// Registers without a known reset bit are removed first, so a register is counted in one group at
// most: a write-only one with no reset value adds to `without_reset_value` and is not named in
// `skipped`. With `force`, `skipped` stays empty.
LiveTargets live_targets(const silkmap::parsers::Hwio& description, bool force) {
  LiveTargets targets;
  targets.registers = registers_by_address(description.peripherals);
  targets.without_reset_value = static_cast<std::size_t>(std::erase_if(
      targets.registers, [](const Located& found) { return known_reset_bits(*found.reg) == 0; }));
  if (!force) targets.skipped = pass_over_reads_with_side_effects(targets.registers);
  return targets;
}

Result<void> compare_with_chip(remote::Client& client, const silkmap::parsers::Hwio& description,
                               std::span<const Located> registers, std::vector<Finding>& findings) {
  for (const Located& found : registers) {
    Result<RegisterValue> read = read_register(client, found);
    if (!read) return pass_on(std::move(read));
    // The refusal has to be tested first, since a refused read has the value 0 and would be
    // compared as if the chip had answered it. An empty result means that the register agrees.
    std::optional<Finding> finding =
        read->refusal ? unread_finding(found, read->reason) : reset_difference(found, read->value);
    if (!finding) continue;
    // Both kinds of finding are made from the register alone, so the file's prefix is put in front
    // of the path here, where the description is at hand.
    finding->path.insert(0, file_prefix(description, *found.peripheral));
    findings.push_back(std::move(*finding));
  }
  return {};
}

std::string uncompared_line(std::size_t without_reset_value) {
  if (without_reset_value == 0) return std::string();
  const bool one = without_reset_value == 1;
  return std::to_string(without_reset_value) +
         (one ? " register has no reset value and is not compared"
              : " registers have no reset value and are not compared");
}

Result<void> check_live(const silkmap::parsers::Hwio& description, const SessionOptions& session,
                        bool force, Output& out, std::vector<Finding>& findings) {
  const LiveTargets targets = live_targets(description, force);
  if (!targets.skipped.empty()) report_line(targets.skipped);
  if (const std::string uncompared = uncompared_line(targets.without_reset_value);
      !uncompared.empty()) {
    report_line(uncompared);
  }
  // Comes after the two lines are reported, so the user still learns why nothing was compared.
  if (targets.registers.empty()) return {};
  return in_session(session, out, [&](remote::Client& client, const SessionSignals&) {
    return compare_with_chip(client, description, targets.registers, findings);
  });
}

}  // namespace hexlore
