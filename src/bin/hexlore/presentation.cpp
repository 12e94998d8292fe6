/*
 * Gathers the settings of one run in a single value, without decoding or printing anything itself.
 */
#include "presentation.hpp"

#include "decode/views/make_view.hpp"

namespace hexlore {

Presentation choose_presentation(const Args& args, const ColourPlan& colours,
                                 bool stdout_is_terminal, WidthSource& width) {
  Presentation presentation;
  presentation.decode.format = args.format;
  presentation.decode.make_view = make_view;
  presentation.decode.styling.escape_controls = stdout_is_terminal;
  presentation.decode.styling.header_colour = colours.header;
  // A pointer into the caller's plan, not a copy; null when the plan has no cell sequences.
  presentation.decode.styling.cells = colours.cells ? &*colours.cells : nullptr;
  presentation.decode.width = &width;
  // At a terminal each pair goes out at once.
  presentation.decode.flush_each_pair = stdout_is_terminal;
  presentation.prompt_colour = colours.prompt;
  return presentation;
}

}  // namespace hexlore
