/*
 * Reads a tab-separated table line by line into rows of name, kind and text, skipping empty lines
 * and undoing the escapes in the text alone.
 */
#include "conformance.hpp"

#include <fstream>
#include <string_view>

namespace hexlore::testing {

namespace {

std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    switch (c) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x':
        // For `\x41` the two digits give the byte 0x41; stepping over them leaves `i` on the last
        // one, and the loop's increment moves past it.
        out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
        i += 2;
        break;
      default:
        out += '\\';
        out += c;
        break;
    }
  }
  return out;
}

}  // namespace

std::vector<ConformanceRow> read_conformance_rows(const std::string& path) {
  std::vector<ConformanceRow> rows;
  std::ifstream tsv(path, std::ios::binary);
  std::string line;
  while (std::getline(tsv, line)) {
    if (line.empty()) continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    // Unescaping comes after the split, so an escaped tab in the text is never taken for a field's
    // end.
    rows.push_back({line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1),
                    unescape(line.substr(tab2 + 1))});
  }
  return rows;
}

}  // namespace hexlore::testing
