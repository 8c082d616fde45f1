/*
 * Checks the codec both ways on a table of plain and encoded pairs. It then checks that decoding
 * refuses every text that is not the one canonical encoding of some bytes.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

namespace durnmark {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  // The last pair holds a zero byte and two bytes above 0x7F, so both directions must keep every
  // byte value.
  const std::pair<std::string, std::string> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"},
                                                         {std::string("\0\xFF\xFE", 3), "AP/+"}};
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(EncodeBase64(plain), encoded);
    EXPECT_EQ(DecodeBase64(encoded), plain) << encoded;
  }
}

TEST(Base64, RefusesWhatIsNotCanonical) {
  // Refused are: missing or short padding, too much padding, and spare bits left nonzero in the
  // last character ("Zh==", "Zm9="). So are blanks, line breaks, a character from outside the
  // alphabet, and padding anywhere but at the end.
  for (const char* text : {"Zg", "Zg=", "Z===", "Zh==", "Zm9=", "Zm 9v", "Zm9v\n", "Zm-v", "=Zm9",
                           "Zg==Zg==", "Zm9v===="}) {
    EXPECT_EQ(DecodeBase64(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace durnmark
