// A row of the table of subcommands: a subcommand's name, the line the help gives it, and
// the functions that make it: one declares its arguments and options, reading into a fresh
// set of its values; one runs its mode with them; and, for the few that need it, one settles
// what the values take from the rest of the command line.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "command_syntax.hpp"
#include "invocation.hpp"

namespace hexlore {

struct Environment;

// What a subcommand's values may need besides its own arguments, once the whole command
// line has been read.
struct ParsedLine {
  const CommandSyntax& syntax;  // the subcommand's own: which options were given
  std::span<const std::filesystem::path> descriptions;  // the -j arguments
  const Environment& env;
};

template <class ValuesOf>
struct CommandFunctions {
  using Values = ValuesOf;

  void (*define)(CommandSyntax& syntax, Values& values) = nullptr;
  silkmap::parsers::Result<void> (*run)(const silkmap::parsers::Hwio& description,
                                        const Values& values, const DecodeSettings& settings,
                                        Output& out) = nullptr;
  // nullptr: the values need nothing more.
  std::optional<std::string> (*settle)(Values& values, const ParsedLine& line) = nullptr;
  bool record_facts = false;  // the description is read with its RecordFacts
};

template <class Values>
class InvocationOf final : public Invocation {
 public:
  explicit InvocationOf(CommandFunctions<Values> functions) : functions_(functions) {}

  std::optional<std::string> settle(const ParsedLine& line) override {
    if (functions_.settle == nullptr) return std::nullopt;
    return functions_.settle(values, line);
  }

  bool needs_record_facts() const override { return functions_.record_facts; }

  silkmap::parsers::Result<void> run(const silkmap::parsers::Hwio& description,
                                     const DecodeSettings& settings, Output& out) const override {
    return functions_.run(description, values, settings, out);
  }

  Values values;

 private:
  CommandFunctions<Values> functions_;
};

struct Subcommand {
  std::string_view name;
  std::string_view about;  // empty: the help gives it no line
  // Declares the arguments and options on `syntax`; they read into the values of the
  // invocation returned, which must outlive the parse.
  std::unique_ptr<Invocation> (*declare)(CommandSyntax& syntax) = nullptr;
};

template <const auto& functions>
std::unique_ptr<Invocation> declare_invocation(CommandSyntax& syntax) {
  using Values = typename std::remove_cvref_t<decltype(functions)>::Values;
  auto invocation = std::make_unique<InvocationOf<Values>>(functions);
  functions.define(syntax, invocation->values);
  return invocation;
}

// A row of the table, made when the program is built rather than when it starts, of the
// functions of a constant that lasts as long as the program.
template <const auto& functions>
constexpr Subcommand subcommand(std::string_view name, std::string_view about) {
  return Subcommand{name, about, &declare_invocation<functions>};
}

}  // namespace hexlore
