// The variables that stand in for options, handed to the command line as values.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli.hpp"
#include "environment.hpp"
#include "modes/chip/read_command.hpp"
#include "subcommand.hpp"

namespace hexlore {
namespace {

// `result` holds the arguments of an accepted command line, or a ParserExit with the status to end
// with; `err` is what parsing wrote to standard error.
struct Parsed {
  std::variant<Args, ParserExit> result;
  std::string err;
};

// The environment is a plain value here, so a test can set a variable without changing the process
// it runs in.
Parsed parse_with(const std::vector<std::string>& arguments, const Environment& env) {
  std::vector<const char*> argv = {"hexlore"};
  // These pointers lead into the caller's strings, which outlive the parse.
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  Output out(null);
  ::testing::internal::CaptureStderr();
  // `err` starts out empty because the captured text can be fetched only after the parse has
  // returned.
  Parsed parsed{parse_command_line(static_cast<int>(argv.size()), argv.data(), env, out), {}};
  parsed.err = ::testing::internal::GetCapturedStderr();
  ::close(null);
  return parsed;
}

TEST(CommandLineEnvironment, TheServerVariableStandsInForAMissingRemoteOption) {
  struct Case {
    std::optional<std::string> variable;
    std::vector<std::string> options;
    std::string server;  // what `read` talks to
  };
  // The option wins over the variable, and an empty variable counts as an unset one, which leaves
  // the default of localhost:3333.
  const std::vector<Case> cases = {
      {"10.0.0.2:2331", {}, "10.0.0.2:2331"},
      {"10.0.0.2:2331", {"--remote", "probe.local:4242"}, "probe.local:4242"},
      {"", {}, "localhost:3333"},
      {std::nullopt, {}, "localhost:3333"},
  };
  for (const Case& c : cases) {
    Environment env;
    env.remote = c.variable;
    std::vector<std::string> arguments = {"-j", "chip.json", "read"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("TIMER0.CTRL");
    const Parsed parsed = parse_with(arguments, env);
    const std::string label = c.variable.value_or("(unset)");
    // Has to stop the test on a rejected line, since std::get below would throw on the other
    // alternative.
    ASSERT_TRUE(std::holds_alternative<Args>(parsed.result)) << label << ": " << parsed.err;
    const Args& args = std::get<Args>(parsed.result);
    // The command is held through a base type, so the cast also checks that `read` was the
    // subcommand chosen; for another it gives null.
    const auto* read = dynamic_cast<const InvocationOf<Read>*>(args.command.get());
    ASSERT_NE(read, nullptr) << label;
    EXPECT_EQ(read->values.remote.text(), c.server) << label;
  }
}

TEST(CommandLineEnvironment, ABadServerVariableIsRejectedAsTheOptionWouldBe) {
  Environment env;
  env.remote = "nowhere";
  const Parsed parsed = parse_with({"-j", "chip.json", "read", "TIMER0.CTRL"}, env);
  ASSERT_TRUE(std::holds_alternative<ParserExit>(parsed.result));
  EXPECT_EQ(std::get<ParserExit>(parsed.result).status, kRejectedStatus);
  // The message names the variable instead of --remote, so the user can tell where the bad value
  // came from.
  EXPECT_NE(parsed.err.find("invalid value 'nowhere' for HEXLORE_REMOTE"), std::string::npos)
      << parsed.err;
  // Only `read` has a server: another subcommand does not look at the variable.
  const Parsed decode = parse_with({"-j", "chip.json", "decode", "0x10", "0x1"}, env);
  EXPECT_TRUE(std::holds_alternative<Args>(decode.result)) << decode.err;
}

}  // namespace
}  // namespace hexlore
