/*
 * Carries out one parsed command at a time: run() picks the handler by the alternative the variant
 * holds, and the handler builds its request from the line. For read, write, diff and save, names
 * are resolved or the snapshot is loaded first and the server is asked afterwards, inside
 * session_.with_target_stopped(), so a line that fails early does not stop the target. Decode,
 * help and blank lines leave the session alone. Views go to out_, except save's, which go to its
 * own file; failures come back as results.
 */
#include "modes/console/console_work.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "decode/register_names.hpp"
#include "description/diagnostics/os_error.hpp"
#include "modes/chip/read_command.hpp"
#include "modes/chip/remote_registers.hpp"
#include "modes/chip/watch_command.hpp"
#include "modes/chip/write_command.hpp"
#include "modes/diff_command.hpp"
#include "reporter.hpp"

namespace hexlore::console {

namespace {

using silkmap::parsers::Error;
using silkmap::parsers::fail;
using silkmap::parsers::Unexpected;

// A file written through the writer of the views, closed however the work ends.
class SnapshotFile {
 public:
  // Members are initialised in the order they are declared, so fd_ must stay ahead of error_:
  // errno is then read straight after the open, and is kept as 0 when that succeeded.
  explicit SnapshotFile(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)),
        error_(fd_ < 0 ? errno : 0),
        out_(fd_) {}
  // The descriptor is closed before out_ is destroyed, so whatever out_ still buffers has to be
  // flushed earlier, as save() does.
  ~SnapshotFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  SnapshotFile(const SnapshotFile&) = delete;
  SnapshotFile& operator=(const SnapshotFile&) = delete;

  int error() const { return error_; }
  Output& out() { return out_; }

 private:
  int fd_;
  int error_;
  Output out_;
};

// "Unknown command 'raed'; did you mean read?": for a line that starts with a word that
// neither a command nor a register has.
Error unknown_command(std::string_view word) {
  std::vector<std::string_view> words;
  for (const CommandWord& each : command_words()) words.push_back(each.word);
  return Error("Unknown command '" + std::string(word) + "'" +
               did_you_mean(names_close_to(word, words)) + " ('help' lists the commands)");
}

// Cuts at the first blank, comma, colon or slash: "raed CTRL" gives "raed". Without any of these
// the search gives npos and substr() returns the whole line.
std::string_view first_word(std::string_view line) {
  return line.substr(0, line.find_first_of(" \t,:/"));
}

}  // namespace

Result<After> ConsoleWork::run(const Command& command) {
  // Turns a handler's plain success into GoOn; Quit can come from bare() alone.
  const auto done = [](Result<void> result) -> Result<After> {
    if (!result) return pass_on(std::move(result));
    return After::GoOn;
  };
  if (const auto* read_line = std::get_if<ReadLine>(&command)) return done(read(*read_line));
  if (const auto* write_line = std::get_if<WriteLine>(&command)) return done(write(*write_line));
  if (const auto* watch_line = std::get_if<WatchLine>(&command)) return done(watch(*watch_line));
  if (const auto* diff_line = std::get_if<DiffLine>(&command)) return done(diff(*diff_line));
  if (const auto* save_line = std::get_if<SaveLine>(&command)) return done(save(*save_line));
  if (const auto* pair = std::get_if<DecodeLine>(&command)) return done(decode(*pair));
  if (const auto* text = std::get_if<MonitorLine>(&command)) return done(monitor(*text));
  // Bare has to be the one alternative left here: std::get throws on any other, so a new kind of
  // command needs its own test above.
  return bare(std::get<Bare>(command));
}

Result<void> ConsoleWork::read(const ReadLine& line) {
  Result<std::vector<Located>> registers = registers_of_targets(description_, line.targets, force_);
  if (!registers) return pass_on(std::move(registers));
  return session_.with_target_stopped([&](remote::Client& client) {
    return read_and_show(client, description_, *registers, settings_, out_);
  });
}

Result<void> ConsoleWork::write(const WriteLine& line) {
  Write request;
  request.name = line.name;
  request.addr = line.addr;
  request.assignments = line.assignments;
  Result<PlannedWrite> plan = plan_write(description_, request);
  if (!plan) return pass_on(std::move(plan));
  std::string untaken;
  Result<void> written = session_.with_target_stopped([&](remote::Client& client) {
    Result<std::string> warning =
        write_planned(client, description_, *plan, false, settings_, out_);
    if (!warning) return Result<void>(pass_on(std::move(warning)));
    untaken = std::move(*warning);
    return out_.flush();
  });
  if (!written) return written;
  if (untaken.empty()) return {};
  // Reported once the target has been dealt with; the error returned next still makes the command
  // fail, but marks its text as already shown.
  report_line("warning: " + untaken);
  return Unexpected(already_reported());
}

