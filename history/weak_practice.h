#pragma once
// Practice for the learner's weakest keys: lines of real words, taken from the shipped text lists,
// chosen for how often they hold the weak characters, and added to the custom keys list so that the
// practice keyboard can practise them like any other line there. No Qt here.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillow {

class COptions;
class RandomSource;

// The longest line the practice line shows, and how many lines one round of weak-key practice adds.
inline constexpr std::size_t kWeakLineLength = 60;
inline constexpr int kWeakLineCount = 10;
// The shipped text lists the words come from: the misspelled words, facts and the two stories.
inline constexpr int kFirstWordList = 11;
inline constexpr int kLastWordList = 21;

// The words of a cp1252 text: runs of letters, lower-cased, each once, in the order they first
// appear. A run joined to an apostrophe ("don't") or to a letter the keyboard lacks ("caf\xE9") is
// not a word the learner could type whole, and is left out.
std::vector<std::string> wordsOfText(std::string_view text);

// The words of lists kFirstWordList..kLastWordList in `folder` (which ends in a separator), each
// once. A missing list adds nothing.
std::vector<std::string> shippedWords(const std::string& folder);

// The characters keys 1..72 stand for (a letter key its lower case, each symbol its own), in the
// order given; keys outside that range and the space bar give none.
std::string keyCharacters(const std::vector<int>& keys);

// `count` lines of whole words from `words`, separated by single blanks, each at most
// kWeakLineLength characters. Words holding more of the `weak` characters (cp1252, any case; only
// letters can be in a word) come up more often, and each line starts with a word holding the next
// weak letter in turn, so every one of them is practised. Words are used again when there are few.
// The same `random` numbers give the same lines. Empty when no word holds a weak letter.
std::vector<std::string> weakKeyLines(const std::vector<std::string>& words, std::string_view weak,
                                      RandomSource& random, int count = kWeakLineCount);

// Appends `lines` to the end of the custom keys list, through the same file code the options dialog
// uses (cp1252, CR LF, written beside and swapped in). False when nothing was written: no lines, the
// file missing, or the disk refusing.
bool appendToCustomKeys(COptions& options, const std::vector<std::string>& lines);

}  // namespace quillow
