#include "history/weak_practice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <unordered_set>

#include "engine/key_layout.h"
#include "engine/keytable.h"
#include "engine/lists.h"
#include "engine/services.h"
#include "platform/textfile.h"
#include "settings/options.h"

namespace quillow {
namespace {

bool asciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Letters of cp1252 beyond ASCII: the keyboard has no key for them.
bool otherLetter(unsigned char c) {
  return (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A ||
         c == 0x9C || c == 0x9E || c == 0x9F || c == 0x83 || c == 0xAA || c == 0xB5 || c == 0xBA;
}

char lower(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

// A draw in 0..n-1 from a number in [0, 1); a source handing out 1 or more still stays in range.
std::size_t draw(RandomSource& random, std::size_t n) {
  const double r = random.next();
  const auto i = static_cast<std::size_t>(std::max(0.0, std::floor(r * static_cast<double>(n))));
  return std::min(i, n - 1);
}

struct Candidate {
  const std::string* word;
  double weight;
  std::array<bool, 26> holds{};
};

}  // namespace

std::vector<std::string> wordsOfText(std::string_view text) {
  std::vector<std::string> words;
  std::unordered_set<std::string> seen;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!asciiLetter(c) && !otherLetter(c) && c != '\'') {
      ++i;
      continue;
    }
    // A run of letters and apostrophes: taken only when it is ASCII letters alone.
    std::string word;
    bool whole = true;
    for (; i < text.size(); ++i) {
      const auto d = static_cast<unsigned char>(text[i]);
      if (asciiLetter(d)) {
        word += lower(d);
      } else if (otherLetter(d) || d == '\'') {
        whole = false;
      } else {
        break;
      }
    }
    if (whole && !word.empty() && seen.insert(word).second) words.push_back(std::move(word));
  }
  return words;
}

std::vector<std::string> shippedWords(const std::string& folder) {
  std::vector<std::string> words;
  std::unordered_set<std::string> seen;
  for (int list = kFirstWordList; list <= kLastWordList; ++list) {
    std::string content;
    if (!textfile::readAll(listFilePath(folder, list), content)) continue;
    for (std::string& w : wordsOfText(content)) {
      if (seen.insert(w).second) words.push_back(std::move(w));
    }
  }
  return words;
}

std::string keyCharacters(const std::vector<int>& keys) {
  std::string out;
  for (const int k : keys) {
    if (k < 1 || k > kTypingKeys || k == kSpacebarKey) continue;
    const keyboard::LayoutElement* e = keyboard::keyElement(k);
    if (e == nullptr) continue;
    // The tag starts with the code the key types without Shift.
    int code = 0;
    const std::string_view tag = e->tag;
    const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), code);
    (void)end;
    if (ec == std::errc() && code > 32 && code < 256) out += lower(static_cast<unsigned char>(code));
  }
  return out;
}

std::vector<std::string> weakKeyLines(const std::vector<std::string>& words, std::string_view weak,
                                      RandomSource& random, int count) {
  // The weak letters, each once, in the order given (weakest first).
  std::string letters;
  for (const char ch : weak) {
    const auto c = static_cast<unsigned char>(ch);
    if (asciiLetter(c) && letters.find(lower(c)) == std::string::npos) letters += lower(c);
  }
  std::vector<Candidate> candidates;
  for (const std::string& w : words) {
    if (w.empty() || w.size() > kWeakLineLength) continue;
    Candidate c{&w, 0.0, {}};
    int hits = 0;
    for (const char ch : w) {
      if (!asciiLetter(static_cast<unsigned char>(ch))) {
        hits = 0;  // not a word of letters: never practised
        break;
      }
      if (letters.find(lower(static_cast<unsigned char>(ch))) != std::string::npos) {
        ++hits;
        c.holds[static_cast<std::size_t>(lower(static_cast<unsigned char>(ch)) - 'a')] = true;
      }
    }
    if (hits == 0) continue;
    // Dense words first: the share of weak letters counts as much as their number, so "jazz" beats
    // a long word with two z's somewhere in it.
    c.weight = static_cast<double>(hits) * (1.0 + static_cast<double>(hits) / static_cast<double>(w.size()));
    candidates.push_back(c);
  }
  std::vector<std::string> lines;
  if (candidates.empty() || count <= 0) return lines;

  double total = 0;
  for (const Candidate& c : candidates) total += c.weight;
  const auto weighted = [&]() -> const std::string& {
    double r = random.next() * total;
    for (const Candidate& c : candidates) {
      if (r < c.weight) return *c.word;
      r -= c.weight;
    }
    return *candidates.back().word;
  };
  // The words holding each weak letter, for the line that starts with it.
  std::vector<std::vector<const std::string*>> byLetter;
  for (const char l : letters) {
    std::vector<const std::string*> holding;
    for (const Candidate& c : candidates) {
      if (c.holds[static_cast<std::size_t>(l - 'a')]) holding.push_back(c.word);
    }
    if (!holding.empty()) byLetter.push_back(std::move(holding));
  }

  for (int n = 0; n < count; ++n) {
    const auto& first = byLetter[static_cast<std::size_t>(n) % byLetter.size()];
    const std::string* last = first[draw(random, first.size())];
    std::string line = *last;
    // Fill the line; a word that does not fit ends it once a few draws in a row did not fit.
    for (int tries = 0, misfits = 0; misfits < 3 && tries < 100; ++tries) {
      const std::string& w = weighted();
      if (line.size() + 1 + w.size() > kWeakLineLength) {
        ++misfits;
        continue;
      }
      misfits = 0;
      // The same word twice in a row practises nothing new.
      if (&w == last && candidates.size() > 1) continue;
      line += ' ';
      line += w;
      last = &w;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool appendToCustomKeys(COptions& options, const std::vector<std::string>& lines) {
  if (lines.empty()) return false;
  // One save for all of them: the file is rewritten and swapped in once, and the options' code adds
  // the last line end and mends a last line left without one.
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return options.SaveMyProbKeys(text, true);
}

}  // namespace quillow
