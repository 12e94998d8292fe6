// The fault model: status bits to words, EXC_RETURN to the stack and the frame's size, the
// frame's words, the sentence that names a fault, and the printers' lines and object.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/fault/exception_frame.hpp"
#include "decode/fault/fault_report.hpp"
#include "decode/fault/fault_status.hpp"
#include "decode/fault/fault_text.hpp"

namespace hexlore {
namespace {

// Keeps order and repeats, so comparing the result with a plain list checks both which bits were
// found and the sequence they came in. Each pointer is dereferenced unchecked, so none may be
// null.
std::vector<std::string> names_of(const std::vector<const StatusBit*>& bits) {
  std::vector<std::string> names;
  for (const StatusBit* bit : bits)
    names.push_back(std::string(bit->part) + "." + std::string(bit->name));
  return names;
}

// `bits` is the whole expected answer in order, and an empty list means that no bit may be named.
// `what` only labels a failure.
struct BitsCase {
  const char* what;
  FaultStatus status;
  std::vector<std::string> bits;
};

// In 0x00008200 bits 9 and 15 are set, so PRECISERR comes before BFARVALID, and the bits of CFSR
// come before those of HFSR. The reserved row sets bits 2, 22 and 23 of CFSR, and in HFSR each bit
// below 30 but bit 1. That leaves out bits 1, 30 and 31, the ones other rows name.
TEST(FaultStatusBits, NamesEachSetBitByItsPartInTableOrder) {
  const std::vector<BitsCase> cases = {
      {"nothing", {}, {}},
      {"a precise bus error with its address",
       {.cfsr = 0x00008200},
       {"BFSR.PRECISERR", "BFSR.BFARVALID"}},
      {"a divide by zero", {.cfsr = 0x02000000}, {"UFSR.DIVBYZERO"}},
      {"an undefined instruction", {.cfsr = 0x00010000}, {"UFSR.UNDEFINSTR"}},
      {"a data access violation", {.cfsr = 0x00000082}, {"MMFSR.DACCVIOL", "MMFSR.MMARVALID"}},
      {"an escalated bus fault",
       {.cfsr = 0x00008200, .hfsr = 0x40000000},
       {"BFSR.PRECISERR", "BFSR.BFARVALID", "HFSR.FORCED"}},
      {"the debugger's halt", {.dfsr = 0x00000001}, {"DFSR.HALTED"}},
      {"a vector table read and a debug event",
       {.hfsr = 0x80000002},
       {"HFSR.VECTTBL", "HFSR.DEBUGEVT"}},
      {"reserved bits name nothing", {.cfsr = 0x00c00004, .hfsr = 0x3ffffffd}, {}},
  };
  for (const BitsCase& c : cases) {
    EXPECT_EQ(names_of(set_status_bits(c.status)), c.bits) << c.what;
  }
}

// Compares each entry with all the others, since two entries for one bit of a register would
// report a single set bit under two names.
TEST(FaultStatusBits, MeaningsAreWordsAndEveryBitIsKnownOnce) {
  const auto bits = status_bits();
  // Both loops must bind by reference: an entry recognises itself by its address, and a copy would
  // never match and would then clash with its own bit.
  for (const StatusBit& bit : bits) {
    EXPECT_FALSE(bit.meaning.empty()) << bit.name;
    for (const StatusBit& other : bits) {
      if (&bit == &other) continue;
      // Hard and Debug have a register each, and the remaining groups share CFSR. Both comparisons
      // hold for two Hard entries, two Debug entries, or two that are neither. Bits are numbered
      // within the whole word, so BFSR.PRECISERR is 9, not 1, and the parts of CFSR can be
      // compared directly.
      const bool same_register =
          (bit.group == FaultGroup::Hard) == (other.group == FaultGroup::Hard) &&
          (bit.group == FaultGroup::Debug) == (other.group == FaultGroup::Debug);
      EXPECT_FALSE(same_register && bit.bit == other.bit) << bit.name << " and " << other.name;
    }
  }
}

TEST(FaultAddresses, AreGivenOnlyWhenTheirValidBitSaysSo) {
  // 0x00008082 sets bit 7 (MMARVALID) and bit 15 (BFARVALID), plus bit 1, the access violation. No
  // bus error bit is set, yet BFAR is still given: the valid bit alone decides.
  const FaultStatus both{.cfsr = 0x00008082, .mmfar = 0x1000, .bfar = 0x2000};
  const auto valid = valid_fault_addresses(both);
  // Stops the test on a wrong count, because the lines below index both elements.
  ASSERT_EQ(valid.size(), 2U);
  EXPECT_EQ(valid[0].name, "MMFAR");
  EXPECT_EQ(valid[0].address, 0x1000U);
  EXPECT_EQ(valid[1].name, "BFAR");
  EXPECT_EQ(valid[1].address, 0x2000U);
  // PRECISERR without BFARVALID: BFAR holds nothing of use.
  EXPECT_TRUE(valid_fault_addresses({.cfsr = 0x00000200, .bfar = 0x2000}).empty());
}

// When `stack` is empty the remaining fields are not compared, so their values in such rows mean
// nothing.
struct ReturnCase {
  FaultWord lr;
  std::optional<Stack> stack;  // nothing: LR holds no EXC_RETURN
  bool extended;
  bool to_thread;
  std::size_t frame;
};

// Bit 2 of the value picks the process stack, bit 3 the return to thread mode, and a clear bit 4
// the extended frame. So 0xffffffed, ending in binary 01101, gives process, thread and extended. A
// basic frame is 8 words, 32 bytes; the extended one adds 16 registers, FPSCR and a reserved word,
// 26 words or 104 bytes. 0xfeffffff has all of its low bits set, so only its top byte can rule it
// out.
TEST(ExceptionReturn, GivesTheStackAndTheFrameSize) {
  const std::vector<ReturnCase> cases = {
      {0xfffffff1, Stack::Main, false, false, 32},  // to handler mode
      {0xfffffff9, Stack::Main, false, true, 32},
      {0xfffffffd, Stack::Process, false, true, 32},
      {0xffffffe1, Stack::Main, true, false, 104},
      {0xffffffe9, Stack::Main, true, true, 104},
      {0xffffffed, Stack::Process, true, true, 104},
      {0xffffffbc, Stack::Process, false, true, 32},  // Armv8-M: Non-secure, no DCRS
      {0x00000135, std::nullopt, false, false, 0},    // an address: the handler called on
      {0xfeffffff, std::nullopt, false, false, 0},
  };
  for (const ReturnCase& c : cases) {
    const std::optional<ExceptionReturn> got = exception_return(c.lr);
    // Must come before the dereferences below: once both sides agree, a value in `got` means that
    // `c.stack` has one too.
    ASSERT_EQ(got.has_value(), c.stack.has_value()) << std::hex << c.lr;
    if (!got) continue;
    EXPECT_EQ(got->stack, *c.stack) << std::hex << c.lr;
    EXPECT_EQ(got->extended, c.extended) << std::hex << c.lr;
    EXPECT_EQ(got->to_thread, c.to_thread) << std::hex << c.lr;
    EXPECT_EQ(frame_bytes(got->extended), c.frame) << std::hex << c.lr;
  }
}

// Only bit 1 of CONTROL selects the stack. 0x6 adds bit 2, the active floating-point context,
// which must not change the answer.
TEST(ExceptionReturn, OutsideAnExceptionControlChoosesTheStack) {
  EXPECT_EQ(thread_stack(0x0), Stack::Main);
  EXPECT_EQ(thread_stack(0x1), Stack::Main);  // nPRIV alone
  EXPECT_EQ(thread_stack(0x2), Stack::Process);
  EXPECT_EQ(thread_stack(0x6), Stack::Process);
}

// The higher bits hold flags and state, such as the Thumb bit in 0x01000000, and must be masked
// off. External interrupts start at exception 16, so 48 is IRQ 32.
TEST(ExceptionNumber, IsTheLowNineBitsOfXpsrByName) {
  EXPECT_EQ(exception_number(0x01000000), 0U);
  EXPECT_EQ(exception_number(0x21000003), 3U);
  EXPECT_EQ(exception_number(0x010001ff), 0x1ffU);
  EXPECT_EQ(exception_name(0), "Thread");
  EXPECT_EQ(exception_name(3), "HardFault");
  EXPECT_EQ(exception_name(5), "BusFault");
  EXPECT_EQ(exception_name(6), "UsageFault");
  EXPECT_EQ(exception_name(15), "SysTick");
  EXPECT_EQ(exception_name(16), "IRQ 0");
  EXPECT_EQ(exception_name(48), "IRQ 32");
}

std::vector<std::uint8_t> words_as_bytes(const std::vector<FaultWord>& words) {
  std::vector<std::uint8_t> bytes;
  for (const FaultWord word : words) {
    // Shifting puts the low byte first whatever the byte order of the host: 0x0000012b becomes 2b
    // 01 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
  }
  return bytes;
}

// The words lie in the order R0 to R3, R12, LR, PC, xPSR, which is why index 4 is R12 and not R4.
TEST(StackedFrame, TakesItsWordsLittleEndianAndKnowsTheStackBefore) {
  const auto bytes =
      words_as_bytes({0x10, 0x11, 0x12, 0x13, 0x1c, 0x0000012b, 0x00000134, 0x01000000});
  const StackedFrame frame = unstack(Stack::Main, 0x20007fe0, false, bytes);
  EXPECT_EQ(frame.basic[0], 0x10U);
  EXPECT_EQ(frame.basic[4], 0x1cU);
  EXPECT_EQ(frame.return_address(), 0x134U);
  EXPECT_EQ(frame.xpsr(), 0x01000000U);
  EXPECT_TRUE(frame.floating_point.empty());
  // 0x20007fe0 plus the 32 bytes of a basic frame, with no padding since bit 9 of xPSR is clear.
  EXPECT_EQ(frame.stack_pointer_before(), 0x20008000U);

  // xPSR bit 9: a word of padding kept the frame aligned; the extension's last word is not
  // a register.
  std::vector<FaultWord> words = {0, 0, 0, 0, 0, 0, 0x200, 0x01000200};
  // Each register gets a value of its own, so a shifted or reversed extension shows at the front
  // or the back.
  for (FaultWord s = 0; s < 16; ++s) words.push_back(0x3f800000 + s);
  words.push_back(0x03000000);  // FPSCR
  words.push_back(0xdeadbeef);  // reserved
  const StackedFrame extended = unstack(Stack::Process, 0x20001f94, true, words_as_bytes(words));
  // 16 registers and FPSCR, without the reserved word. The size is asserted first because front()
  // and back() need a vector that is not empty.
  ASSERT_EQ(extended.floating_point.size(), 17U);
  EXPECT_EQ(extended.floating_point.front(), 0x3f800000U);
  EXPECT_EQ(extended.floating_point.back(), 0x03000000U);
  // 104 bytes of frame and 4 of padding lead to 0x20002000.
  EXPECT_EQ(extended.stack_pointer_before(), 0x20001f94U + 104 + 4);
}

// An empty `return_address` stands for a report without a frame, whose sentence can then name no
// instruction.
struct SentenceCase {
  FaultStatus status;
  std::optional<FaultWord> return_address;
  std::string sentence;
};

// A hard fault outranks what CFSR holds, which then only tells the kind of fault that escalated.
// SHCSR bit 17 enables the bus fault alone, so 0x20000 turns "disabled" into a matter of priority
// for a bus fault but not for a usage fault. An address of 0 is still printed when its valid bit
// is set. An imprecise error places the return address after the fault, and a stacking error
// leaves it out.
TEST(FaultSentence, NamesTheFaultItsAddressAndTheInstruction) {
  const std::vector<SentenceCase> cases = {
      {{.cfsr = 0x00008200, .bfar = 0x60000000, .shcsr = 0x20000},
       0x134,
       "Precise data bus error at 0x60000000, from the instruction at 0x00000134"},
      {{.cfsr = 0x00000200, .bfar = 0x60000000},
       0x134,
       "Precise data bus error at 0x00000134"},  // BFAR not valid
      {{.cfsr = 0x00008200, .bfar = 0x60000000},
       std::nullopt,
       "Precise data bus error at 0x60000000"},
      {{.cfsr = 0x02000000}, 0x1a2, "Divide by zero at 0x000001a2"},
      {{.cfsr = 0x00010000}, 0x1f0, "Undefined instruction at 0x000001f0"},
      {{.cfsr = 0x00000400},
       0x140,
       "Imprecise data bus error, before the instruction at 0x00000140"},
      {{.cfsr = 0x00001000}, 0x140, "Bus fault on stacking for an exception entry"},
      {{.cfsr = 0x00000082, .mmfar = 0x0},
       0x200,
       "Data access violation at 0x00000000, from the instruction at 0x00000200"},
      // A bus error that also made the usage fault of its instruction names the bus error.
      {{.cfsr = 0x02008200, .bfar = 0x4},
       0x10,
       "Precise data bus error at 0x00000004, from the instruction at 0x00000010"},
      {{.cfsr = 0x00008200, .hfsr = 0x40000000, .bfar = 0x60000000},
       0x134,
       "Hard fault: escalated from a bus fault that was disabled"},
      {{.cfsr = 0x00008200, .hfsr = 0x40000000, .shcsr = 0x20000},
       0x134,
       "Hard fault: escalated from a bus fault that its priority could not take"},
      {{.cfsr = 0x02000000, .hfsr = 0x40000000, .shcsr = 0x20000},
       0x134,
       "Hard fault: escalated from a usage fault that was disabled"},
      {{.hfsr = 0x40000000}, 0x134, "Hard fault: escalated from a fault that could not be taken"},
      {{.hfsr = 0x00000002}, 0x134, "Hard fault: bus error on a vector table read"},
      {{.hfsr = 0x80000000}, 0x134, "Hard fault: a debug event while halting debug was off"},
      {{.dfsr = 0x1}, 0x134, "No fault is recorded in CFSR or HFSR"},
  };
  for (const SentenceCase& c : cases) {
    EXPECT_EQ(fault_sentence(c.status, c.return_address), c.sentence);
  }
}

// The stack and the floating-point words keep their defaults, which the printers' test expects to
// read as the main stack and not extended.
StackedFrame frame_returning_to(FaultWord address) {
  StackedFrame frame;
  frame.address = 0x20007fe0;
  // Word 6 is the PC. The low nine bits of the last word give exception 5, the number the
  // printers' test passes, and R0 equals its BFAR, as for a load through R0.
  frame.basic = {0x60000000, 1, 2, 3, 12, 0x0000012b, address, 0x01000005};
  return frame;
}

TEST(FaultPrinters, WriteTheSentenceBitsAddressesAndFrame) {
  // The last argument is the reason for a missing frame. It is empty here because there is one,
  // and JSON shows it as null.
  const FaultReport report =
      make_fault_report({.cfsr = 0x00008200, .bfar = 0x60000000}, 5, frame_returning_to(0x134), "");
  std::string lines;
  put_fault_lines(report, lines);
  EXPECT_EQ(lines,
            "Precise data bus error at 0x60000000, from the instruction at 0x00000134\n"
            "BFSR.PRECISERR: precise data bus error; BFAR holds the address\n"
            "BFSR.BFARVALID: BFAR holds a valid fault address\n"
            "BFAR: 0x60000000\n"
            "Exception: BusFault (5)\n"
            "Stacked frame on the main stack at 0x20007fe0: R0=0x60000000 R1=0x00000001 "
            "R2=0x00000002 R3=0x00000003 R12=0x0000000c LR=0x0000012b PC=0x00000134 "
            "xPSR=0x01000005\n");

  std::string json;
  // These are finished JSON objects: the printer puts them into its array as they are, without
  // quoting them again.
  const std::vector<std::string> registers = {"{\"register\":\"CFSR\"}", "{\"register\":\"HFSR\"}"};
  put_fault_json(report, registers, json);
  // The whole text is compared, so key order and the final newline count. The exception and the
  // bit are numbers, while addresses and register values are strings of eight hex digits.
  EXPECT_EQ(json,
            "{\"fault\":\"Precise data bus error at 0x60000000, from the instruction at "
            "0x00000134\",\"exception\":5,\"exception_name\":\"BusFault\",\"bits\":[{\"register\":"
            "\"BFSR\",\"name\":\"PRECISERR\",\"bit\":9,\"meaning\":\"precise data bus error; BFAR "
            "holds the address\"},{\"register\":\"BFSR\",\"name\":\"BFARVALID\",\"bit\":15,"
            "\"meaning\":\"BFAR holds a valid fault address\"}],\"addresses\":[{\"register\":"
            "\"BFAR\",\"address\":\"0x60000000\"}],\"frame\":{\"stack\":\"main\",\"address\":"
            "\"0x20007fe0\",\"extended\":false,\"R0\":\"0x60000000\",\"R1\":\"0x00000001\",\"R2\":"
            "\"0x00000002\",\"R3\":\"0x00000003\",\"R12\":\"0x0000000c\",\"LR\":\"0x0000012b\","
            "\"PC\":\"0x00000134\",\"xPSR\":\"0x01000005\"},\"frame_missing\":null,\"registers\":"
            "[{\"register\":\"CFSR\"},{\"register\":\"HFSR\"}]}\n");
}

TEST(FaultPrinters, SayWhyTheFrameIsMissingAndNothingOfItOutsideAnException) {
  // The quotes in the reason test escaping: the lines print them as they are, and JSON must put a
  // backslash before each. Without a frame the sentence also loses its "at" part.
  const FaultReport missing =
      make_fault_report({.cfsr = 0x02000000}, 6, std::nullopt, "the server does not give \"PSP\"");
  std::string lines;
  put_fault_lines(missing, lines);
  EXPECT_EQ(lines,
            "Divide by zero\n"
            "UFSR.DIVBYZERO: divide by zero with CCR.DIV_0_TRP set\n"
            "Exception: UsageFault (6)\n"
            "Stacked frame: not read: the server does not give \"PSP\"\n");
  std::string json;
  put_fault_json(missing, {}, json);
  EXPECT_NE(json.find("\"frame\":null,\"frame_missing\":\"the server does not give \\\"PSP\\\"\""),
            std::string::npos)
      << json;

  // Exception 0 is thread mode, where no frame was stacked, so its absence is no failure and both
  // the exception line and the frame line are left out.
  const FaultReport thread = make_fault_report({}, 0, std::nullopt, "");
  // The string still holds the previous report, and the comparison below is with the new text
  // alone.
  lines.clear();
  put_fault_lines(thread, lines);
  EXPECT_EQ(lines, "No fault is recorded in CFSR or HFSR\n");
}

}  // namespace
}  // namespace hexlore
