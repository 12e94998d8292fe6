#include "description/merge.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "description/diagnostics/log.hpp"
#include "description/diagnostics/os_error.hpp"

namespace silkmap::parsers {

namespace {

bool same_value(const FieldValue& a, const FieldValue& b) {
  return a.name == b.name && a.value == b.value && a.applied == b.applied;
}

bool same_field(const Field& a, const Field& b) {
  return a.name == b.name && a.mask == b.mask &&
         std::equal(a.values.begin(), a.values.end(), b.values.begin(), b.values.end(), same_value);
}

// Access and write constraints are told apart only where both registers state an access: a
// JSON description says nothing of them, and its twin of an SVD register is the same one.
bool same_access(const Register& a, const Register& b) {
  if (a.access == Access::Unstated || b.access == Access::Unstated) return true;
  if (a.access != b.access) return false;
  for (std::size_t i = 0; i < a.fields.size(); ++i) {
    const Field& fa = a.fields[i];
    const Field& fb = b.fields[i];
    if (access_of(a, fa) != access_of(b, fb) || fa.write_constraint != fb.write_constraint) {
      return false;
    }
  }
  return true;
}

bool same_register(const Register& a, const Register& b) {
  return a.name == b.name && a.addr == b.addr && a.offset == b.offset && a.width == b.width &&
         a.reset_value == b.reset_value && a.reset_mask == b.reset_mask && a.perm == b.perm &&
         a.read_action == b.read_action && a.write_one_acts == b.write_one_acts &&
         std::equal(a.fields.begin(), a.fields.end(), b.fields.begin(), b.fields.end(),
                    same_field) &&
         same_access(a, b);
}

// The first peripheral of a name, and the part it is of.
struct FirstOfName {
  std::size_t part;
  const Peripheral* peripheral;
};

}  // namespace

bool same_records(const Peripheral& a, const Peripheral& b) {
  return a.name == b.name && a.addr == b.addr &&
         std::equal(a.registers.begin(), a.registers.end(), b.registers.begin(), b.registers.end(),
                    same_register);
}

// Builds the merged Hwio, which only a friend of Hwio can fill.
class HwioMerger {
 public:
  explicit HwioMerger(std::vector<DescriptionPart>& parts) : parts_(parts) {}

  Result<Hwio> merge() && {
    std::size_t peripherals = 0;
    for (const DescriptionPart& part : parts_) peripherals += part.description.peripherals.size();
    if (!kept_.reserve(peripherals)) return fail(os_error_text(ENOMEM));
    first_of_name_.reserve(peripherals);
    for (std::size_t part = 0; part < parts_.size(); ++part) {
      for (const Peripheral& peripheral : parts_[part].description.peripherals) {
        Result<bool> keep = keeps(part, peripheral);
        if (!keep) return pass_on(std::move(keep));
        if (!*keep) continue;
        kept_from_.push_back(&peripheral);
        kept_part_.push_back(part);
        if (!kept_.push_back(peripheral)) return fail(os_error_text(ENOMEM));
      }
    }
    return finish();
  }

 private:
  // Whether `peripheral` of the part `part` goes into the merged description; an error when
  // its name clashes with a peripheral of an earlier part that it may not stand beside.
  Result<bool> keeps(std::size_t part, const Peripheral& peripheral) {
    const auto [first, new_name] =
        first_of_name_.try_emplace(peripheral.name, FirstOfName{part, &peripheral});
    // A file that names two peripherals alike is read as it always was.
    if (new_name || first->second.part == part) return true;
    const std::string& earlier = parts_[first->second.part].origin;
    const DescriptionPart& later = parts_[part];
    if (later.on_clash == NameClash::GivesWay) {
      hexlore::log::debug("Peripheral {} of {} left out: {} describes its own", peripheral.name,
                          later.origin, earlier);
      return false;
    }
    if (!same_records(*first->second.peripheral, peripheral)) {
      return fail(earlier + " and " + later.origin + " both describe a peripheral named " +
                  std::string(peripheral.name) + ", differently");
    }
    hexlore::log::debug("Peripheral {} of {} is the one of {} again: kept once", peripheral.name,
                        later.origin, earlier);
    return false;
  }

  Hwio finish() {
    Hwio merged;
    merged.name = parts_.front().description.name;
    merged.peripheral_storage_ = std::move(kept_);
    merged.peripherals = merged.peripheral_storage_.view();
    merged.descriptions_ = merged_descriptions(merged);
    merged.facts_ = merged_facts(merged);
    // The parts' storage stays where it is when they move: every view into it holds.
    merged.parts_.reserve(parts_.size());
    for (DescriptionPart& part : parts_) merged.parts_.push_back(std::move(part.description));
    return merged;
  }

  // The texts of every part, those of the peripherals given to the merged description's
  // copies; nullptr when no part has any.
  std::unique_ptr<Descriptions> merged_descriptions(const Hwio& merged) {
    std::unique_ptr<Descriptions> descriptions;
    for (DescriptionPart& part : parts_) {
      if (part.description.descriptions_ == nullptr) continue;
      if (descriptions == nullptr) descriptions = std::make_unique<Descriptions>();
      descriptions->take_over(*part.description.descriptions_);
    }
    if (descriptions == nullptr) return nullptr;
    for (std::size_t i = 0; i < kept_from_.size(); ++i) {
      descriptions->move_text(kept_from_[i], &merged.peripherals[i]);
    }
    return descriptions;
  }

  // The facts of every part, those of the peripherals given to the merged description's
  // copies, with the file of each; nullptr when no part was read with them.
  std::unique_ptr<RecordFacts> merged_facts(const Hwio& merged) {
    std::unique_ptr<RecordFacts> facts;
    for (DescriptionPart& part : parts_) {
      if (part.description.facts_ == nullptr) continue;
      if (facts == nullptr) facts = std::make_unique<RecordFacts>();
      facts->take_over(*part.description.facts_);
    }
    if (facts == nullptr) return nullptr;
    std::vector<std::string> origins;
    origins.reserve(kept_from_.size());
    for (std::size_t i = 0; i < kept_from_.size(); ++i) {
      facts->move_peripheral(kept_from_[i], &merged.peripherals[i]);
      origins.push_back(parts_[kept_part_[i]].origin);
    }
    facts->set_origins(std::move(origins));
    return facts;
  }

  std::vector<DescriptionPart>& parts_;
  FlatArray<Peripheral> kept_;
  std::vector<const Peripheral*> kept_from_;  // where each of kept_ was copied from
  std::vector<std::size_t> kept_part_;        // the part each of kept_ is of
  std::unordered_map<std::string_view, FirstOfName> first_of_name_;
};

Result<Hwio> merge_descriptions(std::vector<DescriptionPart> parts) {
  if (parts.empty()) return Hwio();
  if (parts.size() == 1) return std::move(parts.front().description);
  return HwioMerger(parts).merge();
}

}  // namespace silkmap::parsers
