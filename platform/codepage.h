#pragma once
// Windows-1252 text. Inside the engine a text is a std::string of cp1252 bytes; conversion to and
// from Unicode happens once, where text enters or leaves the windows.
#include <string>
#include <string_view>

namespace quillow::cp1252 {

// A typed character that cp1252 cannot represent is handed to the engine as this code: no key
// produces it and no byte of a practice line equals it, so it is judged but never matched.
inline constexpr int kUnrepresentable = 256;

// The Unicode code point of a cp1252 byte. The five bytes cp1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so that every byte
// survives a round trip.
char32_t toUnicode(unsigned char byte);

// The cp1252 byte of a code point, or -1 when cp1252 has none.
int fromUnicode(char32_t cp);

// A key code for the engine: the cp1252 byte of the character, or kUnrepresentable.
int keyCode(char32_t cp);

// cp1252 bytes to UTF-8.
std::string toUtf8(std::string_view text);

// UTF-8 to cp1252 bytes. Characters without a cp1252 byte (and malformed UTF-8) become `replacement`.
std::string fromUtf8(std::string_view utf8, char replacement = '?');

}  // namespace quillow::cp1252
