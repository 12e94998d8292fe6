#include "decode/shared_addresses.hpp"

#include <gtest/gtest.h>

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

// Two modes of one block at 0x100, one of them listed again in a second peripheral, and a
// register at 0x200 that shares with a later one out of address order.
const Register serial_registers[] = {reg_at("USART", 0x100), reg_at("SPI", 0x100),
                                     reg_at("ALONE", 0x104), reg_at("HIGH", 0x200)};
const Register alias_registers[] = {reg_at("I2C", 0x100), reg_at("LOW", 0x080),
                                    reg_at("HIGH_TOO", 0x200)};
const Peripheral peripherals[] = {{"SERIAL", 0x100, serial_registers},
                                  {"ALIAS", 0x080, alias_registers}};

std::string names(std::span<const Located> found) {
  std::string text;
  for (const Located& each : found) {
    text += std::string(each.peripheral->name) + "." + std::string(each.reg->name) + " ";
  }
  return text;
}

TEST(SharedAddresses, GivesWhatTheWalkGives) {
  const SharedAddresses index(peripherals);
  const std::vector<std::pair<Word, std::string>> cases = {
      {0x100, "SERIAL.USART SERIAL.SPI ALIAS.I2C "},
      {0x200, "SERIAL.HIGH ALIAS.HIGH_TOO "},
      {0x104, ""},  // one register alone shares with nobody
      {0x080, ""},
      {0x300, ""},
  };
  std::vector<Located> walked;
  for (const auto& [address, expected] : cases) {
    EXPECT_EQ(names(index.at(address)), expected) << address;
    registers_at(peripherals, address, walked);
    if (expected.empty()) {
      EXPECT_LE(walked.size(), 1u) << address;
    } else {
      EXPECT_EQ(names(walked), expected) << address;
    }
  }
}

TEST(OthersAtAddress, LeavesOutTheRegisterShownOnTheWalkAndTheIndexAlike) {
  OthersAtAddress others(peripherals);
  const Located spi{&peripherals[0], &serial_registers[1]};
  const Located alone{&peripherals[0], &serial_registers[2]};
  EXPECT_EQ(names(others.of(spi)), "SERIAL.USART ALIAS.I2C ");  // the walk
  EXPECT_EQ(names(others.of(spi)), "SERIAL.USART ALIAS.I2C ");  // the index
  EXPECT_EQ(names(others.of(alone)), "");
}

}  // namespace
}  // namespace hexlore
