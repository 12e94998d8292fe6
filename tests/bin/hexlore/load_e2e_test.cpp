// Every conformance document through the binary. One that fails to load: the report is
// "Error: " and the reader's exact message on standard error, nothing on standard output,
// status 1. One that loads: the listing of all its registers on standard output, status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/conformance.hpp"
#include "support/run.hpp"

namespace hexlore::testing {
namespace {

const std::string kData = HEXLORE_TEST_DATA "/json";

TEST(LoadingConformance, EveryBadDocumentIsReportedWithItsExactMessage) {
  const std::vector<ConformanceRow> rows = read_conformance_rows(kData + "/expected.tsv");
  ASSERT_FALSE(rows.empty());
  for (const ConformanceRow& row : rows) {
    if (row.kind != "error") continue;
    SCOPED_TRACE(row.name);
    const RunResult result = run(hexlore({"-j", kData + "/cases/" + row.name, "decode", "0", "0"}));
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Error: " + row.text + "\n");
  }
}

TEST(LoadingConformance, EveryGoodDocumentListsItsRegisters) {
  const std::vector<ConformanceRow> rows = read_conformance_rows(kData + "/expected.tsv");
  int good = 0;
  for (const ConformanceRow& row : rows) {
    if (row.kind != "ok") continue;
    ++good;
    SCOPED_TRACE(row.name);
    const RunResult result = run(hexlore({"-j", kData + "/cases/" + row.name, "print", ""}));
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, row.text);
    EXPECT_EQ(result.err, "");
  }
  EXPECT_GT(good, 0);
}

}  // namespace
}  // namespace hexlore::testing
