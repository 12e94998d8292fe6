#include "presentation.hpp"

#include <unistd.h>

#include "decode/terminal/terminal.hpp"
#include "decode/terminal/terminfo.hpp"
#include "decode/views/colour.hpp"

namespace hexlore {

namespace {

// With colour forced, the cells are styled from TERM's description, or from the built-in
// one when there is none, whatever standard output is.
const CellSequences* forced_cell_sequences() {
  if (const CellSequences* sequences = process_cell_sequences()) return sequences;
  static const CellSequences builtin = cell_sequences(TermInfo::builtin());
  return &builtin;
}

Styling choose_styling(Format format, ColorChoice color, bool stdout_is_terminal) {
  Styling styling;
  styling.escape_controls = stdout_is_terminal;
  if (format == Format::Json || color == ColorChoice::Never) return styling;
  if (color == ColorChoice::Always) {
    styling.header_colour = true;
    styling.cells = forced_cell_sequences();
    return styling;
  }
  styling.header_colour =
      colouring_on(ColourEnv::from_process(), [&] { return stdout_is_terminal; });
  styling.cells = stdout_is_terminal ? process_cell_sequences() : nullptr;
  return styling;
}

}  // namespace

Presentation choose_presentation(const Args& args) {
  const bool stdout_is_terminal = is_terminal(STDOUT_FILENO);
  Presentation presentation;
  presentation.decode.format = args.format;
  presentation.decode.styling = choose_styling(args.format, args.color, stdout_is_terminal);
  presentation.decode.max_width = args.max_width;
  presentation.decode.flush_each_pair = stdout_is_terminal;
  presentation.prompt_colour = args.color != ColorChoice::Never;
  return presentation;
}

}  // namespace hexlore
