#pragma once
// Button images by face number, drawn here rather than taken from any icon set: a small keyboard
// (64), a gear (548), a book with a question mark (983). Every other number gets a plain neutral
// tile, so a button never ends up without an image. Images are drawn when a button is
// shown; there is no image file to load at start-up.
#include <QIcon>

namespace quillow::hostapp {

inline constexpr int kFaceKeyboard = 64;
inline constexpr int kFaceGear = 548;
inline constexpr int kFaceGuide = 983;

QIcon faceIcon(int faceId);

}  // namespace quillow::hostapp
