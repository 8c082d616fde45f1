/*
 * Checks P_DumpLoadedModules, which writes the paths from a ModuleLister into a log file, one line
 * per module, each stamped by the log's clock. The fixture builds a LogContext over the real file
 * system in a temporary folder, and its clock returns the fixture's `now`, so a test can move the
 * time between two dumps. A lister is a callable that returns an optional list, so tests can feed
 * a fixed list, a failed listing (nullopt) or the real process list. Every expectation is built
 * from kBom and Line/Lines and compared with the whole file.
 */
#include "core/module_dump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_access.h"
#include "platform/loaded_modules.h"
#include "tests/support/temp_folder.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark. Every expected log below starts with it exactly once, even after two
// dumps.
const std::string kBom = "\xEF\xBB\xBF";

// Reads the file in binary mode, so CRLF and the BOM bytes compare exactly as written.
std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// "2026-03-04 05:06:<second>", the clock the tests set.
std::tm At(int second) {
  std::tm time{};
  // tm_year counts from 1900 and tm_mon from zero, so 2 is the third month.
  time.tm_year = 2026 - 1900;
  time.tm_mon = 2;
  time.tm_mday = 4;
  time.tm_hour = 5;
  time.tm_min = 6;
  time.tm_sec = second;
  return time;
}

// Builds one expected log line: the stamp, two blanks, the text and CRLF. A second below 10 gets a
// leading zero, so 7 gives "05:06:07".
std::string Line(int second, const std::string& text) {
  return "2026-03-04 05:06:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + "  " +
         text + "\r\n";
}

std::string Lines(int second, const std::vector<std::string>& texts) {
  std::string result;
  for (const auto& text : texts) result += Line(second, text);
  return result;
}

// Makes `count` distinct made-up paths numbered from 0, enough to pass the 1024-module limit.
std::vector<std::string> FakeModules(std::size_t count) {
  std::vector<std::string> modules;
  for (std::size_t i = 0; i < count; ++i) {
    modules.push_back("/usr/lib/module-" + std::to_string(i) + ".so");
  }
  return modules;
}

// Captures the list by value, so the lister gives the same answer on every call.
ModuleLister Listing(std::optional<std::vector<std::string>> modules) {
  return [modules] { return modules; };
}

// A real log in a temporary folder, written through the system's files,
// with a clock the test sets.
class ModuleDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp = std::make_unique<testing::TempFolder>("durnmark-dump");
    dir = temp->Path();
    logName = (dir / "logs" / "durnmark.log").string();
  }
  void TearDown() override { temp.reset(); }

  void Dump(const ModuleLister& lister) { P_DumpLoadedModules(log, logName, lister); }

  std::unique_ptr<testing::TempFolder> temp;
  fs::path dir;
  std::string logName;
  // Read through the lambda at each stamp, so assigning `now` later changes the time of the lines
  // that follow.
  std::tm now = At(7);
  // The clock captures `this`, so `log` is only usable while the fixture lives.
  LogContext log{SystemFileAccess(), PathStyle::Posix, InvariantFormatSettings(),
                 [this] { return now; }};
};

TEST_F(ModuleDumpTest, WritesEachPathAsItsOwnLineInTheSystemsOrder) {
  // The path holds blanks, a double blank and quotes, and each of them must appear unchanged in
  // its line.
  const std::vector<std::string> modules = {"/opt/durnmark/durnmark",
                                            "/lib/x86_64-linux-gnu/libc.so.6",
                                            "/home/ann/my libs/lib with  blanks \"quoted\".so"};
  Dump(Listing(modules));
  EXPECT_EQ(ReadBytes(logName), kBom + Lines(7, modules));
}

TEST_F(ModuleDumpTest, WritesOnlyTheFirst1024Modules) {
  // 1500 modules are listed, but only the first 1024, in their order, may reach the log.
  const auto modules = FakeModules(1500);
  Dump(Listing(modules));
  EXPECT_EQ(ReadBytes(logName),
            kBom + Lines(7, std::vector<std::string>(modules.begin(), modules.begin() + 1024)));
}

// The limit counts the system's modules: a nameless one among the first
// 1024 does not let the 1025th in.
TEST_F(ModuleDumpTest, SkipsAModuleWithoutANameWithinTheLimit) {
  auto modules = FakeModules(1500);
  modules[3].clear();
  Dump(Listing(modules));
  // The expected lines are the first 1024 modules minus index 3, so 1023 lines are written, not
  // 1024.
  std::vector<std::string> expected(modules.begin(), modules.begin() + 1024);
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(ReadBytes(logName), kBom + Lines(7, expected));
}

TEST_F(ModuleDumpTest, WritesALongPathWhole) {
  std::string longPath = "/srv";
  while (longPath.size() < 300) longPath += "/folder-" + std::to_string(longPath.size());
  Dump(Listing(std::vector<std::string>{longPath}));
  EXPECT_EQ(ReadBytes(logName), kBom + Line(7, longPath));
}

