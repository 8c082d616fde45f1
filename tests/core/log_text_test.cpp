#include "core/log_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/printable.h"

namespace durnmark {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

struct CanonicalCase {
  std::string bytes;
  std::optional<std::string> canonical;  // nullopt: not valid UTF-8
  bool alreadyCanonical = false;
};

void PrintTo(const CanonicalCase& c, std::ostream* os) { *os << testing::Printable(c.bytes); }

class CanonicalLogContentTable : public ::testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalLogContentTable, GivesTheCanonicalBytesOrNothing) {
  const CanonicalCase& c = GetParam();
  EXPECT_EQ(CanonicalLogContent(c.bytes), c.canonical);
  EXPECT_EQ(IsCanonicalLogContent(c.bytes), c.alreadyCanonical);
}

// Every piece boundary must give the same result as the whole: the state
// that crosses it (BOM, CR before LF, a character's continuation bytes) is
// where a streaming reader goes wrong.
TEST_P(CanonicalLogContentTable, AnySplitIntoPiecesGivesTheSameResult) {
  const CanonicalCase& c = GetParam();
  for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
    std::string out;
    LogTextReader reader([&](std::string_view piece) { out.append(piece); });
    const bool valid = reader.Feed(std::string_view(c.bytes).substr(0, split)) &&
                       reader.Feed(std::string_view(c.bytes).substr(split)) && reader.Finish();
    EXPECT_EQ(valid ? std::optional(out) : std::nullopt, c.canonical) << "split at " << split;
    EXPECT_EQ(valid && reader.IsCanonical(), c.alreadyCanonical) << "split at " << split;
  }
  LogTextReader byteByByte;
  bool valid = true;
  for (const char byte : c.bytes) valid = byteByByte.Feed(std::string_view(&byte, 1)) && valid;
  valid = byteByByte.Finish() && valid;
  EXPECT_EQ(valid, c.canonical.has_value());
  EXPECT_EQ(valid && byteByByte.IsCanonical(), c.alreadyCanonical);
}

INSTANTIATE_TEST_SUITE_P(
    LineBreaksAndBom, CanonicalLogContentTable,
    ::testing::Values(
        CanonicalCase{"", kBom}, CanonicalCase{kBom, kBom, true},
        CanonicalCase{kBom + "a\r\nb\r\n", kBom + "a\r\nb\r\n", true},
        CanonicalCase{"a\r\nb\r\n", kBom + "a\r\nb\r\n"},  // BOM missing
        CanonicalCase{kBom + "a\nb\n", kBom + "a\r\nb\r\n"},
        CanonicalCase{kBom + "a\rb\r", kBom + "a\r\nb\r\n"},
        CanonicalCase{kBom + "a\r\nb", kBom + "a\r\nb\r\n"},  // last line without break
        CanonicalCase{"a\n\n", kBom + "a\r\n\r\n"},           // an empty line stays
        CanonicalCase{"\r\r\n\n\r", kBom + "\r\n\r\n\r\n\r\n"}, CanonicalCase{"\n", kBom + "\r\n"},
        CanonicalCase{"x", kBom + "x\r\n"},
        CanonicalCase{"ab", kBom + "ab\r\n"},  // shorter than a BOM
        // Only the first BOM is one; a second is text and stays.
        CanonicalCase{kBom + kBom + "x\r\n", kBom + kBom + "x\r\n", true},
        CanonicalCase{"x" + kBom + "\r\n", kBom + "x" + kBom + "\r\n"},
        CanonicalCase{kBom + "K\xC3\xA4se \xE2\x82\xAC \xF0\x9F\x98\x80\r\n",
                      kBom + "K\xC3\xA4se \xE2\x82\xAC \xF0\x9F\x98\x80\r\n", true},
        CanonicalCase{kBom + "\xC3\xA4\r\xC3\xA4\n", kBom + "\xC3\xA4\r\n\xC3\xA4\r\n"},
        CanonicalCase{std::string("nul\0\r\n", 6), kBom + std::string("nul\0\r\n", 6)}));

