// Streams of keystrokes, key downs, link clicks and list changes through the practice window's
// handlers, in key drills and in a text list. Some events arrive "during" the feedback pause of the
// event before them, as events processed by the pause's event loop do. After every event the
// counters, the reading position, the input gate and the colours of all key labels must be sound,
// and a keystroke that the window has to drop must leave no trace.
//
// Input: [list] [flags] [seed] then events of three bytes [control] [code low] [code high].
//   list: 0..9 drills 1..10, otherwise text list 11.
//   flags: 1 sound, 2 colour, 4 help, 8 automatic retrieval, 16/32 which list file.
//   control: bit 0 the event arrives during the pause of the one before, when a pause is running;
//            bits 1-2 the kind: 0 keystroke (16-bit code), 1 key down (low byte), 2 a click on the
//            sound link, help link or close link (code mod 3), 3 list change to list code mod 23 + 1
//            (during a pause too: the mouse wheel over the list changes it).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "practice_window.h"

namespace {

using quillow::OleColor;
using quillow::fuzz::printable;
using quillow::fuzz::PracticeWindow;
using quillow::fuzz::ScratchFolder;
namespace colors = quillow::colors;

constexpr std::array<std::string_view, 4> kListFiles = {
    std::string_view("cat\r\n  dog  \r\n\r\nA: b;c {x}\r\n"),
    std::string_view("end  \r\nx\r\nlone\nfeed\r\n \r\n"),
    std::string_view(""),
    std::string_view("\xE9t\xE9 caf\xE9\r~|{}_+?\"\r\n\tTab"),
};

// xorshift: the drawn keys follow the input's seed, now and then an end of the allowed range.
class SeededRandom final : public quillow::RandomSource {
 public:
  explicit SeededRandom(std::uint8_t seed) : state_(0x9E3779B97F4A7C15ull ^ seed) {}
  double next() override {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    switch (state_ % 16) {
      case 0: return 0.0;
      case 1: return 0.99999999999999989;  // the largest double below 1
      default: return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
  }

 private:
  std::uint64_t state_;
};

// The Shift label a touch typist holds with the symbol on key k, as the keyboard marks it.
int shiftLabelFor(int k) {
  if ((k >= 48 && k <= 50) || (k >= 53 && k <= 57) || (k >= 64 && k <= 70)) return quillow::kLeftShift;
  if (k >= 58 && k <= 63) return quillow::kRightShift;
  return 0;
}

bool droppedCode(int code) {
  return code <= 7 || code == 11 || code == 12 || (code >= 14 && code <= 31) || (code >= 127 && code <= 159);
}

struct Snapshot {
  std::array<std::int16_t, quillow::KeyStats::kRows> attempts{}, misses{};
  int row = 0;
  std::string phrase, input;
  std::size_t sounds = 0, waits = 0;

  static Snapshot of(PracticeWindow& w) {
    Snapshot s;
    for (int k = 0; k < quillow::KeyStats::kRows; ++k) {
      s.attempts[static_cast<std::size_t>(k)] = w.module.session.keyStats.attempts(k);
      s.misses[static_cast<std::size_t>(k)] = w.module.session.keyStats.misses(k);
    }
    s.row = w.practice->CurrentRow();
    s.phrase = w.view->phrase;
    s.input = w.view->input;
    s.sounds = w.sound.played.size();
    s.waits = w.waiter.waits.size();
    return s;
  }
  bool sameCounters(const Snapshot& o) const { return attempts == o.attempts && misses == o.misses; }
  bool sameLines(const Snapshot& o) const { return row == o.row && phrase == o.phrase && input == o.input; }
};

struct Event {
  std::uint8_t control = 0;
  int code = 0;
  bool nested() const { return (control & 1) != 0; }
  int kind() const { return (control >> 1) & 3; }
};

class Routing {
 public:
  Routing(PracticeWindow& w, std::string_view events) : w_(w), events_(events) {
    w_.waiter.during = [this] { deliverNested(); };
  }
  ~Routing() { w_.waiter.during = nullptr; }

