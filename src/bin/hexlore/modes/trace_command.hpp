// The trace subcommand: a log of register accesses (QEMU's trace, the kernel's regmap events,
// or hexlore's own lines of events) decoded into a change log, one event per access, the
// value of each register kept from one access to the next. --field shows only the events
// that change a field, so that the first says who set it; --summary adds each register's
// tally and last value. The log streams: it is read line by line, however long.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "decode/trace/forms/regmap_lines.hpp"
#include "decode/trace/trace_reader.hpp"
#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace hexlore {

struct TraceCommand {
  std::filesystem::path file;
  std::optional<TraceForm> form;  // absent: detected
  bool from_reset = false;
  bool changes_only = false;
  std::vector<std::string> fields;  // PERIPHERAL.REGISTER.FIELD
  bool summary = false;
  bool summary_only = false;
  bool ignore_failure = false;
  std::vector<DeviceBase> devices;
};

silkmap::parsers::Result<void> run_trace(const silkmap::parsers::Hwio& description,
                                         const TraceCommand& trace, const DecodeSettings& settings,
                                         Output& out);

}  // namespace hexlore
