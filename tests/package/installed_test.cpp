// What `cmake --install` lays out and what the Debian package holds: the tool, its manual page,
// the completions where each shell looks for them, and the example data with its licence.
// Both are made by ctest fixtures before these tests run.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools.hpp"

namespace hexlore::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kTree = HEXLORE_INSTALL_TREE;

// Every file that is installed, relative to the prefix, but the core descriptions.
const std::vector<std::string> kFixedFiles = {
    "bin/hexlore",
    "share/man/man1/hexlore.1.gz",
    "share/bash-completion/completions/hexlore",
    "share/zsh/vendor-completions/_hexlore",
    "share/fish/vendor_completions.d/hexlore.fish",
    "share/doc/hexlore/copyright",
    "share/doc/hexlore/changelog.gz",
    "share/doc/hexlore/examples/demo-chip.json",
    "share/doc/hexlore/examples/demo-chip.svd",
    "share/doc/hexlore/examples/rp2040.json",
    "share/doc/hexlore/examples/rp2040.pairs",
    "share/doc/hexlore/examples/rp2040.LICENSE",
    "share/doc/hexlore/examples/rp2040-uart0.openocd",
    "share/doc/hexlore/examples/rp2040-uart0-after.gdb",
    "share/doc/hexlore/examples/rp2040-uart0.trace",
    "share/hexlore/cores/armv6m.svd",
    "share/hexlore/cores/armv7m.svd",
    "share/hexlore/cores/armv7em.svd",
    "share/hexlore/cores/armv8m.base.svd",
    "share/hexlore/cores/armv8m.main.svd",
    "share/hexlore/gdb/hexlore.py",
};

const std::vector<std::string>& kInstalled = kFixedFiles;

TEST(InstallTree, HoldsEveryFileAndTheToolRunsFromIt) {
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(kTree)) {
    if (!entry.is_directory()) found.insert(fs::relative(entry.path(), kTree).string());
  }
  EXPECT_EQ(found, std::set<std::string>(kInstalled.begin(), kInstalled.end()));

  fs::path examples = kTree / "share/doc/hexlore/examples";
  RunResult decoded =
      run(tool((kTree / "bin/hexlore").string(), {"-j", (examples / "rp2040.json").string(),
                                                  "parse", (examples / "rp2040.pairs").string()}));
  EXPECT_EQ(decoded.exit_code, 0) << decoded;
  EXPECT_TRUE(decoded.out.starts_with("CHIP_ID // 0x40000000: 0x20002927\n")) << decoded;
}

// Each tool finds the installed file by its own search, given only the prefix.
TEST(InstallTree, ManAndTheShellsFindTheirFilesUnderThePrefix) {
  const std::string share = (kTree / "share").string();
  ScratchDir home;  // for what the shells write there, away from the tree and the user's own
  ASSERT_TRUE(home.ok());
  struct Case {
    std::string tool;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"man", {"-w", "hexlore"}, {"MANPATH=" + share + "/man"}, share + "/man/man1/hexlore.1.gz\n"},
      {"bash",
       {"-c",
        "source /usr/share/bash-completion/bash_completion && __load_completion hexlore && "
        "complete -p hexlore"},
       {"XDG_DATA_DIRS=" + share},
       "complete -F _hexlore hexlore\n"},
      {"fish",
       {"-c", "complete -C 'hexlore --format ' | cut -f1"},
       {"XDG_DATA_DIRS=" + share, "HOME=" + home.path().string()},
       "fields\njson\nline\npairs\ntable\n"},
      {"zsh",
       {HEXLORE_SOURCE_DIR "/tests/package/zsh_complete.zsh", share + "/zsh/vendor-completions",
        "hexlore --format "},
       {"HOME=" + home.path().string()},
       "table\nfields\njson\npairs\nline\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    std::optional<std::string> program = find_program(c.tool);
    if (!program ||
        (c.tool == "bash" && !fs::exists("/usr/share/bash-completion/bash_completion"))) {
      continue;  // what is not installed has nothing to find
    }
    // As for a user of the prefix, its bin comes first on PATH: fish completes only commands
    // that it finds there.
    Invocation invocation = tool(*program, c.args, c.env);
    const char* path = std::getenv("PATH");
    invocation.set_env("PATH", (kTree / "bin").string() + ":" + (path != nullptr ? path : ""));
    RunResult result = run(invocation);
    EXPECT_EQ(result.exit_code, 0) << result;
    EXPECT_EQ(result.out, c.expected) << result;
  }
}

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!find_program("dpkg-deb") || !find_program("dpkg-shlibdeps")) {
      GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is not installed";
    }
    RunResult arch = run(tool(*find_program("dpkg"), {"--print-architecture"}));
    ASSERT_EQ(arch.exit_code, 0) << arch;
    arch.out.pop_back();
    deb_ = fs::path(HEXLORE_PACKAGE_DIR) /
           ("hexlore_" + std::string(HEXLORE_VERSION) + "_" + arch.out + ".deb");
    ASSERT_TRUE(fs::exists(deb_)) << deb_;
  }
  RunResult dpkg_deb(const std::vector<std::string>& args) {
    return run(tool(*find_program("dpkg-deb"), args));
  }
  // The package's files, unpacked into `dir`.
  void unpack(const ScratchDir& dir) {
    ASSERT_TRUE(dir.ok());
    RunResult unpacked = dpkg_deb({"-x", deb_.string(), dir.path().string()});
    ASSERT_EQ(unpacked.exit_code, 0) << unpacked;
  }

  fs::path deb_;
};

