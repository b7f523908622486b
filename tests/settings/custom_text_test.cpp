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
    // Typographic punctuation is typed as its plain form first.
    std::string typed;
    for (const char ch : text) {
      switch (static_cast<unsigned char>(ch)) {
        case 0x91: case 0x92: typed += '\''; break;
        case 0x93: case 0x94: typed += '"'; break;
        case 0x96: case 0x97: typed += '-'; break;
        case 0x85: typed += "..."; break;
        case 0xA0: typed += ' '; break;
        default: typed += ch;
      }
    }
    const auto first = typed.find_first_not_of(' ');
    const std::string trimmed =
        first == std::string::npos ? "" : typed.substr(first, typed.find_last_not_of(' ') - first + 1);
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

TEST(CustomTextRows, TypographicPunctuationBecomesTypable) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"quotation marks", "\x91" "single\x92 \x93" "double\x94", {"'single' \"double\""}},
      {"dashes", "a \x96 b\x97" "c", {"a - b-c"}},
      {"ellipsis", "wait\x85 go", {"wait... go"}},
      {"no-break space separates words and is trimmed", "\xA0one\xA0two\xA0", {"one two"}},
      {"accented letters are not guessed at", "caf\xE9 \xDC" "ber", {"caf- -ber"}},
      // The ellipsis grows the text by two: the row breaks where the typed text makes it break.
      {"ellipsis at the row end", std::string(58, 'e') + "\x85", {std::string(58, 'e') + "..", "."}},
  };
  for (const auto& c : cases) EXPECT_EQ(rows(c.text), c.rows) << c.what;

  // The limit counts the characters as they are saved.
  EXPECT_FALSE(customTextIsCut(std::string(kCustomTextLimit, 'a')));
  EXPECT_TRUE(customTextIsCut(std::string(kCustomTextLimit, 'a') + "b"));
  EXPECT_FALSE(customTextIsCut("  " + std::string(kCustomTextLimit, 'a') + "   "));
  EXPECT_TRUE(customTextIsCut(std::string(kCustomTextLimit - 2, 'a') + "\x85"));
}

TEST(CustomTextReadBack, ParagraphBreaksComeBackAndASaveOfWhatWasReadChangesNothing) {
  const std::string long1 = repeat("abcd ", 11) + "abcdefgh";  // its last word moves to a row of its own
  const std::string texts[] = {
      "The quick fox lives.\r\nKeep going",
      "one\r\n\r\ntwo",                                // an empty paragraph
      "end\r\n",                                       // a break at the very end
      long1 + "\r\nz",
      repeat("abcde ", 12) + "abcde\r\n" + repeat("fghij ", 13) + "k",
      std::string(60, 'w') + "\r\nafter a row-long word",
      std::string(70, 'w') + "\r\n- a dash starts this paragraph",
      "wrapped " + repeat("word ", 10) + "-5 degrees and - dashes - inside " + repeat("text ", 20) + "end",
      "- first\r\n-- second\r\n- third",
      "",
  };
  for (const std::string& text : texts) {
    const std::string file = customTextRows(text);
    EXPECT_EQ(customTextFromRows(file), text) << file;
    EXPECT_EQ(customTextRows(customTextFromRows(file)), file) << file;
  }
  // The example of the bug: the break is no longer glued into the next sentence on each save.
  EXPECT_EQ(customTextRows("lives.\r\nKeep"), "lives.\r\n-Keep\r\n");
  EXPECT_EQ(customTextFromRows("lives.\r\n-Keep\r\n"), "lives.\r\nKeep");
}

TEST(CustomTextReadBack, AnyFileReadsBackToATextThatSavesAsTheSameFileOrAsBefore) {
  // Random texts of words, dashes, spaces, paragraph breaks and now and then a substituted
  // character. A file that a save wrote reads back as a text that saves to the very same file; the
  // few it cannot (words grown past a row by substitution) read as before, rows joined.
  std::mt19937 gen(20261213);
  std::uniform_int_distribution<int> pick(0, 99);
  int exact = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int len = std::uniform_int_distribution<int>(0, 600)(gen);
    bool substituted = false;
    while (static_cast<int>(text.size()) < len) {
      const int p = pick(gen);
      if (p < 15) {
        text += ' ';
      } else if (p < 20) {
        text += "\r\n";
      } else if (p < 24) {
        text += '-';
      } else if (p < 25) {
        text += '\t';
        substituted = true;
      } else if (p < 27) {
        text += std::string(static_cast<std::size_t>(pick(gen) % 70 + 1), 'L');
      } else {
        text += static_cast<char>('a' + p % 26);
      }
    }
    const std::string file = customTextRows(text);
    const std::string back = customTextFromRows(file);
    std::string joined;
    for (const auto& row : textfile::splitLines(file)) joined += row;
    if (customTextRows(back) == file) {
      ++exact;
    } else {
      EXPECT_TRUE(substituted) << "round " << round;
      EXPECT_EQ(back, joined) << "round " << round;
    }
  }
  EXPECT_GT(exact, 300);
}
