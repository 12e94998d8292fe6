#include "decode/address_lookup.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace hexlore {
namespace {

Register reg_at(std::string_view name, Word addr) {
  Register reg;
  reg.name = name;
  reg.addr = addr;
  return reg;
}

// Peripherals in description order; each list is meant to exercise one part of the
// pass-over rule.
const Register timer_registers[] =
    {
        reg_at("T_CTRL", 0x1000),       reg_at("T_DATA", 0x1004),
        reg_at("T_DUP_FIRST", 0x1008),  reg_at("T_DUP_SECOND", 0x1008),
        reg_at("T_ABOVE_LAST", 0x1020),  // above the last listed register: never found
        reg_at("T_LAST", 0x1010),
};
const Register gpio_registers[] = {
    reg_at("G_BELOW_BASE", 0x1f00),  // below its peripheral's addr: never found
    reg_at("G_CTRL", 0x2000),
    reg_at("G_LAST", 0x2010),
};
const Register uart_registers[] = {
    reg_at("U_SAME_AS_G_CTRL", 0x2000),
    reg_at("U_ONLY", 0x2004),
};
const Register spi_registers[] = {reg_at("S_ABOVE_BASE", 0x4004)};
const Register dma_registers[] = {reg_at("D_AT_SPI_BASE", 0x4000)};

const Peripheral peripherals[] = {
    {"EMPTY", 0x0, {}},  // would hold any address but has no registers
    {"TIMER", 0x1000, timer_registers},
    {"GPIO", 0x2000, gpio_registers},
    {"UART", 0x2000, uart_registers},
    {"SPI", 0x4000, spi_registers},
    {"DMA", 0x3f00, dma_registers},
};

struct LookupCase {
  Word address;
  std::string expected;  // the register's name, or the error message
};

TEST(FindRegisterByAddr, FollowsThePassOverRule) {
  const std::vector<LookupCase> cases = {
      {0x1000, "T_CTRL"},
      {0x1004, "T_DATA"},
      {0x1010, "T_LAST"},         // the last register's own addr
      {0x1008, "T_DUP_FIRST"},    // the first of two at one addr
      {0x2000, "G_CTRL"},         // the earlier peripheral wins
      {0x2004, "U_ONLY"},         // searched on after a peripheral without it
      {0x4000, "D_AT_SPI_BASE"},  // SPI's base holds nothing, a later peripheral does
      {0x1020, "Couldn't find register @ 0x00001020"},
      {0x1f00, "Couldn't find register @ 0x00001f00"},
      {0x1f, "Couldn't find register @ 0x0000001f"},
      {0x100000000, "Couldn't find register @ 0x100000000"},
      {0xffffffffffffffff, "Couldn't find register @ 0xffffffffffffffff"},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.address);
    const Result<Located> found = find_register_by_addr(peripherals, c.address);
    const std::string got = found ? std::string(found->reg->name) : found.error().message();
    EXPECT_EQ(got, c.expected);
  }
}

TEST(FindRegisterByAddr, GivesTheRegisterItselfAndItsPeripheral) {
  const Result<Located> found = find_register_by_addr(peripherals, 0x1008);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->reg, &timer_registers[2]);
  EXPECT_EQ(found->peripheral, &peripherals[1]);
  // A register of a later peripheral at an address an earlier one may hold.
  const Result<Located> later = find_register_by_addr(peripherals, 0x2004);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->peripheral, &peripherals[3]);
}

TEST(FindRegisterByAddr, NoPeripheralsFindsNothing) {
  const Result<Located> found = find_register_by_addr({}, 0);
  ASSERT_FALSE(found);
  EXPECT_EQ(found.error().message(), "Couldn't find register @ 0x00000000");
}

// Every register's address, each neighbour of it, and the addresses just outside and at the
// edges of every peripheral's range: wherever the walk's rules change their answer.
std::set<Word> probe_addresses(std::span<const Peripheral> list) {
  std::set<Word> probes{0, 1, ~Word{0}};
  const auto near = [&probes](Word address) {
    probes.insert(address - 1);
    probes.insert(address);
    probes.insert(address + 1);
  };
  for (const Peripheral& peripheral : list) {
    near(peripheral.addr);
    for (const Register& reg : peripheral.registers) near(reg.addr);
  }
  return probes;
}

void expect_index_matches_walk(std::span<const Peripheral> list) {
  const AddressIndex index(list);
  for (const Word address : probe_addresses(list)) {
    SCOPED_TRACE(address);
    const Result<Located> walked = find_register_by_addr(list, address);
    const Result<Located> indexed = index.find(address);
    EXPECT_EQ(index.register_at(address), walked ? walked->reg : nullptr);
    ASSERT_EQ(indexed.has_value(), walked.has_value());
    if (walked) {
      EXPECT_EQ(indexed->reg, walked->reg);
      EXPECT_EQ(indexed->peripheral, walked->peripheral);
    } else {
      EXPECT_EQ(indexed.error().message(), walked.error().message());
    }
  }
}

TEST(AddressIndex, GivesWhatTheWalkGives) {
  expect_index_matches_walk(peripherals);
  expect_index_matches_walk({});
  // Many registers at colliding addresses, so that probes run past occupied slots.
  std::vector<Register> many;
  for (Word i = 0; i < 300; ++i) many.push_back(reg_at("R", 0x1000 + (i << 20)));
  const Peripheral wide[] = {{"WIDE", 0x1000, many}, {"AGAIN", 0x1000, many}};
  expect_index_matches_walk(wide);
}

}  // namespace
}  // namespace hexlore
