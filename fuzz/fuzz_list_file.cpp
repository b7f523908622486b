// A practice text list read from arbitrary bytes, then walked through with the window's line
// operations. Every step is compared with a plain model of the list: the non-empty lines of the
// file, a reading position that stays inside them and a fetch that wraps round through
// "<end of List>".
//
// Input: [flags] [bookmark, 2 bytes little endian] [action count n] [n actions] [list file bytes]
//   flags: 1 automatic retrieval, 2 colour, 4 sound, 8 the file's lines placed after 32765 others,
//          16 list set up directly instead of through the window's initialisation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "practice_window.h"

namespace {

using quillow::fuzz::printable;
using quillow::fuzz::PracticeWindow;
using quillow::fuzz::ScratchFolder;

constexpr int kList = 11;
constexpr int kMaxRow = 32767;

// A fixed generator: nothing here depends on the drawn keys.
class Halves final : public quillow::RandomSource {
 public:
  double next() override { return 0.5; }
};

// The list as the user sees it: lines end at CR LF or a lone CR, a lone LF belongs to its line,
// empty lines do not count, and only the first 32767 lines can be reached.
struct ListModel {
  std::vector<std::string> lines{std::string()};  // 1-based, as the rows
  int row = 0;

  explicit ListModel(std::string_view bytes) {
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r') {
        if (!line.empty()) lines.push_back(line);
        line.clear();
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      } else {
        line.push_back(bytes[i]);
      }
    }
    if (!line.empty()) lines.push_back(line);
  }
  std::size_t nonEmpty() const { return lines.size() - 1; }
  int last() const { return static_cast<int>(std::min<std::size_t>(nonEmpty(), kMaxRow)); }
  static std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
  }
  std::string fetch() {
    if (row < last()) {
      ++row;
      return trimmed(lines[static_cast<std::size_t>(row)]);
    }
    row = 0;
    return quillow::kEndOfList;
  }
  // A set-up from a stored position: a negative one counts as 0.
  std::string setUpFrom(int stored) {
    row = std::max(stored, 0);
    return fetch();
  }
};

struct Run {
  PracticeWindow& w;
  ListModel& model;
  bool automatic;
  // False after a bare GetNext: the row has moved on but the window still shows the line before.
  bool shown = true;

  std::string where() const {
    return "row " + std::to_string(w.practice->CurrentRow()) + " model row " + std::to_string(model.row) +
           " of " + std::to_string(model.last()) + ", phrase \"" + printable(w.view->phrase) + "\", input \"" +
           printable(w.view->input) + "\"";
  }

  void checkAlways() const {
    const int row = w.practice->CurrentRow();
    QUILLOW_FUZZ_CHECK(row >= 0 && row <= model.last(), where());
    QUILLOW_FUZZ_CHECK(w.view->phrase.find('\r') == std::string::npos, where());
    QUILLOW_FUZZ_CHECK(w.view->input.find('\r') == std::string::npos, where());
    // While a line of the list is on display, the input line is what has been typed of it: a
    // prefix, never longer than the stored line.
    if (row > 0 && shown) {
      const std::string& stored = model.lines[static_cast<std::size_t>(row)];
      const std::string& phrase = w.view->phrase;
      const std::string& input = w.view->input;
      QUILLOW_FUZZ_CHECK(phrase == ListModel::trimmed(stored), where());
      const std::size_t common = std::min(input.size(), phrase.size());
      QUILLOW_FUZZ_CHECK(input.compare(0, common, phrase, 0, common) == 0, where());
      QUILLOW_FUZZ_CHECK(input.size() <= stored.size(), where());
    }
  }

  // The window shows `expected` as a freshly fetched line: the end of the list on both lines,
  // any other line with an empty input line.
  void checkShown(const std::string& expected) {
    shown = true;
    QUILLOW_FUZZ_CHECK(w.practice->CurrentRow() == model.row, where() + ", expected \"" + printable(expected) + "\"");
    QUILLOW_FUZZ_CHECK(w.view->phrase == expected, where() + ", expected \"" + printable(expected) + "\"");
    const bool end = model.row == 0;
    QUILLOW_FUZZ_CHECK(w.view->input == (end ? quillow::kEndOfList : ""), where());
  }

  void checkBookmark(int expected) const {
    const auto stored = w.host.value("BkmList11");
    QUILLOW_FUZZ_CHECK(stored && *stored == std::to_string(expected),
                       "stored bookmark " + (stored ? *stored : std::string("(none)")) + ", expected " +
                           std::to_string(expected));
  }

  void getNext() {
    const std::string expected = model.fetch();
    const std::string got = w.practice->GetNext();
    QUILLOW_FUZZ_CHECK(got == expected, where() + ", GetNext gave \"" + printable(got) + "\", expected \"" +
                                            printable(expected) + "\"");
    QUILLOW_FUZZ_CHECK(w.practice->CurrentRow() == model.row, where());
    if (model.row == 0) QUILLOW_FUZZ_CHECK(w.view->input == quillow::kEndOfList, where());
    shown = false;
  }

  void enter() {
    const std::string expected = model.fetch();
    w.practice->KeyPress(13);
    checkShown(expected);
  }

