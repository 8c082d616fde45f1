/*
 * Checks reading and writing of the INI settings through P_ReadIniRecord and P_WriteIniRecord.
 * Each test gets a temporary folder whose "app" subfolder holds Durnmark.ini, the real file
 * system, and a password protector keyed by a file in the same temporary folder. Tests either
 * write raw bytes with PutIni and read a record with Read, or save a record and check the saved
 * bytes or read it back. The cases cover defaults, key order, values of the wrong type, unit
 * words, folder joining, password protection and the file's encoding.
 */
#include "core/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ini_file.h"
#include "platform/data_protection.h"
#include "platform/file_access.h"
#include "tests/support/printable.h"
#include "tests/support/temp_folder.h"

namespace durnmark {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    temp = std::make_unique<testing::TempFolder>("durnmark-settings");
    root = temp->Path();
    fs::create_directories(root / "app");
    // Ends in "/" because writing joins INIPath and the file name directly, as the delimiter test
    // shows.
    folder = (root / "app").string() + "/";
    // A protector made from another key file cannot read this one's passwords, which the
    // other-user test relies on.
    protector = CreatePasswordProtectorWithKeyFile((root / "keys" / "key").string());
  }
  void TearDown() override { temp.reset(); }

  void PutIni(const std::string& bytes) {
    std::ofstream(folder + "Durnmark.ini", std::ios::binary) << bytes;
  }
  std::string IniBytes(const std::string& name = "Durnmark.ini") const {
    std::ifstream in(folder + name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  // Fills a default-constructed record, so keys missing from the file show their defaults, and the
  // report is copied out only when asked for.
  TIniRecord Read(IniReadReport* report = nullptr) {
    TIniRecord record;
    const IniReadReport r = P_ReadIniRecord(record, folder, context());
    if (report) *report = r;
    return record;
  }
  SettingsFileContext context() { return {SystemFileAccess(), *protector, PathStyle::Posix}; }

  std::unique_ptr<testing::TempFolder> temp;
  fs::path root;
  std::string folder;
  std::unique_ptr<PasswordProtector> protector;
};

TEST_F(SettingsFileTest, WithoutAFileEveryKeyTakesItsDefault) {
  // These are the defaults. Every other field must equal its value in a default-constructed
  // record.
  TIniRecord expected;
  expected.MinFreeSpace = "0";
  expected.MinFreeSpaceDimension = SizeUnitGB;
  expected.SMTPPort = 587;
  expected.SMTPUseTLS = true;
  expected.UseLogFile = true;
  EXPECT_EQ(Read(), expected);
}

TEST_F(SettingsFileTest, ASavedRecordReadsBackTheSame) {
  TIniRecord record;
  record.UNCPath = "/mnt/my data/";
  record.INIPath = folder;
  // The minimum stays text, so "12,5" comes back unchanged. The password with a non-ASCII letter,
  // blanks, "=" and quotes must survive the trip.
  record.MinFreeSpace = "12,5";
  record.MinFreeSpaceDimension = SizeUnitTB;
  record.SMTPServer = "smtp.example.com";
  record.SMTPPort = 465;
  record.SMTPUser = "monitor@example.com";
  record.SMTPPass = "p\u00e4ss = 'word'";
  record.SMTPUseTLS = false;
  record.SMTPSubjectPrefix = "[disk]";
  record.SMTPMailTo = "a@example.com; B <b@example.com>";
  record.SMTPCAFile = "";
  record.DumpDLL = true;
  record.UseLogFile = false;
  record.Autorun = true;
  record.SendMail = true;
  P_WriteIniRecord(record, context());
  EXPECT_EQ(Read(), record);
  // The clear password must not appear anywhere in the saved bytes.
  EXPECT_EQ(IniBytes().find("p\u00e4ss"), std::string::npos) << "password stored in clear";
}

TEST_F(SettingsFileTest, ANewFileHoldsTheKeysInTheirOrder) {
  TIniRecord record;
  record.INIPath = folder;
  record.MinFreeSpace = "10";
  // A negative port is written as it stands.
  record.SMTPPort = -5;
  P_WriteIniRecord(record, context());
  // Three sections in a fixed order, CRLF line ends, booleans as 0 or 1, and no CAFile key, since
  // the record never read one.
  EXPECT_EQ(IniBytes(),
            "[General]\r\nUNCPathToMonitor=\r\nSettingsFilePath=" + folder +
                "\r\nMinFreeSpace=10\r\nDimension=GB\r\n"
                "[Mail]\r\nSmtpServer=\r\nPort=-5\r\nUseSSLTLS=0\r\nMailTo=\r\nUser=\r\nPass=\r\n"
                "SubjectPrefix=\r\n"
                "[Options]\r\nDumpDLL=0\r\nUseLogFile=0\r\nAutorun=0\r\nSendMail=0\r\n");
}

struct DimensionCase {
  const char* line;  // the Dimension line, or none
  std::int32_t index;
};

void PrintTo(const DimensionCase& c, std::ostream* os) { *os << testing::Printable(c.line); }

class SettingsDimension : public SettingsFileTest,
                          public ::testing::WithParamInterface<DimensionCase> {};

TEST_P(SettingsDimension, WordsAreExactAndAlwaysGiveAValidUnit) {
  // The file holds only [General] and the row's line, or an empty line for the "none" row.
  PutIni(std::string("[General]\r\n") + GetParam().line + "\r\n");
  EXPECT_EQ(Read().MinFreeSpaceDimension, GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Words, SettingsDimension,
    ::testing::Values(DimensionCase{"Dimension=KB", 0}, DimensionCase{"Dimension=MB", 1},
                      DimensionCase{"Dimension=GB", 2}, DimensionCase{"Dimension=TB", 3},
                      DimensionCase{"Dimension=", 2}, DimensionCase{"Dimension = TB ", 3},
                      DimensionCase{"Dimension=kb", 2}, DimensionCase{"Dimension=PB", 2},
                      DimensionCase{"", 2}));

TEST_F(SettingsFileTest, AnUnknownUnitWordKeepsAValidUnitOfTheRecord) {
  PutIni("[General]\nDimension=kb\n");
  TIniRecord record;
  record.MinFreeSpaceDimension = SizeUnitMB;
  P_ReadIniRecord(record, folder, context());
  // An unknown word keeps the record's unit while it is valid, but an out-of-range 7 becomes GB.
  EXPECT_EQ(record.MinFreeSpaceDimension, SizeUnitMB);
  record.MinFreeSpaceDimension = 7;
  P_ReadIniRecord(record, folder, context());
  EXPECT_EQ(record.MinFreeSpaceDimension, SizeUnitGB);
}

TEST_F(SettingsFileTest, ValuesThatAreNotTheirTypeTakeTheirDefaults) {
  PutIni(
      "[Mail]\nPort=abc\nUseSSLTLS=no\n[Options]\nUseLogFile=yes\nAutorun=true\n"
      "SendMail=2\nDumpDLL=0x10\n");
  const TIniRecord record = Read();
  // Each value that is not an integer keeps its default: port 587, and true or false as before.
  // Any nonzero integer, "2" or hexadecimal "0x10", reads as true, and the port accepts
  // hexadecimal ("0x1D1" is 465).
  EXPECT_EQ(record.SMTPPort, 587);
  EXPECT_TRUE(record.SMTPUseTLS);
  EXPECT_TRUE(record.UseLogFile);
  EXPECT_FALSE(record.Autorun);
  EXPECT_TRUE(record.SendMail);
  EXPECT_TRUE(record.DumpDLL);
  PutIni("[Mail]\nPort=0x1D1\n");
  EXPECT_EQ(Read().SMTPPort, 465);
}

TEST_F(SettingsFileTest, AMissingSettingsFolderKeyKeepsTheRecordsFolder) {
  PutIni("[General]\nUNCPathToMonitor=/srv/\n");
  TIniRecord record;
  record.INIPath = "/kept/";
  P_ReadIniRecord(record, folder, context());
  // A missing SettingsFilePath key keeps the record's folder, while a present but empty one clears
  // it.
  EXPECT_EQ(record.INIPath, "/kept/");
  EXPECT_EQ(record.UNCPath, "/srv/");
  PutIni("[General]\nSettingsFilePath=\n");
  P_ReadIniRecord(record, folder, context());
  EXPECT_EQ(record.INIPath, "");
}

TEST_F(SettingsFileTest, ReadingAddsTheDelimiterWritingDoesNot) {
  PutIni("[General]\nMinFreeSpace=7\n");
  TIniRecord record;
  // Reading finds Durnmark.ini even though the folder is given without its final "/".
  P_ReadIniRecord(record, folder.substr(0, folder.size() - 1), context());
  EXPECT_EQ(record.MinFreeSpace, "7");

  record.INIPath = (root / "cfg").string();
  P_WriteIniRecord(record, context());
  // Writing joins INIPath and the name directly, so "cfg" plus "Durnmark.ini" lands beside the
  // folder as "cfgDurnmark.ini".
  EXPECT_TRUE(fs::exists(root / "cfgDurnmark.ini"));
}

TEST_F(SettingsFileTest, AFolderThatDoesNotExistStopsTheSaveAtTheFirstKey) {
  TIniRecord record;
  record.INIPath = (root / "missing").string() + "/";
  try {
    P_WriteIniRecord(record, context());
    FAIL() << "no error";
  } catch (const EIniFileException& error) {
    // The message names the joined path, and the missing folder is not created.
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + record.INIPath + "Durnmark.ini");
  }
  EXPECT_FALSE(fs::exists(root / "missing"));
}

TEST_F(SettingsFileTest, APlainPasswordIsReadAndStoredProtectedAtTheNextSave) {
  PutIni("[Mail]\r\nPass=plain secret\r\n");
  TIniRecord record = Read();
  // A password stored without protection reads as it stands, and the next save stores it
  // protected.
  EXPECT_EQ(record.SMTPPass, "plain secret");
  record.INIPath = folder;
  P_WriteIniRecord(record, context());
  EXPECT_EQ(IniBytes().find("plain secret"), std::string::npos);
  EXPECT_EQ(Read().SMTPPass, "plain secret");
}

TEST_F(SettingsFileTest, AnotherUsersPasswordLoadsEmptyAndSaysSo) {
  const auto otherUser = CreatePasswordProtectorWithKeyFile((root / "other" / "key").string());
  PutIni("[Mail]\nUser=u\nPass=" + otherUser->Protect("theirs") + "\n");
  IniReadReport report;
  const TIniRecord record = Read(&report);
  // The password from another key file loads empty, other keys still load, and the report says
  // why.
  EXPECT_EQ(record.SMTPPass, "");
  EXPECT_EQ(record.SMTPUser, "u");
  EXPECT_TRUE(report.passwordNotLoaded);
  EXPECT_FALSE(report.passwordProblem.empty());

  IniReadReport clean;
  PutIni("[Mail]\nPass=\n");
  Read(&clean);
  // An empty Pass is not reported as a password that failed to load.
  EXPECT_FALSE(clean.passwordNotLoaded);
}

TEST_F(SettingsFileTest, AnUnselectedUnitIsSavedEmptyAndReadsAsGigabytes) {
  TIniRecord record;
  record.INIPath = folder;
  // -1 means no unit is selected. It is saved as an empty value and read back as GB.
  record.MinFreeSpaceDimension = -1;
  P_WriteIniRecord(record, context());
  EXPECT_NE(IniBytes().find("\r\nDimension=\r\n"), std::string::npos);
  EXPECT_EQ(Read().MinFreeSpaceDimension, SizeUnitGB);
}

TEST_F(SettingsFileTest, TheExtraRootsFileIsWrittenOnlyWhenItWasRead) {
  TIniRecord record = Read();
  // Without a CAFile key the field is nullopt, and the save then writes no CAFile key.
  EXPECT_EQ(record.SMTPCAFile, std::nullopt);
  record.INIPath = folder;
  P_WriteIniRecord(record, context());
  EXPECT_EQ(IniBytes().find("CAFile"), std::string::npos);

  PutIni("[Mail]\r\nCAFile=/etc/durnmark/relay-ca.pem\r\n");
  record = Read();
  EXPECT_EQ(record.SMTPCAFile, "/etc/durnmark/relay-ca.pem");
  record.INIPath = folder;
  P_WriteIniRecord(record, context());
  EXPECT_EQ(Read().SMTPCAFile, "/etc/durnmark/relay-ca.pem");
  // Once read, the key is written back, and the file's existing [Mail] section and key stay at its
  // start.
  EXPECT_TRUE(IniBytes().starts_with("[Mail]\r\nCAFile=/etc/durnmark/relay-ca.pem\r\n"));
}

TEST_F(SettingsFileTest, AnExistingUtf16FileStaysUtf16) {
  // 24 bytes: the byte order mark FF FE and "[General]" with CRLF in UTF-16 little-endian. The
  // length is given because the embedded zero bytes would end a C string.
  const std::string utf16("\xFF\xFE[\0G\0e\0n\0e\0r\0a\0l\0]\0\r\0\n\0", 24);
  PutIni(utf16);
  TIniRecord record = Read();
  record.INIPath = folder;
  record.UNCPath = "/mnt/\u00e9t\u00e9/";
  P_WriteIniRecord(record, context());
  // Saving keeps the existing encoding, and a non-ASCII path reads back unchanged.
  EXPECT_TRUE(IniBytes().starts_with(utf16));
  EXPECT_EQ(Read().UNCPath, "/mnt/\u00e9t\u00e9/");
}

}  // namespace
}  // namespace durnmark
