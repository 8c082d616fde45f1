/*
 * Checks P_AppendLogLine and P_AppendLogLines, which add time-stamped lines to a log file kept in
 * one canonical form: a UTF-8 byte order mark, then lines each ended by CR LF. A file not yet in
 * that form is rewritten into it in the same pass. A file that is not valid UTF-8 is refused and
 * left as it was. Write and read failures come out as EFCreateError and EFOpenError carrying the
 * system's message. The tests use real folders, a tmpfs mount for full and read-only disks, a fake
 * file access for read errors, and helper processes that append at the same time or are killed
 * half-way. The last part checks P_ForceFileDirectory, FormatLogTimeStamp and CollapseWhitespace
 * on their own.
 */
#include "core/log_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "core/log_text.h"
#include "platform/file_access.h"
#include "tests/support/child_process.h"
#include "tests/support/printable.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

// The UTF-8 byte order mark, the first three bytes of every canonical log.
const std::string kBom = "\xEF\xBB\xBF";
const std::string kStamp = "2025-03-14 07:30:02  ";  // the fixed clock's, with the two blanks
// The message raised for a file that is not UTF-8.
constexpr const char* kNoMapping =
    "No mapping for the Unicode character exists in the target multi-byte code page";

// Fills only the fields the time stamp uses; tm_year counts from 1900 and tm_mon from zero.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  // Names only, without paths, so that a set compares a folder's contents directly and a leftover
  // temporary file shows up.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// Polls until the condition holds; false after the limit, which only guards
// against a hang and is not a speed goal.
template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// A fresh folder on the disk for each test, and a log context with a fixed
// clock, so that the bytes of the file are known exactly.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in the array itself, which then holds the folder's name.
    char pattern[] = "/tmp/durnmark-log-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    logPath = (folder / "Durnmark.log").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  LogContext Log(TFormatSettings settings = InvariantFormatSettings()) {
    // The clock lambda reads the member at each call, so a test can move the time between appends.
    return {SystemFileAccess(), PathStyle::Posix, std::move(settings), [this] { return clock; }};
  }

  fs::path folder;
  std::string logPath;
  // The fixed time that kStamp shows.
  std::tm clock = At(2025, 3, 14, 7, 30, 2);
};

// ---------------------------------------------------------------------------
// The bytes of the file after one append.

struct AppendCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file yet
  std::string message;
  std::string after;
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendTable : public LogFileTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendTable, WritesTheCanonicalFileWithTheNewLineAtTheEnd) {
  const AppendCase& c = GetParam();
  if (c.before) WriteBytes(logPath, *c.before);
  // One append on the case's file state. Both sides are compared with their escapes visible, so a
  // failure shows every CR and LF.
  P_AppendLogLine(Log(), logPath, c.message);
  EXPECT_EQ(testing::Printable(ReadBytes(logPath)), testing::Printable(c.after));
}

