// What an SVD device expands to once every array, list and derived copy is made, counted
// from the document before any record is made: a file of a few hundred bytes can ask for
// more registers than any machine holds, and is refused in the time its own size costs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "description/svd/node_map.hpp"
#include "description/svd/tree.hpp"

namespace silkmap::parsers::svd {

// The most a description may expand to: ten times the largest real description.
inline constexpr std::uint64_t kMaxRegisters = std::uint64_t{1} << 22;
inline constexpr std::uint64_t kMaxPeripherals = kMaxRegisters;
inline constexpr std::uint64_t kMaxFields = std::uint64_t{1} << 24;
inline constexpr std::uint64_t kMaxValues = std::uint64_t{1} << 24;
// The names of the records: 64 bytes for each of the most registers.
inline constexpr std::uint64_t kMaxNameBytes = std::uint64_t{1} << 28;

// Clusters nest no deeper than this: each level is a call of the walks.
inline constexpr std::size_t kMaxClusterDepth = 256;

// Saturating: a count that passes 2^64 stays at the largest value.
struct Expanded {
  std::uint64_t registers = 0;
  std::uint64_t fields = 0;
  std::uint64_t values = 0;
  // Of the names that repeat with their element: registers' (behind their clusters') and
  // peripherals'. Fields and values are named once wherever their register repeats.
  std::uint64_t name_bytes = 0;
};

// An element is counted where the walk meets it. Only derivedFrom leads the walk to an
// element again (a derived element's inherited children are its base's), so what it counts
// is kept for the clusters, which the conversion asks about, and for the elements met a
// second time; the rest are met once and cost no memory.
class Expansion {
 public:
  explicit Expansion(Tree& tree);
  Expansion(const Expansion&) = delete;
  Expansion& operator=(const Expansion&) = delete;

  // False with the tree's error set when the device expands past a bound, naming the
  // largest element that does so by itself.
  bool check();

  // True when the members of the cluster `node` hold no register: its array elements
  // beyond the first make no record. Known once check has passed.
  bool holds_no_register(Node node) const;

  // Whether the register or fields element `node` was counted a second time, where a derived
  // element inherits it: the conversion meets it again too. Known once check has passed.
  bool counted_again(Node node) const { return known_.find(node) != nullptr; }

  // The records of the device, once check has passed.
  std::uint64_t peripherals() const { return peripherals_; }
  const Expanded& expanded() const { return total_; }

 private:
  struct Entry {
    Expanded each;               // of one element of the array
    std::uint64_t elements = 1;  // of the array
  };
  struct Values {
    std::uint64_t count = 0;
    std::uint64_t name_bytes = 0;
  };

  bool peripheral(Node node);
  bool member(Node node, std::size_t depth, Expanded& out);
  bool members(Node first, std::size_t depth, Expanded& out);
  bool fields(Node fields, Expanded& out);
  bool values(Node block, bool reached_again, std::uint64_t& count, std::uint64_t& name_bytes);
  bool within_bounds(Node node, const Expanded& expanded);
  // Whether `node` was met before; it counts as met from now on.
  bool met_again(Node node);
  bool keep(Node node, const Entry& entry);

  Tree& tree_;
  const Outline& outline_;
  NodeMap<Entry> known_;
  NodeMap<Values> blocks_;
  // By element number: met once, and on the way down (met again there, the element contains
  // itself).
  std::vector<bool> met_;
  std::vector<bool> counting_;
  std::uint64_t named_once_ = 0;  // the bytes of the names of fields and values
  std::uint64_t peripherals_ = 0;
  Expanded total_;
};

}  // namespace silkmap::parsers::svd