  void backspace() {
    model.row = std::max(model.row - 2, 0);
    const std::string expected = model.fetch();
    w.practice->KeyPress(8);
    checkShown(expected);
  }

  void type(std::uint8_t param) {
    static constexpr int kCodes[] = {' ', 'a', 'Z', 0xE9, 0xBB, '|', 9, 10, '~', 300, '.', 'e', 0xA0, '-', 'o', 't'};
    int code;
    const std::string& phrase = w.view->phrase;
    const std::string& input = w.view->input;
    if (param & 1) {
      // The character the line expects next, so that lines get finished.
      const std::size_t p = input.size();
      code = p < phrase.size() ? static_cast<unsigned char>(phrase[p])
                               : (phrase.empty() ? 'x' : static_cast<unsigned char>(phrase.back()));
      if (code == 13 || code == 8 || code == 27) code = 'x';
    } else {
      code = kCodes[(param >> 1) % std::size(kCodes)];
    }
    const int rowBefore = w.practice->CurrentRow();
    const std::string phraseBefore = phrase;
    w.practice->KeyPress(code);
    if (w.practice->CurrentRow() != rowBefore || w.view->phrase != phraseBefore) {
      // Only a completed line moves on by itself, and only in the automatic mode.
      QUILLOW_FUZZ_CHECK(automatic, where() + " after typing " + std::to_string(code));
      checkShown(model.fetch());
    }
  }

  // The list chosen again in the window: the position is stored and read back.
  void reselect() {
    const int stored = model.row - 1;
    const std::string expected = model.setUpFrom(stored);
    w.practice->ListChanged();
    checkBookmark(stored);
    checkShown(expected);
  }

  // The window closed and opened again on the same list.
  void reopen() {
    const int closing = model.row != 0 ? model.row - 1 : 0;
    w.view->closeWindow();
    checkBookmark(closing);
    model.setUpFrom(closing);
    const std::string expected = model.setUpFrom(model.row - 1);
    w.open();
    QUILLOW_FUZZ_CHECK(w.module.session.listNumber == kList, where());
    checkShown(expected);
  }

  void setUpAgain() {
    const std::string expected = model.setUpFrom(quillow::toInt16(w.host.value("BkmList11").value_or("")).value_or(0));
    w.practice->SetUpList();
    checkShown(expected);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto take = [&in]() -> std::uint8_t {
    if (in.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(in.front());
    in.remove_prefix(1);
    return b;
  };
  const std::uint8_t flags = take();
  const std::uint8_t lo = take();
  const auto bookmark = static_cast<std::int16_t>(lo | (take() << 8));
  const std::size_t count = std::min<std::size_t>(take(), in.size());
  const std::string_view actions = in.substr(0, count);
  in.remove_prefix(count);

  std::string file;
  std::size_t actionLimit = actions.size();
  if ((flags & 8) != 0) {
    // Plain lines up to just before the last row a 16-bit position reaches, then the input's
    // lines across it. Every set-up reads the whole file, so such a run takes fewer actions.
    file.reserve(3 * kMaxRow + in.size());
    for (int i = 0; i < kMaxRow - 2; ++i) file += "x\r\n";
    actionLimit = std::min<std::size_t>(actionLimit, 8);
  }
  file += in;
  ScratchFolder::instance().write("list11.txt", file);

  ListModel model(file);
  Halves random;
  PracticeWindow w(random);
  const bool automatic = (flags & 1) != 0;
  w.host.setValue("AutoRetrieve", automatic ? "True" : "False");
  w.host.setValue("UseColor", (flags & 2) ? "True" : "False");
  w.host.setValue("UseSound", (flags & 4) ? "True" : "False");
  w.host.setValue("CurrentList", std::to_string(kList));
  w.host.setValue("BkmList11", std::to_string(bookmark));
  Run run{w, model, automatic};

  const bool direct = (flags & 16) != 0;
  if (direct) {
    w.module.session.autoRetrieveEnabled = automatic;
    w.setUpDirectly(kList);
    // The catalogue shows the list as chosen, so that choosing it again and closing name it.
    w.view->selected = kList - 1;
    run.checkShown(model.setUpFrom(bookmark));
  } else {
    // The first set-up reads the stored position; selecting the stored list stores it and sets up
    // the list again.
    model.setUpFrom(bookmark);
    const std::string expected = model.setUpFrom(model.row - 1);
    w.open();
    run.checkShown(expected);
  }
  QUILLOW_FUZZ_CHECK(w.module.listLines.size() == model.lines.size(),
                     "read " + std::to_string(w.module.listLines.size() - 1) + " lines, expected " +
                         std::to_string(model.nonEmpty()));
  run.checkAlways();

  for (const char c : actions.substr(0, actionLimit)) {
    const auto a = static_cast<std::uint8_t>(c);
    switch (a & 7) {
      case 0: run.getNext(); break;
      case 1: run.enter(); break;
      case 2: run.backspace(); break;
      case 3:
      case 6: run.type(static_cast<std::uint8_t>(a >> 3)); break;
      case 4: run.reselect(); break;
      case 5: run.reopen(); break;
      case 7: run.setUpAgain(); break;
    }
    run.checkAlways();
  }
  return 0;
}
