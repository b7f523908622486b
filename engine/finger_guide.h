#pragma once
// Which hand and finger strike each typing key: the texts of the drill's hint box.
#include <array>

#include "engine/keytable.h"
#include "engine/session.h"

namespace quillow {

// The hint of KeyIndex 1..72 (cp1252, "»" is byte 0xBB); entry 0 is the empty text.
extern const std::array<const char*, kTypingKeys + 1> kFingerTexts;

// Writes the 72 hints into the shared finger texts; entry 0 stays empty.
void buildFingerGuide(SessionState& state);

}  // namespace quillow
