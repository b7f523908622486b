#pragma once
// Test doubles for the services and labels the engine works on.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/keytable.h"
#include "engine/practice_view.h"
#include "engine/services.h"
#include "engine/session_record.h"

namespace quillow::testing {

class FakeLabel final : public KeyLabel {
 public:
  FakeLabel(std::string tag, std::string caption, double left = 0, double top = 0, double width = 25)
      : tag_(std::move(tag)), caption_(std::move(caption)), left_(left), top_(top), width_(width) {}
  const std::string& tag() const override { return tag_; }
  const std::string& caption() const override { return caption_; }
  double left() const override { return left_; }
  double top() const override { return top_; }
  double width() const override { return width_; }
  OleColor foreColor() const override { return fore_; }
  OleColor backColor() const override { return back_; }
  void setForeColor(OleColor c) override {
    fore_ = c;
    foreHistory.push_back(c);
  }
  void setBackColor(OleColor c) override {
    back_ = c;
    backHistory.push_back(c);
  }
  std::vector<OleColor> foreHistory, backHistory;

 private:
  std::string tag_, caption_;
  double left_, top_, width_;
  OleColor fore_ = colors::kButtonText, back_ = colors::kButtonFace;
};

// The labels of the key table with the tags, captions and rectangles of the keyboard's rows (design
// points inside the keyboard frame).
class FakeKeyboard {
 public:
  FakeKeyboard();
  KeyLabel* byName(std::string_view name);
  FakeLabel& at(const KeyTable& table, int k) { return static_cast<FakeLabel&>(*table.item(k)); }
  std::map<std::string, std::unique_ptr<FakeLabel>, std::less<>> labels;
};

class FakeClock final : public Clock {
 public:
  int secondsOfDay() const override { return timeOfDay; }
  double monotonicSeconds() const override { return monotonic; }
  std::int64_t unixSeconds() const override { return unixTime; }
  void advance(double s) {
    monotonic += s;
    timeOfDay = static_cast<int>(timeOfDay + s) % 86400;
    unixTime += static_cast<std::int64_t>(s);
  }
  int timeOfDay = 0;
  double monotonic = 1000.0;
  std::int64_t unixTime = 1765620000;  // 2025-12-13 10:00:00 UTC
};

// Keeps every session the engine hands to the history.
class RecordingSink final : public SessionSink {
 public:
  void sessionEnded(const SessionRecord& record) override { records.push_back(record); }
  std::vector<SessionRecord> records;
};

// Records every wait; `during` runs inside the wait, as events processed by a pause would.
class FakeWaiter final : public Waiter {
 public:
  void wait(double seconds) override {
    waits.push_back(seconds);
    if (during) during();
  }
  std::vector<double> waits;
  std::function<void()> during;
};

class FakeSound final : public SoundPlayer {
 public:
  void play(const std::string& path) override { played.push_back(path); }
  std::vector<std::string> played;
};

// Hands out scripted numbers, then repeats the last one.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::deque<double> values = {}) : values_(std::move(values)) {}
  void push(double v) { values_.push_back(v); }
  double next() override {
    ++draws;
    if (values_.empty()) return last_;
    last_ = values_.front();
    values_.pop_front();
    return last_;
  }
  int draws = 0;

 private:
  std::deque<double> values_;
  double last_ = 0.0;
};

// A fixed-seed generator (a 64-bit linear congruential one), so every run practises the same targets.
class SeededRandom final : public RandomSource {
 public:
  double next() override {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
  }

 private:
  std::uint64_t state_ = 0x5eed;
};

// The practice window's elements other than the key labels. Starts as the window is designed.
// Selecting a different list entry runs `onSelectionChanged`; closing runs `onClose`, as the
// window's closing steps would.
class FakeView final : public PracticeView {
 public:
  FakeView();
  const std::string& phraseText() const override { return phrase; }
  void setPhraseText(const std::string& text) override { phrase = text; }
  const std::string& inputText() const override { return input; }
  void setInputText(const std::string& text) override { input = text; }
  void setIndicatorText(const std::string& text) override { indicator = text; }

  // The hint box is as wide as its text at kHintCharWidth points per character.
  static constexpr double kHintCharWidth = 4.5;
  void setHintText(const std::string& text) override { hint = text; }
  double hintWidth() const override { return static_cast<double>(hint.size()) * kHintCharWidth; }
  void setHintLeft(double left) override { hintLeft = left; }
  void setHintTop(double top) override { hintTop = top; }
  void setHintVisible(bool visible) override { hintVisible = visible; }

  const std::string& helpLinkCaption() const override { return helpCaption; }
  void setHelpLinkCaption(const std::string& caption) override { helpCaption = caption; }
  void setHelpLinkEnabled(bool enabled) override { helpEnabled = enabled; }
  const std::string& soundLinkCaption() const override { return soundCaption; }
  void setSoundLinkCaption(const std::string& caption) override { soundCaption = caption; }

  void setThemeColors(const ThemeColors& colors) override { theme = colors; }
  ThemeColors themeColors() const override { return theme; }

  void addListEntry(const std::string& name) override { entries.push_back(name); }
  int listEntryCount() const override { return static_cast<int>(entries.size()); }
  int selectedListIndex() const override { return selected; }
  void selectListIndex(int index) override;

  void focusKeyboard() override { ++keyboardFocused; }
  void closeWindow() override;
  void showStatistics() override { ++statisticsShown; }
  void showTypingGuide() override { ++guideShown; }
  // Runs `onProgress` as the learner's doing while the Progress window is open; without it the
  // learner only looks.
  bool showProgress() override {
    ++progressShown;
    return onProgress ? onProgress() : false;
  }

  std::string phrase, input, indicator = "-", hint;
  double hintLeft = 353.99, hintTop = 11.99;
  bool hintVisible = true;
  std::string helpCaption = "Help on", soundCaption = "Sound on";
  bool helpEnabled = true;
  ThemeColors theme;
  std::vector<std::string> entries;
  int selected = -1;
  int keyboardFocused = 0, closed = 0, statisticsShown = 0, guideShown = 0, progressShown = 0;
  std::function<void()> onSelectionChanged, onClose;
  std::function<bool()> onProgress;
};

}  // namespace quillow::testing
