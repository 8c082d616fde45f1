/*
 * Checks the text side of the INI support. FindIniValue looks a key up in a text, WithIniValue
 * returns the text with one key set, and DecodeIniBytes and EncodeIniText turn file bytes into
 * UTF-8 text and back. The tables pin down the reading rules: letter case, blanks, quotes,
 * comments, duplicates, line ends and a limit of 2047 characters. They also pin down the writing
 * rules: where a key or section is added, which line end it gets and what stays byte for byte. The
 * encoding tests require that a UTF-16 file stays UTF-16, and that every other file and any odd
 * bytes survive a round trip unchanged.
 */
#include "core/ini_text.h"

#include <gtest/gtest.h>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

struct ReadCase {
  const char* text;
  const char* section;
  const char* key;
  std::optional<std::string> value;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << testing::Printable(c.text); }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FollowsTheProfileRules) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(FindIniValue(c.text, c.section, c.key), c.value);
}

// Blanks and tabs around section names, keys and values are ignored. One matching pair of double
// or single quotes is taken off, while an unmatched quote stays. The value runs from the first '='
// to the line end, and a line that starts with ';' or has no '=' holds no key. A section that
// appears twice is searched in both places, and of two equal keys the first wins.
INSTANTIATE_TEST_SUITE_P(
    Values, IniRead,
    ::testing::Values(
        ReadCase{"[Mail]\r\nPort=25\r\n", "Mail", "Port", "25"},
        ReadCase{"[mail]\nPORT=25\n", "Mail", "Port", "25"},  // names ignore letter case
        ReadCase{"[Mail]\nPort =  25 \t\n", "Mail", "Port", "25"},
        ReadCase{"  [ Mail ]  \n  Port=25", "Mail", "Port", "25"},
        ReadCase{"[Mail]\nUser=\"a b \"\n", "Mail", "User", "a b "},
        ReadCase{"[Mail]\nUser='x'\n", "Mail", "User", "x"},
        ReadCase{"[Mail]\nUser=\"\"x\"\"\n", "Mail", "User", "\"x\""},  // one pair only
        ReadCase{"[Mail]\nUser=\"x'\n", "Mail", "User", "\"x'"},
        ReadCase{"[Mail]\nUser=\"\n", "Mail", "User", "\""},
        ReadCase{"[Mail]\nUser=\n", "Mail", "User", ""},  // present and empty
        ReadCase{"[Mail]\nUser=a=b\n", "Mail", "User", "a=b"},
        ReadCase{"[Mail]\r\nPort=25\r\n[Options]\r\nPort=26\r\n", "Options", "Port", "26"},
        ReadCase{"Port=1\n[Mail]\nX=1\n", "Mail", "Port", std::nullopt},  // before any section
        ReadCase{"[Mail]\n;Port=1\n", "Mail", "Port", std::nullopt},
        ReadCase{"[Mail]\nPort\n", "Mail", "Port", std::nullopt},
        ReadCase{"[General]\nPort=1\n", "Mail", "Port", std::nullopt},
        ReadCase{"", "Mail", "Port", std::nullopt},
        ReadCase{"[Mail]\rPort=7\r", "Mail", "Port", "7"},  // CR-only line ends
        ReadCase{"[Mail]\nPort=1\n[Mail]\nUser=u\n", "Mail", "User", "u"},
        ReadCase{"[Mail]\nPort=1\nPort=2\n", "Mail", "Port", "1"}));

TEST(IniRead, ValuesAreCutAt2047Utf16Characters) {
  const std::string longValue(3000, 'x');
  // A value of 3000 characters comes back as its first 2047.
  EXPECT_EQ(FindIniValue("[S]\nK=" + longValue + "\n", "S", "K"), std::string(2047, 'x'));
  // "é" is one character in two bytes; a character beyond the BMP counts twice
  // and is not split.
  std::string accented;
  for (int i = 0; i < 2100; ++i) accented += "\u00e9";
  // 2047 characters of two bytes each.
  EXPECT_EQ(FindIniValue("[S]\nK=" + accented, "S", "K")->size(), 2047u * 2);
  const std::string emoji = std::string(2046, 'a') + "\U0001F600";
  // The emoji would take the 2047th and 2048th units, so it is dropped whole and 2046 characters
  // remain.
  EXPECT_EQ(FindIniValue("[S]\nK=" + emoji, "S", "K"), std::string(2046, 'a'));
}

struct WriteCase {
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << testing::Printable(c.before); }

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyThatKey) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(WithIniValue(c.before, c.section, c.key, c.value), c.after);
}

