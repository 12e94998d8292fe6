// Where an access lands and what it makes of the register's known value: whole and narrow
// accesses, accesses in no register and across two, the unknown value and the reset value,
// and a read that returns something else than the value known.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "decode/trace/access_places.hpp"
#include "decode/trace/register_states.hpp"

namespace hexlore {
namespace {

// UART0 at 0x40004000: DATA (8 bits), STATE and CTRL (32 bits, CTRL reset 0x40), then HALF
// (16 bits) at 0x0c; nothing at 0x10 and above.
struct Uart {
  std::vector<Register> registers;
  Peripheral peripheral;

  Uart() {
    registers = {reg("DATA", 0x40004000, 8, 0), reg("STATE", 0x40004004, 32, 0),
                 reg("CTRL", 0x40004008, 32, 0x40), reg("HALF", 0x4000400c, 16, 0xbeef)};
    peripheral.name = "UART0";
    peripheral.addr = 0x40004000;
    peripheral.registers = registers;
  }

  static Register reg(std::string_view name, Word addr, std::uint32_t width, Word reset) {
    Register r;
    r.name = name;
    r.addr = addr;
    r.width = width;
    r.reset_value = reset;
    return r;
  }

  std::span<const Peripheral> peripherals() const { return {&peripheral, 1}; }
};

TEST(AccessPlaces, AnAccessLandsInTheRegisterThatHoldsAllItsBytes) {
  const Uart uart;
  const AccessPlaces places(uart.peripherals());
  struct Case {
    Word address;
    std::uint32_t size;
    Landing landing;
    std::string_view reg;  // of an access in a register
    std::uint32_t offset;
    std::uint32_t bytes;
  };
  for (const Case& c : std::vector<Case>{
           {0x40004008, 4, Landing::InRegister, "CTRL", 0, 4},
           {0x40004008, 0, Landing::InRegister, "CTRL", 0, 4},  // the register's own size
           {0x4000400a, 1, Landing::InRegister, "CTRL", 2, 1},
           {0x4000400b, 1, Landing::InRegister, "CTRL", 3, 1},
           {0x4000400a, 2, Landing::InRegister, "CTRL", 2, 2},
           {0x4000400a, 0, Landing::InRegister, "CTRL", 2, 2},
           {0x4000400d, 1, Landing::InRegister, "HALF", 1, 1},
           {0x4000400a, 4, Landing::AcrossRegisters, "", 0, 0},
           {0x40004000, 4, Landing::AcrossRegisters, "", 0, 0},  // DATA is one byte wide
           {0x40004001, 1, Landing::NoRegister, "", 0, 0},
           {0x4000400e, 1, Landing::NoRegister, "", 0, 0},
           {0x40004100, 4, Landing::NoRegister, "", 0, 0},
           {0x3, 1, Landing::NoRegister, "", 0, 0},
       }) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " size " << c.size);
    const Place place = places.place(c.address, c.size);
    EXPECT_EQ(place.landing, c.landing);
    if (c.landing != Landing::InRegister) continue;
    EXPECT_EQ(place.found.reg->name, c.reg);
    EXPECT_EQ(place.found.peripheral, &uart.peripheral);
    EXPECT_EQ(place.offset, c.offset);
    EXPECT_EQ(place.size, c.bytes);
  }
}

TEST(RegisterStates, AWriteSetsTheValueThatTheNextAccessStartsFrom) {
  const Uart uart;
  const Located ctrl{&uart.peripheral, &uart.registers[2]};
  RegisterStates states(false);
  EXPECT_EQ(states.apply(ctrl, 0, 4, 0x3, true), (Change{std::nullopt, 0x3}));
  EXPECT_EQ(states.apply(ctrl, 0, 4, 0x3, true), (Change{0x3, 0x3}));
  // A byte write changes its byte only: the byte at the register's address plus two holds
  // bits 16 to 23.
  EXPECT_EQ(states.apply(ctrl, 2, 1, 0xab, true), (Change{0x3, 0xab0003}));
  EXPECT_EQ(states.apply(ctrl, 0, 2, 0x1234, true), (Change{0xab0003, 0xab1234}));
  // A read of something else is what the hardware changed.
  EXPECT_EQ(states.apply(ctrl, 0, 4, 0x7, false), (Change{0xab1234, 0x7}));
}

TEST(RegisterStates, AValueIsKnownOnceEveryByteOfItHasBeenSeen) {
  const Uart uart;
  const Located half{&uart.peripheral, &uart.registers[3]};
  RegisterStates states(false);
  EXPECT_EQ(states.apply(half, 1, 1, 0x12, true), (Change{std::nullopt, 0x1200}));
  EXPECT_EQ(states.apply(half, 1, 1, 0x34, true), (Change{std::nullopt, 0x3400}));
  EXPECT_EQ(states.apply(half, 0, 1, 0x56, false), (Change{std::nullopt, 0x3456}));
  EXPECT_EQ(states.apply(half, 0, 1, 0x78, true), (Change{0x3456, 0x3478}));
}

TEST(RegisterStates, FromResetEveryRegisterStartsAtItsResetValue) {
  const Uart uart;
  const Located ctrl{&uart.peripheral, &uart.registers[2]};
  const Located half{&uart.peripheral, &uart.registers[3]};
  RegisterStates states(true);
  EXPECT_EQ(states.apply(half, 1, 1, 0x12, true), (Change{0xbeef, 0x12ef}));
  EXPECT_EQ(states.apply(ctrl, 0, 4, 0x40, false), (Change{0x40, 0x40}));
}

TEST(RegisterStates, TheRegistersTouchedComeInAddressOrderWithTheirTallies) {
  const Uart uart;
  RegisterStates states(false);
  const Located ctrl{&uart.peripheral, &uart.registers[2]};
  const Located data{&uart.peripheral, &uart.registers[0]};
  (void)states.apply(ctrl, 0, 4, 1, true);
  (void)states.apply(data, 0, 1, 0x41, true);
  (void)states.apply(ctrl, 0, 4, 5, false);
  (void)states.apply(ctrl, 0, 4, 2, true);
  const std::vector<const RegisterState*> touched = states.touched();
  ASSERT_EQ(touched.size(), 2U);
  EXPECT_EQ(touched[0]->found.reg, data.reg);
  EXPECT_EQ(touched[0]->value, 0x41U);
  EXPECT_EQ(touched[0]->writes, 1U);
  EXPECT_EQ(touched[0]->reads, 0U);
  EXPECT_EQ(touched[1]->found.reg, ctrl.reg);
  EXPECT_EQ(touched[1]->value, 2U);
  EXPECT_EQ(touched[1]->writes, 2U);
  EXPECT_EQ(touched[1]->reads, 1U);
}

}  // namespace
}  // namespace hexlore
