#include "modes/read_command.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "decode/address_lookup.hpp"
#include "decode/views/number_text.hpp"
#include "description/qualified_lookup.hpp"
#include "modes/session_signals.hpp"
#include "remote/client.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::fail;
using silkmap::parsers::Result;
using silkmap::parsers::Unexpected;

bool is_address(std::string_view target) {
  return target.size() > 2 && target[0] == '0' && (target[1] == 'x' || target[1] == 'X');
}

// Registers whose read has an effect: one that changes them, or, for a write-only register,
// whatever the hardware does with a read it does not expect.
bool read_has_side_effects(const Register& reg) {
  return reg.read_action != silkmap::parsers::ReadAction::None ||
         reg.perm == silkmap::parsers::RegisterPerm::Write;
}

// The registers one target names, appended to `into`.
Result<void> resolve(const silkmap::parsers::Hwio& description, std::string_view target,
                     std::vector<Located>& into) {
  if (is_address(target)) {
    Result<std::uint64_t> address = parse_number_arg(target);
    if (!address) {
      return fail("Invalid address '" + std::string(target) + "': " + address.error().message());
    }
    Result<Located> found = find_register_by_addr(description.peripherals, *address);
    if (!found) return Unexpected(std::move(found).error());
    into.push_back(*found);
    return {};
  }
  auto named = silkmap::parsers::find_registers_qualified(description, target);
  if (!named) return Unexpected(std::move(named).error());
  if (named->empty()) return fail("No register matches '" + std::string(target) + "'");
  for (const auto& [peripheral, reg] : *named) into.push_back(Located{peripheral, reg});
  return {};
}

// Every register the targets name, once each, in address order; registers at one address
// keep the order of the description. `named` gets what each target names.
Result<std::vector<Located>> resolve_all(const silkmap::parsers::Hwio& description,
                                         const std::vector<std::string>& targets,
                                         std::vector<std::vector<Located>>& named) {
  std::vector<Located> found;
  for (const std::string& target : targets) {
    if (Result<void> resolved = resolve(description, target, named.emplace_back()); !resolved) {
      return Unexpected(std::move(resolved).error());
    }
    found.insert(found.end(), named.back().begin(), named.back().end());
  }
  const auto same = [](const Located& a, const Located& b) {
    return a.peripheral == b.peripheral && a.reg == b.reg;
  };
  std::vector<Located> unique;
  unique.reserve(found.size());
  for (const Located& candidate : found) {
    if (std::none_of(unique.begin(), unique.end(),
                     [&](const Located& kept) { return same(kept, candidate); })) {
      unique.push_back(candidate);
    }
  }
  std::stable_sort(unique.begin(), unique.end(),
                   [](const Located& a, const Located& b) { return a.reg->addr < b.reg->addr; });
  return unique;
}

std::string qualified_name(const Located& found) {
  return std::string(found.peripheral->name) + "." + std::string(found.reg->name);
}

// "UART0.RXD, UART0.STATE, UART0.…": the first few names, so that the line stays a line.
std::string name_list(const std::vector<Located>& registers) {
  constexpr std::size_t kShown = 3;
  std::string names;
  for (std::size_t i = 0; i < registers.size(); ++i) {
    if (i > 0) names += ", ";
    if (i == kShown) {
      names += std::string(registers[i].peripheral->name) + ".…";
      break;
    }
    names += qualified_name(registers[i]);
  }
  return names;
}

// What the registers have in common: "whose read changes them", "that are write-only", or
// both joined; `one` gives the singular.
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
  return changes + " or " + write;
}

// "Skipped 2 registers whose read changes them (UART0.RXD, UART0.STATE); --force reads them"
std::string skipped_message(const std::vector<Located>& skipped) {
  const bool one = skipped.size() == 1;
  return "Skipped " + std::to_string(skipped.size()) + (one ? " register " : " registers ") +
         side_effects_of(skipped, one) + " (" + name_list(skipped) + "); --force reads " +
         (one ? "it" : "them");
}

