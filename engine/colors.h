#pragma once
#include <cstdint>

namespace quillow {

// A colour as the windows store it: 0x00BBGGRR, or 0x800000nn for system colour nn. System colours
// are resolved against the desktop's palette only when painted.
using OleColor = std::uint32_t;

namespace colors {
inline constexpr OleColor kBlack = 0x000000;
inline constexpr OleColor kWhite = 0xFFFFFF;
inline constexpr OleColor kRed = 0x0000FF;     // 255
inline constexpr OleColor kGreen = 0x00FF00;   // 65280
inline constexpr OleColor kYellow = 0x00FFFF;  // 65535
inline constexpr OleColor kSilver = 0xC0C0C0;
inline constexpr OleColor kGrey = 0x808080;
inline constexpr OleColor kInactiveTitleBar = 0x80000003;
inline constexpr OleColor kAppWorkspace = 0x8000000C;
inline constexpr OleColor kButtonFace = 0x8000000F;
inline constexpr OleColor kButtonText = 0x80000012;

constexpr bool isSystem(OleColor c) { return (c & 0x80000000u) != 0; }
constexpr int systemIndex(OleColor c) { return static_cast<int>(c & 0xFF); }
constexpr int red(OleColor c) { return static_cast<int>(c & 0xFF); }
constexpr int green(OleColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue(OleColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr OleColor rgb(int r, int g, int b) {
  return static_cast<OleColor>(r & 0xFF) | (static_cast<OleColor>(g & 0xFF) << 8) |
         (static_cast<OleColor>(b & 0xFF) << 16);
}
}  // namespace colors

}  // namespace quillow
