#include "trace_image.hpp"

#include "image_bytes.hpp"
#include "qemu_machine.hpp"

namespace hexlore::testing {

std::string tracing_image() {
  std::string image;
  put_word(image, 0x20008000);  // initial stack pointer
  put_word(image, 0x00000009);  // reset: 0x8, in Thumb state
  // 0x08
  put_half(image, 0x4809);  // ldr  r0, [pc, #36]    @ 0x30: the counter's address
  put_half(image, 0x490a);  // ldr  r1, [pc, #40]    @ 0x34: UART0
  put_half(image, 0x4b0a);  // ldr  r3, [pc, #40]    @ 0x38: TIMER0
  put_half(image, 0x2201);  // movs r2, #1
  put_half(image, 0x608a);  // str  r2, [r1, #8]     @ UART0.CTRL: TXEN
  put_half(image, 0x2203);  // movs r2, #3
  put_half(image, 0x608a);  // str  r2, [r1, #8]     @ UART0.CTRL: and RXEN
  put_half(image, 0x608a);  // str  r2, [r1, #8]     @ UART0.CTRL: the same again
  // 0x18
  put_half(image, 0x4a08);  // ldr  r2, [pc, #32]    @ 0x3c: kReload
  put_half(image, 0x609a);  // str  r2, [r3, #8]     @ TIMER0.RELOAD
  put_half(image, 0x22aa);  // movs r2, #0xaa
  put_half(image, 0x725a);  // strb r2, [r3, #9]     @ TIMER0.RELOAD's second byte
  put_half(image, 0x4a07);  // ldr  r2, [pc, #28]    @ 0x40: kValue
  put_half(image, 0x605a);  // str  r2, [r3, #4]     @ TIMER0.VALUE
  put_half(image, 0x2201);  // movs r2, #1
  put_half(image, 0x601a);  // str  r2, [r3, #0]     @ TIMER0.CTRL: enabled
  // 0x28
  put_half(image, 0x685a);  // ldr  r2, [r3, #4]     @ TIMER0.VALUE, counting
  put_half(image, 0x2201);  // movs r2, #1
  put_half(image, 0x6002);  // str  r2, [r0]         @ done
  put_half(image, 0xe7fe);  // b    .
  // 0x30
  pad_to(image, 0x30);
  put_word(image, kCounterAddress);
  put_word(image, 0x40004000);
  put_word(image, 0x40000000);
  put_word(image, kReload);
  put_word(image, kValue);
  return image;
}

}  // namespace hexlore::testing
