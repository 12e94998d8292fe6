// The parse subcommand through the binary: a file of pairs decodes like the same pairs given
// to decode; bad lines stop the run or are skipped; the file's own errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "support/fifo_feeder.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

namespace fs = std::filesystem;

const std::string kChip = HEXLORE_TEST_DATA "/decode/chip.json";
const std::string kPairs = HEXLORE_TEST_DATA "/parse/pairs.txt";

using Pair = std::pair<std::string, std::string>;

// The files of one test, in a directory of its own.
class ParseFiles : public ::testing::Test {
 protected:
  ParseFiles() {
    std::string pattern = (fs::temp_directory_path() / "parse_e2e.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    dir_ = pattern;
  }
  ~ParseFiles() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& bytes) const {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  fs::path dir_;
};

Invocation parse(const std::string& file, std::vector<std::string> options = {},
                 const std::string& json = kChip) {
  std::vector<std::string> args = {"-j", json, "-w", "20", "parse"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(file);
  return hexlore(std::move(args));
}

// What decode prints for these pairs, one run each, with the same width budget.
std::string decoded(const std::vector<Pair>& pairs) {
  std::string out;
  for (const auto& [addr, value] : pairs) {
    const RunResult result = run(hexlore({"-j", kChip, "-w", "20", "decode", addr, value}));
    EXPECT_EQ(result.exit_code, 0) << result;
    out += result.out;
  }
  return out;
}

// Blank lines (a tab only among them), spaces around a pair, every separator, a last line
// without a line feed; the width budget reaches every decode (STATUS is cut in two).
TEST(Parse, AFileDecodesLikeItsPairsGivenToDecode) {
  const RunResult result = run(parse(kPairs));
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, decoded({{"0x10000000", "0xc0420181"},
                                 {"0x10000004", "0"},
                                 {"0x10000008", "0xfedcba9876543210"},
                                 {"0x123456789", "5"},
                                 {"0x1000000c", "0x1201"}}));
}

struct FileCase {
  std::string what;
  std::string bytes;
  std::vector<std::string> options;
  int status;
  std::vector<Pair> out;  // the pairs whose decodes are on standard output
  std::string err;
};

std::vector<FileCase> file_cases() {
  const std::string kWord = "10000004 0\n\n10000000 1\nword\n10000004 1\n";
  // clang-format off
  const std::vector<FileCase> cases = {
      {"a bad line ends the run after the earlier decodes", kWord, {}, 1,
       {{"0x10000004", "0"}, {"0x10000000", "1"}},
       "Error: Parsing failed on line 3: 'word'\n\tOnly two values expected\n"},
      {"with -i it is skipped", kWord, {"-i"}, 0,
       {{"0x10000004", "0"}, {"0x10000000", "1"}, {"0x10000004", "1"}}, ""},
      {"and with --ignore-failure", kWord, {"--ignore-failure"}, 0,
       {{"0x10000004", "0"}, {"0x10000000", "1"}, {"0x10000004", "1"}}, ""},
      {"a number that fails, quoted with its spaces", "10000004 0\n  zz 1 \n", {}, 1,
       {{"0x10000004", "0"}},
       "Error: Parsing failed on line 1: '  zz 1 '\n"
       "\tFailed to parse invalid digit found in string\n"},
      {"a tab is no separator and is quoted", "\n10\t20\n", {}, 1, {},
       "Error: Parsing failed on line 1: '10\t20'\n\tOnly two values expected\n"},
      {"CRLF lines decode like LF lines", "10000004 0\r\n\r\n10000000 1\r\n", {}, 0,
       {{"0x10000004", "0"}, {"0x10000000", "1"}}, ""},
      {"a failing CRLF line is quoted without its CR", "10000004 0\r\n\r\n5\r\n", {}, 1,
       {{"0x10000004", "0"}},
       "Error: Parsing failed on line 2: '5'\n\tOnly two values expected\n"},
      {"a lone CR at the end stays in the line and is quoted", "10000004 0\r\n5\r", {}, 1,
       {{"0x10000004", "0"}},
       "Error: Parsing failed on line 1: '5\r'\n\tOnly two values expected\n"},
      {"no register at an address ends the run even with -i",
       "10000004 0\nzz 1\n1234 0\n10000004 1\n", {"-i"}, 1,
       {{"0x10000004", "0"}}, "Error: Couldn't find register @ 0x00001234\n"},
      {"invalid UTF-8 after valid pairs decodes nothing", "10000004 0\n10000000 1\n\xff\n", {}, 1,
       {}, "Error: stream did not contain valid UTF-8\n"},
      {"not even with -i", "10000004 0\n10000000 1\n1 \xed\xa0\x80\n", {"-i"}, 1,
       {}, "Error: stream did not contain valid UTF-8\n"},
      {"an empty file", "", {}, 0, {}, ""},
      {"blank lines only", "\n \t\r\n\xc2\xa0\n", {}, 0, {}, ""},
      {"with -i, a file where no line parses", "a\ng h\n1000,\n", {"-i"}, 0, {}, ""},
  };
  // clang-format on
  return cases;
}

TEST_F(ParseFiles, LinesThatStopTheRunOrAreSkipped) {
  for (const FileCase& c : file_cases()) {
    SCOPED_TRACE(c.what);
    const RunResult result = run(parse(write("pairs.txt", c.bytes), c.options));
    EXPECT_EQ(result.exit_code, c.status) << result;
    EXPECT_EQ(result.out, decoded(c.out));
    EXPECT_EQ(result.err, c.err);
  }
}

// The file is opened only once the description has loaded.
TEST_F(ParseFiles, FilesThatCannotBeRead) {
  const std::string missing = (dir_ / "missing.txt").string();
  const std::string bad_json = write("bad.json", "null");
  const std::vector<std::pair<Invocation, std::string>> cases = {
      {parse(missing), "Error: No such file or directory (os error 2)\n"},
      {parse(missing, {"-i"}), "Error: No such file or directory (os error 2)\n"},
      {parse(dir_.string()), "Error: Is a directory (os error 21)\n"},
      {parse(missing, {}, bad_json),
       "Error: invalid type: null, expected struct Hwio at line 1 column 4\n"},
  };
  for (const auto& [invocation, err] : cases) {
    SCOPED_TRACE(err);
    const RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, err);
  }
}

