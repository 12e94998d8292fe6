/*
 * Collects findings in whatever order the checks make them and hands them back sorted by the
 * record they concern. The path is spelled out when a finding is added, from the description held
 * by reference, which must therefore outlive the list.
 */
#include "decode/check/finding_list.hpp"

#include <algorithm>
#include <utility>

#include "decode/check/check_text.hpp"

namespace hexlore {

FindingList::FindingList(const silkmap::parsers::Hwio& description,
                         std::vector<std::string> prefix_of)
    : description_(description), prefix_of_(std::move(prefix_of)) {}

void FindingList::add(Place place, Severity severity, std::string_view code, std::string message) {
  Finding finding;
  finding.severity = severity;
  finding.code = code;
  finding.path = path_of(place);
  finding.message = std::move(message);
  placed_.push_back({place, std::move(finding)});
}

std::string FindingList::path_of(Place place) const {
  const silkmap::parsers::Peripheral& peripheral = description_.peripherals[place.peripheral];
  std::string path = place.peripheral < prefix_of_.size() ? prefix_of_[place.peripheral] : "";
  path += name_text(peripheral.name);
  if (place.reg == 0) return path;
  // Registers and fields count from 1 in a Place, so the 0 that means "none" has to be ruled out
  // before the subtraction.
  const silkmap::parsers::Register& reg = peripheral.registers[place.reg - 1];
  path += '.';
  path += name_text(reg.name);
  if (place.field == 0) return path;
  path += '.';
  path += name_text(reg.fields[place.field - 1].name);
  return path;
}

std::vector<Finding> FindingList::in_description_order() && {
  // Stable, because findings of one record compare equal and must keep the order they were added
  // in.
  std::stable_sort(placed_.begin(), placed_.end(),
                   [](const Placed& a, const Placed& b) { return a.place < b.place; });
  std::vector<Finding> findings;
  findings.reserve(placed_.size());
  // The texts are moved out, which is why the method can be called only on an rvalue list.
  for (Placed& placed : placed_) findings.push_back(std::move(placed.finding));
  return findings;
}

}  // namespace hexlore
