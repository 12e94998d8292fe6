#include "fault_images.hpp"

#include "image_bytes.hpp"
#include "qemu_machine.hpp"

namespace hexlore::testing {

namespace {

std::uint32_t shcsr_of(Crash crash) {
  switch (crash) {
    case Crash::BusFault:
      return 1U << 17;  // BUSFAULTENA
    case Crash::DivideByZero:
    case Crash::Undefined:
      return 1U << 18;  // USGFAULTENA
    case Crash::EscalatedLoad:
      return 0;
  }
  return 0;
}

void put_faulting_instruction(std::string& image, Crash crash) {
  switch (crash) {
    case Crash::BusFault:
    case Crash::EscalatedLoad:
      put_half(image, 0x6800);  // ldr  r0, [r0]
      put_half(image, 0xbf00);  // nop
      return;
    case Crash::DivideByZero:
      put_half(image, 0xfbb0);  // udiv r0, r0, r2
      put_half(image, 0xf0f2);
      return;
    case Crash::Undefined:
      put_half(image, 0xde00);  // udf  #0
      put_half(image, 0xbf00);  // nop
      return;
  }
}

}  // namespace

std::string crashing_image(Crash crash) {
  std::string image;
  put_word(image, 0x20008000);  // initial stack pointer
  put_word(image, 0x00000041);  // reset: 0x40, in Thumb state
  // NMI to SysTick: all to the handler at 0x60.
  for (int vector = 2; vector < 16; ++vector) put_word(image, 0x00000061);
  // 0x40
  put_half(image, 0x490b);  // ldr  r1, [pc, #44]    @ 0x70: SCB
  put_half(image, 0x4a0c);  // ldr  r2, [pc, #48]    @ 0x74: SHCSR's value
  put_half(image, 0x624a);  // str  r2, [r1, #0x24]  @ SHCSR
  put_half(image, 0x694a);  // ldr  r2, [r1, #0x14]  @ CCR
  put_half(image, 0x2310);  // movs r3, #0x10        @ DIV_0_TRP
  put_half(image, 0x431a);  // orrs r2, r3
  put_half(image, 0x614a);  // str  r2, [r1, #0x14]
  put_half(image, 0x480a);  // ldr  r0, [pc, #40]    @ 0x78: the unmapped address
  put_half(image, 0x2200);  // movs r2, #0
  // 0x52
  put_faulting_instruction(image, crash);
  put_half(image, 0xe7fe);  // b    .                @ never reached
  // 0x60: the handler
  pad_to(image, 0x60);
  put_half(image, 0x4806);  // ldr  r0, [pc, #24]    @ 0x7c: the counter's address
  put_half(image, 0x2101);  // movs r1, #1
  put_half(image, 0x6001);  // str  r1, [r0]
  put_half(image, 0xe7fe);  // b    .
  // 0x70
  pad_to(image, 0x70);
  put_word(image, 0xe000ed00);
  put_word(image, shcsr_of(crash));
  put_word(image, kUnmappedAddress);
  put_word(image, kCounterAddress);
  return image;
}

}  // namespace hexlore::testing
