// The custom text saved through the settings object into an existing, empty custom text file and
// read back. The file must hold what the row breaking makes of the text, in rows that fit the
// practice line, and what reading it back gives must save as the same file again.
//
// Input: the text (cp1252). An input that begins with 0xFF stands for a long text of plain words
// with the rest of the input placed across the length limit of a save, so that the limit is reached
// without inputs of that size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/fake_host.h"
#include "platform/textfile.h"
#include "settings/custom_text.h"
#include "settings/options.h"
#include "support.h"

namespace {

using quillow::fuzz::printable;
using quillow::fuzz::ScratchFolder;

constexpr std::size_t kRow = quillow::kCustomTextRowLength;
constexpr std::size_t kLimit = quillow::kCustomTextLimit;

bool keptAsIs(unsigned char c) { return c >= 32 && c <= 126 && c != 124; }

// The file's rows glued together: how a file that no save could have written reads back.
std::string joinedRows(const std::string& file) {
  std::string joined;
  for (const auto& row : quillow::textfile::splitLines(file)) joined += row;
  return joined;
}

void checkRows(const std::string& file) {
  QUILLOW_FUZZ_CHECK(file.size() >= 2 && file.compare(file.size() - 2, 2, "\r\n") == 0,
                     "file does not end with CR LF: " + printable(file));
  std::size_t start = 0;
  while (start < file.size()) {
    const std::size_t end = file.find("\r\n", start);
    QUILLOW_FUZZ_CHECK(end != std::string::npos, "unterminated row at " + std::to_string(start));
    const std::string_view row(file.data() + start, end - start);
    for (const char c : row) {
      QUILLOW_FUZZ_CHECK(keptAsIs(static_cast<unsigned char>(c)),
                         "code " + std::to_string(static_cast<unsigned char>(c)) + " in row \"" + printable(row) + "\"");
    }
    if (row.size() > kRow) {
      // Only a single word grows past the row length, and only through substituted characters.
      const std::string_view word = row.back() == ' ' ? row.substr(0, row.size() - 1) : row;
      QUILLOW_FUZZ_CHECK(word.find(' ') == std::string_view::npos && word.find('-') != std::string_view::npos,
                         "row of " + std::to_string(row.size()) + ": \"" + printable(row) + "\"");
    }
    start = end + 2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (size > 1 && data[0] == 0xFF) {
    // The same run of words up to just before the limit, then the rest of the input across it:
    // only the part near the limit differs from one such input to the next.
    const std::string unit = text.substr(1);
    const std::size_t lead = kLimit - unit.size() / 2;
    text.clear();
    text.reserve(lead + unit.size());
    while (text.size() < lead) text += "quick brown foxes jump over lazy dogs ";
    text.resize(lead);
    text += unit;
  }

  const ScratchFolder& scratch = ScratchFolder::instance();
  scratch.write(quillow::kCustomTextFile, "");
  quillow::testing::FakeHost host;
  host.setValue("InstallPath", scratch.folder());
  quillow::SessionState state;
  quillow::COptions options(host, state);

  QUILLOW_FUZZ_CHECK(options.SaveMyText(text), "save failed");
  std::string file;
  QUILLOW_FUZZ_CHECK(quillow::textfile::readAll(scratch.path(quillow::kCustomTextFile), file), "read failed");
  QUILLOW_FUZZ_CHECK(file == quillow::customTextRows(text), "file differs from the rows: " + printable(file));
  checkRows(file);

  // Reading back gives a text (paragraph breaks restored) that a save turns into the very same
  // file; only a file that no text saves to (a word grown past a row by substituted characters)
  // reads as its rows joined.
  const std::string back = options.ReadMyText();
  if (quillow::customTextRows(back) != file) {
    QUILLOW_FUZZ_CHECK(back == joinedRows(file), "read back \"" + printable(back) + "\" saves differently");
  }
  return 0;
}
