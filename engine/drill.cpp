// Key drills: drawing the next key of a drill list, placing the finger hint beside it, judging a
// keystroke against it and colouring the keys.
#include "engine/practice.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/key_layout.h"

namespace quillow {
namespace {

// A drill draws KeyIndex = int(n * r + first); keys in `rejected` are drawn again.
struct KeyRange {
  int from, to;
};
struct DrillSet {
  int n, first;
  std::array<KeyRange, 2> rejected;  // empty ranges have from > to
};
constexpr KeyRange kNone{1, 0};
constexpr std::array<DrillSet, kLastDrillList> kDrills = {{
    {8, 1, {kNone, kNone}},
    {12, 1, {{{kEnterKey, kEnterKey}, kNone}}},
    {22, 1, {{{kEnterKey, kEnterKey}, kNone}}},
    {31, 1, {{{kEnterKey, kEnterKey}, {13, 22}}}},
    {31, 1, {{{kEnterKey, kEnterKey}, kNone}}},
    {10, 32, {kNone, kNone}},
    {37, 32, {{{42, 58}, kNone}}},
    {41, 1, {kNone, kNone}},
    {31, 42, {kNone, kNone}},
    {72, 1, {{{kEnterKey, kEnterKey}, {kTabKey, kBackspaceKey}}}},
}};

bool drawable(const DrillSet& set, int k) {
  if (k < set.first || k >= set.first + set.n) return false;
  return std::none_of(set.rejected.begin(), set.rejected.end(),
                      [k](const KeyRange& r) { return k >= r.from && k <= r.to; });
}

// What judging and colouring need of key-table entry k, gathered once from the keyboard's rows.
struct KeyFacts {
  KeyIndex cap = 0;           // the key cap that holds the symbol of k; 0 when k is a key of its own
  KeyIndex shiftLabel = 0;    // the Shift label a touch typist holds for k, or 0
  bool hintToTheLeft = false;
  double hintDrop = keyboard::kHintDrop;
};

constexpr KeyIndex keyOfElement(std::string_view name) {
  for (const keyboard::LayoutElement& e : keyboard::kKeyboardLayout) {
    if (e.name == name) return e.key;
  }
  return 0;
}

constexpr std::array<KeyFacts, kKeyTableSize + 1> gatherKeyFacts() {
  std::array<KeyFacts, kKeyTableSize + 1> facts{};
  for (int k = 1; k <= kKeyTableSize; ++k) {
    const keyboard::LayoutElement& e = *keyboard::keyElement(k);
    KeyFacts& f = facts[static_cast<std::size_t>(k)];
    if (!e.container.empty()) f.cap = keyOfElement(e.container);
    if (e.shift == keyboard::ShiftSide::Left) f.shiftLabel = kLeftShift;
    if (e.shift == keyboard::ShiftSide::Right) f.shiftLabel = kRightShift;
    f.hintToTheLeft = e.hintSide == keyboard::HintSide::Left;
    f.hintDrop = e.hintDrop;
  }
  return facts;
}

constexpr std::array<KeyFacts, kKeyTableSize + 1> kKeyFacts = gatherKeyFacts();

// Entries outside the table have no facts: no cap, no Shift, the hint on the right.
const KeyFacts& factsOf(int k) {
  return kKeyFacts[k >= 1 && k <= kKeyTableSize ? static_cast<std::size_t>(k) : 0];
}

// The colours a caption may take; others are ignored, so a caller cannot paint a caption
// invisible by mistake.
bool captionColor(OleColor c) {
  using namespace colors;
  return c == kWhite || c == kButtonText || c == kRed || c == kYellow || c == kGreen || c == kSilver;
}

std::string_view headBeforeSemicolon(std::string_view tag) {
  return tag.substr(0, std::min(tag.find(';'), tag.size()));
}

// The decimal text of a code compared with a text, without building the text.
bool equalsDecimal(std::string_view text, int code) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, code);
  return ec == std::errc() && text == std::string_view(buf, static_cast<std::size_t>(end - buf));
}

}  // namespace

