// Reads the XML of an SVD file straight into its outline, in one pass over the bytes that
// leaves them where they are: no copy of the document and no tree of every node, which is
// most of what a general XML parser spends on a file of short texts.
//
// It reads what SVD files are written in (elements and attributes with names in ASCII,
// character data with the five named escapes and character references, CDATA sections,
// comments and processing instructions, a byte-order mark) exactly as pugixml reads it
// with the options of the SVD reader, and declines the rest: a document type, a NUL byte,
// text or a second element beside the root, a reference to no Unicode character in a text
// that is kept, and every document pugixml would refuse. pugixml then parses a declined
// document, for its tree or for its error message.
#pragma once

#include <string_view>

#include "description/svd/outline.hpp"

namespace silkmap::parsers::svd {

enum class OutlineReading { Read, Declined, OutOfMemory };

// The outline of `text`, an SVD document in UTF-8; descriptions and the facts of a check are
// kept only when asked for.
// `out` is an outline of `text` with nothing in it yet.
OutlineReading read_outline(std::string_view text, bool descriptions, Outline& out,
                            bool facts = false);

}  // namespace silkmap::parsers::svd
