#pragma once
// The user's own practice material: the custom text ("list22.txt", rows that fit the practice line)
// and the custom keys ("list23.txt", one entry per line), both cp1252 with CR LF line ends and both
// living in the add-in folder. Only the options dialog creates the custom text file, when the user
// saves a text while it is missing; otherwise a file is only ever rewritten where it already is.
#include <cstddef>
#include <string>
#include <string_view>

namespace quillow {

inline constexpr const char* kCustomTextFile = "list22.txt";
inline constexpr const char* kCustomKeysFile = "list23.txt";

// Longest row the practice line shows; a single word may only exceed it through substituted
// characters.
inline constexpr std::size_t kCustomTextRowLength = 60;
// Characters of custom text kept by a save; the rest is dropped.
inline constexpr std::size_t kCustomTextLimit = 190000;

// The content of the custom text file for `text` (cp1252): typographic quotation marks, dashes,
// the ellipsis and the no-break space made typable ("'", "\"", "-", "...", " "), the text broken
// into rows at word boundaries, every character a row may not hold replaced by "-", each row
// followed by CR LF. The last row is always present, even when it is empty.
std::string customTextRows(std::string_view text);

// True when a save of `text` drops characters at its end (more than kCustomTextLimit are left once
// the punctuation is made typable and the surrounding spaces are gone).
bool customTextIsCut(std::string_view text);

// The text that a custom text file holds, with its paragraph breaks (CR LF) back where the save
// put them, such that saving it writes the same file again. A file that no save could have written
// reads as before: its non-empty rows joined with nothing between them.
std::string customTextFromRows(std::string_view content);

}  // namespace quillow
