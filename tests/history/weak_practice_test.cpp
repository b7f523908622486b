// Weak-key practice lines from the shipped word lists, and their way into the custom keys list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "history/weak_practice.h"
#include "settings/options.h"
#include "tests/support/addin_folder.h"
#include "tests/support/engine_fakes.h"

using namespace quillow;
using namespace quillow::testing;

namespace {

// Splits on every single space, so two spaces in a row give an empty string; the word check below
// then reports that empty string as unknown, which catches doubled blanks in a practice line.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t blank; (blank = line.find(' ', start)) != std::string::npos; start = blank + 1) {
    out.push_back(line.substr(start, blank - start));
  }
  // The text after the last space (the whole line when there is none) is the final word, so an
  // empty line yields one empty word rather than none.
  out.push_back(line.substr(start));
  return out;
}

// Fraction of all non-space characters, across every text, that appear in `letters`. For example
// {"quiz"} with "qz" gives 2/4 = 0.5. With no characters at all it returns 0.0 instead of dividing
// by zero.
double share(const std::vector<std::string>& texts, const std::string& letters) {
  std::size_t weak = 0, all = 0;
  for (const std::string& t : texts) {
    for (const char c : t) {
      if (c == ' ') continue;
      ++all;
      weak += letters.find(c) != std::string::npos ? 1 : 0;
    }
  }
  return all ? static_cast<double>(weak) / static_cast<double>(all) : 0.0;
}

// wordsOfText keeps runs of plain a–z letters and lowercases them. From the expected result: a
// word containing an apostrophe ("Don't", "O'Brien") or a non-ASCII byte ("Caf\xE9") is dropped
// whole. Digits and hyphens only separate, so "x-ray" gives "x" and "ray", and "1990s" gives "s".
// A word repeated in another case ("Hollow", "hollow") is kept once, at its first place.
TEST(WeakPractice, WordsAreRunsOfLettersTheKeyboardTypesLowerCasedOnce) {
  EXPECT_EQ(wordsOfText("Don't stop, Caf\xE9 caf\xE9 Hollow\r\nhollow; x-ray 1990s O'Brien ABC"),
            (std::vector<std::string>{"stop", "hollow", "x", "ray", "s", "abc"}));
  EXPECT_TRUE(wordsOfText("").empty());
  EXPECT_TRUE(wordsOfText("123 ,.; '").empty());
}

// The shipped lists, merged, must give over a thousand words, with no duplicates across lists and
// only a–z in each word. A folder that does not exist gives an empty list rather than a failure.
TEST(WeakPractice, TheShippedListsGiveThousandsOfWords) {
  const std::vector<std::string> words = shippedWords(QUILLOW_DATA_DIR "/");
  EXPECT_GT(words.size(), 1000u);
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
  for (const std::string& w : words) {
    ASSERT_TRUE(std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << w;
  }
  for (const char* expected : {"accommodate", "hollow", "valley"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected;
  }
  EXPECT_TRUE(shippedWords("/nonexistent/").empty());
}

// Each weak set must give exactly kWeakLineCount lines, each within 20 characters of
// kWeakLineLength and made only of shipped words. Every weak letter must appear somewhere, and the
// weak letters' share in the lines must beat `richer` times their share in the word list.
TEST(WeakPractice, LinesAreRichInTheWeakLettersAndFitThePracticeLine) {
  const std::vector<std::string> words = shippedWords(QUILLOW_DATA_DIR "/");
  const std::set<std::string> known(words.begin(), words.end());
  // The weak characters, and how much richer in them the lines are than the words they come from:
  // rare letters can be made many times as frequent, a letter in most words less so.
  const std::pair<std::string, double> cases[] = {{"qz", 3.0}, {"VK;", 3.0}, {"e", 1.5}};
  for (const auto& [weak, richer] : cases) {
    SCOPED_TRACE(weak);
    SeededRandom random;
    const std::vector<std::string> lines = weakKeyLines(words, weak, random);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kWeakLineCount));
    // Only alphabetic weak characters can occur in words, lowercased: "VK;" becomes "vk", and ';'
    // is left out of both checks.
    std::string letters;
    for (const char c : weak) {
      if (std::isalpha(static_cast<unsigned char>(c))) letters += static_cast<char>(std::tolower(c));
    }
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), kWeakLineLength) << line;
      EXPECT_GE(line.size(), kWeakLineLength - 20) << "lines are filled: " << line;
      for (const std::string& w : split(line)) EXPECT_TRUE(known.count(w)) << "'" << w << "' in " << line;
    }
    for (const char l : letters) {
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [l](const std::string& s) { return s.find(l) != std::string::npos; }))
          << l;
    }
    // Worked number: if q and z are 1% of the list's letters, the lines must carry more than 3% of
    // them.
    EXPECT_GT(share(lines, letters), richer * share(words, letters)) << lines[0];
  }
}

