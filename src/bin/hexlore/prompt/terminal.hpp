// The operating-system side of the prompt: which terminal the keys come from, raw mode for
// the time they are read, reading them, the window width, and writing the drawing out.
// A failed call comes back as an error holding the system's text for it.
#pragma once

#include <termios.h>

#include <cstddef>

#include "decode/output/output.hpp"
#include "description/diagnostics/error.hpp"
#include "prompt/terminal_signals.hpp"
#include "remote/deadline.hpp"

namespace hexlore {

// The descriptor keys are read from: standard input when it is a terminal, else the
// controlling terminal opened for the purpose and closed again with this object.
class KeyTerminal {
 public:
  KeyTerminal() = default;
  KeyTerminal(const KeyTerminal&) = delete;
  KeyTerminal& operator=(const KeyTerminal&) = delete;
  ~KeyTerminal();

  silkmap::parsers::Result<void> open();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

// Raw input on a terminal while this object holds it: no line editing, no echo, no signal
// keys, no flow control, no CR translation, no output processing. The saved settings come
// back at `leave()` or at the latest when the object goes, and also whenever a signal ends
// or stops the process in between (see terminal_signals.hpp).
class RawMode {
 public:
  RawMode() = default;
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode();

  silkmap::parsers::Result<void> enter(int fd);
  silkmap::parsers::Result<void> leave();

  // Readable once the process has been continued after a stop, in raw mode again.
  int resumed_fd() const { return signals_.resumed_fd(); }
  bool take_resumed() { return signals_.take_resumed(); }

 private:
  TerminalSignals signals_;
};

enum class ReadStatus { Byte, End, Interrupted };

struct ByteRead {
  ReadStatus status = ReadStatus::End;
  unsigned char byte = 0;
};

// One byte, waiting as long as it takes; a terminal that hangs up gives End, a signal
// handled while waiting Interrupted.
silkmap::parsers::Result<ByteRead> read_byte(int fd);

enum class WaitStatus { Byte, Resumed, TimedOut, Ended };

// Waits up to `timeout_ms` milliseconds (-1: without end) for a byte to read from `fd`, or
// for `resumed_fd` to become readable, which comes first; Ended once the count of `ending`
// is not 0 (see stoppable_poll.hpp). Without that count only the keys end the wait.
silkmap::parsers::Result<WaitStatus> wait_for_byte(int fd, int resumed_fd, int timeout_ms,
                                                   const remote::StopSignals& ending = {});

// The width of the terminal on the first of the two descriptors that is one, else 80.
std::size_t terminal_width(int key_fd, int out_fd);

// The rows of the same terminal, 24 when neither says.
std::size_t terminal_height(int key_fd, int out_fd);

// Writes and clears what `out` holds, without SIGPIPE; the bytes are dropped when the write
// fails.
silkmap::parsers::Result<void> write_pending(Output& out);

}  // namespace hexlore
