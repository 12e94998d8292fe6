// The arguments and options of one command (the program before its subcommand, or one
// subcommand), each declared once: a declaration adds what the parser reads and the help
// lists, and is kept, so that the manual page and the shell completions can be held against
// the command line itself.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "description/diagnostics/error.hpp"
#include "reachable_names.hpp"

namespace CLI {
class App;
}  // namespace CLI

namespace hexlore {

// Reads the text of an argument, or of an option's value, into a command's values. The error
// is the reason the text is refused ("invalid digit found in string"); the command line
// quotes the text and the option with it.
using TextReader = std::function<silkmap::parsers::Result<void>(std::string_view text)>;

// A word that an option takes, and the value it stands for.
template <class Value>
struct Choice {
  std::string_view word;
  Value value;
};

// How much an argument or an option takes from the command line.
enum class Takes : std::uint8_t { Nothing, OneValue, EveryValueLeft };

// An argument or an option, as declared.
struct Declared {
  std::string names{};       // "-j,--json"; a positional argument's name alone: "FILE"
  std::string value_name{};  // what the help calls an option's value ("JSON"); empty otherwise
  std::string help{};        // empty: the help gives none
  bool required = false;
  // What a shell offers where the value goes: files, or the words the value may be.
  bool files = false;
  std::vector<std::string> words{};
  Takes takes = Takes::OneValue;  // set by the declaring function

  bool positional() const { return !names.starts_with('-'); }
};

// The parser is told of an option only when an argument of the run can name it (see
// ReachableNames); every declaration is kept all the same. Arguments, required options and
// the help flag are always told of: the usage line and the rejections name them.
class CommandSyntax {
 public:
  CommandSyntax(CLI::App& command, const ReachableNames& reachable)
      : command_(command), reachable_(reachable) {}
  CommandSyntax(const CommandSyntax&) = delete;
  CommandSyntax& operator=(const CommandSyntax&) = delete;

  // `into` is true when the flag is given.
  void flag(Declared flag, bool& into);

  // An option with a value, or a positional argument, whose text `read` reads.
  void option(Declared option, TextReader read);

  // An option or a positional argument whose text is kept as it is.
  template <class Text>
  void text(Declared option, Text& into) {
    this->option(std::move(option), [&into](std::string_view text) {
      into = Text(std::string(text));
      return silkmap::parsers::Result<void>{};
    });
  }

  // An option that may be given more than once, with one value each time: `read` reads each
  // value, in the order given.
  void repeated_option(Declared option, TextReader read);

  // A repeated option whose texts are kept as they are, in the order given.
  template <class Text>
  void repeated_text(Declared option, std::vector<Text>& into) {
    repeated_option(std::move(option), [&into](std::string_view text) {
      into.emplace_back(std::string(text));
      return silkmap::parsers::Result<void>{};
    });
  }

  // A positional argument that takes every argument left, at least one when it is required.
  void texts(Declared argument, std::vector<std::string>& into);

  // An option whose value must be the word of one of `choices` (a range of Choice), read
  // into the value of that word.
  template <class Into, class Choices>
  void choice(Declared option, Into& into, const Choices& choices) {
    using Value = decltype(std::begin(choices)->value);
    std::vector<Choice<Value>> known(std::begin(choices), std::end(choices));
    for (const Choice<Value>& known_one : known) option.words.emplace_back(known_one.word);
    if (kept_from_parser(option)) return;
    std::string refusal = "possible values are " + listed(option.words);
    this->option(std::move(option), [&into, known = std::move(known),
                                     refusal = std::move(refusal)](std::string_view text) {
      for (const Choice<Value>& known_one : known) {
        if (known_one.word == text) {
          into = known_one.value;
          return silkmap::parsers::Result<void>{};
        }
      }
      return silkmap::parsers::Result<void>(silkmap::parsers::fail(refusal));
    });
  }

  // -h,--help, moved after everything declared so far, so that the help lists it last.
  void help_flag();

  // -V,--version, which prints `line`.
  void version_flag(std::string line);

  // Whether the option named `name` ("--remote") was given; known once the parse is done.
  bool given(std::string_view name) const;

  const std::vector<Declared>& declared() const { return declared_; }

 private:
  // "a, b, c": the words as a refusal lists them.
  static std::string listed(const std::vector<std::string>& words);

  // Keeps the declaration of an option that no argument of the run can name, and tells
  // whether it did, so that the parser is not told of it.
  bool kept_from_parser(Declared& option);

  CLI::App& command_;
  const ReachableNames& reachable_;
  std::vector<Declared> declared_;
};

}  // namespace hexlore
