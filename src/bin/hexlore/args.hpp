// What the command line asks of the run: the options of the program itself, and the
// subcommand with what it was given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "decode/colour/colour_rules.hpp"
#include "decode/printer.hpp"
#include "invocation.hpp"

namespace hexlore {

struct Args {
  std::vector<std::filesystem::path> descriptions;  // the -j files, in the order given
  std::optional<std::string_view> core;  // the architecture whose own registers --core adds
  bool debug = false;
  std::optional<std::uint64_t> max_width;  // absent: ask the terminal
  Format format = Format::Table;
  ColorChoice color = ColorChoice::Auto;
  bool describe = false;  // the descriptions of the records in the fields and json views
  std::unique_ptr<Invocation> command;  // absent: the interactive session
};

}  // namespace hexlore
