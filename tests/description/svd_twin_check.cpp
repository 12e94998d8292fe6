// Compares two descriptions record by record, every field of every record, and names the
// first difference: `svd_twin_check chip.svd chip.json`. Not a test of its own: the SVD
// files it is meant for are too large for the repository; scripts/check-svd-twins runs it.
// A register's and a field's access and a field's write constraint are left out: a JSON
// description has no such keys, so its twin would differ in every field.
#include <cstdint>
#include <cstdio>
#include <string>

#include "description/load.hpp"

namespace {

using namespace silkmap::parsers;  // NOLINT(google-build-using-namespace)

// The cast matches %llx on platforms where uint64_t is another type. At most 0x, 16 digits and the
// terminating null are written, 19 bytes of the 32.
std::string hex(std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Walks both descriptions in step and keeps the first difference found. Records are paired by
// position, so the same records in another order count as different. ok_ goes from true to false
// once and is not reset, so one object serves one comparison.
class Comparison {
 public:
  bool same(const Hwio& a, const Hwio& b) {
    check("name", a.name, b.name);
    check("peripheral count", a.peripherals.size(), b.peripherals.size());
    // The count check has to come before the loop: with 3 peripherals against 2 it clears ok_, the
    // loop does not start, and b.peripherals[2] is not read. The loops over registers, fields and
    // values rely on the same order.
    for (std::size_t p = 0; ok_ && p < a.peripherals.size(); ++p) {
      same(a.peripherals[p], b.peripherals[p], "peripheral #" + std::to_string(p));
    }
    return ok_;
  }

  const std::string& difference() const { return difference_; }

 private:
  void same(const Peripheral& a, const Peripheral& b, const std::string& where) {
    const std::string at = where + " " + std::string(a.name);
    check(at + " name", a.name, b.name);
    check(at + " addr", a.addr, b.addr);
    check(at + " register count", a.registers.size(), b.registers.size());
    for (std::size_t r = 0; ok_ && r < a.registers.size(); ++r) {
      same(a.registers[r], b.registers[r], at + "." + std::string(a.registers[r].name));
    }
  }

  void same(const Register& a, const Register& b, const std::string& at) {
    check(at + " name", a.name, b.name);
    check(at + " addr", a.addr, b.addr);
    check(at + " offset", a.offset, b.offset);
    check(at + " width", a.width, b.width);
    check(at + " reset_value", a.reset_value, b.reset_value);
    // Cast to a number to reach the integer overload of check; a difference then prints as two hex
    // values.
    check(at + " perm", static_cast<int>(a.perm), static_cast<int>(b.perm));
    check(at + " field count", a.fields.size(), b.fields.size());
    for (std::size_t f = 0; ok_ && f < a.fields.size(); ++f) {
      const Field& x = a.fields[f];
      const Field& y = b.fields[f];
      const std::string field = at + "." + std::string(x.name);
      check(field + " name", x.name, y.name);
      check(field + " mask", x.mask, y.mask);
      check(field + " value count", x.values.size(), y.values.size());
      for (std::size_t v = 0; ok_ && v < x.values.size(); ++v) {
        const std::string value = field + " value #" + std::to_string(v);
        check(value + " name", x.values[v].name, y.values[v].name);
        check(value + " value", x.values[v].value, y.values[v].value);
        check(value + " applied", x.values[v].applied, y.values[v].applied);
      }
    }
  }

  void check(const std::string& what, std::string_view a, std::string_view b) {
    // The ok_ test keeps a later mismatch from replacing the first, since the checks that follow a
    // failure in the same record still run.
    if (ok_ && a != b) fail(what + ": `" + std::string(a) + "` against `" + std::string(b) + "`");
  }
  void check(const std::string& what, std::uint64_t a, std::uint64_t b) {
    if (ok_ && a != b) fail(what + ": " + hex(a) + " against " + hex(b));
  }
  void fail(std::string difference) {
    ok_ = false;
    difference_ = std::move(difference);
  }

  bool ok_ = true;
  std::string difference_;
};

}  // namespace

// Exits with 0 for the same records, 1 for a difference or a description that does not load, and 2
// for a wrong number of arguments.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FIRST SECOND\n", argv[0]);
    return 2;
  }
  const Result<Hwio> first = load_description(argv[1]);
  const Result<Hwio> second = load_description(argv[2]);
  // Both are loaded before either is tested, and the first failure is reported with its own path,
  // found by comparing pointers.
  for (const auto* loaded : {&first, &second}) {
    if (!*loaded) {
      std::fprintf(stderr, "%s: %s\n", argv[loaded == &first ? 1 : 2],
                   loaded->error().message().c_str());
      return 1;
    }
  }
  Comparison comparison;
  if (!comparison.same(*first, *second)) {
    std::printf("different: %s\n", comparison.difference().c_str());
    return 1;
  }
  // Counting the first description is enough, as same() has just found equal counts at each level.
  std::size_t registers = 0;
  std::size_t fields = 0;
  std::size_t values = 0;
  for (const Peripheral& p : first->peripherals) {
    registers += p.registers.size();
    for (const Register& r : p.registers) {
      fields += r.fields.size();
      for (const Field& f : r.fields) values += f.values.size();
    }
  }
  std::printf("same records: %zu peripherals, %zu registers, %zu fields, %zu values\n",
              first->peripherals.size(), registers, fields, values);
  return 0;
}
