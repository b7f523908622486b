/*
 * Holds the five themes' names and their colour rows, and hands out a copy of one row by its
 * 1-based theme number.
 */
#include "engine/themes.h"

namespace quillow {

const std::array<const char*, kThemeCount> kThemeNames = {
    "Default", "White", "Evergreen", "Mountain ice", "Use system colors"};

namespace {

using namespace colors;

constexpr OleColor kNavy = rgb(0, 0, 128);
constexpr OleColor kEvergreen = rgb(0, 192, 0);
constexpr OleColor kIce = rgb(128, 128, 255);

// strip, panel, practice background, practice text, input background, input text
constexpr std::array<ThemeColors, kThemeCount> kThemes = {{
    {kInactiveTitleBar, kBlack, kBlack, kWhite, kBlack, kYellow},
    {kGrey, kWhite, kWhite, kBlack, kWhite, kNavy},
    {kEvergreen, kEvergreen, kEvergreen, kWhite, kEvergreen, kWhite},
    {kIce, kIce, kIce, kWhite, kIce, kBlack},
    {kAppWorkspace, kButtonFace, kButtonFace, kButtonText, kButtonFace, kButtonText},
}};

}  // namespace

bool GetThemeColors(int theme, ThemeColors& colors) {
  // Out-of-range numbers, 0 among them, return before `colors` is touched.
  if (theme < 1 || theme > kThemeCount) return false;
  // Theme numbers are 1-based while the table is 0-based, so theme 3 reads kThemes[2], the
  // evergreen row.
  colors = kThemes[static_cast<std::size_t>(theme - 1)];
  return true;
}

}  // namespace quillow
