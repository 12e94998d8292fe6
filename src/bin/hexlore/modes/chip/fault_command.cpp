/*
 * Explains a crashed core in a fixed sequence: the fault registers are looked up in the
 * description, a session is opened, the core is stopped, and the values are read and turned into
 * one FaultReport that is then shown. FaultRegisters and the array of values run parallel to
 * kFaultRegisters, so one index means the same register in all three. A stacked frame that cannot
 * be had is no error: its reason travels in FrameRead and ends up in the report. Errors of the
 * session travel up through Result, and run_fault closes the session before it returns them.
 */
#include "modes/chip/fault_command.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/fault/fault_report.hpp"
#include "decode/fault/fault_text.hpp"
#include "decode/register_names.hpp"
#include "decode/text/number_text.hpp"
#include "description/qualified_lookup.hpp"
#include "modes/chip/core_registers.hpp"
#include "modes/chip/remote_registers.hpp"
#include "modes/chip/session_signals.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::fail;
using silkmap::parsers::Hwio;
using silkmap::parsers::Unexpected;

// The registers of the System Control Block that are read, in this order.
constexpr std::array<std::string_view, 7> kFaultRegisters = {"CFSR", "HFSR", "DFSR", "MMFAR",
                                                             "BFAR", "AFSR", "SHCSR"};
// Positions in kFaultRegisters, and so also in FaultRegisters and in the values read. They have to
// be changed together with the order of that list.
constexpr std::size_t kCfsr = 0;
constexpr std::size_t kHfsr = 1;

using FaultRegisters = std::array<Located, kFaultRegisters.size()>;

// Finds one register of the SCB and applies the side-effect rule to it before a server is
// involved. A name the description lacks is an error that tells the user which option supplies the
// core's registers.
Result<Located> scb_register(const Hwio& description, std::string_view name, bool force) {
  const std::string qualified = "SCB." + std::string(name);
  // The name is made into an anchored pattern with its dot escaped, "^SCB\.CFSR$" for CFSR, so
  // that a longer name that merely contains it does not match.
  auto found =
      silkmap::parsers::find_registers_qualified(description, "^SCB\\." + std::string(name) + "$");
  if (!found) return pass_on(std::move(found));
  if (found->empty()) {
    return fail("The description has no " + qualified +
                ": give --core ARCH for the core's own registers (armv7m, armv7em or "
                "armv8m.main)");
  }
  // The list is not empty here, so front() is valid; where several registers match, the first is
  // taken.
  const auto& [peripheral, reg] = found->front();
  const Located located{peripheral, reg};
  // Without force one such register among the seven ends the whole command, since the report needs
  // all of them and cannot pass one over.
  if (!force && read_has_side_effects(*located.reg)) {
    return fail(qualified + " is a register whose read changes it; --force reads it");
  }
  return located;
}

// Looks up all seven or fails at the first that is missing or may not be read, so the array
// returned has no empty entry.
Result<FaultRegisters> fault_registers(const Hwio& description, bool force) {
  FaultRegisters registers{};
  for (std::size_t i = 0; i < kFaultRegisters.size(); ++i) {
    Result<Located> found = scb_register(description, kFaultRegisters[i], force);
    if (!found) return pass_on(std::move(found));
    registers[i] = *found;
  }
  return registers;
}

// Reads the registers one by one in list order. Unlike the read command, which goes on after a
// refusal, the first refused register ends this with the refusal as the error.
Result<std::array<Word, kFaultRegisters.size()>> read_values(remote::Client& client,
                                                             const FaultRegisters& registers) {
  std::array<Word, kFaultRegisters.size()> values{};
  for (std::size_t i = 0; i < registers.size(); ++i) {
    Result<RegisterValue> read = read_register(client, registers[i]);
    if (!read) return pass_on(std::move(read));
    // This has to come before the value is used: a refused read carries the value 0, which would
    // pass for a register with no fault bit set.
    if (read->refusal) return Unexpected(std::move(*read->refusal));
    values[i] = read->value;
  }
  return values;
}

// Fills FaultStatus by position, so the order of kFaultRegisters has to stay that of the members
// of FaultStatus. A register added to or moved in the list needs a change here too.
FaultStatus status_of(const std::array<Word, kFaultRegisters.size()>& values) {
  const auto word = [&](std::size_t i) { return static_cast<FaultWord>(values[i]); };
  return FaultStatus{word(0), word(1), word(2), word(3), word(4), word(5), word(6)};
}

std::string hex(FaultWord value) {
  return std::string(NumberText::padded_hex(value).view());
}

// The frame the exception stacked, or why it cannot be had.
struct FrameRead {
  // Either the frame is set, or `missing` says why not. Both stay empty when the core is in no
  // exception, as no frame is looked for then.
  std::optional<StackedFrame> frame;
  std::string missing;
};

