#include "settings/custom_text.h"

#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "platform/textfile.h"

namespace quillow {
namespace {

// Characters the practice line takes as they are. The vertical bar is left out on purpose: the
// practice lists never hold one.
bool isWordChar(unsigned char c) { return c >= 33 && c <= 126 && c != 124; }

// The row breaking of a save, one character at a time. Every row goes to `sink` as it is closed, so
// the same rules both write a text and check whether a file could have come from a text.
template <typename Sink>
class RowBreaker {
 public:
  explicit RowBreaker(Sink sink) : sink_(std::move(sink)) {
    row_.reserve(2 * kCustomTextRowLength);
    word_.reserve(2 * kCustomTextRowLength);
  }

  // One character of the text; `last` tells whether it is the last one kept.
  void feed(unsigned char c, bool last) {
    if (c == ' ') {
      word_.push_back(' ');
      if (row_.size() + word_.size() > kCustomTextRowLength) {
        sink_(row_);
        row_ = word_;
      } else {
        row_ += word_;
      }
      word_.clear();
    } else if (isWordChar(c)) {
      word_.push_back(static_cast<char>(c));
      // A word as long as a whole row gets a row of its own.
      if (word_.size() == kCustomTextRowLength) {
        if (!row_.empty()) sink_(row_);
        sink_(word_);
        row_.clear();
        word_.clear();
      }
    } else if (c == '\r') {
      // A carriage return that ends the text adds no empty paragraph.
      if (!last) closeParagraph();
    } else {
      // Line feeds, tabs, the bar, control codes and everything above 127 become a dash. No row
      // break follows, so a word may grow past the row length here.
      word_.push_back('-');
    }
  }

  // Row and word together when they fit, otherwise on two lines: how a paragraph (and the text)
  // ends.
  void closeParagraph() {
    if (row_.size() + word_.size() <= kCustomTextRowLength) {
      row_ += word_;
      sink_(row_);
    } else {
      sink_(row_);
      sink_(word_);
    }
    row_.clear();
    word_.clear();
  }

  const std::string& row() const { return row_; }
  const std::string& word() const { return word_; }