INSTANTIATE_TEST_SUITE_P(
    InvalidUtf8, CanonicalLogContentTable,
    ::testing::Values(CanonicalCase{std::string("\xFF\xFEh\0i\0\r\0\n\0", 10),
                                    std::nullopt},                      // UTF-16
                      CanonicalCase{"K\xE4se\r\n", std::nullopt},       // Latin-1
                      CanonicalCase{kBom + "\xC0\xAF", std::nullopt},   // overlong "/"
                      CanonicalCase{"\xE0\x80\xAF", std::nullopt},      // overlong "/"
                      CanonicalCase{"\xF0\x80\x80\xAF", std::nullopt},  // overlong "/"
                      CanonicalCase{"\xED\xA0\x80", std::nullopt},      // surrogate D800
                      CanonicalCase{"\xED\xBF\xBF", std::nullopt},      // surrogate DFFF
                      CanonicalCase{"\xF4\x90\x80\x80", std::nullopt},  // U+110000
                      CanonicalCase{"\xF5\x80\x80\x80", std::nullopt},
                      CanonicalCase{"a\x80", std::nullopt},                 // stray continuation
                      CanonicalCase{kBom + "a\r\n\xE2\x82", std::nullopt},  // cut character
                      CanonicalCase{"\xEF\xBB", std::nullopt},              // cut BOM
                      CanonicalCase{"\xC3(\r\n", std::nullopt}));

// The reader skips plain ASCII a word at a time; a break or a character
// must be found wherever it falls in that word.
TEST(LogTextReader, FindsBreaksAndCharactersAtEveryOffsetOfAWord) {
  for (std::size_t offset = 0; offset < 17; ++offset) {
    const std::string before(offset, 'x');
    const std::string after(9, 'y');
    EXPECT_EQ(CanonicalLogContent(before + "\n" + after), kBom + before + "\r\n" + after + "\r\n");
    EXPECT_EQ(CanonicalLogContent(before + "\r" + after), kBom + before + "\r\n" + after + "\r\n");
    EXPECT_EQ(CanonicalLogContent(before + "\xE4" + after), std::nullopt) << offset;
    EXPECT_TRUE(IsCanonicalLogContent(kBom + before + "\xC3\xA4\r\n" + after + "\r\n"));
    EXPECT_FALSE(IsCanonicalLogContent(kBom + before + "\r\n" + after + "\n")) << offset;
  }
}

// Canonical stretches are passed over many bytes at a time; whatever breaks
// the form must be found at any place, also across the edges of a stretch.
TEST(LogTextReader, FindsWhatBreaksTheFormAnywhereInALongLog) {
  std::string log = kBom;
  for (int i = 0; log.size() < 1700; ++i) log += std::string(i % 37, 'a' + i % 26) + "\r\n";
  ASSERT_TRUE(IsCanonicalLogContent(log));
  for (std::size_t at = kBom.size(); at <= log.size(); ++at) {
    const std::string before = log.substr(0, at);
    const std::string after = log.substr(at);
    EXPECT_EQ(CanonicalLogContent(before + "\xE4" + after), std::nullopt) << at;
    if (before.ends_with('\r')) continue;  // between CR and LF
    EXPECT_EQ(IsCanonicalLogContent(before + "\xC3\xA4" + after), !after.empty()) << at;
    EXPECT_EQ(CanonicalLogContent(before + "\n" + after), before + "\r\n" + after) << at;
    EXPECT_EQ(CanonicalLogContent(before + "\r" + after), before + "\r\n" + after) << at;
  }
}

struct RepairCase {
  std::string text;
  std::string valid;
};

void PrintTo(const RepairCase& c, std::ostream* os) { *os << testing::Printable(c.text); }

class ToValidUtf8Table : public ::testing::TestWithParam<RepairCase> {};

TEST_P(ToValidUtf8Table, ReplacesEachIllFormedSequenceByOneReplacementCharacter) {
  EXPECT_EQ(ToValidUtf8(GetParam().text), GetParam().valid);
}

const std::string kFffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Sequences, ToValidUtf8Table,
    ::testing::Values(RepairCase{"", ""}, RepairCase{"a\r\nb\tc", "a\r\nb\tc"},
                      RepairCase{"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
                                 "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
                      RepairCase{"K\xE4se", "K" + kFffd + "se"},
                      RepairCase{"\xE2\x82x", kFffd + "x"},  // a cut character is one
                      RepairCase{"a\xC3", "a" + kFffd},
                      RepairCase{"\xC0\xAF", kFffd + kFffd},  // overlong: each byte
                      RepairCase{"\xED\xA0\x80", kFffd + kFffd + kFffd},
                      RepairCase{"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd}));

}  // namespace
}  // namespace durnmark
