// Which hand and finger strike each typing key, as the texts of the drill's hint box. The fingers
// and Shift sides are the keyboard's (engine/key_layout.h); this file only words them.
#include "engine/finger_guide.h"

#include <string_view>

#include "engine/key_layout.h"
#include "engine/practice.h"

namespace quillow {
namespace {

using keyboard::Finger;

constexpr std::string_view handOf(Finger f) {
  return f >= Finger::RightIndex ? "Right hand \xBB " : "Left hand \xBB ";
}

constexpr std::string_view nameOf(Finger f) {
  switch (f) {
    case Finger::LeftPinky: case Finger::RightPinky: return "pinky finger";
    case Finger::LeftRing: case Finger::RightRing: return "ring finger";
    case Finger::LeftMiddle: case Finger::RightMiddle: return "middle finger";
    case Finger::LeftIndex: case Finger::RightIndex: return "index finger";
    case Finger::RightThumb: return "thumb";
    case Finger::None: break;
  }
  return {};
}

// Room for the longest hint, "Right hand » middle finger & Left hand » pinky finger", and its end.
constexpr std::size_t kTextRoom = 64;
using Text = std::array<char, kTextRoom>;

constexpr void append(Text& text, std::size_t& at, std::string_view part) {
  for (const char c : part) text[at++] = c;
}

// One hand and one finger, joined by " » ". A shifted symbol names the finger on the symbol first,
// then the other hand's little finger that holds Shift.
constexpr std::array<Text, kTypingKeys + 1> wordedHints() {
  std::array<Text, kTypingKeys + 1> texts{};
  for (int k = 1; k <= kTypingKeys; ++k) {
    const keyboard::LayoutElement& e = *keyboard::keyElement(k);
    Text& text = texts[static_cast<std::size_t>(k)];
    std::size_t at = 0;
    append(text, at, handOf(e.finger));
    append(text, at, nameOf(e.finger));
    if (e.shift != keyboard::ShiftSide::None) {
      const Finger holder = e.shift == keyboard::ShiftSide::Left ? Finger::LeftPinky : Finger::RightPinky;
      append(text, at, " & ");
      append(text, at, handOf(holder));
      append(text, at, nameOf(holder));
    }
  }
  return texts;
}

constexpr std::array<Text, kTypingKeys + 1> kHints = wordedHints();

constexpr std::array<const char*, kTypingKeys + 1> hintPointers() {
  std::array<const char*, kTypingKeys + 1> pointers{};
  for (std::size_t k = 0; k < kHints.size(); ++k) pointers[k] = kHints[k].data();
  return pointers;
}

constexpr bool hintsFit() {
  for (const Text& text : kHints) {
    if (text.back() != '\0') return false;
  }
  return true;
}
static_assert(hintsFit(), "a finger hint outgrew its room");

}  // namespace

const std::array<const char*, kTypingKeys + 1> kFingerTexts = hintPointers();

void buildFingerGuide(SessionState& state) {
  for (int k = 1; k <= kTypingKeys; ++k) {
    state.fingerText[static_cast<std::size_t>(k)] = kFingerTexts[static_cast<std::size_t>(k)];
  }
}

void Practice::BuildFingerGuide() { buildFingerGuide(state_); }

}  // namespace quillow