// The changed key line loses its blanks and any trailing text such as "; old", but keeps its
// indent. A text with no line end of its own gets CR LF, and an empty value is written as "Port=".
INSTANTIATE_TEST_SUITE_P(
    Keys, IniWrite,
    ::testing::Values(
        // a new text is CR LF
        WriteCase{"", "General", "UNCPath", "C:\\", "[General]\r\nUNCPath=C:\\\r\n"},
        // the value is replaced where it stands; the key keeps its spelling
        WriteCase{"; mine\n[mail]\n  PORT = 25 ; old\nUser=u\n", "Mail", "Port", "587",
                  "; mine\n[mail]\n  PORT=587\nUser=u\n"},
        // a missing key goes after the last line of its section, before blank lines
        WriteCase{"[General]\r\nA=1\r\n\r\n[Mail]\r\nB=2\r\n", "General", "C", "3",
                  "[General]\r\nA=1\r\nC=3\r\n\r\n[Mail]\r\nB=2\r\n"},
        WriteCase{"[General]\n", "General", "A", "1", "[General]\nA=1\n"},
        WriteCase{"[General]", "General", "A", "1", "[General]\r\nA=1"},
        // a missing section goes at the end, with the text's own line end
        WriteCase{"[General]\nA=1\n", "Mail", "Port", "587", "[General]\nA=1\n[Mail]\nPort=587\n"},
        WriteCase{"[General]\rA=1", "Mail", "Port", "587", "[General]\rA=1\r[Mail]\rPort=587\r"},
        WriteCase{"x=1", "Mail", "Port", "5", "x=1\r\n[Mail]\r\nPort=5\r\n"},
        // comments, unknown keys and odd lines stay byte for byte
        WriteCase{"[Mail]\r\n;Port=1\r\nPort\r\nX = y \r\n", "Mail", "Port", "2",
                  "[Mail]\r\n;Port=1\r\nPort\r\nX = y \r\nPort=2\r\n"},
        WriteCase{"[Mail]\nPort=1\n", "Mail", "Port", "", "[Mail]\nPort=\n"},
        // the first of two equal sections takes a new key
        WriteCase{"[Mail]\nA=1\n[Other]\n[Mail]\nB=2\n", "Mail", "C", "3",
                  "[Mail]\nA=1\nC=3\n[Other]\n[Mail]\nB=2\n"},
        WriteCase{"[Mail]\nA=1\n[Other]\n[Mail]\nB=2\n", "Mail", "B", "9",
                  "[Mail]\nA=1\n[Other]\n[Mail]\nB=9\n"}));

TEST(IniWrite, WhatIsWrittenReadsBack) {
  std::string text;
  // Starts from an empty text, so the first call creates both the section and the key.
  text = WithIniValue(text, "Mail", "SmtpServer", "smtp.example.com");
  text = WithIniValue(text, "General", "UNCPathToMonitor", "/mnt/my data/");
  text = WithIniValue(text, "Mail", "Port", "465");
  // Lookups in other letter cases still find the keys that were written.
  EXPECT_EQ(FindIniValue(text, "mail", "smtpserver"), "smtp.example.com");
  EXPECT_EQ(FindIniValue(text, "General", "UNCPathToMonitor"), "/mnt/my data/");
  EXPECT_EQ(FindIniValue(text, "Mail", "Port"), "465");
}

TEST(IniEncoding, Utf16WithByteOrderMarkStaysUtf16) {
  // The byte length is given because the literal holds NUL bytes that would otherwise end it.
  const std::string utf16("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xE9\0\r\0\n\0", 22);
  IniText text = DecodeIniBytes(utf16);
  EXPECT_EQ(text.encoding, IniEncoding::Utf16LE);
  EXPECT_EQ(FindIniValue(text.text, "S", "K"), "\u00e9");
  // An unchanged text encodes back to the same bytes, byte order mark included.
  EXPECT_EQ(EncodeIniText(text), utf16);
  text.text = WithIniValue(text.text, "S", "K", "\u00fc\U0001F600");
  // The new value's character beyond the BMP is written as a surrogate pair.
  EXPECT_EQ(EncodeIniText(text),
            std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xFC\0\x3D\xD8\x00\xDE\r\0\n\0", 26));
}

TEST(IniEncoding, OddUtf16BytesSurviveARoundTrip) {
  // an unpaired surrogate and an odd trailing byte
  const std::string odd(
      "\xFF\xFE"
      "A\0\x00\xD8"
      "B\0\x7F",
      9);
  // The decoding must keep such bytes in a form that encodes back to them exactly.
  EXPECT_EQ(EncodeIniText(DecodeIniBytes(odd)), odd);
}

TEST(IniEncoding, OtherFilesStayByteForByte) {
  for (const std::string& bytes : {std::string("\xEF\xBB\xBF[S]\r\nK=\xC3\xA4\r\n"),
                                   std::string("[S]\nK=\xE4\xFF\n"), std::string("")}) {
    EXPECT_EQ(EncodeIniText(DecodeIniBytes(bytes)), bytes);
  }
  // A UTF-8 byte order mark is recorded as the encoding and kept out of the text, so lookups see
  // "[S]" at the start.
  EXPECT_EQ(DecodeIniBytes("\xEF\xBB\xBF[S]").encoding, IniEncoding::Utf8Bom);
  EXPECT_EQ(FindIniValue(DecodeIniBytes("\xEF\xBB\xBF[S]\nK=v").text, "S", "K"), "v");
}

}  // namespace
}  // namespace durnmark