Result<void> ConsoleWork::watch(const WatchLine& line) {
  Watch request;
  request.targets = line.targets;
  request.force = force_;
  request.interval = line.interval;
  request.count = line.count;
  request.until = line.until;
  return session_.with_target_stopped([&](remote::Client& client) {
    // held() tells of the user's halt, not of the stop made for this command, so it is still false
    // here for a target that ran before the watch.
    return watch_in_session(client, signals_, description_, request, settings_, out_,
                            !session_.held());
  });
}

Result<void> ConsoleWork::diff(const DiffLine& line) {
  DiffCommand request;
  request.before = line.snapshot;
  request.live = true;
  request.force = force_;
  Result<LiveSnapshot> snapshot = read_live_snapshot(description_, request);
  if (!snapshot) return pass_on(std::move(snapshot));
  return session_.with_target_stopped([&](remote::Client& client) {
    return diff_with_chip(client, description_, *snapshot, settings_, out_);
  });
}

Result<void> ConsoleWork::save(const SaveLine& line) {
  // A save without targets passes one empty target, not an empty list.
  const std::vector<std::string> every{""};
  Result<std::vector<Located>> registers =
      registers_of_targets(description_, line.targets.empty() ? every : line.targets, force_);
  if (!registers) return pass_on(std::move(registers));
  // Opening truncates the file, so it comes after the targets are resolved: a mistyped name leaves
  // an earlier snapshot as it was.
  SnapshotFile file(line.file);
  if (file.error() != 0) {
    return fail("Cannot write " + line.file + ": " + silkmap::parsers::os_error_text(file.error()));
  }
  // What `-f pairs read` writes, whatever the console shows.
  DecodeSettings pairs = settings_;
  // Changed in a copy, since settings_ refers to the settings that the other commands show their
  // views with.
  pairs.format = Format::Pairs;
  pairs.flush_each_pair = false;
  pairs.styling.escape_controls = false;
  Result<void> saved = session_.with_target_stopped([&](remote::Client& client) {
    return read_and_show(client, description_, *registers, pairs, file.out());
  });
  // Flushed even when the read failed, so that the values shown before the fault reach the file;
  // the read's fault is still the one returned first.
  Result<void> flushed = file.out().flush();
  if (!saved) return saved;
  if (!flushed) return fail("Cannot write " + line.file + ": " + flushed.error().message());
  return {};
}

Result<void> ConsoleWork::decode(const DecodeLine& line) {
  std::optional<Error> rejected;
  // Two kinds of failure: a failed result is returned as it is, while a line that was turned down
  // arrives in `rejected` and may get a better message below.
  if (Result<void> decoded = pairs_.decode(line.pair, rejected); !decoded) return decoded;
  if (!rejected) return {};
  const std::string_view word = first_word(line.pair);
  // For "raed CTRL" the word is "raed": if it looks like a register name but none has it, the
  // error becomes the unknown command with its suggestions. A known register keeps the original
  // rejection. The index is asked for only after the first test passes.
  if (looks_like_register_name(word) && !names().knows(word)) {
    return Unexpected(unknown_command(word));
  }
  return Unexpected(std::move(*rejected));
}

Result<void> ConsoleWork::monitor(const MonitorLine& line) {
  std::string refusal;
  Result<void> done = session_.with_target_stopped([&](remote::Client& client) -> Result<void> {
    Result<remote::MonitorReply> reply = client.monitor(line.text);
    if (!reply) return pass_on(std::move(reply));
    out_.append(reply->output);
    // Kept for after the stop, so that the reply's output is shown first and a refusal does not
    // pass for a fault of the session work.
    refusal = std::move(reply->refusal);
    return out_.flush();
  });
  if (!done) return done;
  if (!refusal.empty()) return fail("The server did not carry out '" + line.text + "': " + refusal);
  return {};
}

Result<After> ConsoleWork::bare(Bare command) {
  // Starts as success, so help and a blank line, which do not assign it, end in GoOn.
  Result<void> done;
  switch (command) {
    case Bare::Halt:
      done = session_.halt();
      break;
    case Bare::Continue:
      done = session_.go_on();
      break;
    case Bare::Help:
      out_.append(help_text());
      break;
    case Bare::Quit:
      return After::Quit;
    case Bare::Blank:
      break;
  }
  if (!done) return pass_on(std::move(done));
  return After::GoOn;
}

}  // namespace hexlore::console