  void run() {
    checkWindow("opened");
    while (events_.size() >= 3) {
      const Event e = pop();
      setUpInPause_ = false;
      handle(e, false);
      if (w_.view->closed > 0) {
        QUILLOW_FUZZ_CHECK(w_.practice->closed(), "window closed without its closing steps");
        // The next stream starts in a window opened again.
        w_.open();
        checkWindow("reopened");
      } else {
        checkWindow("after event " + describe(e));
      }
    }
  }

 private:
  Event pop() {
    Event e;
    e.control = static_cast<std::uint8_t>(events_[0]);
    e.code = static_cast<std::uint8_t>(events_[1]) | (static_cast<std::uint8_t>(events_[2]) << 8);
    events_.remove_prefix(3);
    return e;
  }

  static std::string describe(const Event& e) {
    return "kind " + std::to_string(e.kind()) + " code " + std::to_string(e.code) + (e.nested() ? " (nested)" : "");
  }

  // Runs inside a pause: the next event, if it is one that arrives during a pause. A closed window
  // receives nothing more.
  void deliverNested() {
    if (w_.practice->closed() || events_.size() < 3 || (events_[0] & 1) == 0) return;
    const Event e = pop();
    const int changesBefore = listChanges_;
    handle(e, true);
    if (listChanges_ != changesBefore) setUpInPause_ = true;
  }

  void handle(const Event& e, bool nested) {
    switch (e.kind()) {
      case 0: keystroke(e, nested); break;
      case 1: {
        const int before = w_.view->statisticsShown;
        w_.practice->KeyDown(e.code & 0xFF);
        QUILLOW_FUZZ_CHECK(w_.view->statisticsShown == before + ((e.code & 0xFF) == 18 ? 1 : 0), describe(e));
        break;
      }
      case 2:
        switch (e.code % 3) {
          case 0: w_.practice->SoundLinkClicked(); break;
          case 1: w_.practice->HelpLinkClicked(); break;
          default: w_.view->closeWindow(); break;
        }
        break;
      case 3: {
        // Also during a pause: a turn of the mouse wheel over the list changes it.
        const int before = w_.view->selected;
        w_.view->selectListIndex(e.code % quillow::kListCount);
        if (w_.view->selected != before) ++listChanges_;
        break;
      }
    }
  }

  void keystroke(const Event& e, bool nested) {
    quillow::SessionState& state = w_.module.session;
    const Snapshot before = Snapshot::of(w_);
    const bool text = state.listNumber > quillow::kLastDrillList;
    const bool ready = state.inputReady;
    const int target = state.targetKey;
    const int changesBefore = listChanges_;
    w_.practice->KeyPress(e.code);
    const std::string what = describe(e) + " in list " + std::to_string(state.listNumber);

    if (e.code == 27) {
      QUILLOW_FUZZ_CHECK(w_.view->closed > 0 && w_.practice->closed(), "Esc did not close: " + what);
      return;
    }
    if (w_.practice->closed()) return;  // closed by an event during this keystroke's pause
    const Snapshot after = Snapshot::of(w_);
    if (droppedCode(e.code)) {
      // Counted nowhere, shown nowhere, heard nowhere.
      QUILLOW_FUZZ_CHECK(after.sameCounters(before) && after.sameLines(before) && after.sounds == before.sounds &&
                             after.waits == before.waits,
                         "a dropped keystroke left a trace: " + what);
      return;
    }
    if (text && (e.code == 13 || e.code == 8)) {
      QUILLOW_FUZZ_CHECK(after.sameCounters(before), "moving between lines counted: " + what);
      return;
    }
    if (!ready) {
      // A keystroke during a pause is lost: the judge never runs inside itself.
      QUILLOW_FUZZ_CHECK(nested, "input closed outside a pause: " + what);
      QUILLOW_FUZZ_CHECK(after.sameCounters(before) && after.sameLines(before) && after.waits == before.waits,
                         "a keystroke during a pause was judged: " + what);
      return;
    }
    // A list set up during a pause opens the input for its new session; otherwise the judge
    // never runs inside itself.
    QUILLOW_FUZZ_CHECK(!nested || setUpInPause_, "judged during a pause: " + what);
    if (listChanges_ != changesBefore) return;  // the counters belong to the new session
    if (!text) {
      // Every drill keystroke is one attempt at the target.
      const auto t = static_cast<std::size_t>(target);
      QUILLOW_FUZZ_CHECK(target >= 1 && target <= quillow::kTypingKeys, "no drill target: " + what);
      QUILLOW_FUZZ_CHECK(after.attempts[t] == std::min<int>(before.attempts[t] + 1, quillow::KeyStats::kMax),
                         "drill attempt not counted for the target: " + what);
    }
  }