TEST_F(ModuleDumpTest, TwoDumpsGiveTwoCompleteListsWithTheirOwnTimes) {
  const auto modules = FakeModules(3);
  Dump(Listing(modules));
  now = At(9);
  Dump(Listing(modules));
  // The second dump appends its lines after the first one, with its own stamp and without a second
  // BOM.
  EXPECT_EQ(ReadBytes(logName), kBom + Lines(7, modules) + Lines(9, modules));
}

// Passes everything on to the system's files and counts the opened logs.
class CountingFileAccess : public FileAccess {
 public:
  // Each call goes to a fresh SystemFileAccess. Only OpenLocked is counted, since opening the log
  // is what the pass test measures.
  std::unique_ptr<LockedFile> OpenLocked(const std::string& path, OpenMode mode) override {
    ++opened;
    return SystemFileAccess().OpenLocked(path, mode);
  }
  std::optional<std::string> ReadFile(const std::string& path) override {
    return SystemFileAccess().ReadFile(path);
  }
  bool DirectoryExists(const std::string& path) override {
    return SystemFileAccess().DirectoryExists(path);
  }
  void CreateDirectories(const std::string& path) noexcept override {
    SystemFileAccess().CreateDirectories(path);
  }
  int opened = 0;
};

// Each append checks the whole log, so a thousand modules must cost what
// one costs: a single pass over the file.
TEST_F(ModuleDumpTest, AppendsAllLinesInOnePassOverTheLog) {
  CountingFileAccess counting;
  // Shares style, settings and clock with the fixture's log, and swaps only the file access for
  // the counting one.
  const LogContext countedLog{counting, log.style, log.settings, log.now};
  P_DumpLoadedModules(countedLog, logName, Listing(FakeModules(1)));
  const int opensForOneModule = counting.opened;
  counting.opened = 0;
  P_DumpLoadedModules(countedLog, logName, Listing(FakeModules(1500)));
  // The same number of opens for 1 and for 1500 modules shows that the open count does not grow
  // with the list.
  EXPECT_EQ(counting.opened, opensForOneModule);
}

// ---- Nothing to write ----

struct SilentCase {
  std::string label;
  std::optional<std::vector<std::string>> modules;
};

// Prints only the label, so a failing parameter is named by its case rather than by raw bytes.
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.label; }

class ModuleDumpSilent : public ModuleDumpTest, public ::testing::WithParamInterface<SilentCase> {};

// Not even an empty log (or its folder) appears: the dump had nothing to say.
TEST_P(ModuleDumpSilent, LeavesNoTraceAndRaisesNothing) {
  EXPECT_NO_THROW(Dump(Listing(GetParam().modules)));
  // The whole "logs" folder is checked, so the dump must not even create the folder.
  EXPECT_FALSE(fs::exists(dir / "logs"));
}

TEST_P(ModuleDumpSilent, LeavesAnExistingLogAsItWas) {
  Dump(Listing(std::vector<std::string>{"/first/dump.so"}));
  const auto before = ReadBytes(logName);
  // A later time means any line added by the silent dump would differ from the first dump's lines.
  now = At(9);
  EXPECT_NO_THROW(Dump(Listing(GetParam().modules)));
  EXPECT_EQ(ReadBytes(logName), before);
}

// The three ways to have nothing to write: a failed listing, an empty list, and a list holding
// only nameless modules.
INSTANTIATE_TEST_SUITE_P(Lists, ModuleDumpSilent,
                         ::testing::Values(SilentCase{"ListingFailed", std::nullopt},
                                           SilentCase{"NoModules", std::vector<std::string>{}},
                                           SilentCase{"OnlyNamelessModules",
                                                      std::vector<std::string>{"", ""}}));

// ---- The log fails ----

TEST_F(ModuleDumpTest, ALogErrorReachesTheCallerAndTheLogKeepsItsBytes) {
  // The folder exists, so the dump can only fail on the file's content, not on a missing path.
  fs::create_directory(dir / "logs");
  const std::string utf16 = "\xFF\xFE\x41\x00";  // "A" in UTF-16: no UTF-8 log
  std::ofstream(logName, std::ios::binary) << utf16;
  EXPECT_THROW(Dump(Listing(FakeModules(5))), EEncodingError);
  // The failing dump must neither add a BOM nor append lines to the foreign file.
  EXPECT_EQ(ReadBytes(logName), utf16);
}

// ---- The real process ----

TEST_F(ModuleDumpTest, TheRealListBeginsWithTheProgramFile) {
  // Uses the real lister on the test process itself. The expected first line comes from
  // /proc/self/exe, so this test needs a system with /proc.
  Dump(ListLoadedModules);
  const auto content = ReadBytes(logName);
  const auto firstEnd = content.find("\r\n");
  ASSERT_NE(firstEnd, std::string::npos);
  EXPECT_EQ(content.substr(0, firstEnd + 2),
            kBom + Line(7, fs::canonical("/proc/self/exe").string()));
  // The C library is expected somewhere in the list, at any position.
  EXPECT_NE(content.find("/libc.so"), std::string::npos);
}

}  // namespace
}  // namespace durnmark
