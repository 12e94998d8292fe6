// The bytes of an SVD file as the UTF-8 text the reader parses. A document that declares
// UTF-8 (or nothing) is read as it is; vendor files that hold a stray byte such as 0xB5 for
// `µ` mean it as Windows-1252, so each byte that starts no valid sequence is read so and
// every valid sequence is kept. A document declared ISO-8859-1 or Windows-1252 is converted
// whole; any other declared encoding is refused by name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "description/diagnostics/error.hpp"

namespace silkmap::parsers::svd {

// "UTF-16" or "UTF-32" when `document` is XML in that encoding: its first character other
// than white space is `<`, with or without a byte-order mark. Empty otherwise.
std::string_view wide_xml_encoding(std::string_view document);

// The message for a file in a wide encoding: the tool reads UTF-8 only.
std::string wide_encoding_message(std::string_view encoding);

class Utf8Text {
 public:
  // False with `error` set when the declared encoding is not one read here.
  bool read(std::string_view document, std::string& error);

  // The UTF-8 text: the document itself, or its conversion.
  std::string_view text() const { return converted_ ? std::string_view(text_) : document_; }
  bool converted() const { return converted_; }
  // The document as read: without a UTF-8 byte-order mark where it was converted.
  std::string_view document() const { return document_; }

  // The offset in the document of the byte at `offset` in the text, for error positions.
  std::size_t document_offset(std::size_t offset) const;

 private:
  enum class Rule { AsIs, StrayBytes, Latin1, Windows1252 };

  void convert();
  std::size_t converted_length(std::size_t at, std::size_t& consumed) const;

  std::string_view document_;  // without a UTF-8 byte-order mark where it is converted
  std::string text_;
  Rule rule_ = Rule::AsIs;
  bool converted_ = false;
};

}  // namespace silkmap::parsers::svd