  // The state every event must leave behind in an open window.
  void checkWindow(const std::string& when) {
    quillow::SessionState& state = w_.module.session;
    const quillow::KeyStats& stats = state.keyStats;
    for (int k = 0; k < quillow::KeyStats::kRows; ++k) {
      const int m = stats.misses(k), a = stats.attempts(k);
      QUILLOW_FUZZ_CHECK(m >= 0 && a >= 0 && m <= a && a <= quillow::KeyStats::kMax,
                         "row " + std::to_string(k) + ": " + std::to_string(m) + " misses of " + std::to_string(a) +
                             ", " + when);
    }
    const int row = w_.practice->CurrentRow();
    QUILLOW_FUZZ_CHECK(row >= 0 && row < static_cast<int>(w_.module.listLines.size()),
                       "row " + std::to_string(row) + ", " + when);
    QUILLOW_FUZZ_CHECK(state.inputReady, "input left closed, " + when);

    // No flash outlives its pause. A drill leaves its target and the target's Shift label marked.
    const bool drill = state.listNumber >= 1 && state.listNumber <= quillow::kLastDrillList;
    const int target = drill ? state.targetKey : 0;
    if (drill) {
      QUILLOW_FUZZ_CHECK(target >= 1 && target <= quillow::kTypingKeys && state.currentKey == target,
                         "drill target " + std::to_string(target) + ", current key " +
                             std::to_string(state.currentKey) + ", " + when);
    }
    const int shift = shiftLabelFor(target);
    for (int k = 1; k <= quillow::kKeyTableSize; ++k) {
      const quillow::testing::FakeLabel& label = w_.key(k);
      const OleColor fore = (k == target || (shift != 0 && k == shift)) ? colors::kYellow : colors::kButtonText;
      QUILLOW_FUZZ_CHECK(label.foreColor() == fore && label.backColor() == colors::kButtonFace,
                         "key " + std::to_string(k) + " left in " + std::to_string(label.foreColor()) + " on " +
                             std::to_string(label.backColor()) + " (target " + std::to_string(target) + "), " +
                             when + ", phrase \"" + printable(w_.view->phrase) + "\"");
    }
  }

  PracticeWindow& w_;
  std::string_view events_;
  int listChanges_ = 0;
  bool setUpInPause_ = false;  // since the current top-level event began
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int list = data[0] % 11 + 1;
  const std::uint8_t flags = data[1];
  ScratchFolder::instance().write("list11.txt", kListFiles[(flags >> 4) & 3]);

  SeededRandom random(data[2]);
  PracticeWindow w(random);
  w.host.setValue("UseSound", (flags & 1) ? "True" : "False");
  w.host.setValue("UseColor", (flags & 2) ? "True" : "False");
  w.host.setValue("UseHelp", (flags & 4) ? "True" : "False");
  w.host.setValue("AutoRetrieve", (flags & 8) ? "True" : "False");
  w.host.setValue("CurrentList", std::to_string(list));
  w.open();

  Routing routing(w, std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
  routing.run();
  return 0;
}
