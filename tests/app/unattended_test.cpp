// The program started unattended from its own folder, as from cron: one
// check, reported as the options say, no window, and its exit code.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "tests/app/program_folder.h"
#include "tests/support/smtp_test_server.h"

namespace durnmark {
namespace {

using testing::ProgramFolder;

// Adds builders for the settings text and readers for the log the program writes.
class Unattended : public ProgramFolder {
 protected:
  std::string Settings(const std::string& path, const std::string& options,
                       const std::string& minimum = "1") const {
    // Lines end in CR LF, the minimum defaults to 1 GB, and Autorun=1 starts the check without a
    // window. The options text goes last in [Options], so it must carry its own line ends.
    return "[General]\r\nUNCPathToMonitor=" + path + "\r\nSettingsFilePath=" + app +
           "\r\nMinFreeSpace=" + minimum + "\r\nDimension=GB\r\n[Options]\r\nAutorun=1\r\n" +
           options;
  }
  // The log's lines without their ends; each must end with CR LF.
  std::vector<std::string> LogLines(const std::string& name) const {
    std::string text = FileText(name);
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF")) << "no byte-order mark";
    // The three bytes are the UTF-8 byte-order mark; they are stripped so the first line compares
    // cleanly.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      const size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "a line without CR LF";
      // A tail without CR LF fails the test and is dropped, so a torn last line is never returned.
      if (end == std::string::npos) break;
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  static std::string StatusPattern(const std::string& verdict, const std::string& path) {
    // Each regex special character in the path gets a backslash, so "/tmp/a.b/" matches only
    // literally. The date and time take nineteen characters, followed by two blanks.
    return R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  )" + verdict + R"(  \[)" +
           std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
           R"(\] Current free space : [0-9.,]+ GB)";
  }
};

// dump sets DumpDLL and log sets UseLogFile.
struct OptionsCase {
  bool dump, log;
};

class UnattendedOptions : public Unattended, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(UnattendedOptions, OneCheckReportedAsTheOptionsSay) {
  PutSettings(Settings(app, std::string("DumpDLL=") + (GetParam().dump ? "1" : "0") +
                                "\r\nUseLogFile=" + (GetParam().log ? "1" : "0") + "\r\n"));
  const auto result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string log = app + "Durnmark.log";
  // With neither option the log file must not even be created.
  if (!GetParam().dump && !GetParam().log) {
    EXPECT_FALSE(std::filesystem::exists(log));
    return;
  }
  const auto lines = LogLines(log);
  ASSERT_FALSE(lines.empty());
  if (GetParam().dump) {
    // The first dump line is the nineteen-character timestamp, two blanks and the copied program's
    // path.
    EXPECT_TRUE(std::regex_match(lines.front(), std::regex(R"(.{19}  )" + program)))
        << lines.front() << " is not the program file";
    EXPECT_GT(lines.size(), 3u) << "the program's libraries are listed too";
  }
  if (GetParam().log) {
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(StatusPattern("OK", app))))
        << lines.back();
  } else {
    // Without UseLogFile the last line is a dump line, never a status line.
    EXPECT_EQ(lines.back().find("Current free space"), std::string::npos);
  }
}

// All four combinations of the two options.
INSTANTIATE_TEST_SUITE_P(Options, UnattendedOptions,
                         ::testing::Values(OptionsCase{false, false}, OptionsCase{true, false},
                                           OptionsCase{false, true}, OptionsCase{true, true}));

TEST_F(Unattended, TheStatusLineShowsTheNormalisedPathAndAWarningIsAnOrdinaryEnd) {
  PutSettings(
      Settings("  " + app.substr(0, app.size() - 1) + " \t", "UseLogFile=1\r\n", "999999999"));
  const auto result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto lines = LogLines(app + "Durnmark.log");
  // No DumpDLL, so the status line is the only line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(StatusPattern("Warning", app)))) << lines[0];
}

TEST_F(Unattended, AnInvalidMinimumIsReportedAndEndsWithoutReport) {
  testing::SmtpTestServer server;
  PutSettings(Settings(app, "UseLogFile=1\r\nSendMail=1\r\n", "abc") +
              "[Mail]\r\nSmtpServer=127.0.0.1\r\nPort=" + std::to_string(server.Port()) +
              "\r\nMailTo=ops@example.test\r\n");
  const auto result = Run();
  // The invalid minimum stops the run before any report: exit code 1, the message on stderr, no
  // log file and no mail at the server.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("'abc' is not a valid floating point value"), std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(app + "Durnmark.log"));
  EXPECT_TRUE(server.Messages().empty());
}

TEST_F(Unattended, ASettingsFolderWithoutDelimiterSplitsDumpAndStatusLine) {
  const std::string folder = (root / "logs").string();
  std::filesystem::create_directories(folder);
  PutSettings("[General]\r\nUNCPathToMonitor=" + app + "\r\nSettingsFilePath=" + folder +
              "\r\n[Options]\r\nAutorun=1\r\nDumpDLL=1\r\nUseLogFile=1\r\n");
  const auto result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The dump lands in folder + "Durnmark.log", a sibling such as ".../logsDurnmark.log", while the
  // status line goes inside the folder as ".../logs/Durnmark.log".
  const auto dump = LogLines(folder + "Durnmark.log");
  const auto status = LogLines(folder + "/Durnmark.log");
  ASSERT_FALSE(dump.empty());
  EXPECT_NE(dump.front().find(program), std::string::npos);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_TRUE(std::regex_match(status[0], std::regex(StatusPattern("OK", app)))) << status[0];
}

// Six copies share one log, and every line must arrive whole, with exactly one program line and
// one status line per copy.
TEST_F(Unattended, SeveralCopiesAtOnceEachKeepTheirLines) {
  constexpr int kCopies = 6;
  PutSettings(Settings(app, "DumpDLL=1\r\nUseLogFile=1\r\n"));
  std::vector<std::thread> runs;
  std::vector<int> codes(kCopies, -1);
  for (int i = 0; i < kCopies; ++i) {
    // Each thread writes only its own slot of codes. A slot left at -1 means the run never
    // reported and fails the check below.
    runs.emplace_back([this, &codes, i] { codes[static_cast<size_t>(i)] = Run().exitCode; });
  }
  for (auto& run : runs) run.join();
  for (int code : codes) EXPECT_EQ(code, 0);
  const auto lines = LogLines(app + "Durnmark.log");
  int statusLines = 0, programLines = 0;
  for (const auto& line : lines) {
    if (std::regex_match(line, std::regex(StatusPattern("OK", app)))) ++statusLines;
    if (line.ends_with("  " + program)) ++programLines;
    // A line counts as whole if it is a shared-library path, the program line or a status line;
    // anything else mixed two copies' writes.
    const bool whole = line.ends_with(".so") || line.find(".so.") != std::string::npos ||
                       line.ends_with("  " + program) ||
                       std::regex_match(line, std::regex(StatusPattern("OK", app)));
    EXPECT_TRUE(whole) << "a torn line: " << line;
  }
  EXPECT_EQ(statusLines, kCopies);
  EXPECT_EQ(programLines, kCopies);
}

TEST_F(Unattended, TheReportMailCarriesTheFourLineBody) {
  testing::SmtpTestServer server(testing::profiles::LoginOffered());
  PutSettings(Settings(app, "UseLogFile=1\r\nSendMail=1\r\n") +
              "[Mail]\r\nSmtpServer=127.0.0.1\r\nPort=" + std::to_string(server.Port()) +
              "\r\nMailTo=ops@example.test; Second <two@example.test>\r\nUser=" +
              testing::kSmtpTestUser + "\r\nPass=" + testing::kSmtpTestPassword +
              "\r\nSubjectPrefix=Backup volume\r\nCAFile=" + server.CaFile() + "\r\n");
  const auto result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 1u) << FileText(app + "Durnmark.log");
  EXPECT_EQ(messages[0].subject, "Backup volume : OK");
  EXPECT_EQ(messages[0].recipients,
            (std::vector<std::string>{"ops@example.test", "two@example.test"}));
  // Four lines joined by CR LF, with the last line end optional. Only the dots of app are escaped
  // here.
  EXPECT_TRUE(std::regex_match(
      messages[0].body,
      std::regex("Disk space check: OK for " + std::regex_replace(app, std::regex("[.]"), "\\.") +
                 "\r\nMinimum required free space \t: 1 GB\r\n"
                 "Current free space\t: [0-9.,]+ GB\r\n"
                 "Total disk size             \t\t: [0-9.,]+ GB\r?\n?")))
      << messages[0].body;
  const auto lines = LogLines(app + "Durnmark.log");
  // A status line and then the send result; there is no dump without DumpDLL.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].ends_with("  Send Successfull")) << lines[1];
  // The password must appear nowhere in the log.
  EXPECT_EQ(FileText(app + "Durnmark.log").find(testing::kSmtpTestPassword), std::string::npos);
}

TEST_F(Unattended, WithoutAutorunAndWithoutADisplayItSaysSoAndEnds) {
  // Without Autorun and with the display variables removed, the program must say "no display",
  // exit with 1 and write no log.
  PutSettings("[General]\r\nUNCPathToMonitor=" + app + "\r\n");
  const auto result = Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no display"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(app + "Durnmark.log"));
}

}  // namespace
}  // namespace durnmark
