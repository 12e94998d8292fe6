// Writing a run of output into room made for it beforehand at the end of a string, as the
// table and the json view do for every register: the pieces go in without a capacity check
// of the library's each, and the string is resized twice per run, not once per piece.
//
// The room is an estimate. A piece that would pass its end grows the string first, so a
// low estimate costs a resize, never a write out of bounds. put() writes several pieces
// after one such check, made for the sum of their own sizes, so that a row of short pieces
// pays one comparison instead of one per piece. The room is filled with zeros
// when it is made, so an estimate near the bytes written beats an ample one. kSlack bytes past the
// end of every piece stay writable, for fixed-size copies that write a little more than the piece
// and are overwritten after.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace hexlore {

// Pieces of put() besides texts and characters: `count` blanks, and `count` repetitions
// of a three-byte character (a box-drawing line).
struct Blanks {
  std::size_t count;
};
struct Repeated3 {
  const char* pattern;  // sixteen bytes: the character five times and its first byte again
  std::size_t count;
};

class PresizedWriter {
 public:
  static constexpr std::size_t kSlack = 16;

  // Room for `estimate` bytes after the end of `out`.
  PresizedWriter(std::string& out, std::size_t estimate) : out_(out) {
    const std::size_t start = out.size();
    out.resize(start + estimate + kSlack);
    at_ = out.data() + start;
    end_ = at_ + estimate;
  }
  PresizedWriter(const PresizedWriter&) = delete;
  PresizedWriter& operator=(const PresizedWriter&) = delete;
  // Cuts `out` to the bytes written.
  ~PresizedWriter() { out_.resize(offset()); }

  // The pieces one after the other (texts, characters, Blanks, Repeated3), the room checked
  // once for all of them. The size checked is the sum of what each piece's own write
  // advances, so it cannot drift from the bytes written; what a piece writes past its end
  // for speed stays within kSlack of the last piece's end.
  template <typename... Pieces>
  void put(const Pieces&... pieces) {
    char* to = room((piece_size(pieces) + ...));
    ((to = put_piece(to, pieces)), ...);
    assert(to <= end_);
    at_ = to;
  }
  void blanks(std::size_t count) { put(Blanks{count}); }
  // Again the `size` bytes written from `offset` on (an offset, as the string may have been
  // grown since).
  void repeat(std::size_t offset, std::size_t size) {
    char* to = room(size);
    assert(offset + size <= this->offset());
    std::memcpy(to, out_.data() + offset, size);
    at_ += size;
  }

  // Where the next `bytes` bytes go, with kSlack more writable after them; the caller writes
  // there and then calls advance(bytes).
  char* room(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(end_ - at_)) [[unlikely]] {
      const Room grown = grow(out_, offset(), bytes);
      at_ = grown.at;
      end_ = grown.end;
    }
    assert(at_ + bytes + kSlack <= out_.data() + out_.size());
    return at_;
  }
  void advance(std::size_t bytes) {
    assert(bytes <= static_cast<std::size_t>(end_ - at_));
    at_ += bytes;
  }

  // Cell texts and names are mostly a few bytes: two overlapping fixed-size copies do them
  // without a call into the library. Exactly text.size() bytes are read and written.
  static void copy_text(char* to, std::string_view text) {
    const std::size_t size = text.size();
    const char* from = text.data();
    if (size >= 8 && size <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size < 4) {
      // One to three bytes as three single ones that may fall on the same byte.
      if (size != 0) {
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
      }
    } else {
      std::memcpy(to, from, size);
    }
  }

  // The offset in the string of the next byte written.
  std::size_t offset() const { return static_cast<std::size_t>(at_ - out_.data()); }

 private:
  // What each piece advances, and its write at `to`, which returns the end of the piece. An
  // array of characters is a literal, its last byte the zero that ends it; its size is known
  // to the compiler, so its copy is a fixed one.
  template <std::size_t N>
  static constexpr std::size_t piece_size(const char (&)[N]) {
    return N - 1;
  }
  static std::size_t piece_size(std::string_view text) { return text.size(); }
  static constexpr std::size_t piece_size(char) { return 1; }
  static std::size_t piece_size(Blanks blanks) { return blanks.count; }
  static std::size_t piece_size(Repeated3 run) { return 3 * run.count; }

  template <std::size_t N>
  static char* put_piece(char* to, const char (&text)[N]) {
    assert(text[N - 1] == '\0');
    std::memcpy(to, text, N - 1);
    return to + N - 1;
  }
  static char* put_piece(char* to, std::string_view text) {
    copy_text(to, text);
    return to + text.size();
  }
  static char* put_piece(char* to, char c) {
    *to = c;
    return to + 1;
  }
  static char* put_piece(char* to, Blanks blanks) {
    static constexpr char sixteen[kSlack + 1] = "                ";
    if (blanks.count <= kSlack) {
      std::memcpy(to, sixteen, kSlack);
    } else {
      std::memset(to, ' ', blanks.count);
    }
    return to + blanks.count;
  }
  // Fixed 16-byte copies that each step on by five characters keep the three-byte pattern in
  // phase, where a copy of the exact length would be a slow string move; the last copy ends
  // at most 13 bytes past the run.
  static char* put_piece(char* to, Repeated3 run) {
    constexpr std::size_t kStep = 15;
    static_assert(kSlack >= 16);
    const std::size_t bytes = 3 * run.count;
    for (std::size_t done = 0; done < bytes; done += kStep) std::memcpy(to + done, run.pattern, 16);
    return to + bytes;
  }

  struct Room {
    char* at;
    char* end;
  };
  // Makes room for at least `bytes` more bytes after `at` in `out`. A function of its own,
  // not a member: a writer whose address is never taken keeps its place and end in registers,
  // where each byte it stores would otherwise make the compiler read them again.
  static Room grow(std::string& out, std::size_t at, std::size_t bytes);

  std::string& out_;
  char* at_ = nullptr;   // the next byte written
  char* end_ = nullptr;  // the end of the room; kSlack more bytes of the string follow it
};

}  // namespace hexlore
