#include "settings/custom_text.h"

namespace quillow {
namespace {

// Characters the practice line takes as they are. The vertical bar is left out on purpose: the
// practice lists never hold one.
bool isWordChar(unsigned char c) { return c >= 33 && c <= 126 && c != 124; }

class RowWriter {
 public:
  explicit RowWriter(std::size_t capacity) { out_.reserve(capacity); }
  void line(std::string_view row) {
    out_.append(row);
    out_.append("\r\n");
  }
  // Row and word together when they fit, otherwise on two lines: how a paragraph (and the text)
  // ends.
  void closeParagraph(std::string& row, std::string& word) {
    if (row.size() + word.size() <= kCustomTextRowLength) {
      out_.append(row);
      line(word);
    } else {
      line(row);
      line(word);
    }
    row.clear();
    word.clear();
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace

std::string customTextRows(std::string_view text) {
  // Only the space character is trimmed; tabs and line ends at either end count as text.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    text = {};
  } else {
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  const std::size_t n = text.size() < kCustomTextLimit ? text.size() : kCustomTextLimit;

  // Every character lands in the output once, plus at most one line end per character.
  RowWriter out(n + n / 2 + 2);
  std::string row;
  std::string word;
  row.reserve(2 * kCustomTextRowLength);
  word.reserve(2 * kCustomTextRowLength);

  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ') {
      word.push_back(' ');
      if (row.size() + word.size() > kCustomTextRowLength) {
        out.line(row);
        row = word;
      } else {
        row += word;
      }
      word.clear();
    } else if (isWordChar(c)) {
      word.push_back(static_cast<char>(c));
      // A word as long as a whole row gets a row of its own.
      if (word.size() == kCustomTextRowLength) {
        if (!row.empty()) out.line(row);
        out.line(word);
        row.clear();
        word.clear();
      }
    } else if (c == '\r') {
      // A carriage return that ends the text adds no empty paragraph.
      if (i + 1 < n) out.closeParagraph(row, word);
    } else {
      // Line feeds, tabs, the bar, control codes and everything above 127 become a dash. No row
      // break follows, so a word may grow past the row length here.
      word.push_back('-');
    }
  }
  out.closeParagraph(row, word);
  return out.take();
}

}  // namespace quillow