// Every start that is not canonical comes back canonical before the new line: no byte order mark,
// LF or CR line ends, or a missing last break. An empty file, or one holding only the mark,
// becomes the mark and the line.
INSTANTIATE_TEST_SUITE_P(
    FileStates, AppendTable,
    ::testing::Values(
        AppendCase{"NoFileYet", std::nullopt, "Check", kBom + kStamp + "Check\r\n"},
        AppendCase{"EmptyFile", "", "Check", kBom + kStamp + "Check\r\n"},
        AppendCase{"OnlyTheBom", kBom, "Check", kBom + kStamp + "Check\r\n"},
        AppendCase{"Canonical", kBom + "one\r\n", "Check", kBom + "one\r\n" + kStamp + "Check\r\n"},
        AppendCase{"AsciiWithoutBomWithLf", "one\ntwo\n", "Check",
                   kBom + "one\r\ntwo\r\n" + kStamp + "Check\r\n"},
        AppendCase{"CrOnly", "one\rtwo\r", "Check", kBom + "one\r\ntwo\r\n" + kStamp + "Check\r\n"},
        AppendCase{"LastLineWithoutBreak", kBom + "one\r\ntwo", "Check",
                   kBom + "one\r\ntwo\r\n" + kStamp + "Check\r\n"},
        AppendCase{"LastLineEndsWithCr", kBom + "one\r", "Check",
                   kBom + "one\r\n" + kStamp + "Check\r\n"},
        AppendCase{"EmptyLinesStay", "one\n\n\r\n", "Check",
                   kBom + "one\r\n\r\n\r\n" + kStamp + "Check\r\n"},
        AppendCase{"NonAsciiKept", kBom + "K\xC3\xA4se\r\n", "\xE2\x82\xAC",
                   kBom + "K\xC3\xA4se\r\n" + kStamp + "\xE2\x82\xAC\r\n"},
        // A process killed while appending leaves the start of its line: it
        // stays, completed, and the new line follows it.
        AppendCase{"TornLastLine", kBom + "one\r\n2025-03-14 07:3", "Check",
                   kBom + "one\r\n2025-03-14 07:3\r\n" + kStamp + "Check\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message is written as given, except that invalid UTF-8 becomes the replacement character. An
// empty message still gets its stamp and line break, and a CR LF inside a message makes two lines.
INSTANTIATE_TEST_SUITE_P(
    Messages, AppendTable,
    ::testing::Values(
        AppendCase{"Empty", kBom, "", kBom + kStamp + "\r\n"},
        AppendCase{"WithCrLfSpreadsOverTwoLines", kBom, "one\r\ntwo",
                   kBom + kStamp + "one\r\ntwo\r\n"},
        // Written unchanged; the next append makes the break CR LF.
        AppendCase{"WithLfWrittenUnchanged", kBom, "one\ntwo", kBom + kStamp + "one\ntwo\r\n"},
        AppendCase{"BlanksAndTabsUnchanged", kBom, " \tx  ", kBom + kStamp + " \tx  \r\n"},
        AppendCase{"InvalidUtf8Repaired", kBom, "K\xE4se", kBom + kStamp + "K\xEF\xBF\xBDse\r\n"},
        AppendCase{"Long", kBom, std::string(100000, 'x'),
                   kBom + kStamp + std::string(100000, 'x') + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileTest, AMessageWithLfIsMadeCrLfByTheNextAppend) {
  P_AppendLogLine(Log(), logPath, "one\ntwo");
  P_AppendLogLine(Log(), logPath, "three");
  // The second append finds the bare LF in the file and rewrites it as CR LF before it adds its
  // own line.
  EXPECT_EQ(ReadBytes(logPath), kBom + kStamp + "one\r\ntwo\r\n" + kStamp + "three\r\n");
}

TEST_F(LogFileTest, CreatesTheMissingFoldersWithTheirParents) {
  // Three levels of missing folders, one with a blank in its name.
  const fs::path deep = folder / "a" / "b c" / "d" / "Durnmark.log";
  P_AppendLogLine(Log(), deep.string(), "Check");
  EXPECT_EQ(ReadBytes(deep), kBom + kStamp + "Check\r\n");
}

TEST_F(LogFileTest, AppendsInTheOrderOfTheCallsWithinOneSecond) {
  P_AppendLogLine(Log(), logPath, "first");
  P_AppendLogLine(Log(), logPath, "second");
  // Both lines carry the same stamp, so only the order of the calls sets their order.
  EXPECT_EQ(ReadBytes(logPath), kBom + kStamp + "first\r\n" + kStamp + "second\r\n");
}

TEST_F(LogFileTest, UsesTheRegionalTimeSeparator) {
  // Only the third field, the time separator, goes into the stamp; the non-breaking space in the
  // first field is not used.
  TFormatSettings finnish{"\xC2\xA0", ",", "."};
  P_AppendLogLine(Log(finnish), logPath, "Check");
  EXPECT_EQ(ReadBytes(logPath), kBom + "2025-03-14 07.30.02  Check\r\n");
}

TEST_F(LogFileTest, SeveralLinesGetTheirOwnTimesInOrder) {
  WriteBytes(logPath, "old\n");  // also rewritten in the same pass
  int second = 0;
  // Each read of the clock moves it on by one second, so the stamps show that it is read once per
  // line, in list order.
  const LogContext log{
      SystemFileAccess(), PathStyle::Posix, {}, [&] { return At(2025, 12, 31, 23, 59, second++); }};
  P_AppendLogLines(log, logPath, {"one", "", "three"});
  EXPECT_EQ(ReadBytes(logPath), kBom + "old\r\n2025-12-31 23:59:00  one\r\n" +
                                    "2025-12-31 23:59:01  \r\n2025-12-31 23:59:02  three\r\n");
}

TEST_F(LogFileTest, AnEmptyListTouchesNothing) {
  const fs::path missing = folder / "new" / "Durnmark.log";
  // With nothing to write, the folder is not created.
  P_AppendLogLines(Log(), missing.string(), {});
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  WriteBytes(logPath, "not\xE4utf8");
  // Nor is the file read, since its invalid UTF-8 raises nothing.
  EXPECT_NO_THROW(P_AppendLogLines(Log(), logPath, {}));
  EXPECT_EQ(ReadBytes(logPath), "not\xE4utf8");
}

// ---------------------------------------------------------------------------
// Files that are not UTF-8: refused, and left exactly as they were.

struct EncodingCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class NotUtf8Table : public LogFileTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(NotUtf8Table, RaisesEncodingErrorAndLeavesTheFileUnchanged) {
  WriteBytes(logPath, GetParam().bytes);
  try {
    P_AppendLogLine(Log(), logPath, "Check");
    ADD_FAILURE() << "no EEncodingError";
  } catch (const EEncodingError& error) {
    EXPECT_STREQ(error.what(), kNoMapping);
  }
  // The file is left byte for byte, and no temporary file remains beside it.
  EXPECT_EQ(ReadBytes(logPath), GetParam().bytes);
  EXPECT_EQ(Names(folder), std::set<std::string>{"Durnmark.log"});
}

// Refused are UTF-16, Latin-1 with or without the mark, overlong forms, surrogates, values beyond
// Unicode's range and a character cut off at the end. So is a file that needs a rewrite and also
// holds a bad byte.
INSTANTIATE_TEST_SUITE_P(
    Encodings, NotUtf8Table,
    ::testing::Values(EncodingCase{"Utf16", std::string("\xFF\xFE"
                                                        "a\0b\0\r\0\n\0",
                                                        10)},
                      EncodingCase{"Latin1", "K\xE4se\r\n"},
                      EncodingCase{"Latin1WithBom", kBom + "K\xE4se\r\n"},
                      EncodingCase{"Overlong", kBom + "\xC0\xAF\r\n"},
                      EncodingCase{"Surrogate", kBom + "\xED\xA0\x80\r\n"},
                      EncodingCase{"AboveUnicode", kBom + "\xF4\x90\x80\x80\r\n"},
                      EncodingCase{"CharacterCutAtTheEnd", kBom + "one\r\n\xE2\x82"},
                      // The whole file is checked, not only its first piece.
                      EncodingCase{"BadByteAfterTwoMegabytes",
                                   kBom + std::string(2 << 20, 'x') + "\r\n\xE4\r\n"},
                      EncodingCase{"NotCanonicalAndBad", "one\n\xE4\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Files that cannot be written.

template <typename Error>
std::string MessageOf(const std::function<void()>& action) {
  // Runs the action and returns the message of the expected error type; any other exception
  // escapes and fails the test.
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "(no error)";
}

TEST_F(LogFileTest, AFolderThatCannotBeCreatedGivesCannotCreateFile) {
  // A plain file stands where a folder of the log's path should be.
  WriteBytes(folder / "file", "x");
  const std::string below = (folder / "file" / "logs" / "Durnmark.log").string();
  // The message ends with the system's text for the error.
  EXPECT_EQ(MessageOf<EFCreateError>([&] { P_AppendLogLine(Log(), below, "Check"); }),
            "Cannot create file \"" + below + "\". Not a directory");
}

TEST_F(LogFileTest, AFolderByTheLogsNameGivesCannotCreateFile) {
  fs::create_directory(logPath);
  EXPECT_EQ(MessageOf<EFCreateError>([&] { P_AppendLogLine(Log(), logPath, "Check"); }),
            "Cannot create file \"" + logPath + "\". Is a directory");
}

TEST_F(LogFileTest, ARewriteKeepsThePermissionBits) {
  WriteBytes(logPath, "one\n");
  // The file also needs a rewrite, and the rewritten file must keep these bits.
  fs::permissions(logPath, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  P_AppendLogLine(Log(), logPath, "Check");
  EXPECT_EQ(fs::status(logPath).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadBytes(logPath), kBom + "one\r\n" + kStamp + "Check\r\n");
}

struct LinkCase {
  const char* name;
  std::optional<std::string> target;  // nullopt: the link points nowhere yet
  std::string after;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkedLogTable : public LogFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedLogTable, StaysALinkAndTheLinesGoWhereItPoints) {
  const fs::path target = folder / "real" / "Durnmark-real.log";
  fs::create_directories(target.parent_path());
  if (GetParam().target) WriteBytes(target, *GetParam().target);
  // The log path is a symbolic link into another folder.
  fs::create_symlink(target, logPath);
  P_AppendLogLine(Log(), logPath, "Check");
  EXPECT_TRUE(fs::is_symlink(logPath));
  EXPECT_EQ(ReadBytes(target), GetParam().after);
  // Nothing besides the target is in its folder, so no temporary file from a rewrite remains
  // there.
  EXPECT_EQ(Names(target.parent_path()), std::set<std::string>{"Durnmark-real.log"});
}

INSTANTIATE_TEST_SUITE_P(
    Targets, LinkedLogTable,
    ::testing::Values(LinkCase{"Canonical", kBom, kBom + kStamp + "Check\r\n"},
                      LinkCase{"Rewritten", "one\n", kBom + "one\r\n" + kStamp + "Check\r\n"},
                      LinkCase{"NotThereYet", std::nullopt, kBom + kStamp + "Check\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A small volume of our own: made full or read-only on purpose. Mounting
// needs root; elsewhere these tests are skipped.
class SmallVolumeTest : public LogFileTest {
 protected:
  void SetUp() override {
    LogFileTest::SetUp();
    volume = folder / "volume";
    fs::create_directory(volume);
    // Mounting a 64 KiB tmpfs needs root. GTEST_SKIP in SetUp skips the test body, and the mounted
    // flag tells TearDown whether there is anything to unmount.
    if (mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    }
    mounted = true;
    logPath = (volume / "Durnmark.log").string();
  }
  void TearDown() override {
    // A lazy unmount succeeds even while something still holds the volume open.
    if (mounted) umount2(volume.c_str(), MNT_DETACH);
    LogFileTest::TearDown();
  }

  void FillUp() {
    std::ofstream filler(volume / "filler", std::ios::binary);
    const std::string block(4096, 'f');
    // Writes 4 KiB blocks until a write or flush fails, which leaves the volume with no free
    // space.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }

  fs::path volume;
  bool mounted = false;
};

struct FullDiskCase {
  const char* name;
  std::string before;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDiskTable : public SmallVolumeTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTable, GivesCannotCreateFileAndLeavesTheFileUnchanged) {
  WriteBytes(logPath, GetParam().before);
  FillUp();
  const std::string message(10000, 'm');  // needs pages that are no longer there
  EXPECT_EQ(MessageOf<EFCreateError>([&] { P_AppendLogLine(Log(), logPath, message); }),
            "Cannot create file \"" + logPath + "\". No space left on device");
  EXPECT_EQ(ReadBytes(logPath), GetParam().before);
  // Only the log and the filler remain, so the failed append left no temporary file.
  EXPECT_EQ(Names(volume), (std::set<std::string>{"Durnmark.log", "filler"}));
}

// InPlace is a canonical file that only needs an append. Rewrite is a non-canonical file of more
// than 20000 bytes. EmptyFile has nothing yet, so the byte order mark must be written too.
INSTANTIATE_TEST_SUITE_P(Appends, FullDiskTable,
                         ::testing::Values(FullDiskCase{"InPlace", kBom + "one\r\n"},
                                           FullDiskCase{"Rewrite", std::string(20000, 'x') + "\n"},
                                           FullDiskCase{"EmptyFile", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallVolumeTest, AReadOnlyVolumeGivesCannotCreateFile) {
  const std::string before = kBom + "one\r\n";
  WriteBytes(logPath, before);
  // Remounting read-only keeps the file but makes every write fail.
  ASSERT_EQ(mount("tmpfs", volume.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  EXPECT_EQ(MessageOf<EFCreateError>([&] { P_AppendLogLine(Log(), logPath, "Check"); }),
            "Cannot create file \"" + logPath + "\". Read-only file system");
  EXPECT_EQ(ReadBytes(logPath), before);
}

// A read error cannot be had from a real disk on demand; this file fails
// every read as a broken disk would.
class UnreadableFile : public LockedFile {
 public:
  // A nonzero size makes the log code read, and that read then fails.
  std::uint64_t Size() const override { return 100; }
  std::string ReadAt(std::uint64_t, std::size_t) const override {
    throw FileError(EIO, "x", "Input/output error", "read x: Input/output error");
  }
  // Any write after the failed read is itself a test failure.
  void Append(std::string_view) override { ADD_FAILURE() << "wrote after a failed read"; }
  // The using line below keeps the base class's other Replace overloads visible, which this
  // override would otherwise hide.
  void Replace(const std::function<void(const Writer&)>&) override {
    ADD_FAILURE() << "wrote after a failed read";
  }
  using LockedFile::Replace;
};

class UnreadableFiles : public FileAccess {
 public:
  // Every open gives the unreadable file.
  std::unique_ptr<LockedFile> OpenLocked(const std::string&, OpenMode) override {
    return std::make_unique<UnreadableFile>();
  }
  std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
  bool DirectoryExists(const std::string&) override { return true; }
  void CreateDirectories(const std::string&) noexcept override {}
};

TEST(LogFileReadError, GivesCannotOpenFile) {
  UnreadableFiles files;
  const LogContext log{files, PathStyle::Posix, {}, [] { return At(2025, 1, 1, 0, 0, 0); }};
  // A failed read becomes EFOpenError, whose message ends with the read error's text.
  EXPECT_EQ(MessageOf<EFOpenError>([&] { P_AppendLogLine(log, "/logs/Durnmark.log", "x"); }),
            "Cannot open file \"/logs/Durnmark.log\". Input/output error");
}

// ---------------------------------------------------------------------------
// Several processes, and processes killed half-way.

struct LogLine {
  std::string tag;
  long number = 0;
};

// The helper's lines "<stamp>  <tag> <number>"; empty when a line is not one.
std::optional<LogLine> ParseHelperLine(const std::string& line) {
  // Position 19 is just past "YYYY-MM-DD HH:MM:SS", where the two blanks must stand; the digits of
  // the stamp are not checked.
  if (line.size() < kStamp.size() || line.compare(19, 2, "  ") != 0) return std::nullopt;
  std::istringstream words(line.substr(kStamp.size()));
  LogLine parsed;
  std::string rest;
  // There must be exactly two words, a tag and a number; anything after them rejects the line.
  if (!(words >> parsed.tag >> parsed.number) || (words >> rest)) return std::nullopt;
  return parsed;
}

std::vector<std::string> LinesOf(const std::string& canonical) {
  std::vector<std::string> lines;
  // Starts after the byte order mark. Text after the last CR LF is not a line and is dropped.
  std::size_t start = kBom.size();
  for (std::size_t end; (end = canonical.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(canonical.substr(start, end - start));
  }
  return lines;
}

TEST_F(LogFileTest, SeveralProcessesAppendingAtOnceEachKeepEveryLine) {
  // Not canonical, so that the first of them rewrites it while the others wait.
  WriteBytes(logPath, "earlier\nlines\n");
  constexpr int kProcesses = 4;
  constexpr long kLines = 150;
  std::vector<std::unique_ptr<ChildProcess>> helpers;
  for (int p = 0; p < kProcesses; ++p) {
    // Each helper appends its given count of lines "<tag> <number>" under its own tag.
    helpers.push_back(std::make_unique<ChildProcess>(
        DURNMARK_FILE_HELPER,
        std::vector<std::string>{"append-log", logPath, "p" + std::to_string(p),
                                 std::to_string(kLines)}));
  }
  for (auto& helper : helpers) ASSERT_EQ(helper->Wait(), 0);

  const std::string content = ReadBytes(logPath);
  ASSERT_TRUE(IsCanonicalLogContent(content));
  const std::vector<std::string> lines = LinesOf(content);
  // The two earlier lines plus 4 × 150 = 600 new ones.
  ASSERT_EQ(lines.size(), 2 + kProcesses * kLines);
  EXPECT_EQ(lines[0], "earlier");
  EXPECT_EQ(lines[1], "lines");
  std::map<std::string, long> lastOf;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const auto line = ParseHelperLine(lines[i]);
    ASSERT_TRUE(line) << "torn line: " << lines[i];
    // lastOf starts at 0 for a new tag, so each helper's numbers must run 1, 2, 3 and so on, with
    // none lost, repeated or out of place.
    EXPECT_EQ(line->number, lastOf[line->tag] + 1) << lines[i];  // each once, in order
    lastOf[line->tag] = line->number;
  }
  // Each helper also reached its last line, 150.
  for (const auto& [tag, last] : lastOf) EXPECT_EQ(last, kLines) << tag;
}

TEST_F(LogFileTest, AProcessKilledWhileAppendingLosesNothingThatWasThere) {
  P_AppendLogLine(Log(), logPath, "before");
  for (int round = 0; round < 5; ++round) {
    const std::string before = ReadBytes(logPath);
    // The helper is asked for far more lines than it can write before it is killed.
    ChildProcess helper(DURNMARK_FILE_HELPER,
                        {"append-log", logPath, "r" + std::to_string(round), "1000000"});
    // The kill comes only after the helper has added at least 2000 bytes.
    ASSERT_TRUE(WaitUntil([&] { return fs::file_size(logPath) > before.size() + 2000; }));
    helper.Kill();
    // ChildProcess reports a killed child as the negative of its signal number.
    EXPECT_EQ(helper.Wait(), -SIGKILL);

    const std::string after = ReadBytes(logPath);
    // Whatever the helper left, the earlier bytes stay untouched.
    EXPECT_EQ(after.substr(0, before.size()), before);
    P_AppendLogLine(Log(), logPath, "after round " + std::to_string(round));
    const std::string next = ReadBytes(logPath);
    // The next append completes any torn line the kill left, as in the TornLastLine case, so its
    // own line is the last whole one.
    EXPECT_TRUE(IsCanonicalLogContent(next));
    EXPECT_EQ(next.substr(0, before.size()), before);
    EXPECT_EQ(LinesOf(next).back(), kStamp + "after round " + std::to_string(round));
  }
}

TEST_F(LogFileTest, AProcessKilledWhileRewritingLeavesTheOldFile) {
  // Big enough that the rewrite takes a while to write and flush.
  std::string big;
  // About 48 MiB of LF lines, which the helper must rewrite before it can append.
  for (int i = 0; big.size() < (48u << 20); ++i) big += "line " + std::to_string(i) + "\n";
  WriteBytes(logPath, big);
  // The content the rewrite would produce, kept for comparison.
  const std::string canonical = *CanonicalLogContent(big);

  ChildProcess helper(DURNMARK_FILE_HELPER, {"append-log", logPath, "killed", "1"});
  const auto isTemporary = [&] {
    for (const auto& name : Names(folder)) {
      if (name.starts_with("Durnmark.log.tmp-")) return true;
    }
    return false;
  };
  // Waits for the rewrite's temporary file to appear, or for the helper to end first.
  ASSERT_TRUE(WaitUntil([&] { return isTemporary() || !helper.Running(); }));
  helper.Kill();
  helper.Wait();

  // Either the old bytes, or (had it finished) the whole new content.
  const std::string after = ReadBytes(logPath);
  // Records which way the race went; both outcomes pass.
  RecordProperty("killed_during_rewrite", after == big ? "yes" : "no, it had finished");
  if (after != big) {
    // Had the helper finished, the file holds the canonical content plus its one line.
    ASSERT_GT(after.size(), canonical.size());
    EXPECT_EQ(after.substr(0, canonical.size()), canonical);
    EXPECT_EQ(LinesOf(after).size(), LinesOf(canonical).size() + 1);
  }
  P_AppendLogLine(Log(), logPath, "next");
  const std::string next = ReadBytes(logPath);
  EXPECT_EQ(next.substr(0, canonical.size()), canonical);
  EXPECT_TRUE(next.ends_with(kStamp + "next\r\n"));
  EXPECT_TRUE(IsCanonicalLogContent(next));
  // The next append works from either state, and afterwards no temporary file from the killed
  // helper remains.
  EXPECT_EQ(Names(folder), std::set<std::string>{"Durnmark.log"});  // no temporary left over
}

// ---------------------------------------------------------------------------
// The folder of the log file.

// Records what P_ForceFileDirectory asks of the system: Windows paths can
// only be checked this way on Linux.
class FolderRecorder : public FileAccess {
 public:
  explicit FolderRecorder(std::set<std::string> existing) : existing_(std::move(existing)) {}
  std::unique_ptr<LockedFile> OpenLocked(const std::string&, OpenMode) override { return nullptr; }
  std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
  // Answers from the set it was given, so each test chooses whether the folder exists.
  bool DirectoryExists(const std::string& path) override { return existing_.contains(path); }
  // Only records the path; nothing is created.
  void CreateDirectories(const std::string& path) noexcept override { created.push_back(path); }
  std::vector<std::string> created;

 private:
  std::set<std::string> existing_;
};

struct FolderCase {
  PathStyle style;
  std::string fileName;
  std::string folder;  // empty: nothing to create
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << testing::Printable(c.fileName); }

class ForceFileDirectoryTable : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ForceFileDirectoryTable, CreatesTheFolderPartWhenMissing) {
  const FolderCase& c = GetParam();
  FolderRecorder missing({});
  // The context has no clock, since only the folder part of the path is used.
  P_ForceFileDirectory({missing, c.style, {}, nullptr}, c.fileName);
  EXPECT_EQ(missing.created,
            c.folder.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.folder});
  FolderRecorder existing({c.folder});
  P_ForceFileDirectory({existing, c.style, {}, nullptr}, c.fileName);
  EXPECT_TRUE(existing.created.empty());
}

// The folder is everything before the last delimiter, and a root keeps its own delimiter, as in
// "C:\\" and "/"; "C:" with no backslash is its own folder. In Windows style only the backslash
// divides, and in POSIX style only "/".
INSTANTIATE_TEST_SUITE_P(
    Paths, ForceFileDirectoryTable,
    ::testing::Values(
        FolderCase{PathStyle::Windows, "C:\\Durnmark.log", "C:\\"},
        FolderCase{PathStyle::Windows, "C:\\Logs\\Durnmark.log", "C:\\Logs"},
        FolderCase{PathStyle::Windows, "C:\\Logs\\Sub\\Durnmark.log", "C:\\Logs\\Sub"},
        FolderCase{PathStyle::Windows, "\\\\server\\share\\Durnmark.log", "\\\\server\\share"},
        FolderCase{PathStyle::Windows, "C:Durnmark.log", "C:"},
        FolderCase{PathStyle::Windows, "\\Durnmark.log", "\\"},
        FolderCase{PathStyle::Windows, "Durnmark.log", ""},
        FolderCase{PathStyle::Windows, "logs/Durnmark.log", ""},  // "/" is no delimiter there
        FolderCase{PathStyle::Posix, "/Durnmark.log", "/"},
        FolderCase{PathStyle::Posix, "/var/log/x/Durnmark.log", "/var/log/x"},
        FolderCase{PathStyle::Posix, "logs/Durnmark.log", "logs"},
        FolderCase{PathStyle::Posix, "Durnmark.log", ""},
        FolderCase{PathStyle::Posix, "C:\\Durnmark.log", ""}));

// ---------------------------------------------------------------------------
// The texts of a line.

struct StampCase {
  std::tm time;
  std::string separator;
  std::string stamp;
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.stamp; }

class TimeStampTable : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimeStampTable, FormatsWithFixedHyphensAndTheRegionalTimeSeparator) {
  TFormatSettings settings;
  settings.TimeSeparator = GetParam().separator;
  EXPECT_EQ(FormatLogTimeStamp(GetParam().time, settings), GetParam().stamp);
}

// The year is padded to four digits, so 987 shows as "0987".
INSTANTIATE_TEST_SUITE_P(
    Times, TimeStampTable,
    ::testing::Values(StampCase{At(2025, 3, 14, 7, 30, 2), ":", "2025-03-14 07:30:02"},
                      StampCase{At(2025, 3, 14, 7, 30, 2), ".", "2025-03-14 07.30.02"},
                      StampCase{At(1999, 12, 31, 23, 59, 59), ":", "1999-12-31 23:59:59"},
                      StampCase{At(2000, 1, 1, 0, 0, 0), ":", "2000-01-01 00:00:00"},
                      StampCase{At(987, 6, 5, 4, 3, 2), ":", "0987-06-05 04:03:02"}));

struct CollapseCase {
  std::string text;
  std::string collapsed;
};

void PrintTo(const CollapseCase& c, std::ostream* os) { *os << testing::Printable(c.text); }

class CollapseWhitespaceTable : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(CollapseWhitespaceTable, MakesEveryRunOfBlanksAndTabsOneBlank) {
  EXPECT_EQ(CollapseWhitespace(GetParam().text), GetParam().collapsed);
}

// Only blanks and tabs form runs, and a run at either end also becomes one blank.
INSTANTIATE_TEST_SUITE_P(
    Texts, CollapseWhitespaceTable,
    ::testing::Values(CollapseCase{"Current free space\t: 1,234.5 GB",
                                   "Current free space : 1,234.5 GB"},
                      CollapseCase{"a \t\t b", "a b"}, CollapseCase{"   x  ", " x "},
                      CollapseCase{"", ""}, CollapseCase{" \t \t\t ", " "}, CollapseCase{"\t", " "},
                      CollapseCase{"a  b   c", "a b c"},
                      CollapseCase{"a \r\n  b", "a \r\n b"},  // line breaks are no blanks
                      CollapseCase{"a\xC2\xA0\xC2\xA0 b",
                                   "a\xC2\xA0\xC2\xA0 b"}));  // nor are non-breaking spaces

}  // namespace
}  // namespace durnmark
