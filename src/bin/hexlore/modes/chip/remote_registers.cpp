/*
 * Turns the targets a user names into registers, and reads or writes single registers through the
 * debug server. Targets are resolved, freed of duplicates, sorted and, without force, stripped of
 * registers whose read has side effects; the lines about this are returned as text, and only
 * registers_of_targets reports them. read_register and write_register each make one memory request
 * of the register's size and share the width check, the byte order and the wording of refusals. A
 * failing session is an error in both, but a refused read comes back as a value with its reason.
 */
#include "modes/chip/remote_registers.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "decode/address_lookup.hpp"
#include "decode/register_names.hpp"
#include "decode/shared_addresses.hpp"
#include "decode/text/number_text.hpp"
#include "decode/word/register_word.hpp"
#include "description/qualified_lookup.hpp"
#include "number_args.hpp"
#include "reporter.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::fail;
using silkmap::parsers::Unexpected;

// A bare "0x" has no digit and is not taken for an address; it goes on as a pattern. Digits are
// not checked here, so "0xZZ" counts as an address and is reported by the number parser.
bool is_address(std::string_view target) {
  return target.size() > 2 && target[0] == '0' && (target[1] == 'x' || target[1] == 'X');
}

// The index of the description's names, made when a target first needs it: most targets
// match a pattern and never do.
class LazyNames {
 public:
  // Keeps a reference to the description, which has to outlive this object.
  explicit LazyNames(const silkmap::parsers::Hwio& description) : description_(description) {}

  // The first call builds the index and later calls return the same one, so the reference stays
  // good as long as this object lives.
  const RegisterNames& get() {
    if (!names_) names_.emplace(description_.peripherals);
    return *names_;
  }

 private:
  const silkmap::parsers::Hwio& description_;
  std::optional<RegisterNames> names_;
};

// A plain name that matches nothing: the one register it names when case is ignored, with
// the note that says so; else the error, with the names close to it.
Result<Located> fold_plain_name(std::string_view target, LazyNames& names,
                                std::vector<std::string>& notes) {
  // Built ahead because two of the three ways out need it: a pattern fails with this text alone,
  // and a plain name with suggestions added.
  std::string nothing = "No register matches '" + std::string(target) + "'";
  if (!is_plain_name(target)) return fail(std::move(nothing));
  // Succeeds only when a single register fits; if two names differ in case alone, the target stays
  // an error instead of a guess.
  if (const std::optional<Located> folded = names.get().only_one_ignoring_case(target)) {
    notes.push_back(taken_as_note(target, *folded));
    return *folded;
  }
  return fail(std::move(nothing) + did_you_mean(names.get().close_to(target)));
}

// The registers one target names, appended to `into`.
Result<void> resolve(const silkmap::parsers::Hwio& description, std::string_view target,
                     LazyNames& names, std::vector<Located>& into,
                     std::vector<std::string>& notes) {
  // Tells the two forms of target apart. An address gives one register, while a pattern may give
  // many; either way success appends at least one, on which pass_over_side_effects relies.
  if (is_address(target)) {
    Result<std::uint64_t> address = parse_number_arg(target);
    if (!address) {
      return fail("Invalid address '" + std::string(target) + "': " + address.error().message());
    }
    Result<Located> found = find_register_by_addr(description.peripherals, *address);
    if (!found) return pass_on(std::move(found));
    into.push_back(*found);
    return {};
  }
  auto named = silkmap::parsers::find_registers_qualified(description, target);
  if (!named) return pass_on(std::move(named));
  // A pattern that matches something is taken as it is, even where a name in other case
  // would be one register's.
  if (named->empty()) {
    Result<Located> folded = fold_plain_name(target, names, notes);
    if (!folded) return pass_on(std::move(folded));
    into.push_back(*folded);
    return {};
  }
  for (const auto& [peripheral, reg] : *named) into.push_back(Located{peripheral, reg});
  return {};
}

// Every register the targets name, once each, in address order; registers at one address
// keep the order of the description. `named` gets what each target names, `notes` a line for
// each name taken in other case.
Result<std::vector<Located>> resolve_all(const silkmap::parsers::Hwio& description,
                                         const std::vector<std::string>& targets,
                                         std::vector<std::vector<Located>>& named,
                                         std::vector<std::string>& notes) {
  // Shared by all targets, so the index of names is made once at most.
  LazyNames names(description);
  std::vector<Located> found;
  for (const std::string& target : targets) {
    // A new entry is added for each target, which keeps named[i] the registers of targets[i];
    // pass_over_side_effects pairs them by that index.
    if (Result<void> resolved = resolve(description, target, names, named.emplace_back(), notes);
        !resolved) {
      return pass_on(std::move(resolved));
    }
    // Copied and not moved, because the lists by target are needed again for the side-effect
    // check.
    found.insert(found.end(), named.back().begin(), named.back().end());
  }
  // Compares pointers, not names or addresses: two registers at one address are both kept, and
  // only the same register reached by two targets counts as a duplicate.
  const auto same = [](const Located& a, const Located& b) {
    return a.peripheral == b.peripheral && a.reg == b.reg;
  };
  std::vector<Located> unique;
  unique.reserve(found.size());
  // The first occurrence is kept. Each candidate is compared with all that were kept before it, so
  // the work grows with the square of the number of registers.
  for (const Located& candidate : found) {
    if (std::none_of(unique.begin(), unique.end(),
                     [&](const Located& kept) { return same(kept, candidate); })) {
      unique.push_back(candidate);
    }
  }
  sort_by_address(unique);
  return unique;
}

