// The descriptions of a chip's records (peripherals, registers, fields, named values), the
// prose a vendor's SVD file carries beside each. They are read only when asked for, so every
// load that does not show them stays as fast and as small as without them, and are kept
// apart from the records, which stay the same size either way.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace silkmap::parsers {

// What a reader is asked to keep besides the records.
struct ReadOptions {
  bool descriptions = false;
  bool facts = false;  // the RecordFacts of a check (record_facts.hpp)
};

class Descriptions {
 public:
  // The description of a record of the Hwio that holds this, empty when it has none.
  std::string_view of(const void* record) const {
    const auto found = texts_.find(record);
    return found == texts_.end() ? std::string_view() : std::string_view(found->second);
  }

  // Keeps `text` with its white space, line breaks and indentation of the file included, as
  // single blanks; nothing when that leaves it empty.
  void add(const void* record, std::string_view text);

  bool empty() const { return texts_.empty(); }

  // Takes the texts of `other`, which is left with none. Their records stay where they are,
  // so the texts move without a copy.
  void take_over(Descriptions& other) { texts_.merge(other.texts_); }

  // Gives the text of `from`, if it has one, to `to`: a record copied to another place.
  void move_text(const void* from, const void* to);

 private:
  std::unordered_map<const void*, std::string> texts_;
};

}  // namespace silkmap::parsers
