// The diff subcommand: the registers of two dumps compared, those whose values differ and
// those in one dump only shown with both values, in address order. --base moves the dumps
// that hold offsets and leaves a debugger's capture as it is, so that a binary snapshot and a
// capture compare; each dump may have a base of its own instead. With `live`, the second side
// is the chip itself: the registers of the first dump (a snapshot) read through the debug
// server now, with read's rules.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "decode/decode.hpp"
#include "decode/input/dump.hpp"
#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"
#include "modes/chip/session_options.hpp"
#include "remote/client.hpp"

namespace hexlore {

// The session options are those of --live.
struct DiffCommand : SessionOptions {
  std::filesystem::path before;
  std::filesystem::path after;  // empty with --live
  DumpOptions options;
  std::optional<Word> base_before;  // each in place of --base for its dump
  std::optional<Word> base_after;
  bool live = false;   // the chip is after
  bool force = false;  // --live reads also registers whose read changes them
};

// The snapshot of a live diff read, and the registers of it that are read from the chip,
// before the server is asked anything.
struct LiveSnapshot {
  std::string name;  // as messages name the file
  std::vector<Located> registers;
  std::vector<AddrVal> values;     // the snapshot's, one for each register
  std::vector<std::string> notes;  // of reading the snapshot, for standard error
};

silkmap::parsers::Result<LiveSnapshot> read_live_snapshot(const silkmap::parsers::Hwio& description,
                                                          const DiffCommand& diff);

// The snapshot against the chip, in a session whose target is stopped: the registers that
// differ shown, the snapshot's notes on standard error, and the registers the server
// refused to give the error at the end.
silkmap::parsers::Result<void> diff_with_chip(remote::Client& client,
                                              const silkmap::parsers::Hwio& description,
                                              const LiveSnapshot& snapshot,
                                              const DecodeSettings& settings, Output& out);

silkmap::parsers::Result<void> run_diff(const silkmap::parsers::Hwio& description,
                                        const DiffCommand& diff, const DecodeSettings& settings,
                                        Output& out);

}  // namespace hexlore
