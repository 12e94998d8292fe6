// The system register files of cores/: each loads through the reader every description goes
// through, holds its registers and bits where the architecture puts them, and is laid out so
// that the lookup by address finds every register.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "description/diagnostics/log.hpp"
#include "description/hwio.hpp"
#include "description/load.hpp"
#include "description/width_mask.hpp"

namespace silkmap::parsers {
namespace {

// HEXLORE_CORES has to expand to something a path can be built from. The loaders below append a
// core's name and ".svd" to it, so "armv6m" is read from armv6m.svd in this directory.
const std::filesystem::path kCoresDir = HEXLORE_CORES;

// The architectures, as flags so that a case can name the files it holds in.
enum Arch : unsigned { V6M = 1, V7M = 2, V7EM = 4, V8MBASE = 8, V8MMAIN = 16 };
// The groups below are unions of the flags. A row of a table applies to a core when the row's mask
// and the core's own flag share a bit.
constexpr unsigned kAll = V6M | V7M | V7EM | V8MBASE | V8MMAIN;
constexpr unsigned kV7 = V7M | V7EM;
constexpr unsigned kV8 = V8MBASE | V8MMAIN;
// 2 | 4 | 16 = 22, which leaves out V6M and V8MBASE. Rows that hold for every core but armv6m are
// therefore written kMain | V8MBASE.
constexpr unsigned kMain = kV7 | V8MMAIN;  // with configurable faults, the ITM and STIR
constexpr unsigned kFp = V7EM | V8MMAIN;

// `arch` holds exactly one flag, since the tests AND it with the masks of the tables. `name`
// serves as the stem of the file, as the name the description must give itself, and as the key of
// the expected blocks.
struct Core {
  Arch arch;
  std::string_view name;
};
// Every test here walks this table. A core added to it also needs an entry in the map of expected
// blocks, and the tables' masks decide which rows it must satisfy or, for registers, must lack.
constexpr Core kCores[] = {
    {V6M, "armv6m"},          {V7M, "armv7m"},          {V7EM, "armv7em"},
    {V8MBASE, "armv8m.base"}, {V8MMAIN, "armv8m.main"},
};

// The debug records of one load: the reader's warnings are said there.
std::vector<std::string> records;

// Loads one core while collecting what is logged into `records`, which then holds the messages of
// this load alone. The Result is handed on unchecked, so the caller has to test it before using
// the value.
Result<Hwio> load_listening(std::string_view name) {
  records.clear();
  // The copy is taken before the listener goes in and put back after the load, so that the
  // listener does not stay in place for later loads.
  const hexlore::log::State saved = hexlore::log::state;
  // The callback captures nothing and reaches `records` through namespace scope. Its level
  // parameter is unnamed: whatever reaches it is recorded, with no distinction between a warning
  // and a lesser message.
  hexlore::log::install(hexlore::log::Level::Trace, [](hexlore::log::Level, std::string_view text) {
    // Copies the text into a string of its own, so that a record does not depend on how long the
    // viewed characters last.
    records.emplace_back(text);
  });
  Result<Hwio> hwio = load_description(kCoresDir / (std::string(name) + ".svd"));
  hexlore::log::state = saved;
  return hwio;
}

// Loads a core for the tests that look only at its contents. The function returns a value, which
// rules out the ASSERT macros, so a failed load is marked with ADD_FAILURE and a
// default-constructed Hwio is returned. The test has failed by then, even if its loops find
// nothing to check.
Hwio load_core(std::string_view name) {
  Result<Hwio> hwio = load_description(kCoresDir / (std::string(name) + ".svd"));
  if (!hwio) {
    ADD_FAILURE() << name << ": " << hwio.error().message();
    return Hwio();
  }
  return std::move(*hwio);
}

// Returns the first match, as a pointer into `hwio`. It is valid only while that object lives
// unchanged, which is why callers must keep the loaded description in a variable rather than pass
// a temporary.
const Peripheral* peripheral_named(const Hwio& hwio, std::string_view name) {
  for (const Peripheral& p : hwio.peripherals) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// "SCB.CFSR": the register of that name in the peripheral of that name, or nullptr.
const Register* register_at_path(const Hwio& hwio, std::string_view path) {
  // For "SCB.CFSR" the dot is at 3, giving "SCB" and "CFSR". Without a dot, find gives npos and
  // npos + 1 wraps to 0, so the whole path would serve as both names; every path in the tables has
  // a dot.
  const std::size_t dot = path.find('.');
  const Peripheral* p = peripheral_named(hwio, path.substr(0, dot));
  if (p == nullptr) return nullptr;
  for (const Register& r : p->registers) {
    if (r.name == path.substr(dot + 1)) return &r;
  }
  return nullptr;
}

// The pointer leads into `reg` and so into the description that owns it; nullptr means that no
// field has this name.
const Field* field_named(const Register& reg, std::string_view name) {
  for (const Field& f : reg.fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// Turns a value into lower-case hex without leading zeros, so 0xE000ED00 becomes "0xe000ed00" and
// 0 becomes "0x0". Comparing these strings instead of the numbers makes a failed expectation print
// addresses and masks in hex. The longest result is "0x", 16 digits and the terminator, 19 bytes,
// which fits the buffer.
std::string hex(Word value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

TEST(Cores, EachLoadsWithoutAWarningAndHoldsItsBlocksAtTheirAddresses) {
  // The blocks are compared as one string, so their order in the description counts as well as
  // their names and addresses, and a missing or an extra block fails too.
  const std::map<std::string_view, std::string> expected = {
      {"armv6m",
       "DWT@0xe0001000 SysTick@0xe000e010 NVIC@0xe000e100 SCB@0xe000ed00 MPU@0xe000ed90 "
       "CoreDebug@0xe000edf0"},
      {"armv7m",
       "ITM@0xe0000000 DWT@0xe0001000 SysTick@0xe000e010 NVIC@0xe000e100 SCB@0xe000ed00 "
       "MPU@0xe000ed90 CoreDebug@0xe000edf0"},
      {"armv7em",
       "ITM@0xe0000000 DWT@0xe0001000 SysTick@0xe000e010 NVIC@0xe000e100 SCB@0xe000ed00 "
       "MPU@0xe000ed90 CoreDebug@0xe000edf0 FPU@0xe000ef30"},
      {"armv8m.base",
       "DWT@0xe0001000 SysTick@0xe000e010 NVIC@0xe000e100 SCB@0xe000ed00 MPU@0xe000ed90 "
       "SAU@0xe000edd0 CoreDebug@0xe000edf0"},
      {"armv8m.main",
       "ITM@0xe0000000 DWT@0xe0001000 SysTick@0xe000e010 NVIC@0xe000e100 SCB@0xe000ed00 "
       "MPU@0xe000ed90 SAU@0xe000edd0 CoreDebug@0xe000edf0 FPU@0xe000ef30"},
  };
  for (const Core& core : kCores) {
    SCOPED_TRACE(core.name);
    const Result<Hwio> hwio = load_listening(core.name);
    // The error is asked for only when the assertion fails, since the streamed message is not
    // evaluated otherwise. The ASSERT form is needed because the lines below dereference the
    // result.
    ASSERT_TRUE(hwio) << hwio.error().message();
    // Any record fails the test, not just a warning. The call to front() runs only on failure,
    // when there is at least one record to show.
    EXPECT_TRUE(records.empty()) << records.front();
    EXPECT_EQ(hwio->name, core.name);
    std::string blocks;
    for (const Peripheral& p : hwio->peripherals) {
      // The separator goes before each block but the first: "DWT@0xe0001000", then "
      // SysTick@0xe000e010".
      blocks += (blocks.empty() ? "" : " ") + std::string(p.name) + "@" + hex(p.addr);
    }
    // at() throws for a core that has no entry, so a core added to kCores without its blocks fails
    // here instead of being compared with an empty string.
    EXPECT_EQ(blocks, expected.at(core.name));
  }
}

struct RegisterCase {
  unsigned in;  // the files that hold it
  std::string_view path;
  Word addr;
  // The defaults are expectations too. A row that stops after the address still demands a
  // read-write register that resets to 0 and has no read action.
  RegisterPerm perm = RegisterPerm::ReadWrite;
  Word reset = 0;
  ReadAction read = ReadAction::None;
};

// Each register where the architecture puts it, and absent from every file that no case of
// its name lists.
TEST(Cores, RegistersLieWhereTheArchitecturePutsThemAndOnlyThere) {
  using enum RegisterPerm;
  // A path has several rows where the cores differ: SCB.CCR has four, for its permissions and
  // reset values. Every row that matches a core is checked, so rows of one path that disagree must
  // not share a flag.
  const std::vector<RegisterCase> cases = {
      {V6M | V8MBASE, "SCB.CPUID", 0xE000ED00, Read, 0x000C0000},
      {kMain, "SCB.CPUID", 0xE000ED00, Read, 0x000F0000},
      {kAll, "SCB.ICSR", 0xE000ED04},
      {kAll, "SCB.VTOR", 0xE000ED08},
      {kAll, "SCB.AIRCR", 0xE000ED0C, ReadWrite, 0xFA050000},
      {kAll, "SCB.SCR", 0xE000ED10},
      {V6M, "SCB.CCR", 0xE000ED14, Read, 0x208},
      {V8MBASE, "SCB.CCR", 0xE000ED14, Read, 0x209},
      {kV7, "SCB.CCR", 0xE000ED14, ReadWrite, 0x200},
      {V8MMAIN, "SCB.CCR", 0xE000ED14, ReadWrite, 0x201},
      {kMain, "SCB.SHPR1", 0xE000ED18},
      {kAll, "SCB.SHPR2", 0xE000ED1C},
      {kAll, "SCB.SHPR3", 0xE000ED20},
      {kAll, "SCB.SHCSR", 0xE000ED24},
      {kMain, "SCB.CFSR", 0xE000ED28},
      {kMain, "SCB.HFSR", 0xE000ED2C},
      {kAll, "SCB.DFSR", 0xE000ED30},
      {kMain, "SCB.MMFAR", 0xE000ED34},
      {kMain, "SCB.BFAR", 0xE000ED38},
      {kMain, "SCB.AFSR", 0xE000ED3C},
      {kMain, "SCB.CPACR", 0xE000ED88},
      {V8MMAIN, "SCB.NSACR", 0xE000ED8C},
      {kAll, "SysTick.CSR", 0xE000E010, ReadWrite, 0, ReadAction::Clear},
      {kAll, "SysTick.RVR", 0xE000E014},
      {kAll, "SysTick.CVR", 0xE000E018},
      {kAll, "SysTick.CALIB", 0xE000E01C, Read},
      {kAll, "NVIC.ISER0", 0xE000E100},
      {kAll, "NVIC.ICER0", 0xE000E180},
      {kAll, "NVIC.ISPR0", 0xE000E200},
      {kAll, "NVIC.ICPR0", 0xE000E280},
      {kMain | V8MBASE, "NVIC.ISER15", 0xE000E13C},
      {kMain | V8MBASE, "NVIC.IABR0", 0xE000E300, Read},
      {kV8, "NVIC.ITNS0", 0xE000E380},
      {kAll, "NVIC.IPR0", 0xE000E400},
      {kAll, "NVIC.IPR7", 0xE000E41C},
      {kMain | V8MBASE, "NVIC.IPR8", 0xE000E420},
      {kMain | V8MBASE, "NVIC.IPR119", 0xE000E5DC},
      {kV7, "NVIC.IPR123", 0xE000E5EC},
      {kMain, "NVIC.STIR", 0xE000EF00, Write},
      {kAll, "MPU.TYPE", 0xE000ED90, Read},
      {kAll, "MPU.CTRL", 0xE000ED94},
      {kAll, "MPU.RNR", 0xE000ED98},
      {kAll, "MPU.RBAR", 0xE000ED9C},
      {V6M | kV7, "MPU.RASR", 0xE000EDA0},
      {kV7, "MPU.RASR_A3", 0xE000EDB8},
      {kV8, "MPU.RLAR", 0xE000EDA0},
      {V8MMAIN, "MPU.RLAR_A3", 0xE000EDB8},
      {kV8, "MPU.MAIR0", 0xE000EDC0},
      {kV8, "MPU.MAIR1", 0xE000EDC4},
      {kV8, "SAU.CTRL", 0xE000EDD0},
      {kV8, "SAU.RLAR", 0xE000EDE0},
      {V8MMAIN, "SAU.SFSR", 0xE000EDE4},
      {V8MMAIN, "SAU.SFAR", 0xE000EDE8},
      {kAll, "CoreDebug.DHCSR", 0xE000EDF0, ReadWrite, 0, ReadAction::Clear},
      {kAll, "CoreDebug.DCRSR", 0xE000EDF4, Write},
      {kAll, "CoreDebug.DCRDR", 0xE000EDF8},
      {kAll, "CoreDebug.DEMCR", 0xE000EDFC},
      {kV8, "CoreDebug.DAUTHCTRL", 0xE000EE04},
      {kV8, "CoreDebug.DSCSR", 0xE000EE08, ReadWrite, 0x00010000},
      {V6M | V8MBASE, "DWT.CTRL", 0xE0001000, Read},
      {kMain, "DWT.CTRL", 0xE0001000},
      {kMain, "DWT.CYCCNT", 0xE0001004},
      {kMain, "DWT.FOLDCNT", 0xE0001018},
      {kAll, "DWT.PCSR", 0xE000101C, Read},
      {kAll, "DWT.COMP0", 0xE0001020},
      {V6M | kV7, "DWT.MASK0", 0xE0001024},
      {kAll, "DWT.FUNCTION1", 0xE0001038, ReadWrite, 0, ReadAction::Clear},
      {kAll, "DWT.FUNCTION3", 0xE0001058, ReadWrite, 0, ReadAction::Clear},
      {kMain, "DWT.COMP4", 0xE0001060},
      {kMain, "DWT.FUNCTION14", 0xE0001108, ReadWrite, 0, ReadAction::Clear},
      {kMain, "ITM.STIM0", 0xE0000000},
      {kMain, "ITM.STIM255", 0xE00003FC},
      {kMain, "ITM.TER7", 0xE0000E1C},
      {kMain, "ITM.TPR", 0xE0000E40},
      {kMain, "ITM.TCR", 0xE0000E80},
      {kFp, "FPU.FPCCR", 0xE000EF34, ReadWrite, 0xC0000000},
      {kFp, "FPU.FPCAR", 0xE000EF38},
      {kFp, "FPU.FPDSCR", 0xE000EF3C},
      {kFp, "FPU.MVFR0", 0xE000EF40, Read},
  };
  // The union of all rows for a path has to be complete before any absence is judged, because a
  // single row does not tell where else the register lies. The rows of SCB.CCR add up to 1 | 8 | 6
  // | 16 = 31, every core. Those of MPU.RASR give 7, so both v8 files must lack it.
  std::map<std::string_view, unsigned> held_in;
  for (const RegisterCase& c : cases) held_in[c.path] |= c.in;
  for (const Core& core : kCores) {
    SCOPED_TRACE(core.name);
    const Hwio hwio = load_core(core.name);
    for (const RegisterCase& c : cases) {
      if ((c.in & core.arch) == 0) continue;
      const Register* reg = register_at_path(hwio, c.path);
      ASSERT_NE(reg, nullptr) << c.path;
      EXPECT_EQ(hex(reg->addr), hex(c.addr)) << c.path;
      EXPECT_EQ(reg->width, 32u) << c.path;
      EXPECT_EQ(reg->perm, c.perm) << c.path;
      EXPECT_EQ(hex(reg->reset_value), hex(c.reset)) << c.path;
      EXPECT_EQ(reg->read_action, c.read) << c.path;
    }
    for (const auto& [path, in] : held_in) {
      if ((in & core.arch) == 0) {
        // nullptr also comes back when the whole peripheral is absent, as with FPU.FPCCR in
        // armv6m, which has no FPU block.
        EXPECT_EQ(register_at_path(hwio, path), nullptr) << path;
      }
    }
  }
}

// The three status registers in one word, bit by bit, and every bit cleared by writing 1.
TEST(Cores, CfsrIsOneWordOfTheMemManageBusAndUsageFaultBits) {
  // These are bit positions, not masks, counted in the whole word. The MemManage bits start at 0,
  // the BusFault bits at 8 and the UsageFault bits at 16, so DIVBYZERO at 25 is bit 9 of the
  // UsageFault part.
  const std::map<std::string, unsigned> common = {
      {"IACCVIOL", 0},   {"DACCVIOL", 1}, {"MUNSTKERR", 3},  {"MSTKERR", 4},
      {"MMARVALID", 7},  {"IBUSERR", 8},  {"PRECISERR", 9},  {"IMPRECISERR", 10},
      {"UNSTKERR", 11},  {"STKERR", 12},  {"BFARVALID", 15}, {"UNDEFINSTR", 16},
      {"INVSTATE", 17},  {"INVPC", 18},   {"NOCP", 19},      {"UNALIGNED", 24},
      {"DIVBYZERO", 25},
  };
  for (const Core& core : kCores) {
    // Passes over armv6m and armv8m.base, which have no CFSR; the register test above demands its
    // absence there.
    if ((core.arch & kMain) == 0) continue;
    SCOPED_TRACE(core.name);
    std::map<std::string, unsigned> expected = common;
    if (core.arch & kFp) expected.insert({{"MLSPERR", 5}, {"LSPERR", 13}});
    // Past the filter above only armv8m.main still matches kV8. It ends up with 20 names, armv7em
    // with 19 and armv7m with the 17 common ones.
    if (core.arch & kV8) expected.insert({"STKOF", 20});

    const Hwio hwio = load_core(core.name);
    const Register* cfsr = register_at_path(hwio, "SCB.CFSR");
    ASSERT_NE(cfsr, nullptr);
    std::map<std::string, unsigned> bits;
    for (const Field& f : cfsr->fields) {
      // Subtracting 1 flips the lowest set bit and those under it, so the AND drops that bit and
      // leaves whatever lies above. 0x10 & 0xf is 0, while a two-bit mask such as 0x6 leaves 0x4.
      EXPECT_EQ(f.mask & (f.mask - 1), 0u) << f.name << " is more than one bit";
      bits[std::string(f.name)] = static_cast<unsigned>(__builtin_ctzll(f.mask));
    }
    // Comparing whole maps catches a bit that is missing, one that is misplaced and one that the
    // tables do not know.
    EXPECT_EQ(bits, expected);
  }
}

// Status registers whose every bit is cleared by a written 1, so that writing back what was
// read would clear it.
TEST(Cores, FaultStatusBitsAreClearedByWritingOne) {
  const std::vector<std::pair<unsigned, std::string_view>> cases = {
      {kMain, "SCB.CFSR"}, {kMain, "SCB.HFSR"}, {kAll, "SCB.DFSR"}, {V8MMAIN, "SAU.SFSR"}};
  for (const Core& core : kCores) {
    SCOPED_TRACE(core.name);
    const Hwio hwio = load_core(core.name);
    for (const auto& [in, path] : cases) {
      if ((in & core.arch) == 0) continue;
      const Register* reg = register_at_path(hwio, path);
      ASSERT_NE(reg, nullptr) << path;
      Word bits = 0;
      for (const Field& f : reg->fields) bits |= f.mask;
      // Without this, a register with no fields would pass the next line by comparing 0 with 0.
      EXPECT_NE(bits, 0u) << path;
      // Equality works both ways: a field bit not marked as acting on a written 1 fails, and so
      // does a marked bit that belongs to no field.
      EXPECT_EQ(hex(reg->write_one_acts), hex(bits)) << path;
    }
  }
}

// `mask` is in the register's bits, but `values` are numbers within the field, shifted down to bit
// 0. CP10 has the mask 0x00300000, and its FULL is 3, not 0x00300000.
struct FieldCase {
  unsigned in;
  std::string_view reg;
  std::string_view field;
  Word mask;
  std::vector<std::pair<std::string_view, Word>> values = {};  // some of the field's names
};

TEST(Cores, FieldsHoldTheArchitecturesBitsAndValueNames) {
  // A field may have several rows, and each one that matches the core is checked. On the v7 cores
  // MPU.RASR.SIZE must satisfy both of its rows. Value names that the file holds beyond those
  // listed here are no failure.
  const std::vector<FieldCase> cases = {
      {kAll, "SCB.CPUID", "IMPLEMENTER", 0xFF000000, {{"ARM", 0x41}}},
      {kAll, "SCB.CPUID", "PARTNO", 0x0000FFF0},
      {kV7, "SCB.CPUID", "ARCHITECTURE", 0x000F0000, {{"ARMV7M", 0xF}}},
      {V6M, "SCB.CPUID", "ARCHITECTURE", 0x000F0000, {{"ARMV6M", 0xC}}},
      {V8MBASE, "SCB.CPUID", "ARCHITECTURE", 0x000F0000, {{"ARMV8M_BASE", 0xC}}},
      {V8MMAIN, "SCB.CPUID", "ARCHITECTURE", 0x000F0000, {{"ARMV8M_MAIN", 0xF}}},
      {kAll, "SCB.ICSR", "VECTACTIVE", 0x1FF, {{"THREAD", 0}}},
      {kAll, "SCB.ICSR", "VECTPENDING", 0x1FF000},
      {kAll, "SCB.ICSR", "PENDSVSET", 1u << 28},
      {kMain, "SCB.ICSR", "RETTOBASE", 1u << 11},
      {kAll, "SCB.AIRCR", "VECTKEY", 0xFFFF0000, {{"KEY", 0x05FA}, {"KEYSTAT", 0xFA05}}},
      {kAll, "SCB.AIRCR", "SYSRESETREQ", 1u << 2},
      {kMain, "SCB.AIRCR", "PRIGROUP", 0x700},
      {kV8, "SCB.AIRCR", "BFHFNMINS", 1u << 13},
      {kAll, "SCB.CCR", "STKALIGN", 1u << 9, {{"ALIGN_8", 1}}},
      {kAll, "SCB.CCR", "UNALIGN_TRP", 1u << 3},
      {kMain, "SCB.CCR", "DIV_0_TRP", 1u << 4, {{"NO_TRAP", 0}, {"TRAP", 1}}},
      {kMain, "SCB.CCR", "DC", 1u << 16, {{"ENABLED", 1}}},
      {kMain, "SCB.SHPR1", "PRI_6", 0x00FF0000},
      {V6M, "SCB.SHPR3", "PRI_15", 0xC0000000},
      {kMain | V8MBASE, "SCB.SHPR3", "PRI_15", 0xFF000000},
      {kAll, "SCB.SHCSR", "SVCALLPENDED", 1u << 15},
      {kMain, "SCB.SHCSR", "BUSFAULTENA", 1u << 17, {{"DISABLED", 0}, {"ENABLED", 1}}},
      {kMain, "SCB.SHCSR", "USGFAULTENA", 1u << 18},
      {kMain, "SCB.SHCSR", "MEMFAULTACT", 1u << 0},
      {V8MMAIN, "SCB.SHCSR", "SECUREFAULTENA", 1u << 19},
      {kMain, "SCB.HFSR", "FORCED", 1u << 30},
      {kMain, "SCB.HFSR", "DEBUGEVT", 1u << 31},
      {kMain, "SCB.HFSR", "VECTTBL", 1u << 1},
      {kAll, "SCB.DFSR", "VCATCH", 1u << 3},
      {kMain, "SCB.CPACR", "CP10", 0x00300000, {{"DENIED", 0}, {"FULL", 3}}},
      {kMain, "SCB.CPACR", "CP11", 0x00C00000},
      {kAll, "SysTick.CSR", "COUNTFLAG", 1u << 16},
      {kAll, "SysTick.CSR", "CLKSOURCE", 1u << 2, {{"PROCESSOR", 1}}},
      {kAll, "SysTick.RVR", "RELOAD", 0x00FFFFFF},
      {kAll, "SysTick.CALIB", "NOREF", 1u << 31},
      {kAll, "NVIC.ISER0", "SETENA", 0xFFFFFFFF},
      {V6M, "NVIC.IPR7", "PRI_N1", 0x0000C000},
      {kMain | V8MBASE, "NVIC.IPR7", "PRI_N1", 0x0000FF00},
      {V6M | kV7, "MPU.RASR", "AP", 0x07000000, {{"NO_ACCESS", 0}, {"FULL_ACCESS", 3}}},
      {V6M | kV7, "MPU.RASR", "SIZE", 0x3E, {{"SIZE_256B", 7}, {"SIZE_4GB", 31}}},
      {kV7, "MPU.RASR", "SIZE", 0x3E, {{"SIZE_32B", 4}}},
      {kV7, "MPU.RBAR", "ADDR", 0xFFFFFFE0},
      {kV8, "MPU.RBAR", "AP", 0x6, {{"PRIV_RW", 0}, {"RO", 3}}},
      {kV8, "MPU.RLAR", "ATTRINDX", 0xE},
      {kAll, "CoreDebug.DHCSR", "DBGKEY", 0xFFFF0000, {{"KEY", 0xA05F}}},
      {kAll, "CoreDebug.DHCSR", "S_HALT", 1u << 17, {{"RUNNING", 0}, {"HALTED", 1}}},
      {kAll, "CoreDebug.DHCSR", "S_REGRDY", 1u << 16},
      {kAll, "CoreDebug.DHCSR", "C_DEBUGEN", 1u << 0, {{"DISABLED", 0}, {"ENABLED", 1}}},
      {kAll, "CoreDebug.DHCSR", "C_HALT", 1u << 1},
      {kAll, "CoreDebug.DCRSR", "REGSEL", 0x7F, {{"R0", 0}, {"XPSR", 16}, {"PSP", 18}}},
      {kFp, "CoreDebug.DCRSR", "REGSEL", 0x7F, {{"FPSCR", 0x21}, {"S31", 0x5F}}},
      {kV8, "CoreDebug.DCRSR", "REGSEL", 0x7F, {{"MSP_NS", 0x18}, {"PSPLIM_S", 0x1D}}},
      {kAll, "CoreDebug.DEMCR", "VC_CORERESET", 1u << 0},
      {kMain | V8MBASE, "CoreDebug.DEMCR", "TRCENA", 1u << 24},
      {V6M, "CoreDebug.DEMCR", "DWTENA", 1u << 24},
      {kMain, "CoreDebug.DEMCR", "VC_BUSERR", 1u << 8},
      {kAll, "DWT.CTRL", "NUMCOMP", 0xF0000000},
      {kMain, "DWT.CTRL", "CYCCNTENA", 1u << 0},
      {kAll, "DWT.FUNCTION0", "MATCHED", 1u << 24},
      {kV8, "DWT.FUNCTION0", "MATCH", 0xF, {{"DISABLED", 0}, {"DATA_ADDR_W", 5}}},
      {kMain, "ITM.TCR", "ITMENA", 1u << 0},
      {kMain, "ITM.TCR", "TRACEBUSID", 0x007F0000},
      {kFp, "FPU.FPCCR", "ASPEN", 1u << 31},
      {kFp, "FPU.FPCCR", "LSPEN", 1u << 30},
      {kFp, "FPU.FPCCR", "LSPACT", 1u << 0},
      {kFp, "FPU.FPDSCR", "RMODE", 0x00C00000, {{"RN", 0}, {"RZ", 3}}},
      {V8MMAIN, "SAU.SFSR", "AUVIOL", 1u << 3},
  };
  for (const Core& core : kCores) {
    SCOPED_TRACE(core.name);
    const Hwio hwio = load_core(core.name);
    for (const FieldCase& c : cases) {
      if ((c.in & core.arch) == 0) continue;
      // Names the row in every failure below, including the assertions that carry no message of
      // their own. It lasts until the end of this iteration.
      SCOPED_TRACE(std::string(c.reg) + "." + std::string(c.field));
      const Register* reg = register_at_path(hwio, c.reg);
      ASSERT_NE(reg, nullptr);
      const Field* field = field_named(*reg, c.field);
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(hex(field->mask), hex(c.mask));
      for (const auto& named : c.values) {
        const auto found = std::find_if(field->values.begin(), field->values.end(),
                                        [&](const FieldValue& v) { return v.name == named.first; });
        // Has to come before the value is read, since end() must not be dereferenced.
        ASSERT_NE(found, field->values.end()) << named.first;
        EXPECT_EQ(found->value, named.second) << named.first;
      }
    }
  }
}

// The bits the architecture defines to be written, not read, over bits that read as status:
// the key of DHCSR and the data written to a stimulus port. No other fields share a bit.
const std::set<std::string_view> kWriteViews = {"DBGKEY", "STIMULUS"};

// Checks one register's fields against the register and against each other. Every check is an
// EXPECT, so one bad field does not hide the next; `where` is only the prefix for the messages.
void expect_fields_fit(const Register& reg, const std::string& where) {
  const Word room = width_mask(reg.width);
  Word taken = 0;
  std::set<std::string_view> names;
  for (const Field& f : reg.fields) {
    // An empty mask needs a check of its own, because it shares no bit with anything and would
    // pass both the bounds check and the overlap check.
    EXPECT_NE(f.mask, 0u) << where << "." << f.name;
    EXPECT_EQ(f.mask & ~room, 0u) << where << "." << f.name << " lies beyond its register";
    EXPECT_TRUE(names.insert(f.name).second) << where << "." << f.name << " twice";
    // Write views are neither tested against `taken` nor added to it, so their place in the list
    // of fields does not matter. DBGKEY, 0xFFFF0000, covers S_HALT at bit 17 and S_REGRDY at bit
    // 16, which would otherwise count as a clash. The exemption goes by field name alone, in
    // whatever register it occurs.
    if (!kWriteViews.contains(f.name)) {
      EXPECT_EQ(taken & f.mask, 0u) << where << "." << f.name << " shares bits with another field";
      taken |= f.mask;
    }
    // The field's mask moved down to bit 0 is the largest number it can hold: 0x3E >> 1 is 31, so
    // SIZE_4GB = 31 just fits, and 32 would not.
    const Word largest = f.mask >> __builtin_ctzll(f.mask);
    std::set<std::string_view> value_names;
    for (const FieldValue& v : f.values) {
      EXPECT_LE(v.value, largest) << where << "." << f.name << "=" << v.name << " does not fit";
      // Only the names must differ; two names for the same value are let through.
      EXPECT_TRUE(value_names.insert(v.name).second) << where << "." << f.name << "=" << v.name;
    }
  }
}

// A peripheral's registers follow each other without overlapping, as the lookup by address
// takes them to; no two registers of a file share a byte; no field lies beyond its register
// or over another's bits, and every named value fits its field.
TEST(Cores, RegistersAndFieldsNeitherOverlapNorPassTheirBounds) {
  for (const Core& core : kCores) {
    SCOPED_TRACE(core.name);
    const Hwio hwio = load_core(core.name);
    // Gathers the registers of all peripherals of one core, for the check across blocks after the
    // loop.
    std::vector<std::pair<Word, std::string>> starts;
    for (const Peripheral& p : hwio.peripherals) {
      // Starts afresh for each peripheral: the order is demanded within a block, not from one
      // block to the next.
      const Register* previous = nullptr;
      std::set<std::string_view> names;
      for (const Register& reg : p.registers) {
        const std::string where = std::string(p.name) + "." + std::string(reg.name);
        // The address is absolute and the offset counts from the peripheral: SCB.CFSR at
        // 0xE000ED28 is 0xE000ED00 + 0x28.
        EXPECT_EQ(reg.addr, p.addr + reg.offset) << where;
        EXPECT_EQ(reg.width, 32u) << where;
        EXPECT_TRUE(names.insert(reg.name).second) << where << " twice";
        if (previous != nullptr) {
          // The width is in bits, so 32 / 8 = 4 bytes. Gaps are allowed, touching is allowed, and
          // a register listed after one with a higher address fails. MMFAR at 0xE000ED34 ends at
          // 0xE000ED38, just where BFAR starts.
          EXPECT_LE(previous->addr + previous->width / 8, reg.addr)
              << where << " starts before the end of " << previous->name;
        }
        previous = &reg;
        starts.emplace_back(reg.addr, where);
        expect_fields_fit(reg, where);
      }
    }
    // The check within each block cannot see a clash between two blocks, and blocks do interleave:
    // NVIC starts at 0xE000E100, yet its STIR at 0xE000EF00 lies beyond the start of SCB and MPU.
    // Once sorted by address, registers of equal size that overlap show up as neighbours, so
    // comparing adjacent pairs is enough.
    std::sort(starts.begin(), starts.end());
    for (std::size_t i = 1; i < starts.size(); ++i) {
      // The 4 is the size in bytes of the 32-bit width expected of every register above; a
      // register of another width would need its own size carried in `starts`.
      EXPECT_LE(starts[i - 1].first + 4, starts[i].first)
          << starts[i - 1].second << " and " << starts[i].second << " overlap";
    }
  }
}

}  // namespace
}  // namespace silkmap::parsers
