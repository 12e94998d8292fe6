/*
 * Keeps one entry per register, keyed by the pointer to its description, and merges each access
 * into the entry's value and known bits.
 */
#include "decode/trace/register_states.hpp"

#include <algorithm>

#include "decode/word/register_word.hpp"

namespace hexlore {

namespace {

bool all_known(const RegisterState& state) {
  const Word bits = width_mask(state.found.reg->width);
  return (state.known & bits) == bits;
}

}  // namespace

RegisterState& RegisterStates::state_of(const Located& found) {
  const auto [at, added] = states_.try_emplace(found.reg, RegisterState{.found = found});
  if (added && from_reset_) {
    at->second.value = found.reg->reset_value;
    // Sets bits beyond the register's width too; all_known looks only at those within it.
    at->second.known = ~Word{0};
  }
  return at->second;
}

Change RegisterStates::apply(const Located& found, std::uint32_t offset, std::uint32_t size,
                             Word value, bool write) {
  RegisterState& state = state_of(found);
  Change change;
  // Must come before the merge below, which overwrites the old value.
  if (all_known(state)) change.before = state.value;
  const std::uint32_t shift = 8 * offset;
  // With offset 1 and size 2 the shift is 8 and the mask 0xffff00, so 0xabcd lands as 0xabcd00 and
  // the other bits stay.
  const Word bytes = width_mask(8 * size) << shift;
  state.value = (state.value & ~bytes) | ((value << shift) & bytes);
  state.known |= bytes;
  ++(write ? state.writes : state.reads);
  change.after = state.value;
  return change;
}

std::vector<const RegisterState*> RegisterStates::touched() const {
  std::vector<const RegisterState*> states;
  states.reserve(states_.size());
  for (const auto& [reg, state] : states_) states.push_back(&state);
  // The map's own order is unspecified, so the sort makes the result repeatable.
  std::sort(states.begin(), states.end(), [](const RegisterState* a, const RegisterState* b) {
    if (a->found.reg->addr != b->found.reg->addr) return a->found.reg->addr < b->found.reg->addr;
    return a->found.peripheral < b->found.peripheral;
  });
  return states;
}

}  // namespace hexlore
