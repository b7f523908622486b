/*
 * Checks the cp1252 helpers: byte to code point and back over all 256 bytes, keyCode for
 * characters with no byte, and UTF-8 conversion with replacement of unrepresentable or malformed
 * input.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"

using namespace quillow;

TEST(Cp1252, HighRangeMapsBothWays) {
  struct Case {
    unsigned char byte;
    char32_t cp;
  } cases[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x91, 0x2018}, {0x93, 0x201C},
               {0x96, 0x2013}, {0x97, 0x2014}, {0x99, 0x2122}, {0x9F, 0x0178}, {0x81, 0x0081},
               {0xBB, 0x00BB}, {0xE9, 0x00E9}, {0x41, 0x0041}};
  for (const auto& c : cases) {
    EXPECT_EQ(cp1252::toUnicode(c.byte), c.cp) << int(c.byte);
    EXPECT_EQ(cp1252::fromUnicode(c.cp), c.byte) << int(c.byte);
  }
  // Every byte must round-trip, including 0x81, which maps to the code point of the same value.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(cp1252::fromUnicode(cp1252::toUnicode(static_cast<unsigned char>(b))), b);
}

TEST(Cp1252, UnrepresentableCharactersBecomeAKeyNoKeyProduces) {
  EXPECT_EQ(cp1252::fromUnicode(0x0416), -1);  // Cyrillic Zhe
  EXPECT_EQ(cp1252::keyCode(0x0416), cp1252::kUnrepresentable);
  // A character outside the Basic Multilingual Plane is rejected the same way as one inside it.
  EXPECT_EQ(cp1252::keyCode(0x1F600), cp1252::kUnrepresentable);
  EXPECT_EQ(cp1252::keyCode(U'\u00e9'), 0xE9);
  EXPECT_EQ(cp1252::keyCode(U'\u20ac'), 0x80);
}

TEST(Cp1252, Utf8RoundTripAndReplacement) {
  const std::string cp = "caf\xE9 \xBB \x80 \x93q\x94";
  const std::string utf8 = cp1252::toUtf8(cp);
  EXPECT_EQ(utf8, "caf\u00e9 \u00bb \u20ac \u201cq\u201d");
  EXPECT_EQ(cp1252::fromUtf8(utf8), cp);
  // The literal is split after \xFF so that 'c' is not read as a further hex digit of that escape.
  // The lone 0xFF is malformed UTF-8 and is replaced by the given '#'.
  EXPECT_EQ(cp1252::fromUtf8("a\u0416b\xFF" "c", '#'), "a#b#c");  // unrepresentable, then malformed
  // With no replacement argument, '?' is used, once for each byte of the cut-off sequence.
  EXPECT_EQ(cp1252::fromUtf8("\xE2\x82"), "??");                  // truncated sequence
}