// Without --force, registers whose read has side effects are taken out of `registers` and
// named on standard error; a target that names nothing else is an error.
Result<void> pass_over_side_effects(const std::vector<std::string>& targets,
                                    const std::vector<std::vector<Located>>& named,
                                    std::vector<Located>& registers) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (std::all_of(named[i].begin(), named[i].end(),
                    [](const Located& found) { return read_has_side_effects(*found.reg); })) {
      return fail("'" + targets[i] + "' names only registers " + side_effects_of(named[i], false) +
                  " (" + name_list(named[i]) + "); --force reads them");
    }
  }
  std::vector<Located> skipped;
  std::erase_if(registers, [&](const Located& found) {
    if (!read_has_side_effects(*found.reg)) return false;
    skipped.push_back(found);
    return true;
  });
  if (!skipped.empty()) {
    const std::string line = skipped_message(skipped) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  return {};
}

std::string cannot_read(const Located& found, std::string_view reason) {
  return "Cannot read " + qualified_name(found) + " at " +
         std::string(NumberText::padded_hex(found.reg->addr).view()) + ": " + std::string(reason);
}

// The bytes a register of `width` bits takes: its width / 8, rounded up.
std::size_t byte_size(std::uint32_t width) {
  return std::max<std::size_t>(1, (static_cast<std::size_t>(width) + 7) / 8);
}

// Registers are read in the byte order of the targets this is for: little-endian.
Word little_endian(std::string_view bytes) {
  Word value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  }
  return value;
}

// One error for every register that could not be read: the first's text alone, or a line
// over all of them with each one's text under it.
Error refusals_error(std::vector<Error> refusals) {
  if (refusals.size() == 1) return std::move(refusals.front());
  std::string message =
      "Cannot read " + std::to_string(refusals.size()) + " registers\n\nCaused by:";
  for (const Error& refusal : refusals) message += "\n    " + refusal.message();
  return Error(std::move(message));
}

// Reads and shows each register; the registers the server refused are added to `refusals`.
Result<void> read_each(remote::Client& client, const std::vector<Located>& registers,
                       Decoder& decoder, std::vector<Error>& refusals) {
  for (const Located& found : registers) {
    const std::size_t size = byte_size(found.reg->width);
    if (size > sizeof(Word)) {
      refusals.emplace_back(
          cannot_read(found, fmt::format("{} bits do not fit a value of 64", found.reg->width)));
      continue;
    }
    Result<remote::MemoryReply> reply = client.read_memory(found.reg->addr, size);
    if (!reply) return Unexpected(std::move(reply).error());
    if (reply->refused()) {
      refusals.emplace_back(cannot_read(found, "the target replied " + reply->refusal));
      continue;
    }
    if (Result<void> shown = decoder.show(found, little_endian(reply->bytes)); !shown) {
      return shown;
    }
  }
  return {};
}

}  // namespace

Result<void> run_read(const silkmap::parsers::Hwio& description, const Read& request,
                      const DecodeSettings& settings, Output& out) {
  std::vector<std::vector<Located>> named;
  Result<std::vector<Located>> registers = resolve_all(description, request.targets, named);
  if (!registers) return Unexpected(std::move(registers).error());
  if (!request.force) {
    if (Result<void> passed = pass_over_side_effects(request.targets, named, *registers); !passed) {
      return passed;
    }
  }

  SessionSignals signals;
  remote::ClientOptions options;
  options.timeout = request.timeout;
  options.stop = signals.flag();
  Result<remote::Client> client = remote::Client::connect(request.remote, options);
  if (!client) return Unexpected(std::move(client).error());

  Decoder decoder(description.peripherals, out, settings);
  std::vector<Error> refusals;
  Result<void> read = read_each(*client, *registers, decoder, refusals);
  Result<void> detached = client->detach();
  Result<void> written = out.flush();
  signals.finish();
  if (!read) return read;
  if (!detached) return detached;
  if (!written) return written;
  if (!refusals.empty()) return Unexpected(refusals_error(std::move(refusals)));
  return {};
}

}  // namespace hexlore