// "UART0.RXD, UART0.STATE, UART0.…": the first few names, so that the line stays a line.
std::string name_list(const std::vector<Located>& registers) {
  constexpr std::size_t kShown = 3;
  std::string names;
  for (std::size_t i = 0; i < registers.size(); ++i) {
    if (i > 0) names += ", ";
    // The name at index 3 is cut to its peripheral and ends the list: five registers of UART0 give
    // three full names and then "UART0.…".
    if (i == kShown) {
      names += std::string(registers[i].peripheral->name) + ".…";
      break;
    }
    names += qualified_name(registers[i]);
  }
  return names;
}

// "Skipped 2 registers whose read changes them (UART0.RXD, UART0.STATE); --force reads them"
std::string skipped_message(const std::vector<Located>& skipped) {
  const bool one = skipped.size() == 1;
  return "Skipped " + std::to_string(skipped.size()) + (one ? " register " : " registers ") +
         side_effects_of(skipped, one) + " (" + name_list(skipped) + "); --force reads " +
         (one ? "it" : "them");
}

// Registers whose read has side effects are taken out of `registers` and named in the line
// that is returned (empty when there are none); a target that names nothing else is an error.
Result<std::string> pass_over_side_effects(const std::vector<std::string>& targets,
                                           const std::vector<std::vector<Located>>& named,
                                           std::vector<Located>& registers) {
  // Each target is checked on its own before anything is removed. Given one target with only such
  // registers and another with harmless ones, the first is still an error, as otherwise it would
  // silently yield nothing.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (std::all_of(named[i].begin(), named[i].end(),
                    [](const Located& found) { return read_has_side_effects(*found.reg); })) {
      // The plural wording is asked for even when the target names one register, to agree with
      // "only registers".
      return fail("'" + targets[i] + "' names only registers " + side_effects_of(named[i], false) +
                  " (" + name_list(named[i]) + "); --force reads them");
    }
  }
  return pass_over_reads_with_side_effects(registers);
}

// "Cannot read UART0.STATE at 0x40004004: the target replied E14"
std::string cannot(std::string_view verb, const Located& found, std::string_view reason) {
  return "Cannot " + std::string(verb) + " " + qualified_name(found) + " at " +
         std::string(NumberText::padded_hex(found.reg->addr).view()) + ": " + std::string(reason);
}

// Registers are held in the byte order of the targets this is for: little-endian.
constexpr Endian kTargetOrder = Endian::Little;

// The lowest address holds the lowest byte: 78 56 34 12 gives 0x12345678.
Word value_of(std::string_view bytes) {
  return unpack_word(std::span<const std::uint8_t>(
                         reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                     kTargetOrder);
}

// The reverse of value_of, with as many bytes as the register has. The size must not exceed a
// Word, which write_register makes sure of with too_wide first.
std::string bytes_of(Word value, std::size_t size) {
  std::string bytes(size, '\0');
  pack_word(value, kTargetOrder,
            std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), size));
  return bytes;
}

// Returns the reason a register cannot be held in a Word, or nothing when it fits. A 128-bit
// register takes 16 bytes and is turned down, a 64-bit one just fits.
std::optional<std::string> too_wide(const Located& found) {
  if (register_byte_size(found.reg->width) <= kWordBytes) return std::nullopt;
  return fmt::format("{} bits do not fit a value of 64", found.reg->width);
}

}  // namespace

Result<remote::Client> connect_session(const remote::Endpoint& server,
                                       std::chrono::nanoseconds timeout,
                                       const SessionSignals& signals) {
  remote::ClientOptions options;
  options.timeout = timeout;
  options.stop = {signals.flag(), signals.set()};
  return remote::Client::connect(server, options);
}

// Collects the registers while they are erased, so the ones that stay keep their order and the
// line names the skipped ones in theirs.
std::string pass_over_reads_with_side_effects(std::vector<Located>& registers) {
  std::vector<Located> skipped;
  std::erase_if(registers, [&](const Located& found) {
    if (!read_has_side_effects(*found.reg)) return false;
    skipped.push_back(found);
    return true;
  });
  if (skipped.empty()) return std::string();
  return skipped_message(skipped);
}

