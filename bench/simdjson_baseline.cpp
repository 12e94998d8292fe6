// A general JSON reader as a baseline for loading: the file read and parsed into simdjson's
// DOM, which is all such a program would do before looking anything up.
#include <simdjson.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: simdjson-baseline FILE\n");
    return 2;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element document;
  if (const auto error = parser.load(argv[1]).get(document)) {
    std::fprintf(stderr, "%s\n", simdjson::error_message(error));
    return 1;
  }
  return document.is_object() ? 0 : 1;
}
