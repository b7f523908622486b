#pragma once
// The practice lists by number: drills first, then the shipped texts, then the user's own text and
// keys. Every place that tells a drill from a text, or names the user's lists, uses these.
#include <array>
#include <string>
#include <vector>

namespace quillow {

inline constexpr int kListCount = 23;
inline constexpr int kLastDrillList = 10;    // lists 1..10 drill single keys
inline constexpr int kFirstTextList = 11;    // lists 11..23 are practised line by line
inline constexpr int kCustomTextList = 22;   // the user's own text (list22.txt)
inline constexpr int kCustomKeysList = 23;   // the user's own keys (list23.txt)
static_assert(kFirstTextList == kLastDrillList + 1 && kCustomKeysList == kListCount &&
              kCustomTextList + 1 == kCustomKeysList);

// The names of lists 1..23 (cp1252), at positions 0..22.
extern const std::array<const char*, kListCount> kListNames;

// The file of list `list` in the add-in folder `folder` (which ends with a separator).
std::string listFilePath(const std::string& folder, int list);
// The lines practice takes from a list file: the non-empty ones. None when there is no file.
std::vector<std::string> readListLines(const std::string& path);

}  // namespace quillow