// Takes the stack and the frame's size from EXC_RETURN in LR, then reads that many bytes at the
// stack pointer. An LR without EXC_RETURN, an unknown PSP and refused memory each give a FrameRead
// with a reason, so that the fault registers are still reported; only an error of the session is
// returned as an error.
Result<FrameRead> read_frame(remote::Client& client, const CoreRegisters& core) {
  const FaultWord lr = core.r[14];
  const std::optional<ExceptionReturn> returned = exception_return(lr);
  if (!returned) {
    return FrameRead{std::nullopt, "LR (" + hex(lr) +
                                       ") holds no EXC_RETURN: the handler has called a "
                                       "function since it was entered"};
  }
  // In handler mode the stack pointer in use is MSP.
  std::optional<FaultWord> pointer =
      returned->stack == Stack::Main ? core.msp.value_or(core.r[13]) : core.psp;
  // Only the process stack can end here, because the main stack falls back on r13 when the server
  // gives no MSP. For PSP there is no such substitute: r13 would point to the other stack.
  if (!pointer) return FrameRead{std::nullopt, "the server does not give PSP"};
  const std::size_t size = frame_bytes(returned->extended);
  Result<remote::MemoryReply> bytes = client.read_memory(*pointer, size);
  if (!bytes) return pass_on(std::move(bytes));
  if (bytes->refused()) {
    return FrameRead{std::nullopt, "cannot read " + std::to_string(size) + " bytes at " +
                                       hex(*pointer) + ": " + bytes->refusal};
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->bytes.data());
  return FrameRead{unstack(returned->stack, *pointer, returned->extended, std::span(data, size)),
                   {}};
}

// CFSR and HFSR as the json view shows them, one object each.
Result<std::vector<std::string>> registers_as_json(
    const Hwio& description, const FaultRegisters& registers,
    const std::array<Word, kFaultRegisters.size()>& values, const DecodeSettings& settings) {
  // Serves only to gather text: the decoder writes into it, and the result is taken from its
  // buffer instead of being flushed.
  Output gathered(-1);
  Decoder decoder(description.peripherals, gathered, settings);
  std::vector<std::string> objects;
  for (const std::size_t i : {kCfsr, kHfsr}) {
    // Without this the second object's text would begin with that of CFSR.
    gathered.buffer().clear();
    if (Result<void> shown = decoder.show(registers[i], values[i]); !shown)
      return pass_on(std::move(shown));
    // The line ends are taken off the copy because the object becomes part of a larger one.
    std::string object = gathered.buffer();
    while (!object.empty() && object.back() == '\n') object.pop_back();
    objects.push_back(std::move(object));
  }
  return objects;
}

// In the json format the two decoded registers are gathered first and handed to the report, which
// makes one object of all. In the other formats the report's lines go into the buffer before the
// decoder writes to the same Output, which puts them above the registers.
Result<void> show_report(const Hwio& description, const FaultReport& report,
                         const FaultRegisters& registers,
                         const std::array<Word, kFaultRegisters.size()>& values,
                         const DecodeSettings& settings, Output& out) {
  if (settings.format == Format::Json) {
    Result<std::vector<std::string>> objects =
        registers_as_json(description, registers, values, settings);
    if (!objects) return pass_on(std::move(objects));
    put_fault_json(report, *objects, out.buffer());
    return {};
  }
  put_fault_lines(report, out.buffer());
  Decoder decoder(description.peripherals, out, settings);
  for (const std::size_t i : {kCfsr, kHfsr}) {
    if (Result<void> shown = decoder.show(registers[i], values[i]); !shown) return shown;
  }
  return {};
}

// The session's work: the report, shown; the exception the core is in comes back.
Result<unsigned> explain(remote::Client& client, const Hwio& description,
                         const FaultRegisters& registers, const DecodeSettings& settings,
                         Output& out) {
  // The core has to be stopped before anything is read, or the fault registers, the core's
  // registers and the stack could belong to different moments.
  if (Result<void> stopped = client.interrupt(); !stopped) return pass_on(std::move(stopped));
  Result<std::array<Word, kFaultRegisters.size()>> values = read_values(client, registers);
  if (!values) return pass_on(std::move(values));
  Result<CoreRegisters> core = read_core_registers(client);
  if (!core) return pass_on(std::move(core));
  const unsigned exception = exception_number(core->xpsr);
  FrameRead frame;
  // Exception number 0 is thread mode, where LR is no EXC_RETURN to find a frame by. The report is
  // still made and shown; run_fault turns the 0 into an error afterwards.
  if (exception != 0) {
    Result<FrameRead> read = read_frame(client, *core);
    if (!read) return pass_on(std::move(read));
    frame = std::move(*read);
  }
  const FaultReport report = make_fault_report(status_of(*values), exception,
                                               std::move(frame.frame), std::move(frame.missing));
  if (Result<void> shown = show_report(description, report, registers, *values, settings, out);
      !shown) {
    return pass_on(std::move(shown));
  }
  return exception;
}

}  // namespace

Result<void> run_fault(const Hwio& description, const Fault& request,
                       const DecodeSettings& settings, Output& out) {
  // Done before connecting, so that a description without the registers fails without touching the
  // target.
  Result<FaultRegisters> registers = fault_registers(description, request.force);
  if (!registers) return pass_on(std::move(registers));

  // Declared before the client, which is connected with its flag and signal set, and therefore
  // destroyed after it.
  SessionSignals signals;
  Result<remote::Client> client = connect_session(request.remote, request.timeout, signals);
  if (!client) return pass_on(std::move(client));
  Result<unsigned> exception = explain(*client, description, *registers, settings, out);
  // The session is ended and the output flushed even when explain failed; the results are looked
  // at only afterwards.
  Result<void> ended = request.resume ? client->detach() : client->disconnect();
  Result<void> written = out.flush();
  signals.finish();
  // When several steps fail, the first cause is returned: the work itself, then the end of the
  // session, then the writing. That the core is in no exception counts only when all of these went
  // well.
  if (!exception) return pass_on(std::move(exception));
  if (!ended) return ended;
  if (!written) return written;
  if (*exception == 0) return fail("The target is not in an exception: IPSR is 0");
  return {};
}

}  // namespace hexlore
