// The cost of judging one keystroke, in a drill and in a text list, and of the statistics report.
// Pauses last no time and sounds go nowhere, so what is measured is the engine itself. Heap
// allocations are counted through a replaced global operator new and reported per keystroke.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/practice.h"
#include "engine/statistics.h"
#include "tests/support/fake_host.h"
#include "settings/options.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// The replacements below pair malloc with free themselves; once inlined, the compiler sees only
// free() meeting a pointer from "new" and would warn about a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace quillow;

class Label final : public KeyLabel {
 public:
  Label(std::string tag, std::string caption, double left)
      : tag_(std::move(tag)), caption_(std::move(caption)), left_(left) {}
  const std::string& tag() const override { return tag_; }
  const std::string& caption() const override { return caption_; }
  double left() const override { return left_; }
  double top() const override { return 60.52; }
  double width() const override { return 25; }
  OleColor foreColor() const override { return fore_; }
  OleColor backColor() const override { return back_; }
  void setForeColor(OleColor c) override { benchmark::DoNotOptimize(fore_ = c); }
  void setBackColor(OleColor c) override { benchmark::DoNotOptimize(back_ = c); }

 private:
  std::string tag_, caption_;
  double left_;
  OleColor fore_ = colors::kButtonText, back_ = colors::kButtonFace;
};

// Keeps what the engine shows, as a window would, and nothing more.
class View final : public PracticeView {
 public:
  // Room for the longest hint and line from the start, so that the view's own strings never grow
  // during the measurement and every allocation counted is the engine's.
  View() {
    hint_.reserve(128);
    phrase_.reserve(128);
    input_.reserve(128);
  }
  const std::string& phraseText() const override { return phrase_; }
  void setPhraseText(const std::string& t) override { phrase_ = t; }
  const std::string& inputText() const override { return input_; }
  void setInputText(const std::string& t) override { input_ = t; }
  void setIndicatorText(const std::string&) override {}
  void setHintText(const std::string& t) override { hint_ = t; }
  double hintWidth() const override { return static_cast<double>(hint_.size()) * 4.5; }
  void setHintLeft(double v) override { benchmark::DoNotOptimize(v); }
  void setHintTop(double v) override { benchmark::DoNotOptimize(v); }
  void setHintVisible(bool) override {}
  const std::string& helpLinkCaption() const override { return help_; }
  void setHelpLinkCaption(const std::string& c) override { help_ = c; }
  void setHelpLinkEnabled(bool) override {}
  const std::string& soundLinkCaption() const override { return sound_; }
  void setSoundLinkCaption(const std::string& c) override { sound_ = c; }
  void setThemeColors(const ThemeColors& c) override { theme_ = c; }
  ThemeColors themeColors() const override { return theme_; }
  void addListEntry(const std::string&) override {}
  int listEntryCount() const override { return kListCount; }
  int selectedListIndex() const override { return 0; }
  void selectListIndex(int) override {}
  void focusKeyboard() override {}
  void closeWindow() override {}
  void showStatistics() override {}
  void showTypingGuide() override {}
  bool showProgress() override { return false; }

 private:
  std::string phrase_, input_, hint_, help_ = "Help on", sound_ = "Sound on";
  ThemeColors theme_;
};

class NoWait final : public Waiter {
 public:
  void wait(double) override {}
};
class NoSound final : public SoundPlayer {
 public:
  void play(const std::string& path) override { benchmark::DoNotOptimize(path.data()); }
};
// A small fast generator, so that the draw is not what is measured.
class XorShift final : public RandomSource {
 public:
  double next() override {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<double>(state_ >> 11) * 0x1.0p-53;
  }

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

struct Engine {
  testing::FakeHost host;  // an empty settings store
  ModuleState module;
  View view;
  NoWait waiter;
  NoSound sound;
  XorShift random;
  COptions options{host, module.session};
  Practice practice{module, view, options, {systemClock(), waiter, sound, random}};
  std::vector<std::unique_ptr<Label>> labels;
  std::array<int, kTypingKeys + 1> producedCode{};

  Engine() {
    for (std::size_t i = 0; i < kKeyTableEntries.size(); ++i) {
      const std::string tag = kKeyTableEntries[i].tag;
      labels.push_back(std::make_unique<Label>(tag, " X", 10.0 * static_cast<double>(i % 36)));
      if (i < kTypingKeys) producedCode[i + 1] = std::atoi(tag.c_str());
    }
    buildKeyTable(module.keyTable, module.letters, [this](std::string_view name) -> KeyLabel* {
      for (std::size_t i = 0; i < kKeyTableEntries.size(); ++i) {
        if (name == kKeyTableEntries[i].label) return labels[i].get();
      }
      return nullptr;
    });
    module.session.soundEnabled = true;
    module.session.colorEnabled = true;
    module.session.helpEnabled = true;
  }
};

void DrillKeystroke(benchmark::State& state) {
  Engine e;
  e.module.session.listNumber = 10;
  e.practice.SetUpList();
  long long n = 0;
  const long long before = gAllocations.load();
  for (auto _ : state) {
    // Every other keystroke misses: the pressed key is then the one after the target.
    const int target = e.module.session.currentKey;
    const int key = (n & 1) ? (target % kTypingKeys) + 1 : target;
    e.practice.KeyPress(e.producedCode[static_cast<std::size_t>(key)]);
    ++n;
  }
  state.counters["allocs/keystroke"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(n ? n : 1);
}
BENCHMARK(DrillKeystroke);

void TextKeystroke(benchmark::State& state) {
  Engine e;
  e.module.session.listNumber = 11;
  e.module.session.autoRetrieveEnabled = true;
  e.practice.SetUpList();
  // Lines of the length the custom text is saved in, fetched again and again.
  e.module.listLines = {"", std::string("The quick brown fox jumps over the lazy dog; then it rests."),
                        std::string("Pack my box with five dozen liquor jugs, said the sphinx.")};
  e.practice.setCurrentRow(0);
  e.practice.GetPracticeWord();
  long long n = 0;
  const long long before = gAllocations.load();
  for (auto _ : state) {
    const std::string& phrase = e.view.phraseText();
    const std::size_t p = e.view.inputText().size();
    // Every eighth keystroke misses.
    const int code = (n % 8 == 7) ? '#' : static_cast<unsigned char>(phrase[p]);
    e.practice.KeyPress(code);
    ++n;
  }
  state.counters["allocs/keystroke"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(n ? n : 1);
}
BENCHMARK(TextKeystroke);

void Statistics(benchmark::State& state) {
  Engine e;
  KeyStats stats;
  for (int k = 1; k <= kTypingKeys; ++k) {
    for (int i = 0; i < 40 + k; ++i) stats.addAttempt(k);
    for (int i = 0; i < (k % 9 == 0 ? 40 + k : k % 5); ++i) stats.addMiss(k);
  }
  const SessionClock start{36000, 100.0};
  const SessionClock now{36754, 854.0};
  for (auto _ : state) {
    StatisticsReport r = FillStatistics(stats, 11, e.module.keyTable, start, now);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(Statistics);

}  // namespace