// One refusal is returned unchanged. Two or more become a heading with their number and an
// indented line for each. The list should not be empty, which read_and_show checks before it calls
// this.
Error refused_reads_error(std::vector<Error> refusals) {
  if (refusals.size() == 1) return std::move(refusals.front());
  std::string message =
      "Cannot read " + std::to_string(refusals.size()) + " registers\n\nCaused by:";
  for (const Error& refusal : refusals) message += "\n    " + refusal.message();
  return Error(std::move(message));
}

// A write-only register counts as well, even when no read action is given for it.
bool read_has_side_effects(const Register& reg) {
  return reg.read_action != silkmap::parsers::ReadAction::None ||
         reg.perm == silkmap::parsers::RegisterPerm::Write;
}

// Expects registers for which read_has_side_effects holds. Under that condition a register without
// a read action must be write-only, which is all the test below looks at; one with both properties
// is described by its read action.
std::string side_effects_of(const std::vector<Located>& registers, bool one) {
  const auto write_only = [](const Located& found) {
    return found.reg->read_action == silkmap::parsers::ReadAction::None;
  };
  const bool all_write_only = std::all_of(registers.begin(), registers.end(), write_only);
  const bool none_write_only = std::none_of(registers.begin(), registers.end(), write_only);
  std::string changes = one ? "whose read changes it" : "whose read changes them";
  std::string write = one ? "that is write-only" : "that are write-only";
  if (all_write_only) return write;
  if (none_write_only) return changes;
  // Reached when both kinds are present, giving "whose read changes them or that are write-only".
  return changes + " or " + write;
}

// Returns the skipped line and the notes instead of printing them, which leaves it to the caller
// whether and when they are shown.
Result<TargetRegisters> resolve_targets(const silkmap::parsers::Hwio& description,
                                        const std::vector<std::string>& targets, bool force) {
  std::vector<std::vector<Located>> named;
  std::vector<std::string> notes;
  Result<std::vector<Located>> registers = resolve_all(description, targets, named, notes);
  if (!registers) return pass_on(std::move(registers));
  TargetRegisters found{std::move(*registers), {}, std::move(notes)};
  // With force the per-target check is left out too, so a target that names only such registers is
  // accepted.
  if (!force) {
    Result<std::string> skipped = pass_over_side_effects(targets, named, found.registers);
    if (!skipped) return pass_on(std::move(skipped));
    found.skipped = std::move(*skipped);
  }
  return found;
}

Result<std::vector<Located>> registers_of_targets(const silkmap::parsers::Hwio& description,
                                                  const std::vector<std::string>& targets,
                                                  bool force) {
  Result<TargetRegisters> found = resolve_targets(description, targets, force);
  if (!found) return pass_on(std::move(found));
  for (const std::string& note : found->notes) report_line(note);
  if (!found->skipped.empty()) report_line(found->skipped);
  // The explicit move is needed: the vector is a member of `found`, not a local variable, and
  // would otherwise be copied.
  return std::move(found->registers);
}

// Has three outcomes: an error when the session fails, a RegisterValue with `refusal` set, or one
// with the value. Callers must test `refusal` before they use the value, which is 0 in that case.
// `refusal` is the whole sentence for the user, `reason` only its last part, for callers with
// wording of their own.
Result<RegisterValue> read_register(remote::Client& client, const Located& found) {
  // A register that is too wide is treated like a refusal and no request is sent, so the other
  // registers can still be read.
  if (const auto reason = too_wide(found)) {
    return RegisterValue{0, Error(cannot("read", found, *reason)), *reason};
  }
  Result<remote::MemoryReply> reply =
      client.read_memory(found.reg->addr, register_byte_size(found.reg->width));
  if (!reply) return pass_on(std::move(reply));
  if (reply->refused()) {
    return RegisterValue{0, Error(cannot("read", found, reply->refusal)), reply->refusal};
  }
  return RegisterValue{value_of(reply->bytes), std::nullopt, {}};
}

// Differs from read_register in that a refusal, or a register that is too wide, is an error at
// once. It does not check for side effects or read the value back.
Result<void> write_register(remote::Client& client, const Located& found, Word value) {
  if (const auto reason = too_wide(found)) return fail(cannot("write", found, *reason));
  Result<remote::MemoryReply> reply =
      client.write_memory(found.reg->addr, bytes_of(value, register_byte_size(found.reg->width)));
  if (!reply) return pass_on(std::move(reply));
  if (reply->refused()) return fail(cannot("write", found, reply->refusal));
  return {};
}

}  // namespace hexlore
