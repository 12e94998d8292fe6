/*
 * Reads the core's registers through the debug server. The target description comes first, because
 * it tells the number, width and place of each register; one bulk read then fetches the values,
 * and a register that does not lie in that reply is asked for by itself. r0 to pc and xpsr must be
 * there, or the whole read fails, while msp, psp and control may stay without a value. A failed
 * call to the client ends the read at any step.
 */
#include "modes/chip/core_registers.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "remote/target_description.hpp"

namespace hexlore {

namespace {

using remote::TargetRegisters;
using silkmap::parsers::fail;
using silkmap::parsers::Result;

// Files of a target description include others; these bounds keep a server that includes
// without end from keeping the session.
constexpr int kDeepestInclude = 4;
constexpr int kMostFiles = 32;

// One reader serves the whole tree of includes: registers and files add up across all branches,
// while depth is counted along each branch.
struct DescriptionReader {
  remote::Client& client;
  TargetRegisters registers;
  int files = 0;

  // Adds the registers of `annex` and of the files it includes, in their order; false when
  // the server has no such file.
  Result<bool> read(const std::string& annex, int depth) {
    // Depths 0 to 4 pass, and so does the 32nd file; the 33rd fails. The count rises before the
    // file is requested, so missing files count too.
    if (depth > kDeepestInclude || ++files > kMostFiles) {
      return fail(client.server() + ": the server's target description includes too many files");
    }
    Result<std::optional<std::string>> file = client.read_target_file(annex);
    if (!file) return pass_on(std::move(file));
    if (!*file) return false;
    for (const remote::TargetPiece& piece : remote::target_pieces(**file)) {
      if (piece.include.empty()) {
        registers.add(piece.name, piece.number, piece.bits);
        continue;
      }
      // An included file that the server lacks gives false and is passed over; only an error stops
      // the reading.
      if (Result<bool> included = read(piece.include, depth + 1); !included) {
        return pass_on(std::move(included));
      }
    }
    return true;
  }
};

Result<TargetRegisters> described_registers(remote::Client& client) {
  DescriptionReader reader{client, {}};
  Result<bool> described = reader.read("target.xml", 0);
  if (!described) return pass_on(std::move(described));
  // No top file, or one that yields no registers, falls back to the layout used without a
  // description.
  if (!*described || reader.registers.empty()) return TargetRegisters::without_description();
  return std::move(reader.registers);
}

// The lowest byte comes first: 78 56 34 12 gives 0x12345678. Missing bytes leave zeros at the top,
// and the cast to unsigned char keeps bytes from 0x80 up from turning negative.
FaultWord word_of(std::string_view bytes) {
  FaultWord word = 0;
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
    word |= FaultWord{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return word;
}

// A 32-bit register by name: from the reply to `g` where it lies there, else by itself;
// nothing when the server does not give it.
Result<std::optional<FaultWord>> register_named(remote::Client& client,
                                                const TargetRegisters& registers,
                                                std::string_view all, std::string_view name) {
  const remote::DescribedRegister* reg = registers.find(name);
  // Another width counts as not given, since the value must fit one 32-bit word.
  if (reg == nullptr || reg->bits != 32) return std::optional<FaultWord>();
  if (const auto offset = registers.offset_in_all(*reg, all.size())) {
    return std::optional<FaultWord>(word_of(all.substr(*offset, 4)));
  }
  Result<remote::MemoryReply> alone = client.read_register(reg->number);
  if (!alone) return pass_on(std::move(alone));
  // A refusal or a short reply means that the server lacks the register, which the caller may
  // accept; a failed call is an error.
  if (alone->refused() || alone->bytes.size() < 4) return std::optional<FaultWord>();
  return std::optional<FaultWord>(word_of(alone->bytes));
}

// The order is that of core.r: the index of a name here is its index there, so pc lands in r[15].
constexpr std::array<std::string_view, 16> kCoreNames = {"r0",  "r1", "r2", "r3", "r4",  "r5",
                                                         "r6",  "r7", "r8", "r9", "r10", "r11",
                                                         "r12", "sp", "lr", "pc"};

}  // namespace

Result<CoreRegisters> read_core_registers(remote::Client& client) {
  Result<TargetRegisters> registers = described_registers(client);
  if (!registers) return pass_on(std::move(registers));
  Result<remote::MemoryReply> all = client.read_registers();
  if (!all) return pass_on(std::move(all));
  if (all->refused()) return fail("Cannot read the core's registers: " + all->refusal);

  CoreRegisters core;
  const auto take = [&](std::string_view name) {
    return register_named(client, *registers, all->bytes, name);
  };
  for (std::size_t i = 0; i < kCoreNames.size(); ++i) {
    Result<std::optional<FaultWord>> value = take(kCoreNames[i]);
    if (!value) return pass_on(std::move(value));
    if (!*value)
      return fail("Cannot read the core's registers: the server gives no " +
                  std::string(kCoreNames[i]));
    core.r[i] = **value;
  }
  Result<std::optional<FaultWord>> xpsr = take("xpsr");
  if (!xpsr) return pass_on(std::move(xpsr));
  if (!*xpsr) return fail("Cannot read the core's registers: the server gives no xPSR");
  core.xpsr = **xpsr;
  // These three are optional: one that the server does not give is stored as empty instead of
  // failing the read.
  for (auto [name, into] : {std::pair{"msp", &core.msp}, std::pair{"psp", &core.psp},
                            std::pair{"control", &core.control}}) {
    Result<std::optional<FaultWord>> value = take(name);
    if (!value) return pass_on(std::move(value));
    *into = *value;
  }
  return core;
}

}  // namespace hexlore