TEST_F(Package, HoldsWhatIsInstalledUnderUsr) {
  RunResult listing = dpkg_deb({"-c", deb_.string()});
  ASSERT_EQ(listing.exit_code, 0) << listing;
  std::set<std::string> files;
  static const std::regex file_entry("^-\\S+ \\S+ +\\d+ \\S+ \\S+ \\./usr/(.*)$");
  for (const std::string& line : split_lines(listing.out)) {
    std::smatch match;
    if (std::regex_match(line, match, file_entry)) files.insert(match[1]);
  }
  EXPECT_EQ(files, std::set<std::string>(kInstalled.begin(), kInstalled.end())) << listing.out;
}

// The package that holds a library, as dpkg knows it, under the path the loader found or the
// same path with /usr in front (or taken away), since /lib is a link to /usr/lib.
std::string owner_of(const std::string& library) {
  std::vector<std::string> paths = {library};
  paths.push_back(library.starts_with("/usr/") ? library.substr(4) : "/usr" + library);
  for (const std::string& path : paths) {
    RunResult owner = run(tool(*find_program("dpkg"), {"-S", path}));
    if (owner.exit_code == 0) return owner.out.substr(0, owner.out.find_first_of(":,"));
  }
  return "no package holds " + library;
}

TEST_F(Package, DependsOnThePackagesOfTheLibrariesItsBinaryLinks) {
  ScratchDir extracted;
  ASSERT_NO_FATAL_FAILURE(unpack(extracted));
  std::string binary = (extracted.path() / "usr/bin/hexlore").string();

  RunResult version = run(tool(binary, {"--version"}));
  EXPECT_EQ(version.out, "silkmap 0.1.0\n") << version;

  RunResult linked = run(tool(*find_program("ldd"), {binary}));
  ASSERT_EQ(linked.exit_code, 0) << linked;
  std::set<std::string> owners;
  static const std::regex library("=> (/\\S+)");
  for (const std::string& line : split_lines(linked.out)) {
    std::smatch match;
    if (std::regex_search(line, match, library)) owners.insert(owner_of(match[1]));
  }
  ASSERT_FALSE(owners.empty()) << linked.out;

  RunResult depends = dpkg_deb({"-f", deb_.string(), "Depends"});
  ASSERT_EQ(depends.exit_code, 0) << depends;
  std::set<std::string> named;
  static const std::regex package_name("(?:^|[,|]) *([a-z0-9][a-z0-9+.-]*)");
  for (std::sregex_iterator it(depends.out.begin(), depends.out.end(), package_name), end;
       it != end; ++it) {
    named.insert((*it)[1]);
  }
  EXPECT_EQ(named, owners) << "Depends: " << depends.out << "ldd:\n" << linked.out;
}

TEST_F(Package, CopyrightCoversTheExampleData) {
  ScratchDir extracted;
  ASSERT_NO_FATAL_FAILURE(unpack(extracted));
  std::string copyright = read_file(extracted.path() / "usr/share/doc/hexlore/copyright");
  EXPECT_NE(
      copyright.find("Files: examples/rp2040.json\nCopyright: 2020 Raspberry Pi (Trading) Ltd.\n"
                     "License: BSD-3-Clause\n"),
      std::string::npos)
      << copyright;
  EXPECT_NE(copyright.find("\nLicense: BSD-3-Clause\n Copyright 2020"), std::string::npos)
      << copyright;
}

// The project's own licence, stated in the package as in the sources.
TEST_F(Package, CopyrightStatesTheProjectsLicence) {
  ScratchDir extracted;
  ASSERT_NO_FATAL_FAILURE(unpack(extracted));
  const std::string copyright = read_file(extracted.path() / "usr/share/doc/hexlore/copyright");
  EXPECT_NE(copyright.find("Files: *\nCopyright: 2026 the hexlore authors\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
  EXPECT_EQ(copyright.find("unstated"), std::string::npos) << copyright;
  // The licence text of the package is the one of LICENSE, line for line.
  const std::string licence = read_file(fs::path(HEXLORE_SOURCE_DIR) / "LICENSE");
  const std::string permission = licence.substr(licence.find("Permission is hereby granted"));
  for (const std::string& line : split_lines(permission)) {
    if (!line.empty()) {
      EXPECT_NE(copyright.find("\n " + line + "\n"), std::string::npos) << line;
    }
  }
}

// Debian's own checker finds nothing to complain of: no error and no warning.
TEST_F(Package, PassesLintian) {
  const std::optional<std::string> lintian = find_program("lintian");
  if (!lintian) GTEST_SKIP() << "lintian is not installed";
  const RunResult checked = run(tool(*lintian, {"--fail-on", "error,warning", deb_.string()}));
  EXPECT_EQ(checked.exit_code, 0) << checked;
  for (const std::string& line : split_lines(checked.out)) {
    EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
  }
}

}  // namespace
}  // namespace hexlore::testing
