// FIELD=VALUE assignments end to end: on registers whose fields reach past the register,
// share bits, or have value names that read as numbers or name two values, encode and write
// build exactly the value asked for or refuse, and write refuses before any server is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bin/hexlore/modes/chip/held_port.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

// P.SMALL, 8 bits: LOW bits 7 - 0, HIGH bits 15 - 8. P.SHARED: A bits 3 - 0, B bits 3 - 2,
// C bit 4. P.NAMED: N bits 2 - 0, whose values are "1" (5), TWO (2 and 3), "" (4) and ON
// (1, listed twice); EMPTY of no bits.
const std::string kChip = HEXLORE_TEST_DATA "/assignments/chip.json";

struct AssignmentRun {
  std::vector<std::string> arguments;  // after the mode
  std::string out_first_line;          // of standard output; empty: nothing at all
  std::string err;                     // empty: the value was built
};

const std::string kBeyond = "Error: HIGH lies beyond the 8 bits of P.SMALL\n";
const std::string kShared =
    "Error: Fields A (bits 3 - 0) and B (bits 3 - 2) share bits; give only one of them\n";
const std::string kAmbiguous =
    "Error: Value name 'TWO' is ambiguous: field N has it for 0x2 and 0x3\n";

void expect_runs(const std::vector<std::string>& mode, const std::vector<AssignmentRun>& cases) {
  for (const AssignmentRun& c : cases) {
    std::vector<std::string> args = {"-j", kChip};
    args.insert(args.end(), mode.begin(), mode.end());
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const RunResult result = run(hexlore(args));
    EXPECT_EQ(result.exit_code, c.err.empty() ? 0 : 1) << result;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.out_first_line) << result;
    EXPECT_EQ(result.err, c.err) << result;
  }
}

TEST(Assignments, EncodeBuildsExactlyTheValueAskedForOrRefuses) {
  expect_runs({"encode"},
              {
                  {{"P.SMALL", "LOW=0x31"}, "SMALL // 0x00001000: 0x00000031", ""},
                  {{"P.SMALL", "HIGH=0xab", "LOW=0x31"}, "", kBeyond},
                  {{"P.SHARED", "A=1", "C=1"}, "SHARED // 0x00001004: 0x00000011", ""},
                  {{"P.SHARED", "A=0xf", "B=0"}, "", kShared},
                  {{"P.NAMED", "N=1"}, "NAMED // 0x00001008: 0x00000001", ""},
                  {{"P.NAMED", "N=ON"}, "NAMED // 0x00001008: 0x00000001", ""},
                  {{"P.NAMED", "N=TWO"}, "", kAmbiguous},
                  {{"P.NAMED", "N="},
                   "",
                   "Error: Invalid value '' for N: cannot parse integer from empty string\n"},
                  {{"P.NAMED", "EMPTY=0"}, "", "Error: Field EMPTY has no bits to set\n"},
              });
}

TEST(Assignments, WriteRefusesBeforeAnyServerIsAsked) {
  // Nothing answers there: a write that got as far as the server would fail to connect.
  const HeldPort refusing(HeldPort::Kind::Refusing);
  expect_runs({"write", "--remote", refusing.remote()},
              {
                  {{"P.SMALL", "HIGH=0xab", "LOW=0x31", "--dry-run"}, "", kBeyond},
                  {{"P.SMALL", "HIGH=0xab", "LOW=0x31"}, "", kBeyond},
                  {{"P.SMALL", "=0x100", "--dry-run"},
                   "",
                   "Error: 0x100 does not fit P.SMALL (8 bits, at most 0xff)\n"},
                  {{"P.SHARED", "A=0xf", "B=0", "--dry-run"}, "", kShared},
                  {{"P.NAMED", "N=TWO", "--dry-run"}, "", kAmbiguous},
              });
}

}  // namespace
}  // namespace hexlore::testing
