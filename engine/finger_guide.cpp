#include "engine/finger_guide.h"

#include "engine/practice.h"

// One hand and one finger, joined by " » ". A shifted symbol names the finger on the symbol first,
// then the other hand's little finger that holds Shift.
#define QL_HAND_LEFT "Left hand \xBB "
#define QL_HAND_RIGHT "Right hand \xBB "
#define LP QL_HAND_LEFT "pinky finger"
#define LR QL_HAND_LEFT "ring finger"
#define LM QL_HAND_LEFT "middle finger"
#define LI QL_HAND_LEFT "index finger"
#define RI QL_HAND_RIGHT "index finger"
#define RM QL_HAND_RIGHT "middle finger"
#define RR QL_HAND_RIGHT "ring finger"
#define RP QL_HAND_RIGHT "pinky finger"
#define RT QL_HAND_RIGHT "thumb"
#define WITH " & "

namespace quillow {

const std::array<const char*, kTypingKeys + 1> kFingerTexts = {{
    "",
    // 1..8: A S D F J K L ;
    LP, LR, LM, LI, RI, RM, RR, RP,
    // 9..12: G H Enter Space
    LI, RI, RP, RT,
    // 13..22: Q W E R T Y U I O P
    LP, LR, LM, LI, LI, RI, RI, RM, RR, RP,
    // 23..31: Z X C V B N M , .
    LP, LR, LM, LI, LI, RI, RI, RM, RR,
    // 32..41: 1 2 3 4 5 6 7 8 9 0
    LP, LR, LM, LI, LI, RI, RI, RM, RR, RP,
    // 42..47: \ ' [ ] / `
    RP, RP, RP, RP, RP, LP,
    // 48..52: < > ? - =
    RM WITH LP, RR WITH LP, RP WITH LP, RP, RP,
    // 53..57: : " { } |
    RP WITH LP, RP WITH LP, RP WITH LP, RP WITH LP, RP WITH LP,
    // 58..63: ~ ! @ # $ %
    LP WITH RP, LP WITH RP, LR WITH RP, LM WITH RP, LI WITH RP, LI WITH RP,
    // 64..70: ^ & * ( ) _ +
    RI WITH LP, RI WITH LP, RM WITH LP, RR WITH LP, RP WITH LP, RP WITH LP, RP WITH LP,
    // 71, 72: Tab Backspace
    LP, RP,
}};

#undef QL_HAND_LEFT
#undef QL_HAND_RIGHT
#undef LP
#undef LR
#undef LM
#undef LI
#undef RI
#undef RM
#undef RR
#undef RP
#undef RT
#undef WITH

void buildFingerGuide(SessionState& state) {
  for (int k = 1; k <= kTypingKeys; ++k) {
    state.fingerText[static_cast<std::size_t>(k)] = kFingerTexts[static_cast<std::size_t>(k)];
  }
}

void Practice::BuildFingerGuide() { buildFingerGuide(state_); }

}  // namespace quillow
