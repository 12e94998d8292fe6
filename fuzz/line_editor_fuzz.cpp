// Feeds arbitrary bytes, as a terminal would send them, through the key decoder into the
// line editor, with a history to walk and search and names to complete. Nothing may crash,
// and the text must stay valid UTF-8 with the cursor on a character boundary inside it,
// whatever was typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "decode/input/pair.hpp"
#include "description/text/utf8.hpp"
#include "prompt/history.hpp"
#include "prompt/keys.hpp"
#include "prompt/line_editor.hpp"

namespace {

bool on_boundary(const hexlore::LineEditor& editor) {
  const std::size_t cursor = editor.cursor();
  if (cursor > editor.text().size()) return false;
  if (cursor == editor.text().size()) return true;
  return (static_cast<unsigned char>(editor.text()[cursor]) & 0xc0) != 0x80;
}

const hexlore::History kHistory({"40001000 a5", "UART0.CTRL 5", "\xc3\xa9\xe2\x82\xac 1", "R 2"});

std::vector<std::string> names_starting_with(std::string_view start) {
  std::vector<std::string> found;
  for (const char* name : {"R\xc3\x89G.A", "R\xc3\x89G.B", "R\xc3\x8aG", "UART0.CTRL"}) {
    if (std::string_view(name).starts_with(start)) found.emplace_back(name);
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hexlore::KeyDecoder decoder;
  hexlore::LineEditor editor(&kHistory,
                             hexlore::Completer{names_starting_with, hexlore::kPairSeparators});
  for (std::size_t i = 0; i < size; ++i) {
    // After an Esc, a zero byte stands for the pause that ends it as the Esc key.
    const bool pause = data[i] == 0 && decoder.waiting_after_escape();
    const auto key = pause ? decoder.expire() : decoder.feed(data[i]);
    if (key) editor.apply(*key);
    if (!silkmap::parsers::is_valid_utf8(editor.text()) || !on_boundary(editor)) std::abort();
  }
  return 0;
}
