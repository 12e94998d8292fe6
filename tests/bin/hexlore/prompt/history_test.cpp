// The history of the prompt: what is kept in memory and in the file between sessions.
#include "prompt/history.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
  const auto lines = read_history_file(dir_ / "none" / "history");
  ASSERT_TRUE(lines) << lines.error().message();
  EXPECT_TRUE(lines->empty());
}

TEST_F(HistoryFile, AppendsMakingTheFoldersAndReadsBackWithoutBlankLines) {
  const fs::path path = dir_ / "state" / "hexlore" / "history";
  ASSERT_TRUE(append_history_file(path, "40001000 1"));
  ASSERT_TRUE(append_history_file(path, "UART0.CTRL 5"));
  EXPECT_EQ(contents(path), "40001000 1\nUART0.CTRL 5\n");
  std::ofstream(path, std::ios::app) << "\n\nlast\n";
  EXPECT_EQ(*read_history_file(path), (Lines{"40001000 1", "UART0.CTRL 5", "last"}));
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
  // A folder where the file should be can be neither read as lines nor appended to.
  const auto read = read_history_file(folder);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message(), folder.string() + ": Is a directory (os error 21)");
  EXPECT_FALSE(append_history_file(folder, "1 2"));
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

}  // namespace
}  // namespace hexlore
