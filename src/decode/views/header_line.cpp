/*
 * Builds the header line in layers, each appending to the caller's string. append_header writes
 * the plain line; append_change_header takes back its line feed to add a note on the other value;
 * the value and event forms put the tally or the access words in front. Removing the last
 * character relies on append_header ending in a line feed.
 */
#include "decode/views/header_line.hpp"

#include "decode/colour/colour.hpp"
#include "decode/text/number_text.hpp"

namespace hexlore {

void append_header(std::string& out, std::string_view name, Word address, Word value,
                   bool colouring) {
  // The name is written as given, so escaping control characters is up to the caller, as
  // FieldsView does.
  render(out, bold(colour(name, Colour::Blue)), colouring);
  out += " // ";
  render(out, bold(colour(NumberText::padded_hex(address), Colour::BrightBlue)), colouring);
  out += ": ";
  render(out, colour(NumberText::padded_hex(value), Colour::BrightBlue), colouring);
  out += '\n';
}

void append_change_header(std::string& out, std::string_view name, Word address,
                          const Change& change, bool colouring) {
  append_header(out, name, address, change.shown(), colouring);
  out.pop_back();  // the line feed, to say where the value came from before it
  if (change.both()) {
    out += " (before: ";
    out += NumberText::padded_hex(*change.before).view();
    out += ")\n";
  } else {
    out += missing_side_note(change);
    out += '\n';
  }
}

namespace {

// "1 byte", "4 bytes".
void append_count(std::string& out, std::uint64_t count, std::string_view one,
                  std::string_view many) {
  out += NumberText::decimal(count).view();
  out += ' ';
  // Zero takes the plural: "0 reads, 1 write".
  out += count == 1 ? one : many;
}

}  // namespace

void append_access_words(std::string& out, const AccessNote& access) {
  if (!access.time.empty()) {
    out += access.time;
    out += ' ';
  }
  out += access.write ? "write, " : "read, ";
  append_count(out, access.size, "byte", "bytes");
  out += ": ";
}

void append_tally_words(std::string& out, const AccessTally& tally) {
  append_count(out, tally.reads, "read", "reads");
  out += ", ";
  append_count(out, tally.writes, "write", "writes");
  out += ": ";
}

void append_event_header(std::string& out, const AccessNote* access, std::string_view name,
                         Word address, const Change& change, bool colouring) {
  if (access != nullptr) append_access_words(out, *access);
  // Only an access with no before value goes past this test: the register had a value then that is
  // merely not known, so the note says "unknown" where append_change_header would say "none".
  if (access == nullptr || change.before) {
    append_change_header(out, name, address, change, colouring);
    return;
  }
  append_header(out, name, address, change.shown(), colouring);
  out.pop_back();
  out += " (before: unknown)\n";
}

void append_value_header(std::string& out, const AccessTally* tally, std::string_view name,
                         Word address, Word value, bool colouring) {
  if (tally != nullptr) append_tally_words(out, *tally);
  append_header(out, name, address, value, colouring);
}

std::string_view missing_side_note(const Change& change) {
  if (change.both()) return {};
  // With one side present, a missing after means that the value shown is the before one.
  return change.after ? " (before: none)" : " (after: none)";
}

}  // namespace hexlore
