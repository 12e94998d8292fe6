#include "decode/views/pairs_view.hpp"

#include "decode/text/number_text.hpp"
#include "decode/views/presized_writer.hpp"

namespace hexlore {

namespace {

// "0x" and sixteen digits twice, the blank and the line feed.
constexpr std::size_t kLongestLine = 2 * 18 + 2;

}  // namespace

Result<void> PairsView::print(const Located& found, Word value, Page& page) {
  PresizedWriter out(page.out.buffer(), kLongestLine);
  out.put(NumberText::padded_hex(found.reg->addr).view(), ' ', NumberText::padded_hex(value).view(),
          '\n');
  return {};
}

Result<void> PairsView::print(const Located& found, const Change& change, Page& page) {
  if (!change.after) return {};
  return print(found, *change.after, page);
}

}  // namespace hexlore
