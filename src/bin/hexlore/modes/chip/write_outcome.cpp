#include "modes/chip/write_outcome.hpp"

#include "decode/text/number_text.hpp"

namespace hexlore {

namespace {

// The keys, each with a comma before it, that go after the last key of the json object.
std::string outcome_keys(const WriteOutcome& outcome) {
  const NumberText written = NumberText::padded_hex(outcome.written);
  if (outcome.dry_run) return ",\"would_write\":\"" + std::string(written.view()) + "\"";
  std::string keys = ",\"written\":\"" + std::string(written.view()) + "\",\"reads_back\":";
  if (outcome.read_back) {
    keys += '"';
    keys += NumberText::padded_hex(*outcome.read_back).view();
    keys += '"';
  } else {
    keys += "null";
  }
  return keys;
}

}  // namespace

std::string outcome_line(const WriteOutcome& outcome) {
  const NumberText written = NumberText::padded_hex(outcome.written);
  if (outcome.dry_run) return "would write " + std::string(written.view());
  std::string line = "written " + std::string(written.view());
  if (outcome.read_back) {
    line += ", reads back ";
    line += NumberText::padded_hex(*outcome.read_back).view();
  } else {
    line += ", not read back";
  }
  return line;
}

void add_outcome(std::string& record, Format format, const WriteOutcome& outcome) {
  if (format == Format::Json) {
    // Inside the object: before the brace that closes it and the line end.
    const std::size_t at = record.ends_with("}\n") ? record.size() - 2 : record.size();
    record.insert(at, outcome_keys(outcome));
    return;
  }
  // The blank line stays the record's last, as it separates one record from the next.
  const std::size_t at = record.ends_with("\n\n") ? record.size() - 1 : record.size();
  record.insert(at, outcome_line(outcome) + "\n");
}

}  // namespace hexlore
