/*
 * Checks the way from a file to a description: opening and reading, choosing a reader from the
 * content, and passing errors back as text. The LoadTest fixture gives a test its own directory,
 * where write creates the input and error_of reduces a load to its message. The ParseDescription
 * tests need no file and hand bytes straight to parse_description. Special inputs, namely a
 * directory, a pipe and a sparse file, reach paths in reading that an ordinary small file does
 * not.
 */
#include "description/load.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "description/json/reader.hpp"
#include "description/memory_limit.hpp"

// A failed allocation must come back as a failure, also under the address sanitizer, whose
// default is to end the process instead.
extern "C" const char* __asan_default_options() {
  // The sanitizer runtime looks this function up by its plain C name, hence the C linkage; in a
  // build without the sanitizer nothing depends on it.
  return "allocator_may_return_null=1";
}

namespace silkmap::parsers {
namespace {

// A scratch directory of its own per test, removed afterwards.
class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running at the same time apart, and the test name does so
    // within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("hexlore-load-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the path is returned. Binary mode keeps them unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Returns "loaded" on success, so a file that should have failed shows up as a plain mismatch.
  std::string error_of(const std::filesystem::path& path) {
    Result<Hwio> hwio = load_description(path);
    return hwio ? "loaded" : hwio.error().message();
  }

  std::filesystem::path dir_;
};

TEST_F(LoadTest, MissingFileNamesTheSystemErrorButNotThePath) {
  EXPECT_EQ(error_of(dir_ / "absent.json"),
            "Failed to open file: No such file or directory (os error 2)");
}

// The absence of the `Failed to open file:` prefix shows that the error came from reading.
TEST_F(LoadTest, DirectoryOpensButFailsToRead) {
  EXPECT_EQ(error_of(dir_), "Is a directory (os error 21)");
}

TEST_F(LoadTest, EmptyFilesEndBeforeAnyValue) {
  EXPECT_EQ(error_of(write("empty.json", "")), "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(error_of(write("lines.json", "\n\n\n")),
            "EOF while parsing a value at line 4 column 0");
}

// `text` (ASCII) in UTF-16 or UTF-32 of either byte order, with or without a byte-order mark.
std::string wide(std::string_view text, std::size_t unit, bool big, bool mark) {
  std::string out;
  const auto put = [&](std::uint32_t c) {
    for (std::size_t i = 0; i < unit; ++i) {
      // Picks the byte to write next. For `<`, 0x3C, in two-byte units, big order shifts by 8 and
      // then 0 and gives 00 3C; little order gives 3C 00.
      const std::size_t shift = 8 * (big ? unit - 1 - i : i);
      out += static_cast<char>((c >> shift) & 0xFF);
    }
  };
  if (mark) put(0xFEFF);
  for (const char c : text) put(static_cast<unsigned char>(c));
  return out;
}

TEST(ParseDescription, XmlInAWideEncodingIsRefusedByName) {
  // White space before the declaration makes sure that recognition does not depend on `<` being
  // the first character.
  const std::string svd = " \n<?xml version=\"1.0\"?><device><name>x</name></device>";
  for (const std::size_t unit : {2, 4}) {
    for (const bool big : {false, true}) {
      for (const bool mark : {false, true}) {
        SCOPED_TRACE(std::to_string(unit) + (big ? " big" : " little") + (mark ? " mark" : ""));
        const Result<Hwio> hwio = parse_description(wide(svd, unit, big, mark));
        ASSERT_FALSE(hwio);
        const std::string name = unit == 2 ? "UTF-16" : "UTF-32";
        EXPECT_EQ(hwio.error().message(), "the file is " + name +
                                              "; hexlore reads UTF-8 (convert it with iconv -f " +
                                              name + " -t UTF-8)");
      }
    }
  }
}

// Only XML is refused for its encoding: other files keep the errors the JSON reader gives.
TEST(ParseDescription, OtherFilesGoToTheJsonReaderAsBefore) {
  // Explicit lengths keep the leading zero bytes, at which a plain literal would end.
  for (const std::string& document :
       {wide("{\"name\":1}", 2, false, false), wide("{}", 2, true, true), std::string("\0{}", 3),
        std::string("\0\0\0x", 4), std::string("\xFF\xFE{", 3)}) {
    const Result<Hwio> hwio = parse_description(document);
    const Result<Hwio> json = parse_json(document);
    ASSERT_FALSE(hwio);
    ASSERT_FALSE(json);
    EXPECT_EQ(hwio.error().message(), json.error().message());
  }
  EXPECT_TRUE(parse_description("<device><name>x</name></device>"));
}

TEST_F(LoadTest, GoodFileLoadsWhole) {
  // Larger than the first read, so the file is read in more than one piece.
  std::string registers;
  for (int i = 0; i < 5000; ++i) {
    if (i > 0) registers += ",";
    registers +=
        R"(["R)" + std::to_string(i) + R"(",)" + std::to_string(i) + R"(,0,32,0,"Read",[]])";
  }
  const std::string document =
      R"({"name":"chip","peripherals":[["P",0,[)" + registers + "]]]}\n\n  ";
  // Fails if the document ever shrinks so far that it no longer serves the purpose above.
  ASSERT_GT(document.size(), 64u * 1024);

  Result<Hwio> hwio = load_description(write("chip.json", document));
  ASSERT_TRUE(hwio) << hwio.error().message();
  EXPECT_EQ(hwio->name, "chip");
  ASSERT_EQ(hwio->peripherals.size(), 1u);
  const auto& regs = hwio->peripherals[0].registers;
  ASSERT_EQ(regs.size(), 5000u);
  EXPECT_EQ(regs[4999].name, "R4999");
  EXPECT_EQ(regs[4999].addr, 4999u);
}

TEST_F(LoadTest, PipeWithoutASizeIsReadToItsEnd) {
  // More than the first guess of a buffer, so the buffer grows while the bytes arrive.
  std::string document =
      R"({"name":"piped","pad":")" + std::string(200'000, 'x') + R"(","peripherals":[["P",7,[]]]})";
  const std::filesystem::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for writing blocks until a reader opens it, so the writer needs a thread of its
  // own.
  std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << document; });
  Result<Hwio> hwio = load_description(fifo);
  // Joins before any assertion can leave the test: destroying a thread that is still joinable ends
  // the process, and the thread uses local variables by reference.
  writer.join();
  ASSERT_TRUE(hwio) << hwio.error().message();
  EXPECT_EQ(hwio->name, "piped");
  ASSERT_EQ(hwio->peripherals.size(), 1u);
  EXPECT_EQ(hwio->peripherals[0].addr, 7u);
}

TEST_F(LoadTest, FileLargerThanTheMemoryLeftIsAnError) {
  // Sparse: its size costs no disk.
  const std::filesystem::path path = write("large.json", "");
  std::filesystem::resize_file(path, std::uintmax_t{256} << 20);
  // The file's 256 MiB cannot fit in the 16 MiB passed here, and the callback accepts only the
  // allocation error as success.
  const int status = exit_status_with_headroom(std::size_t{16} << 20, [&] {
    Result<Hwio> hwio = load_description(path);
    if (!hwio && hwio.error().message() == "Cannot allocate memory (os error 12)") return 0;
    std::fprintf(stderr, "%s\n", hwio ? "loaded" : hwio.error().message().c_str());
    return 1;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(LoadTest, TextAfterTheDescriptionIsRejected) {
  EXPECT_EQ(error_of(write("two.json", "{\"name\":\"a\",\"peripherals\":[]}\n{}")),
            "trailing characters at line 2 column 1");
}

}  // namespace
}  // namespace silkmap::parsers