 private:
  Sink sink_;
  std::string row_;
  std::string word_;
};

// cp1252 punctuation that a US keyboard has no key for, and what it is typed as instead.
struct Typable {
  unsigned char from;
  const char* to;
};
constexpr Typable kTypable[] = {
    {0x91, "'"},   {0x92, "'"},  // single quotation marks
    {0x93, "\""},  {0x94, "\""},  // double quotation marks
    {0x96, "-"},   {0x97, "-"},  // en and em dash
    {0x85, "..."},                // horizontal ellipsis
    {0xA0, " "},                  // no-break space
};
static_assert(std::size(kTypable) == 8);

const char* typableFor(unsigned char c) {
  for (const Typable& t : kTypable) {
    if (t.from == c) return t.to;
  }
  return nullptr;
}

// The text as a save keeps it: typographic punctuation typable, the surrounding spaces gone, at
// most the first kCustomTextLimit characters. `cut` tells whether anything was dropped at the end.
std::string keptText(std::string_view text, bool* cut) {
  std::string typed;
  typed.reserve(text.size());
  for (const char ch : text) {
    if (const char* to = typableFor(static_cast<unsigned char>(ch))) {
      typed += to;
    } else {
      typed.push_back(ch);
    }
  }
  // Only the space character is trimmed; tabs and line ends at either end count as text.
  std::string_view kept = typed;
  const auto first = kept.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    kept = {};
  } else {
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
  }
  if (cut != nullptr) *cut = kept.size() > kCustomTextLimit;
  if (kept.size() > kCustomTextLimit) kept = kept.substr(0, kCustomTextLimit);
  return std::string(kept);
}

std::string rowsOfKept(std::string_view text) {
  const std::size_t n = text.size();
  // Every character lands in the output once, plus at most one line end per character.
  std::string out;
  out.reserve(n + n / 2 + 2);
  RowBreaker breaker([&out](const std::string& row) {
    out += row;
    out += "\r\n";
  });
  for (std::size_t i = 0; i < n; ++i) breaker.feed(static_cast<unsigned char>(text[i]), i + 1 == n);
  breaker.closeParagraph();
  return out;
}

// How a text with paragraphs comes back from its rows. A save turns each paragraph break (CR LF)
// into the end of a row and a "-" at the start of the next (the line feed), and rows join without
// anything between them otherwise. So the rows are split into runs, each run one paragraph whose
// rows the row breaking makes of it again, every run after the first starting with that "-". Where
// more than one split would do, the one with the fewest paragraph breaks is taken. Returns false
// when the rows cannot be split so (a file not written by a save, or one whose words were grown
// past a row by substituted characters).
bool paragraphsFromRows(const std::vector<std::string>& lines, std::string& text) {
  const std::size_t n = lines.size();
  constexpr int kNone = std::numeric_limits<int>::max();
  std::vector<int> breaks(n + 1, kNone);  // fewest breaks that explain lines [0, i)
  std::vector<std::size_t> runStart(n + 1, 0);
  breaks[0] = 0;
  // Runs that reach the same line with the same pending row and word continue alike; such a
  // state is followed only once for each count of breaks, which keeps long files linear.
  std::map<std::tuple<std::size_t, std::size_t, std::size_t>, int> seen;
  const auto startsParagraph = [&lines](std::size_t i) { return !lines[i].empty() && lines[i][0] == '-'; };

  for (std::size_t j = 0; j < n; ++j) {
    if (breaks[j] == kNone || (j > 0 && !startsParagraph(j))) continue;
    const int before = breaks[j] + (j > 0 ? 1 : 0);
    std::size_t matched = j;  // rows [j, matched) written so far and equal to the file's
    bool ok = true;
    RowBreaker breaker([&](const std::string& row) {
      if (!ok) return;
      if (matched >= n || lines[matched] != row) {
        ok = false;
        return;
      }
      ++matched;
    });
    for (std::size_t m = j; m < n && ok; ++m) {
      for (const char c : lines[m]) {
        // No carriage return is inside a row, so `last` never matters here.
        breaker.feed(static_cast<unsigned char>(c), false);
        if (!ok) break;
      }
      if (!ok) break;
      const std::size_t end = m + 1;
      if (end == n || startsParagraph(end)) {
        // Would the paragraph's end write exactly the rest of the rows up to here?
        const std::string& row = breaker.row();
        const std::string& word = breaker.word();
        bool closes;
        if (row.size() + word.size() <= kCustomTextRowLength) {
          closes = matched + 1 == end && lines[matched].size() == row.size() + word.size() &&
                   lines[matched].starts_with(row) && lines[matched].ends_with(word);
        } else {
          closes = matched + 2 == end && lines[matched] == row && lines[matched + 1] == word;
        }
        if (closes && before < breaks[end]) {
          breaks[end] = before;
          runStart[end] = j;
        }
      }
      // The pending row and word are the file's characters from row `matched` to the end of row
      // m, so these three numbers say all there is to know about the state.
      const auto [it, fresh] = seen.try_emplace({m, matched, breaker.word().size()}, before);
      if (!fresh) {
        if (it->second <= before) break;
        it->second = before;
      }
    }
  }
  if (breaks[n] == kNone) return false;

  std::vector<std::size_t> starts;
  for (std::size_t i = n; i > 0; i = runStart[i]) starts.insert(starts.begin(), runStart[i]);
  starts.push_back(n);
  text.clear();
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) {
      if (k > 0 && i == starts[k]) {
        // The paragraph's leading "-" is the line feed of its break.
        text += "\r\n";
        text += std::string_view(lines[i]).substr(1);
      } else {
        text += lines[i];
      }
    }
  }
  return true;
}

}  // namespace

std::string customTextRows(std::string_view text) { return rowsOfKept(keptText(text, nullptr)); }

bool customTextIsCut(std::string_view text) {
  bool cut = false;
  keptText(text, &cut);
  return cut;
}

std::string customTextFromRows(std::string_view content) {
  const std::vector<std::string> lines = textfile::splitLines(content);
  std::string text;
  // Only a reading that a save turns back into the very same file is taken; anything else is read
  // as before, every non-empty row joined to the next.
  if (paragraphsFromRows(lines, text) && customTextRows(text) == content) return text;
  text.clear();
  for (const std::string& line : lines) text += line;
  return text;
}

}  // namespace quillow
