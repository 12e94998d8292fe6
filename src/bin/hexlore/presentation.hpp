// How this run shows what it decodes and lists, decided once at start-up from the command
// line, the colour plan and what standard output is: the view, the header colour, the cell
// sequences, whether description texts are escaped for a terminal, where the width budget
// comes from, and how often the output goes out.
#pragma once

#include "args.hpp"
#include "decode/colour/colour_rules.hpp"
#include "decode/decode.hpp"

namespace hexlore {

struct Presentation {
  DecodeSettings decode;
  bool prompt_colour = true;
};

// The settings point into `colours` and `width`, which must outlive them.
Presentation choose_presentation(const Args& args, const ColourPlan& colours,
                                 bool stdout_is_terminal, WidthSource& width);

}  // namespace hexlore
