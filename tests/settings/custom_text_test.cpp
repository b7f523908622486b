#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/textfile.h"
#include "settings/custom_text.h"

using namespace quillow;

namespace {

std::vector<std::string> rows(std::string_view text) {
  const std::string content = customTextRows(text);
  EXPECT_TRUE(content.ends_with("\r\n")) << "every row ends in CR LF";
  return textfile::splitLines(content);
}

std::string repeat(std::string_view s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

}  // namespace

TEST(CustomTextRows, BreaksAtWordBoundaries) {
  const std::string letters60(60, 'x');
  const std::string thirteen = repeat("abcde ", 12) + "abcde";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"four short words", "keep your eyes up", {"keep your eyes up"}},
      {"thirteen five-letter words", thirteen, {repeat("abcde ", 10), "abcde abcde abcde"}},
      {"seventy letters", std::string(70, 'q'), {std::string(60, 'q'), std::string(10, 'q')}},
      {"a row-long word between words",
       "ab cd " + letters60 + " ef",
       {"ab cd ", letters60, " ef"}},
      {"CR LF between words", "one\r\ntwo", {"one", "-two"}},
      {"bar and tab", "a|b\tc", {"a-b-c"}},
      {"empty", "", {""}},
      {"spaces only", "      ", {""}},
      {"only spaces are trimmed", "  \tab cd\t  ", {"-ab cd-"}},
      {"one final CR", "word\r", {"word"}},
      {"two final CRs", "word\r\r", {"word", ""}},
      {"lone CR", "\r", {""}},
      {"paragraphs", "ab\rcd ef\r\rgh", {"ab", "cd ef", "", "gh"}},
      // At a paragraph end, row and word share a line only when they fit together.
      {"paragraph end that overflows", repeat("abcd ", 11) + "abcdefgh\rz",
       {repeat("abcd ", 11), "abcdefgh", "z"}},
      {"paragraph end that just fits", repeat("abcd ", 11) + "abcde\rz", {repeat("abcd ", 11) + "abcde", "z"}},
      {"space that just fits", repeat("abcd ", 12) + "z", {repeat("abcd ", 12), "z"}},
      {"run of spaces", "a    b", {"a    b"}},
      {"braces and tilde stay", "{a}~`!", {"{a}~`!"}},
      {"control and high codes", std::string("a\x01\x7F\x80\xE9\xFF", 6) + std::string(1, '\0') + "b",
       {"a------b"}},
      {"UTF-8 bytes are two dashes", "caf\xC3\xA9", {"caf--"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rows(c.text), c.rows) << c.what;
}

TEST(CustomTextRows, SubstitutedCharactersCanGrowAWordPastARow) {
  // 59 letters and a tab make a 60-character word without the length test; it keeps growing.
  // Such a word never shares a line: the (empty) row before it is closed first, and readers skip
  // that empty line.
  const std::string grown = std::string(59, 'w') + "-ab";
  EXPECT_EQ(rows(std::string(59, 'w') + "\tab"), (std::vector<std::string>{"", grown}));
  EXPECT_EQ(rows(std::string(59, 'w') + "\tab cd"), (std::vector<std::string>{"", grown + " ", "cd"}));
  // A substituted character still counts towards the 60 that give a word its own row.
  EXPECT_EQ(rows("\t" + std::string(59, 'k') + "z"),
            (std::vector<std::string>{"-" + std::string(59, 'k'), "z"}));
}

TEST(CustomTextRows, KeepsAtMost190000Characters) {
  // The 190,000th character is a carriage return: as the last character it adds no empty row, and
  // everything after it is dropped.
  std::string text(kCustomTextLimit - 1, 'a');
  text += "\rzz";
  std::string expected;
  for (std::size_t i = 0; i < (kCustomTextLimit - 1) / 60; ++i) expected += std::string(60, 'a') + "\r\n";
  expected += std::string((kCustomTextLimit - 1) % 60, 'a') + "\r\n";
  EXPECT_EQ(customTextRows(text), expected);

  // Leading spaces are trimmed before the limit is applied.
  const std::string spaced = std::string(100, ' ') + std::string(kCustomTextLimit, 'b') + "c";
  const std::string out = customTextRows(spaced);
  EXPECT_EQ(std::count(out.begin(), out.end(), 'b'), static_cast<long>(kCustomTextLimit));
  EXPECT_EQ(out.find('c'), std::string::npos);
}

TEST(CustomTextRows, LosesNoCharacterAndKeepsRowsShort) {
  // Random text over every byte, spaces and CRs weighted up: gluing the rows back together gives
  // the trimmed text with each carriage return gone and every character a row cannot hold as "-".
  std::mt19937 gen(20260513);
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 9);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const int len = std::uniform_int_distribution<int>(0, 700)(gen);
    for (int i = 0; i < len; ++i) {
      const int p = pick(gen);
      text.push_back(p < 2 ? ' ' : p == 2 && i % 7 == 0 ? '\r' : p < 6 ? static_cast<char>('a' + pick(gen))
                                                                       : static_cast<char>(byte(gen)));
    }
    const auto first = text.find_first_not_of(' ');
    const std::string trimmed =
        first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::string expected;
    for (const char ch : trimmed) {
      const auto u = static_cast<unsigned char>(ch);
      if (u == '\r') continue;
      expected.push_back(u >= 32 && u <= 126 && u != 124 ? ch : '-');
    }
    std::string glued;
    for (const auto& row : rows(text)) {
      glued += row;
      const bool substituted = row.find('-') != std::string::npos;
      if (!substituted) {
        EXPECT_LE(row.size(), kCustomTextRowLength) << row;
      }
    }
    ASSERT_EQ(glued, expected) << "round " << round;
  }
}
