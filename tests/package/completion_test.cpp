// The completions of bash, zsh and fish, each run by its own shell where that shell is
// installed, in a folder holding a description of each kind, another file and a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli.hpp"
#include "tools.hpp"

namespace hexlore::testing {
namespace {

const std::string kCompletions = HEXLORE_SOURCE_DIR "/completions";
const std::string kBashCompletion = "/usr/share/bash-completion/bash_completion";

// The shell's words for the end of `line`, typed in `dir`, in the order the shell gives them.
using Completer =
    std::function<std::vector<std::string>(const std::string& line, const std::string& dir)>;

struct Shell {
  std::string name;
  bool present;
  Completer complete;
  // Whether the shell keeps the order of the words, so that descriptions can be offered
  // before every other file instead of in their place.
  bool keeps_order = false;
};

void PrintTo(const Shell& shell, std::ostream* os) {
  *os << shell.name;
}

std::vector<std::string> words_of(const RunResult& result) {
  EXPECT_EQ(result.exit_code, 0) << result;
  std::vector<std::string> words;
  for (std::string line : split_lines(result.out)) {
    line = line.substr(0, line.find('\t'));  // fish: the word, a tab, its description
    if (!line.empty()) words.push_back(line);
  }
  return words;
}

std::vector<std::string> scratch_env(const std::string& dir) {
  return {"HOME=" + dir};
}

// The line is cut into words as readline does, '=' standing alone, and handed to the
// function that `complete -p hexlore` names.
std::vector<std::string> bash_complete(const std::string& line, const std::string& dir) {
  static const std::string script = R"(
    source "$1" && source "$2" && cd "$3" || exit 99
    line=$4
    read -ra raw <<<"$line"
    [[ $line == *' ' ]] && raw+=("")
    COMP_WORDS=()
    for w in "${raw[@]}"; do
      if [[ $w == *=* ]]; then COMP_WORDS+=("${w%%=*}" = "${w#*=}"); else COMP_WORDS+=("$w"); fi
    done
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
    [[ $(complete -p hexlore) =~ -F\ ([^ ]+) ]] || exit 98
    "${BASH_REMATCH[1]}" hexlore "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf '%s\n' "${COMPREPLY[@]}"
  )";
  return words_of(
      run(tool("/bin/bash",
               {"-c", script, "bash", kBashCompletion, kCompletions + "/hexlore.bash", dir, line},
               scratch_env(dir))));
}

std::vector<std::string> zsh_complete(const std::string& line, const std::string& dir) {
  return words_of(
      run(tool("/bin/sh",
               {"-c", "cd \"$1\" && exec zsh \"$2\" \"$3\" \"$4\"", "sh", dir,
                HEXLORE_SOURCE_DIR "/tests/package/zsh_complete.zsh", kCompletions, line},
               scratch_env(dir))));
}

// fish writes each word, a tab, and the word's description.
RunResult fish_run(const std::string& line, const std::string& dir) {
  return run(tool(*find_program("fish"),
                  {"-N", "-c", "source $argv[1]; and cd $argv[2]; and complete -C $argv[3]",
                   kCompletions + "/hexlore.fish", dir, line},
                  scratch_env(dir)));
}

std::vector<std::string> fish_complete(const std::string& line, const std::string& dir) {
  return words_of(fish_run(line, dir));
}

std::vector<Shell> shells() {
  return {
      {"bash", find_program("bash") && std::filesystem::exists(kBashCompletion), bash_complete},
      {"zsh", find_program("zsh").has_value(), zsh_complete},
      {"fish", find_program("fish").has_value(), fish_complete, true},
  };
}

// The words as a set, without what tells them apart between the shells: the "--json=" that
// fish writes in front of a value, the '/' after a folder.
std::set<std::string> normalised(std::vector<std::string> words, const std::string& line) {
  std::set<std::string> set;
  std::string last = line.substr(line.rfind(' ') + 1);
  std::string option =
      last.find('=') != std::string::npos ? last.substr(0, last.find('=') + 1) : "";
  for (std::string word : words) {
    if (!option.empty() && word.starts_with(option)) word.erase(0, option.size());
    if (word.size() > 1 && word.ends_with('/')) word.pop_back();
    set.insert(word);
  }
  return set;
}

class Completion : public ::testing::TestWithParam<Shell> {
 protected:
  void SetUp() override {
    if (!GetParam().present) GTEST_SKIP() << GetParam().name << " is not installed";
    ASSERT_TRUE(dir_.ok());
    for (const char* name : {"a.json", "b.svd", "notes.txt", "sub/"}) dir_.touch(name);
  }
  std::vector<std::string> complete(const std::string& line) {
    return GetParam().complete(line, dir_.path().string());
  }

