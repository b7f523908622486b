#pragma once
// The five colour themes of the practice window's text area.
#include <array>

#include "engine/practice_view.h"

namespace quillow {

inline constexpr int kThemeCount = 5;
// Captions of themes 1..5 in the options dialog, at positions 0..4.
extern const std::array<const char*, kThemeCount> kThemeNames;

// Fills `colors` with theme `theme` (1..5) and returns true. Any other number leaves `colors` as the
// caller had it and returns false.
bool GetThemeColors(int theme, ThemeColors& colors);

}  // namespace quillow
