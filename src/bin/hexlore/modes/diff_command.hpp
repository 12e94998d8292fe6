// The diff subcommand: the registers of two dumps compared, those whose values differ and
// those in one dump only shown with both values, in address order. --base moves the dumps
// that hold offsets and leaves a debugger's capture as it is, so that a binary snapshot and a
// capture compare; each dump may have a base of its own instead.
#pragma once

#include <filesystem>
#include <optional>

#include "decode/decode.hpp"
#include "decode/input/dump.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct DiffCommand {
  std::filesystem::path before;
  std::filesystem::path after;
  DumpOptions options;
  std::optional<Word> base_before;  // each in place of --base for its dump
  std::optional<Word> base_after;
};

silkmap::parsers::Result<void> run_diff(const silkmap::parsers::Hwio& description,
                                        const DiffCommand& diff, const DecodeSettings& settings,
                                        Output& out);

}  // namespace hexlore
