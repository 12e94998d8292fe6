// trace against QEMU as the source of the log: QEMU's mps2-an385 runs an image that makes a
// known run of accesses to UART0 and TIMER0 under -trace 'memory_region_ops_*', and
// hexlore's events from that log are checked against the run: operations, registers, sizes
// and values, the byte write changing its byte alone, the write of the same value left out by
// --changes, the counting timer's read taking whatever QEMU logged, and --field naming the
// write that first set a field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "qemu_machine.hpp"
#include "support/json_value.hpp"
#include "support/run.hpp"
#include "support/temp_dir.hpp"
#include "trace_image.hpp"

namespace hexlore::testing {
namespace {

const std::string kChip = HEXLORE_TEST_DATA "/remote/CMSDK_CM3.svd";

// The registers the image touches; QEMU may log accesses of its own elsewhere.
const std::set<std::uint32_t> kTouched = {kUart0Ctrl, kTimer0Ctrl, kTimer0Value, kTimer0Reload};

bool touched(const std::string& address) {
  return kTouched.contains(static_cast<std::uint32_t>(std::stoul(address, nullptr, 16)));
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// "0x0000002a", as the views write a 32-bit register's value.
std::string word(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

// The line view's lines of the registers the image touches; a line's third word is the
// register's address.
std::vector<std::string> touched_lines(const std::string& out) {
  std::vector<std::string> kept;
  static const std::regex address("^[rw] \\S+ (0x[0-9a-f]+) ");
  for (const std::string& line : lines_of(out)) {
    std::smatch match;
    if (!std::regex_search(line, match, address)) {
      ADD_FAILURE() << "not an event line: " << line;
      continue;
    }
    if (touched(match[1])) kept.push_back(line);
  }
  return kept;
}

class TraceFromQemu : public ::testing::Test {
 protected:
  // One run of the image for the suite: QEMU stopped once the image is done, so that its
  // log is complete and closed before hexlore reads it.
  static void SetUpTestSuite() {
    if (QemuMachine::unavailable()) return;
    dir_ = std::make_unique<TempDir>("hexlore-trace-qemu");
    log_ = (*dir_ / "trace.log").string();
    QemuMachine machine(tracing_image(), {"-trace", "memory_region_ops_*", "-D", log_});
    started_ = machine.started();
    qemu_log_ = machine.log();
  }
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    if (const auto reason = QemuMachine::unavailable()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(started_) << "QEMU did not start: " << qemu_log_;
  }

  static RunResult trace(const std::string& format, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"-j", kChip, "-f", format, "-w", "200", "trace"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(log_);
    return run(hexlore(std::move(args)));
  }

  // The value QEMU logged for the image's read of TIMER0.VALUE.
  static std::optional<std::uint32_t> logged_timer_value() {
    const std::string text = read_file(log_);
    static const std::regex read("memory_region_ops_read .* addr 0x40000004 value (0x[0-9a-f]+) ");
    std::smatch match;
    if (!std::regex_search(text, match, read)) return std::nullopt;
    return static_cast<std::uint32_t>(std::stoul(match[1], nullptr, 16));
  }

  static inline std::unique_ptr<TempDir> dir_;
  static inline std::string log_;
  static inline bool started_ = false;
  static inline std::string qemu_log_;
};

TEST_F(TraceFromQemu, TheJsonEventsAreTheImagesAccessesInOrder) {
  const std::optional<std::uint32_t> counted = logged_timer_value();
  ASSERT_TRUE(counted) << read_file(log_);
  const RunResult result = trace("json");
  ASSERT_EQ(result.exit_code, 0) << result;

  struct Expected {
    std::string op;
    std::uint64_t size;
    std::string name;  // PERIPHERAL.REGISTER
    std::uint32_t address;
    std::optional<std::uint32_t> before;  // nothing: not known yet
    std::uint32_t after;
  };
  const std::uint32_t reload_with_byte = (kReload & ~0xff00U) | (kReloadByte1 << 8);
  const std::vector<Expected> expected = {
      {"write", 4, "UART0.CTRL", kUart0Ctrl, std::nullopt, 0x1},
      {"write", 4, "UART0.CTRL", kUart0Ctrl, 0x1, 0x3},
      {"write", 4, "UART0.CTRL", kUart0Ctrl, 0x3, 0x3},
      {"write", 4, "TIMER0.RELOAD", kTimer0Reload, std::nullopt, kReload},
      {"write", 1, "TIMER0.RELOAD", kTimer0Reload, kReload, reload_with_byte},
      {"write", 4, "TIMER0.VALUE", kTimer0Value, std::nullopt, kValue},
      {"write", 4, "TIMER0.CTRL", kTimer0Ctrl, std::nullopt, 0x1},
      {"read", 4, "TIMER0.VALUE", kTimer0Value, kValue, *counted},
  };

  std::vector<JsonValue> events;
  for (const std::string& line : lines_of(result.out)) {
    std::optional<JsonValue> event = parse_json_value(line);
    ASSERT_TRUE(event) << line;
    const JsonValue* address = event->find("address");
    ASSERT_NE(address, nullptr) << line;
    if (touched(address->text)) events.push_back(std::move(*event));
  }
  ASSERT_EQ(events.size(), expected.size()) << result.out;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i) + " of " + expected[i].name);
    const JsonValue& event = events[i];
    EXPECT_EQ(event.find("op")->text, expected[i].op);
    EXPECT_EQ(event.find("size")->number, expected[i].size);
    EXPECT_EQ(event.find("peripheral")->text + "." + event.find("register")->text,
              expected[i].name);
    EXPECT_EQ(event.find("address")->text, word(expected[i].address));
    if (expected[i].before) {
      EXPECT_EQ(event.find("before")->text, word(*expected[i].before));
    } else {
      EXPECT_EQ(event.find("before")->kind, JsonValue::Kind::Null);
    }
    EXPECT_EQ(event.find("after")->text, word(expected[i].after));
    EXPECT_EQ(event.find("value")->text, word(expected[i].after));
  }
}

TEST_F(TraceFromQemu, TheLineViewShowsWhatChangedAndChangesLeavesOutTheSameValueAgain) {
  const std::optional<std::uint32_t> counted = logged_timer_value();
  ASSERT_TRUE(counted) << read_file(log_);
  const std::string first_ctrl =
      "w UART0.CTRL 0x40004008 = 0x00000001 HSTX=?→Disable RVOVINT=?→Disable "
      "TXOVINT=?→Disable RXINT=?→Disable TXINT=?→Disable RXEN=?→Disable TXEN=?→Enable";
  const std::string again = "w UART0.CTRL 0x40004008 = 0x00000003";
  const std::string timer_read = "r TIMER0.VALUE 0x40000004 = " + word(*counted);
  std::vector<std::string> all = {
      first_ctrl,
      "w UART0.CTRL 0x40004008 = 0x00000003 RXEN=Disable→Enable",
      again,
      "w TIMER0.RELOAD 0x40000008 = 0x11223344",
      "w TIMER0.RELOAD 0x40000008 = 0x1122aa44",
      "w TIMER0.VALUE 0x40000004 = 0x00100000",
      "w TIMER0.CTRL 0x40000000 = 0x00000001 INTEN=?→Disable EXTCLK=?→Disable "
      "EXTIN=?→Disable ENABLE=?→Enable",
      timer_read,
  };
  const RunResult line = trace("line");
  ASSERT_EQ(line.exit_code, 0) << line;
  EXPECT_EQ(touched_lines(line.out), all);

  // The same value again changes nothing; the timer's read is a change the hardware made
  // unless QEMU's timer had not yet moved from the value written.
  std::vector<std::string> changed;
  for (const std::string& event : all) {
    if (event == again) continue;
    if (event == timer_read && *counted == kValue) continue;
    changed.push_back(event);
  }
  const RunResult changes = trace("line", {"--changes"});
  ASSERT_EQ(changes.exit_code, 0) << changes;
  EXPECT_EQ(touched_lines(changes.out), changed);
}

TEST_F(TraceFromQemu, FieldGivesTheWriteThatFirstSetItFirst) {
  const RunResult result = trace("line", {"--field", "UART0.CTRL.TXEN"});
  ASSERT_EQ(result.exit_code, 0) << result;
  const std::vector<std::string> lines = lines_of(result.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "w UART0.CTRL 0x40004008 = 0x00000001 HSTX=?→Disable RVOVINT=?→Disable "
            "TXOVINT=?→Disable RXINT=?→Disable TXINT=?→Disable RXEN=?→Disable TXEN=?→Enable");
  // The later writes leave TXEN set.
  EXPECT_EQ(lines.size(), 1U) << result.out;
}

}  // namespace
}  // namespace hexlore::testing
