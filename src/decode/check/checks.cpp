/*
 * Runs the families of checks one after another into a single FindingList and takes the findings
 * out of it at the end. The list gets its file prefixes up front, made from the same origins that
 * file_prefix reads for one peripheral on request.
 */
#include "decode/check/checks.hpp"

#include <string>
#include <utility>

#include "decode/check/access_checks.hpp"
#include "decode/check/field_checks.hpp"
#include "decode/check/finding_list.hpp"
#include "decode/check/layout_checks.hpp"
#include "decode/check/name_checks.hpp"
#include "decode/check/reset_checks.hpp"
#include "decode/check/value_checks.hpp"

namespace hexlore {

namespace {

// "a.svd:" before each peripheral's path, when the description is of several files.
std::vector<std::string> file_prefixes(const silkmap::parsers::Hwio& description) {
  std::vector<std::string> prefixes;
  const silkmap::parsers::RecordFacts* facts = description.facts();
  if (facts == nullptr) return prefixes;
  for (const std::string& origin : facts->origins()) prefixes.push_back(origin + ":");
  return prefixes;
}

}  // namespace

std::string file_prefix(const silkmap::parsers::Hwio& description,
                        const silkmap::parsers::Peripheral& peripheral) {
  const silkmap::parsers::RecordFacts* facts = description.facts();
  if (facts == nullptr) return std::string();
  // The index comes from pointer subtraction, so `peripheral` must be an element of
  // description.peripherals itself; with a copy the subtraction would be undefined.
  const std::size_t index = static_cast<std::size_t>(&peripheral - description.peripherals.data());
  const auto origins = facts->origins();
  // Origins are matched to peripherals by index; a peripheral beyond the last origin gets an empty
  // prefix.
  return index < origins.size() ? origins[index] + ":" : std::string();
}

std::vector<Finding> check_description(const silkmap::parsers::Hwio& description) {
  FindingList findings(description, file_prefixes(description));
  check_fields(description, findings);
  check_values(description, findings);
  check_layout(description, findings);
  check_resets(description, findings);
  check_access(description, findings);
  check_names(description, findings);
  // The findings were added family by family, so their final order is made only here. The list is
  // given up by the move and must not be used afterwards.
  return std::move(findings).in_description_order();
}

}  // namespace hexlore
