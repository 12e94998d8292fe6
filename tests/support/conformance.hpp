// The conformance table of description documents: tests/data/json/expected.tsv names each
// document under tests/data/json/cases/ with the exact result of loading it.
#pragma once

#include <string>
#include <vector>

namespace hexlore::testing {

struct ConformanceRow {
  std::string name;  // the document's file name under cases/
  std::string kind;  // "error" or "ok"
  std::string text;  // the error message, or the register listing, unescaped
};

// The rows of the table at `path`, with the escapes \\ \t \n \r \xHH of its texts undone.
std::vector<ConformanceRow> read_conformance_rows(const std::string& path);

}  // namespace hexlore::testing
