#include "decode/check/checks.hpp"

#include <utility>

#include "decode/check/finding_list.hpp"
#include "decode/check/value_checks.hpp"

namespace hexlore {

std::vector<Finding> check_description(const silkmap::parsers::Hwio& description) {
  FindingList findings(description);
  check_values(description, findings);
  return std::move(findings).in_description_order();
}

}  // namespace hexlore
