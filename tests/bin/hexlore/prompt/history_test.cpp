// The history of the prompt: what is kept in memory and in the file between sessions.
#include "prompt/history.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "prompt/history_file.hpp"

namespace hexlore {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(History, KeepsNoBlankLineNoRepeatOfTheNewestAndOnlyTheNewestLines) {
  struct Case {
    Lines added;
    std::size_t limit;
    Lines kept;
  };
  const std::vector<Case> cases = {
      {{"1 2", "3 4"}, 10, {"1 2", "3 4"}},
      {{"", "   ", "1 2"}, 10, {"1 2"}},
      {{"1 2", "1 2", "3 4", "1 2"}, 10, {"1 2", "3 4", "1 2"}},  // only the newest repeats
      {{" 1 2", "1 2 "}, 10, {" 1 2", "1 2 "}},                   // lines are kept as typed
      {{"a\nb", "c\rd"}, 10, {}},
      // Controls, C0 or C1, would drive the terminal when the line is drawn.
      {{"1 \x1b]0;x\x07",
        "2 \xc2\x9b"
        "2J",
        "3\t4", "5\x7f"},
       10,
       {}},
      {{"1", "2", "3", "4"}, 3, {"2", "3", "4"}},
      {{std::string(kHistoryLineLimit + 1, 'x'), std::string(kHistoryLineLimit, 'y')},
       10,
       {std::string(kHistoryLineLimit, 'y')}},
  };
  for (const Case& c : cases) {
    History history({}, c.limit);
    for (const std::string& line : c.added) history.add(line);
    EXPECT_EQ(history.lines(), c.kept) << ::testing::PrintToString(c.added);
  }
  // Lines read from an earlier session go through the same rules, and are cut to the limit.
  EXPECT_EQ(History(Lines{"1", "2", "3"}, 2).lines(), (Lines{"2", "3"}));
  EXPECT_EQ(History(Lines{"1", "1", "", "caf\xe9 1", "caf\xc3\xa9 2"}).lines(),
            (Lines{"1", "caf\xc3\xa9 2"}));
}

class HistoryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "history_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
    fs::remove_all(dir_);
  }
  static std::string contents(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
};

TEST_F(HistoryFile, AFileThatIsNotThereIsNoLines) {
  const auto read = read_history_file(dir_ / "none" / "history");
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->place, HistoryPlace::Missing);
  EXPECT_TRUE(read->lines.empty());
}

TEST_F(HistoryFile, AppendsMakingTheFoldersAndReadsBackWithoutBlankLines) {
  const fs::path path = dir_ / "state" / "hexlore" / "history";
  ASSERT_TRUE(append_history_file(path, "40001000 1"));
  ASSERT_TRUE(append_history_file(path, "UART0.CTRL 5"));
  EXPECT_EQ(contents(path), "40001000 1\nUART0.CTRL 5\n");
  std::ofstream(path, std::ios::app) << "\n\nlast\n";
  EXPECT_EQ(read_history_file(path)->place, HistoryPlace::File);
  EXPECT_EQ(read_history_file(path)->lines, (Lines{"40001000 1", "UART0.CTRL 5", "last"}));
}

// Two sessions appending in turn lose none of each other's lines; once the file is over the
// limit the oldest go, whoever wrote them.
TEST_F(HistoryFile, TwoSessionsShareTheFileAndItIsTrimmedToTheLimit) {
  const fs::path path = dir_ / "history";
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(append_history_file(path, "first " + std::to_string(i), 4));
    ASSERT_TRUE(append_history_file(path, "second " + std::to_string(i), 4));
  }
  EXPECT_EQ(contents(path), "first 1\nsecond 1\nfirst 2\nsecond 2\n");
  EXPECT_FALSE(fs::exists(dir_ / ("history.new" + std::to_string(::getpid()))));
}

TEST_F(HistoryFile, ReportsWhatCannotBeReadOrWritten) {
  const fs::path folder = dir_ / "folder";
  fs::create_directory(folder);
  // A folder where the file should be is no file to read, nor one to append to.
  const auto read = read_history_file(folder);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->place, HistoryPlace::NotAFile);
  const auto appended = append_history_file(folder, "1 2");
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error().message(), folder.string() + ": Is a directory (os error 21)");
  // A file where a folder should be.
  std::ofstream(dir_ / "plain") << "x";
  const auto under_file = append_history_file(dir_ / "plain" / "hexlore" / "history", "1 2");
  ASSERT_FALSE(under_file);
  EXPECT_NE(under_file.error().message().find("Not a directory"), std::string::npos)
      << under_file.error().message();
}