  ScratchDir dir_;
};

TEST_P(Completion, OffersTheWordsThatFitWhereTheCursorIs) {
  struct Case {
    std::string line;
    std::set<std::string> words;
    bool descriptions = false;  // the other files may follow where the shell keeps the order
  };
  const std::vector<Case> cases = {
      {"hexlore ",
       {"decode", "parse", "print", "read", "write", "watch", "console", "encode", "dump", "diff",
        "trace", "check", "fault", "help"}},
      {"hexlore --core armv7m -j a.json fault --",
       {"--resume", "--force", "--remote", "--timeout", "--help"}},
      {"hexlore --core armv7m -j a.json fault --timeout ", {}},
      {"hexlore -j a.json -d pa", {"parse"}},
      // Descriptions of both kinds and folders to look into, any file when none of those fit.
      {"hexlore -j ", {"a.json", "b.svd", "sub"}, true},
      {"hexlore --json=", {"a.json", "b.svd", "sub"}, true},
      {"hexlore -d -j n", {"notes.txt"}},
      {"hexlore --format ", {"table", "fields", "json", "pairs", "line"}},
      {"hexlore --color al", {"always"}},
      {"hexlore --des", {"--describe"}},
      // -j once for each file of a description, then the core's own registers.
      {"hexlore -j a.json -j ", {"a.json", "b.svd", "sub"}, true},
      {"hexlore -j a.json --json=b.svd -j ", {"a.json", "b.svd", "sub"}, true},
      {"hexlore -j a.json --core ", {"armv6m", "armv7m", "armv7em", "armv8m.base", "armv8m.main"}},
      {"hexlore -j a.json --core armv8m.", {"armv8m.base", "armv8m.main"}},
      {"hexlore -j a.json --core armv7m -j b.svd pr", {"print"}},
      {"hexlore -j a.json parse ", {"a.json", "b.svd", "notes.txt", "sub"}},
      {"hexlore -j a.json parse -", {"-i", "--ignore-failure", "-h", "--help"}},
      {"hexlore -j a.json print -", {"-h", "--help"}},
      {"hexlore -j a.json decode ", {}},
      {"hexlore -j a.json read --",
       {"--force", "--list", "--remote", "--timeout", "--halt", "--help"}},
      {"hexlore -j a.json read --remote ", {}},
      {"hexlore -j a.json write --", {"--dry-run", "--remote", "--timeout", "--halt", "--help"}},
      {"hexlore -j a.json watch --",
       {"--interval", "--count", "--until", "--timeout-after", "--timestamps", "--force",
        "--remote", "--timeout", "--halt", "--help"}},
      {"hexlore -j a.json watch --interval ", {}},
      {"hexlore -j a.json console --", {"--force", "--remote", "--timeout", "--halt", "--help"}},
      {"hexlore -j a.json console --remote ", {}},
      {"hexlore help ",
       {"decode", "parse", "print", "read", "write", "watch", "console", "encode", "dump", "diff",
        "trace", "check", "fault", "help"}},
      {"hexlore --core armv7m -j a.json fault --",
       {"--resume", "--force", "--remote", "--timeout", "--help"}},
      {"hexlore --core armv7m -j a.json fault --timeout ", {}},
      {"hexlore -j a.json encode UART0.CTRL --from ", {"reset"}},
      {"hexlore -j a.json encode --", {"--from", "--help"}},
      {"hexlore -j a.json dump ", {"a.json", "b.svd", "notes.txt", "sub"}},
      {"hexlore -j a.json dump --input ",
       {"openocd", "gdb", "jlink", "xxd", "xxd-e", "hexdump", "ihex", "srec", "jsonl", "binary",
        "pairs"}},
      {"hexlore -j a.json diff --endian ", {"little", "big"}},
      {"hexlore -j a.json diff --base 0x0 a.json ", {"a.json", "b.svd", "notes.txt", "sub"}},
      {"hexlore -j a.json trace ", {"a.json", "b.svd", "notes.txt", "sub"}},
      {"hexlore -j a.json trace --input ", {"qemu", "regmap", "events"}},
      {"hexlore -j a.json trace --from ", {"reset"}},
      {"hexlore -j a.json trace --summary", {"--summary", "--summary-only"}},
      {"hexlore -j a.json trace --device ", {}},
      {"hexlore -j a.json check --",
       {"--live", "--force", "--remote", "--timeout", "--halt", "--help"}},
      {"hexlore -j a.json check --remote ", {}},
      {"hexlore -j a.json help pr", {"print"}},
      {"hexlore help parse ", {}},
  };
  for (const Case& c : cases) {
    std::set<std::string> expected = c.words;
    if (c.descriptions && GetParam().keeps_order) expected.insert("notes.txt");
    EXPECT_EQ(normalised(complete(c.line), c.line), expected) << "line: '" << c.line << "'";
  }
}

// Whatever the tool's help lists, the completion offers: a new option cannot be forgotten.
TEST_P(Completion, OffersEveryOptionOfTheHelp) {
  for (const std::string subcommand : {"", "parse", "print", "decode", "read", "write", "watch",
                                       "console", "encode", "dump", "diff", "trace"}) {
    std::vector<std::string> args = {"--help"};
    std::string line = "hexlore -";
    if (!subcommand.empty()) {
      args.insert(args.begin(), subcommand);
      line = "hexlore -j a.json " + subcommand + " -";
    }
    RunResult help = run(hexlore(args));
    ASSERT_EQ(help.exit_code, 0) << help;
    std::set<std::string> offered = normalised(complete(line), line);
    static const std::regex option("^  (-[^ ]+)");
    for (const std::string& text : split_lines(help.out)) {
      std::smatch match;
      if (!std::regex_search(text, match, option)) continue;
      std::stringstream names(match[1]);
      for (std::string name; std::getline(names, name, ',');) {
        EXPECT_TRUE(offered.contains(name)) << "'" << line << "' does not offer " << name;
      }
    }
  }
}

std::vector<std::string> names_of(const Declared& argument) {
  std::vector<std::string> names;
  std::stringstream list(argument.names);
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

// What a shell is to offer where the value of `argument` goes, in the scratch folder.
std::set<std::string> offered_for(const Declared& argument) {
  if (argument.files) return {"a.json", "b.svd", "notes.txt", "sub"};
  return {argument.words.begin(), argument.words.end()};
}

// Every subcommand of the table, every option of each command and the words of its value, and
// the words of the subcommand's first argument: the completions offer what the command line
// declares, and nothing else.
TEST_P(Completion, OffersWhatTheCommandLineDeclaresAndNothingElse) {
  const std::vector<CommandLayout> layout = command_line_layout();
  ASSERT_GT(layout.size(), 1U);
  std::set<std::string> subcommands;
  for (auto command = layout.begin() + 1; command != layout.end(); ++command) {
    subcommands.insert(command->name);
  }
  EXPECT_EQ(normalised(complete("hexlore "), "hexlore "), subcommands);
  for (const CommandLayout& command : layout) {
    const std::string line =
        command.name.empty() ? "hexlore " : "hexlore -j a.json " + command.name + " ";
    std::set<std::string> options;
    const Declared* first_argument = nullptr;
    for (const Declared& argument : command.arguments) {
      if (argument.positional()) {
        if (first_argument == nullptr) first_argument = &argument;
        continue;
      }
      for (const std::string& name : names_of(argument)) options.insert(name);
      // The descriptions that -j offers first are the business of the cases above.
      if (argument.takes == Takes::Nothing || argument.files) continue;
      const std::string at_value = line + names_of(argument).back() + " ";
      EXPECT_EQ(normalised(complete(at_value), at_value), offered_for(argument))
          << "line: '" << at_value << "'";
    }
    EXPECT_EQ(normalised(complete(line + "-"), line + "-"), options) << "line: '" << line << "-'";
    if (first_argument == nullptr) continue;
    const std::set<std::string> at_argument = normalised(complete(line), line);
    const std::set<std::string> expected = offered_for(*first_argument);
    if (expected.empty()) {
      // Where the argument has nothing to offer, zsh offers the options instead.
      for (const std::string& word : at_argument) {
        EXPECT_TRUE(options.contains(word)) << "line: '" << line << "' offers " << word;
      }
    } else {
      EXPECT_EQ(at_argument, expected) << "line: '" << line << "'";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shells, Completion, ::testing::ValuesIn(shells()),
                         [](const ::testing::TestParamInfo<Shell>& shell) {
                           return shell.param.name;
                         });

// fish keeps the order it is given, so the descriptions can be put first.
TEST(FishCompletion, PutsJsonThenSvdFilesFirst) {
  if (!find_program("fish")) GTEST_SKIP() << "fish is not installed";
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  for (const char* name : {"a.txt", "b.svd", "c.json", "d/"}) dir.touch(name);
  EXPECT_EQ(fish_complete("hexlore -j ", dir.path().string()),
            (std::vector<std::string>{"c.json", "b.svd", "d/", "a.txt"}));
}

}  // namespace
}  // namespace hexlore::testing

namespace hexlore::testing {
namespace {

// The description that fish shows beside each word of `line`.
std::map<std::string, std::string> fish_descriptions(const std::string& line,
                                                     const std::string& dir) {
  RunResult result = fish_run(line, dir);
  EXPECT_EQ(result.exit_code, 0) << result;
  std::map<std::string, std::string> described;
  for (const std::string& text : split_lines(result.out)) {
    const std::size_t tab = text.find('\t');
    if (tab != std::string::npos) described[text.substr(0, tab)] = text.substr(tab + 1);
  }
  return described;
}

// A description may cut the help text short, at the end of a word ("The debug server" for
// "The debug server, by default ..."); where the help has no text, any description goes.
bool describes(const std::string& description, const std::string& help) {
  if (help.empty()) return true;
  if (!help.starts_with(description)) return false;
  return description.size() == help.size() ||
         !std::isalnum(static_cast<unsigned char>(help[description.size()]));
}

TEST(FishCompletion, DescribesEachWordWithItsHelpText) {
  if (!find_program("fish")) GTEST_SKIP() << "fish is not installed";
  ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const std::vector<CommandLayout> layout = command_line_layout();
  ASSERT_GT(layout.size(), 1U);
  const std::map<std::string, std::string> subcommands = fish_descriptions("hexlore ", dir.path());
  for (auto command = layout.begin() + 1; command != layout.end(); ++command) {
    ASSERT_TRUE(subcommands.contains(command->name)) << command->name;
    EXPECT_PRED2(describes, subcommands.at(command->name), command->about) << command->name;
  }
  for (const CommandLayout& command : layout) {
    const std::string line =
        command.name.empty() ? "hexlore -" : "hexlore -j a.json " + command.name + " -";
    const std::map<std::string, std::string> options = fish_descriptions(line, dir.path());
    for (const Declared& argument : command.arguments) {
      if (argument.positional()) continue;
      for (const std::string& name : names_of(argument)) {
        ASSERT_TRUE(options.contains(name)) << "'" << line << "' does not offer " << name;
        EXPECT_PRED2(describes, options.at(name), argument.help) << line << " " << name;
      }
    }
  }
}

// zsh's list of subcommands, which _describe shows with their descriptions, is the table's.
TEST(ZshCompletion, ListsTheSubcommandsOfTheTableWithTheirHelpTexts) {
  const std::string script = read_file(kCompletions + "/_hexlore");
  const std::size_t start = script.find("local -a subcommands=(\n");
  ASSERT_NE(start, std::string::npos);
  const std::string list = script.substr(start, script.find("\n)\n", start) - start);
  static const std::regex entry("^  '([a-z]+):(.*)'$");
  std::vector<std::pair<std::string, std::string>> listed;
  for (const std::string& line : split_lines(list)) {
    std::smatch match;
    if (std::regex_match(line, match, entry)) listed.emplace_back(match[1], match[2]);
  }
  const std::vector<CommandLayout> layout = command_line_layout();
  ASSERT_EQ(listed.size() + 1, layout.size());
  for (std::size_t at = 0; at < listed.size(); ++at) {
    EXPECT_EQ(listed[at].first, layout[at + 1].name);
    EXPECT_PRED2(describes, listed[at].second, layout[at + 1].about) << listed[at].first;
  }
}

}  // namespace
}  // namespace hexlore::testing
