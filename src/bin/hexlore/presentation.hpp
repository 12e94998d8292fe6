// How this run shows what it decodes and lists, decided once at start-up from the command
// line, the environment and what standard output is: the view, the header colour, the cell
// sequences, whether description texts are escaped for a terminal, and how often the output
// goes out.
#pragma once

#include "cli.hpp"
#include "decode/decode.hpp"

namespace hexlore {

struct Presentation {
  DecodeSettings decode;
  bool prompt_colour = true;
};

Presentation choose_presentation(const Args& args);

}  // namespace hexlore