TEST_F(HistoryFile, ReportsAFolderItMayNotWriteIn) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  const auto written = append_history_file(dir_ / "history", "1 2");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().message(),
            (dir_ / "history").string() + ": Permission denied (os error 13)");
}

// Writes `text` into a new file after `hole` bytes never written, which take no room on disk:
// a file as large as the hole, without the cost of one.
void write_after_hole(const fs::path& path, off_t hole, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, hole), 0);
  ASSERT_EQ(::pwrite(fd, text.data(), text.size(), hole), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

Lines numbered(int from, int to) {
  Lines lines;
  for (int i = from; i < to; ++i) lines.push_back("10 " + std::to_string(i));
  return lines;
}

std::string text_of(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Only the newest lines are read, from the end of the file, whatever comes before them: lines
// longer than any kept are passed over, and so is what may be the end of one, cut where the
// reading starts.
TEST_F(HistoryFile, ReadsOnlyTheNewestLinesFromTheEnd) {
  const std::string too_long(kHistoryLineLimit + 1, 'x');
  const std::string longest(kHistoryLineLimit, 'y');
  constexpr off_t gigabyte = off_t{1} << 30;
  struct Case {
    std::string what;
    off_t hole;  // bytes of nothing before `text`
    std::string text;
    std::size_t limit;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"the newest", 0, "1\n2\n3\n", 2, {"2", "3"}},
      {"no line end at the end", 0, "1\n2", 5, {"1", "2"}},
      {"blank lines are no lines", 0, "\n\n1\n\n2\n\n", 5, {"1", "2"}},
      {"too long a line", 0, "1\n" + too_long + "\n2\n", 5, {"1", "2"}},
      {"the longest kept", 0, longest + "\n", 5, {longest}},
      {"more than the first reading holds", 0, text_of(numbered(0, 20000)), 1000,
       numbered(19000, 20000)},
      // One line's worth is read, which starts inside the line of A and B.
      {"the end of a line cut",
       0,
       std::string(5000, 'A') + std::string(100, 'B') + "\n1\n",
       1,
       {"1"}},
      {"a gigabyte before the lines", gigabyte, "\n" + text_of(numbered(0, 1500)), 1000,
       numbered(500, 1500)},
      {"a gigabyte in one line", gigabyte, "\n", 1000, {}},
  };
  const fs::path path = dir_ / "history";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_after_hole(path, c.hole, c.text);
    const auto read = read_history_file(path, c.limit);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->place, HistoryPlace::File);
    EXPECT_EQ(read->lines, c.lines);
  }
}

// A FIFO would block a reader until a writer comes, and a writer until a reader does: it is
// passed over, and stays as it was.
TEST_F(HistoryFile, AFifoIsNeitherReadNorWritten) {
  const fs::path path = dir_ / "history";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const auto read = read_history_file(path);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->place, HistoryPlace::NotAFile);
  const auto appended = append_history_file(path, "1 2");
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error().message(), path.string() + ": not a regular file");
  EXPECT_TRUE(fs::is_fifo(path));
}

// A trim replaces the file a symbolic link leads to, and the link stays.
TEST_F(HistoryFile, ATrimWritesThroughASymbolicLink) {
  fs::create_directory(dir_ / "elsewhere");
  const fs::path target = dir_ / "elsewhere" / "history";
  const fs::path link = dir_ / "history";
  std::ofstream(target) << "1\n2\n3\n";
  fs::create_symlink(target, link);
  ASSERT_TRUE(append_history_file(link, "4", 3));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), target);
  EXPECT_EQ(contents(target), "2\n3\n4\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "elsewhere"), {}), 1);
}

// Sessions at the limit all append at once, each of its appends trimming the file: each waits
// for the others' trims, so none of their lines is lost.
TEST_F(HistoryFile, SessionsAppendingAtOnceLoseNoneOfEachOthersLines) {
  constexpr int kSessions = 12;
  constexpr int kLinesEach = 60;
  const fs::path path = dir_ / "history";
  std::ofstream(path) << text_of(numbered(0, static_cast<int>(kHistoryLimit)));
  std::vector<pid_t> sessions;
  for (int session = 0; session < kSessions; ++session) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kLinesEach; ++i) {
        const std::string line = "session " + std::to_string(session) + " " + std::to_string(i);
        if (!append_history_file(path, line)) ::_exit(1);
      }
      ::_exit(0);
    }
    sessions.push_back(pid);
  }
  for (const pid_t pid : sessions) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto read = read_history_file(path);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->lines.size(), kHistoryLimit);
  std::set<std::string> answers;
  for (const std::string& line : read->lines) {
    if (line.starts_with("session ")) answers.insert(line);
  }
  EXPECT_EQ(answers.size(), std::size_t{kSessions * kLinesEach});
}

}  // namespace
}  // namespace hexlore