// The same seed gives identical lines, and a different draw sequence gives different lines. An
// explicit count argument sets the number of lines, even from a two-word list.
TEST(WeakPractice, TheSameNumbersGiveTheSameLinesAndFewWordsAreUsedAgain) {
  const std::vector<std::string> words = shippedWords(QUILLOW_DATA_DIR "/");
  SeededRandom a, b;
  EXPECT_EQ(weakKeyLines(words, "jx", a), weakKeyLines(words, "jx", b));
  ScriptedRandom other({0.9, 0.1, 0.7, 0.3});
  EXPECT_NE(weakKeyLines(words, "jx", other), weakKeyLines(words, "jx", a));

  SeededRandom r;
  // Twelve lines are asked from two words. Only "quiz" holds the weak letter, so each line starts
  // with it and "apple" is never added.
  const auto few = weakKeyLines({"quiz", "apple"}, "Q", r, 12);
  ASSERT_EQ(few.size(), 12u);
  EXPECT_EQ(few[0].substr(0, 5), "quiz ");
  EXPECT_LE(few[0].size(), kWeakLineLength);
  EXPECT_EQ(few[0].find("apple"), std::string::npos) << "a word without a weak letter adds nothing";

  // Both return empty: ";1/" has no letter at all, and no word in {"apple"} holds a q.
  EXPECT_TRUE(weakKeyLines(words, ";1/", r).empty()) << "only letters are in words";
  EXPECT_TRUE(weakKeyLines({"apple"}, "q", r).empty());
}

// keyCharacters turns key numbers into their characters in order. Keys with no character, here 12
// and 80, are skipped rather than given a placeholder.
TEST(WeakPractice, KeysNameTheirCharacters) {
  // a, s, the space bar (none), t, the colon, a key beyond the typing keys (none).
  EXPECT_EQ(keyCharacters({1, 2, 12, 17, 53, 80}), "ast:");
}

// appendToCustomKeys returns false and creates nothing when list23.txt is absent. On an existing
// file it ends the last line with CRLF if needed, then adds each line with its own CRLF, so
// ReadMyProbKeys sees four items. An empty set of lines also returns false.
TEST(WeakPractice, LinesAreAppendedToTheCustomKeysList) {
  AddInFolder addIn;
  SessionState state;
  COptions options(addIn.host, state);
  EXPECT_FALSE(appendToCustomKeys(options, {"jazz quiz"})) << "the file is only ever rewritten where it is";
  EXPECT_FALSE(addIn.dir.read("list23.txt").size());

  ASSERT_TRUE(addIn.dir.write("list23.txt", "asdf\r\njkl;"));
  EXPECT_TRUE(appendToCustomKeys(options, {"jazz quiz", "fizz buzz"}));
  EXPECT_EQ(addIn.dir.read("list23.txt"), "asdf\r\njkl;\r\njazz quiz\r\nfizz buzz\r\n");
  std::vector<std::string> items;
  options.ReadMyProbKeys(items);
  EXPECT_EQ(items, (std::vector<std::string>{"asdf", "jkl;", "jazz quiz", "fizz buzz"}));
  EXPECT_FALSE(appendToCustomKeys(options, {}));
}

}  // namespace
