// `parse` as the tool runs it, with speed devices turned off by name, so that bench/run-bench
// can time a run with each device and without it side by side:
//   device-run [--off DEVICE]... DESCRIPTION PAIRS >OUT
// DEVICE is read-ahead, prefetch or one-line-tables. The output is the
// tool's own (the table view, 250 columns wide, no colour), whichever devices are off.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "decode/decode.hpp"
#include "decode/output/output.hpp"
#include "decode/views/make_view.hpp"
#include "description/hwio.hpp"
#include "description/load.hpp"
#include "modes/parse_command.hpp"

namespace {

bool turn_off(std::string_view name, hexlore::SpeedDevices& devices) {
  if (name == "read-ahead") {
    devices.read_ahead = false;
  } else if (name == "prefetch") {
    devices.prefetch = false;
  } else if (name == "one-line-tables") {
    devices.one_line_tables = false;
  } else {
    return false;
  }
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: device-run [--off read-ahead|prefetch|one-line-tables]..."
               " DESCRIPTION PAIRS\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  hexlore::DecodeSettings settings;
  settings.make_view = hexlore::make_view;
  hexlore::FixedWidth width(250);
  settings.width = &width;
  int at = 1;
  for (; at + 1 < argc && std::strcmp(argv[at], "--off") == 0; at += 2) {
    if (!turn_off(argv[at + 1], settings.devices)) return usage();
  }
  if (argc - at != 2) return usage();

  // As the tool does: a pipe holds a whole buffer of the writer.
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) == 0 && S_ISFIFO(status.st_mode)) {
    (void)::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, static_cast<int>(hexlore::Output::kFullSize));
  }

  auto description = silkmap::parsers::load_description(std::filesystem::path(argv[at]));
  if (!description) {
    std::fprintf(stderr, "%s\n", description.error().message().c_str());
    return 1;
  }
  hexlore::Output out(STDOUT_FILENO);
  auto parsed = hexlore::run_parse(*description, argv[at + 1], false, settings, out);
  if (parsed) parsed = out.flush();
  if (!parsed) {
    std::fprintf(stderr, "%s\n", parsed.error().message().c_str());
    return 1;
  }
  return 0;
}
