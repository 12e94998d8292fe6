/*
 * Loads a prompt's earlier lines and appends new ones, turning file failures into log lines;
 * earlier_lines may clear the caller's path, so it runs before keep.
 */
#include "modes/kept_history.hpp"

#include <string>
#include <utility>

#include "description/diagnostics/log.hpp"
#include "prompt/history_file.hpp"
#include "reporter.hpp"

namespace hexlore {

using silkmap::parsers::Result;

History earlier_lines(std::optional<std::filesystem::path>& path) {
  if (!path) {
    log::debug("No history: neither XDG_STATE_HOME nor HOME is set");
    return History();
  }
  Result<EarlierLines> earlier = read_history_file(*path);
  if (!earlier) {
    log::debug("History not read: {}", earlier.error().message());
    return History();
  }
  if (earlier->place == HistoryPlace::NotAFile) {
    report_line("warning: the history at " + path->string() +
                " is not a regular file; it is not read or kept");
    // Stops keep from appending there; after a failed read the path stays set, so appends are
    // still tried.
    path.reset();
    return History();
  }
  return History(std::move(earlier->lines));
}

void keep(History& history, const std::optional<std::filesystem::path>& path,
          std::string_view line) {
  // add runs first, so memory gets the line even without a path; when it returns false the file is
  // left alone.
  if (!history.add(line) || !path) return;
  if (Result<void> appended = append_history_file(*path, line); !appended) {
    log::debug("History not written: {}", appended.error().message());
  }
}

}  // namespace hexlore
