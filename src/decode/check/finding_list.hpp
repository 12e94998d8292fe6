// The findings of the checks of a description as they are made, each with the record it is
// about. Every family of checks walks the description in its own way (an overlap is found in
// address order); the list gives them back in the order of the description, record by record,
// and the findings of one record in the order they were made.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "decode/check/finding.hpp"
#include "description/hwio.hpp"

namespace hexlore {

// How many others one record is held against at most where any number of them may clash with
// it (fields on one bit, registers over one another): past that the description is broken
// there already, and saying each two of them would cost the square of their number, which a
// dimension of a few thousand makes out of one element.
inline constexpr std::size_t kMostClashesSaid = 8;

// A record of the description by its indices: a peripheral, one of its registers, one of
// that register's fields. `reg` and `field` count from 1; 0 is the record above itself.
struct Place {
  std::size_t peripheral = 0;
  std::size_t reg = 0;
  std::size_t field = 0;

  friend auto operator<=>(const Place&, const Place&) = default;
};

class FindingList {
 public:
  // Paths are names joined by dots; `prefix_of` gives the text before a peripheral's path
  // ("a.svd:"), for a description of several files.
  explicit FindingList(const silkmap::parsers::Hwio& description,
                       std::vector<std::string> prefix_of = {});

  void add(Place place, Severity severity, std::string_view code, std::string message);

  // "UART0.CTRL.MODE" of `place`, after its file's name when there are several.
  std::string path_of(Place place) const;

  // The findings in the order of the description.
  std::vector<Finding> in_description_order() &&;

 private:
  struct Placed {
    Place place;
    Finding finding;
  };

  const silkmap::parsers::Hwio& description_;
  std::vector<std::string> prefix_of_;  // by peripheral; empty: no prefixes
  std::vector<Placed> placed_;
};

}  // namespace hexlore
