// The reader of CMSIS-SVD files: the XML is read into the outline of the elements the
// conversion needs (outline_reader.hpp, and pugixml for the documents it declines), then
// converted into the records of an Hwio through the builder the JSON reader uses, so
// nothing after loading knows which kind of file a description came from.
#pragma once

#include <string_view>

#include "description/diagnostics/error.hpp"
#include "description/hwio.hpp"

namespace silkmap::parsers {

// True when `document` is XML: its first byte other than white space, after an optional
// UTF-8 byte-order mark, is `<`.
bool looks_like_xml(std::string_view document);

// With `options.descriptions`, the descriptions of the peripherals, registers, fields and
// named values are kept too.
Result<Hwio> parse_svd(std::string_view document, const ReadOptions& options = {});

}  // namespace silkmap::parsers
