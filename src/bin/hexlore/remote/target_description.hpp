// The registers a debug server's target description names (the XML files it gives with
// qXfer:features:read), each with the number the `p` packet reads it by and where it lies in
// the reply to `g`. The files are read by the client; this only reads their text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hexlore::remote {

// A `<reg>` of a file, or an `<xi:include>` of another, in the order of the file.
struct TargetPiece {
  std::string include;             // the file included; empty for a register
  std::string name;                // the register's
  std::optional<unsigned> number;  // its regnum, when the file gives one
  unsigned bits = 0;
};

// The registers and inclusions of one file; what is not one of them (features, types,
// comments) is passed over.
std::vector<TargetPiece> target_pieces(std::string_view xml);

struct DescribedRegister {
  std::string name;  // lower case
  unsigned number = 0;
  unsigned bits = 0;
};

class TargetRegisters {
 public:
  // What a debugger takes of an Arm server without a target description: r0-r12, sp, lr and
  // pc, the eight registers of the old floating-point unit, its status, and cpsr, numbered
  // 0 to 25 in that order.
  static TargetRegisters without_description();

  // The register after the last one added: numbered by its regnum, else one past the last.
  void add(std::string_view name, std::optional<unsigned> number, unsigned bits);

  // The register of `name` or of one of its other names (sp is r13, xpsr is cpsr), in any
  // case; nullptr when the description has none.
  const DescribedRegister* find(std::string_view name) const;

  // Where the register lies in the reply to `g`: the registers of lower numbers come first,
  // each as long as its size. Nothing when it lies past `reply_bytes`.
  std::optional<std::size_t> offset_in_all(const DescribedRegister& reg,
                                           std::size_t reply_bytes) const;

  bool empty() const { return registers_.empty(); }

 private:
  std::vector<DescribedRegister> registers_;
  unsigned next_ = 0;
};

}  // namespace hexlore::remote
