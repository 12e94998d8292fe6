// Feeds arbitrary bytes, as a terminal would send them, through the key decoder into the
// line editor. Nothing may crash, and the text must stay valid UTF-8 with the cursor on a
// character boundary inside it, whatever was typed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "description/text/utf8.hpp"
#include "prompt/keys.hpp"
#include "prompt/line_editor.hpp"

namespace {

bool on_boundary(const hexlore::LineEditor& editor) {
  const std::size_t cursor = editor.cursor();
  if (cursor > editor.text().size()) return false;
  if (cursor == editor.text().size()) return true;
  return (static_cast<unsigned char>(editor.text()[cursor]) & 0xc0) != 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hexlore::KeyDecoder decoder;
  hexlore::LineEditor editor;
  for (std::size_t i = 0; i < size; ++i) {
    // After an Esc, a zero byte stands for the pause that ends it as the Esc key.
    const bool pause = data[i] == 0 && decoder.waiting_after_escape();
    const auto key = pause ? decoder.expire() : decoder.feed(data[i]);
    if (key) editor.apply(*key);
    if (!silkmap::parsers::is_valid_utf8(editor.text()) || !on_boundary(editor)) std::abort();
  }
  return 0;
}