KeyIndex Practice::drawDrillKey(int list) {
  const DrillSet& set = kDrills[static_cast<std::size_t>(list - 1)];
  // A uniform generator comes up with an allowed key within a few draws; the bound only keeps a
  // broken generator from hanging the window.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    // int(n * r + first), with the integer part taken before adding: n * r + first can round up to
    // the next whole number for r just below 1, n * r alone never reaches n.
    const double slot = std::floor(set.n * services_.random.next());
    if (!(slot >= 0 && slot < set.n)) continue;
    const int k = set.first + static_cast<int>(slot);
    if (drawable(set, k)) return static_cast<KeyIndex>(k);
  }
  return static_cast<KeyIndex>(set.first);
}

void Practice::ChooseNextKey(int list) {
  if (list >= 1 && list <= kLastDrillList) state_.currentKey = drawDrillKey(list);
  const int key = state_.currentKey;
  const KeyLabel* label = module_.keyTable.item(key);

  // The hint box is filled and placed whether or not it is shown, so that switching help on shows
  // it beside the current target at once.
  if (label) view_.setHintTop(label->top() + factsOf(key).hintDrop);
  if (key >= 0 && key <= kTypingKeys) {
    hint_.assign(state_.fingerText[static_cast<std::size_t>(key)]);
    hint_.append("   ");
    view_.setHintText(hint_);
  }
  if (label) {
    // The box sizes itself to its text, so its width is read only now.
    view_.setHintLeft(factsOf(key).hintToTheLeft ? label->left() - (view_.hintWidth() - 22) : label->left() + 14);
  }

  SetKeyForeColor(key, colors::kYellow);
  state_.setTargetKey(key);
}

void Practice::SetKeyForeColor(int key, OleColor color) {
  if (captionColor(color)) module_.keyTable.setForeColor(key, color);
  // The Shift label goes with the key being worked on, whatever key the caller names.
  if (const int shift = factsOf(state_.currentKey).shiftLabel) module_.keyTable.setForeColor(shift, color);
}

void Practice::SetKeyBackColor(int key, OleColor color) {
  const int container = factsOf(key).cap;
  module_.keyTable.setBackColor(container ? container : key, color);
}

bool Practice::MatchTargetKey(int code, const std::string& tag, std::string& produced, std::string& partner) {
  const auto semi = tag.find(';');
  produced.assign(tag, 0, semi);
  if (semi == std::string::npos) {
    partner.clear();
  } else {
    partner.assign(tag, semi + 1);
  }
  return matchTarget(code, tag);
}

bool Practice::matchTarget(int code, std::string_view tag) {
  const std::string_view produced = headBeforeSemicolon(tag);
  if (equalsDecimal(produced, code)) return true;
  if (const LetterRow* row = findUpperLetter(module_.letters, code)) {
    // An upper-case letter hits its lower-case target: letter drills ignore Shift and Caps Lock.
    int value = -1;
    const auto [end, ec] = std::from_chars(produced.data(), produced.data() + produced.size(), value);
    if (ec == std::errc() && end == produced.data() + produced.size() && value == row->lower) return true;
    state_.currentKey = row->key;
    return false;
  }
  state_.currentKey = findKeyIndex(module_.keyTable, module_.letters, code);
  return false;
}

void Practice::JudgeDrillKey(int code) {
  const unsigned setUps = setUps_;
  state_.keyStats.addAttempt(state_.currentKey);
  SetKeyForeColor(state_.currentKey, colors::kButtonText);

  const KeyLabel* target = module_.keyTable.item(state_.currentKey);
  const bool hit = matchTarget(code, target ? std::string_view(target->tag()) : std::string_view());
  if (hit) {
    playHit();
    if (state_.currentKey == kSpacebarKey) SetKeyForeColor(kSpacebarKey, colors::kGreen);
    SetKeyBackColor(state_.currentKey, colors::kGreen);
  } else {
    // currentKey now names the key that was pressed (0 for none); the miss counts for the target.
    if (state_.currentKey == kSpacebarKey) SetKeyForeColor(kSpacebarKey, colors::kRed);
    playMiss();
    SetKeyBackColor(state_.currentKey, colors::kRed);
    state_.keyStats.addMiss(state_.targetKey);
  }

  if (!waitOutFlash(kDrillPause, setUps)) return;
  if (state_.currentKey == kSpacebarKey) SetKeyForeColor(kSpacebarKey, colors::kButtonText);
  SetKeyBackColor(state_.currentKey, colors::kButtonFace);
  ChooseNextKey(state_.listNumber);
}

}  // namespace quillow