// A decode that cannot be written ends the run at the first pair, also when failures of
// lines are ignored: the lost output is an error of the run, not of the line.
TEST(Parse, OutputThatCannotBeWrittenEndsTheRun) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-i"}}) {
    const RunResult result = run(parse(kPairs, options).stdout_to("/dev/full"));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.err, "Error: No space left on device (os error 28)\n");
  }
}

// The pairs of kPairs `times` over, one after the other.
std::string repeated_pairs(int times) {
  std::ifstream in(kPairs, std::ios::binary);
  const std::string once((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string all;
  for (int i = 0; i < times; ++i) all += once + "\n";
  return all;
}

// Output of several full buffers, written while the next ones are decoded: into a pipe and
// into a file it comes out whole and in order.
TEST_F(ParseFiles, ALongRunComesOutWholeAndInOrder) {
  constexpr int kTimes = 2000;  // about 4 MB of output
  const std::string pairs = write("pairs.txt", repeated_pairs(kTimes));
  std::string expected;
  const std::string once = decoded({{"0x10000000", "0xc0420181"},
                                    {"0x10000004", "0"},
                                    {"0x10000008", "0xfedcba9876543210"},
                                    {"0x123456789", "5"},
                                    {"0x1000000c", "0x1201"}});
  for (int i = 0; i < kTimes; ++i) expected += once;

  const RunResult piped = run(parse(pairs));
  EXPECT_EQ(piped.exit_code, 0) << piped.err;
  EXPECT_TRUE(piped.out == expected) << "the output into a pipe differs";

  const std::string out_path = (dir_ / "out.txt").string();
  const RunResult filed = run(parse(pairs).stdout_to(out_path));
  EXPECT_EQ(filed.exit_code, 0) << filed.err;
  std::ifstream in(out_path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(written == expected) << "the output into a file differs";
}

// A write that failed ends the run with its error, also when a bad line follows before the
// failure has come back from the writing.
TEST_F(ParseFiles, AFailedWriteWinsOverALaterBadLine) {
  const std::string pairs = write("pairs.txt", repeated_pairs(700) + "word\n");  // ~1.4 MB
  const RunResult result = run(parse(pairs).stdout_to("/dev/full"));
  EXPECT_EQ(result.exit_code, 1) << result;
  EXPECT_EQ(result.err, "Error: No space left on device (os error 28)\n");
}

// The binary with standard input and output on pipes of the test's own (or standard input on
// a file), so that the test can write a line and wait for its decode before it writes the
// next, as `tail -f trace | hexlore ... parse -` does.
class LiveRun {
 public:
  explicit LiveRun(const std::vector<std::string>& args, int input_fd = -1) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (input_fd < 0 && ::pipe2(in, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input_fd < 0 ? in[0] : input_fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> argv_text = {HEXLORE_BINARY};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    char* envp[] = {nullptr};
    if (::posix_spawn(&pid_, HEXLORE_BINARY, &actions, nullptr, argv.data(), envp) != 0) {
      ADD_FAILURE() << "the binary did not start";
    }
    posix_spawn_file_actions_destroy(&actions);
    if (input_fd < 0) ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    input_ = in[1];
    out_fd_ = out[0];
    err_fd_ = err[0];
  }
  LiveRun(const LiveRun&) = delete;
  LiveRun& operator=(const LiveRun&) = delete;
  ~LiveRun() { (void)finish(); }

  void write(const std::string& bytes) {
    ASSERT_EQ(::write(input_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Reads standard output until it holds `text`; false when it has not come in 10 s or the
  // output ended first.
  bool wait_for(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (out_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{out_fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        return false;
      }
      if (read_some(out_fd_, out_) == 0) return false;
    }
    return true;
  }

  // Ends the input, reads both outputs to their end and gives the exit status.
  int finish() {
    if (pid_ < 0) return status_;
    if (input_ >= 0) ::close(input_);
    while (read_some(out_fd_, out_) > 0) {
    }
    while (read_some(err_fd_, err_) > 0) {
    }
    ::close(out_fd_);
    ::close(err_fd_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  static ssize_t read_some(int fd, std::string& into) {
    char chunk[4096];
    ssize_t n = 0;
    do {
      n = ::read(fd, chunk, sizeof chunk);
    } while (n < 0 && errno == EINTR);
    if (n > 0) into.append(chunk, static_cast<std::size_t>(n));
    return n;
  }

  pid_t pid_ = -1;
  int status_ = -1;
  int input_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  std::string out_;
  std::string err_;
};

// Each line of a pipe is decoded and written out as soon as it has come, into a pipe too:
// the second line is written only once the first one's decode has been read.
TEST(ParseStream, APipeIsDecodedLineByLineAsItArrives) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-i"}}) {
    std::vector<std::string> args = {"-j", kChip, "-w", "20", "parse"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("-");
    LiveRun live(args);
    live.write("10000004 0\n");
    const std::string first = decoded({{"0x10000004", "0"}});
    EXPECT_TRUE(live.wait_for(first)) << "nothing came before the input ended: " << live.out();
    live.write("\n10000000 1");  // the last line has no line feed
    EXPECT_EQ(live.finish(), 0) << live.err();
    EXPECT_EQ(live.out(), first + decoded({{"0x10000000", "1"}}));
    EXPECT_EQ(live.err(), "");
  }
}

// Typed at a terminal, each line is decoded once its Enter has come, before the end of input.
TEST(ParseStream, ATerminalIsDecodedLineByLineAsItIsTyped) {
  Invocation invocation = hexlore({"-j", kChip, "-w", "20", "parse", "-"});
  invocation.set_env("NO_COLOR", "1").on_terminal({80, 24, true, true, false});
  invocation.steps = {{"", "10000004 0\r"}, {"0x10000004: 0x00000000", "\x04"}};
  const RunResult result = run(invocation);
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_FALSE(result.timed_out) << "the decode waited for the end of input";
}

// A stream is checked line by line: a line that is not UTF-8 is a bad line like any other,
// named after the decodes of the lines before it, and skipped with -i. Text that is UTF-8
// gives what the same file gives.
TEST_F(ParseFiles, AStreamGivesWhatAFileGivesLineByLine) {
  // clang-format off
  std::vector<FileCase> cases = {
      {"a line that is not UTF-8 ends the run after the earlier decodes",
       "10000004 0\n\xff\n10000000 1\n", {}, 1, {{"0x10000004", "0"}},
       "Error: Parsing failed on line 1: '\xff'\n\tstream did not contain valid UTF-8\n"},
      {"and is skipped with -i", "10000004 0\n1 \xed\xa0\x80\n10000000 1\n", {"-i"}, 0,
       {{"0x10000004", "0"}, {"0x10000000", "1"}}, ""},
      {"a character cut by the end of its line", "10000004 0\xc3\n", {}, 1, {},
       "Error: Parsing failed on line 0: '10000004 0\xc3'\n\tstream did not contain valid "
       "UTF-8\n"},
  };
  // clang-format on
  for (FileCase& c : file_cases()) {
    if (c.err.find("valid UTF-8") == std::string::npos) cases.push_back(std::move(c));
  }
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult result = run(parse("-", c.options).with_input(c.bytes));
    EXPECT_EQ(result.exit_code, c.status) << result;
    EXPECT_EQ(result.out, decoded(c.out));
    EXPECT_EQ(result.err, c.err);
  }
}

// Only "-" on a pipe or a terminal streams: a regular file on standard input, /dev/stdin and
// a FIFO by its name are read and checked whole, so a bad byte at the end decodes nothing.
TEST_F(ParseFiles, ARegularFileOnStandardInputAndOtherPathsAreReadWhole) {
  const std::string bytes = "10000004 0\n\xff\n";
  const std::string file = write("pairs.txt", bytes);
  const std::string whole = "Error: stream did not contain valid UTF-8\n";
  {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    LiveRun live({"-j", kChip, "parse", "-"}, fd);
    ::close(fd);
    EXPECT_EQ(live.finish(), 1);
    EXPECT_EQ(live.out(), "");
    EXPECT_EQ(live.err(), whole);
  }
  {
    LiveRun live({"-j", kChip, "parse", "/dev/stdin"});
    live.write(bytes);
    EXPECT_EQ(live.finish(), 1);
    EXPECT_EQ(live.out(), "");
    EXPECT_EQ(live.err(), whole);
  }
  FifoFeeder fifos;
  const RunResult fifo = run(parse(fifos.add((dir_ / "fifo").string(), bytes)));
  EXPECT_EQ(fifo.exit_code, 1) << fifo;
  EXPECT_EQ(fifo.out, "");
  EXPECT_EQ(fifo.err, whole);
}

}  // namespace
}  // namespace hexlore::testing
