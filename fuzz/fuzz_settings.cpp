// Arbitrary texts in the settings section, read through the settings object: Load, the getters,
// the bookmarks of lists in and out of range and the add-in folder, each compared with a plain
// reading of the stored texts. The text conversions are compared with a reference of their own,
// and integers and truth values written through the object must read back unchanged.
//
// Input: the stored values, separated by NUL bytes, in the order of kNames; an empty or absent
// value is not stored. The whole input is also converted as a single text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/fake_host.h"
#include "settings/options.h"
#include "support.h"

namespace {

using quillow::fuzz::printable;

// The stored values arrive in this order, so the i-th NUL-separated piece of input is written
// under kNames[i]; the thirteen bookmark names cover lists 11 through 23, the range the bookmark
// loop further down treats as named.
constexpr std::array<const char*, 29> kNames = {
    "UseSound",     "UseColor",     "UseHelp",        "AutoRetrieve",   "Theme",          "CurrentList",
    "BkmList11",    "BkmList12",    "BkmList13",      "BkmList14",      "BkmList15",      "BkmList16",
    "BkmList17",    "BkmList18",    "BkmList19",      "BkmList20",      "BkmList21",      "BkmList22",
    "FirstUse",     "TBMainTop",    "TBMainLeft",     "TBMainHeight",   "TBMainWidth",    "TBMainPosition",
    "TBMainRowIndex", "TBMainVisible", "Version",     "InstallPath",    "BkmList23",
};

// An optional sign and decimal digits whose value lies in lo..hi.
std::optional<long long> referenceInteger(std::string_view text, long long lo, long long hi) {
  // Works on a view of the text, so the sign can be dropped without copying; a lone "+" or "-"
  // leaves no digits and fails.
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Pinning the magnitude at hi + 2 keeps the multiply inside long long and still lets hi + 1
    // pass. With lo = -32768, "-32768" reaches 32768 = hi + 1, is negated and accepted, while
    // "-99999" is pinned at 32769 and rejected as -32769.
    if (value > hi + 1) value = hi + 2;  // far enough out of range; stops the overflow
  }
  if (negative) value = -value;
  // The range test comes after negation because the negative end is one larger in magnitude than
  // the positive end.
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

// "True" or "False" in any letter case, or any decimal number (sign, digits, at most one point, at
// least one digit), zero meaning false.
std::optional<bool> referenceTruth(std::string_view text) {
  // Only ASCII letters are folded, so bytes above 127 never turn into "true" or "false".
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "true") return true;
  if (lower == "false") return false;
  // The number test reads the original text, so the sign is stripped here again. "-0.0" gives
  // false and "+.5" gives true, while "." (no digit) and "1.2.3" (two points) fail.
  std::string_view number = text;
  if (!number.empty() && (number.front() == '-' || number.front() == '+')) number.remove_prefix(1);
  int digits = 0;
  int points = 0;
  bool nonZero = false;
  for (const char c : number) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
      nonZero = nonZero || c != '0';
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || points > 1) return std::nullopt;
  // Any digit other than 0 makes the value true, whatever its position relative to the point.
  return nonZero;
}

std::optional<std::int16_t> reference16(std::string_view text) {
  const auto v = referenceInteger(text, -32768, 32767);
  // The range check in referenceInteger guarantees the value fits the 16-bit cast below.
  if (!v) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

template <typename T>
std::string show(const std::optional<T>& v) {
  // For optional<bool> this prints 1 or 0, which is what the failure messages show.
  return v ? std::to_string(*v) : std::string("(fails)");
}

// Every piece of input, and the input as a whole, goes through the three library conversions. Each
// result must match its reference, including whether the conversion fails.
void checkConversions(std::string_view text) {
  const std::string what = " of \"" + printable(text) + "\"";
  const auto t = quillow::toTruth(text);
  const auto rt = referenceTruth(text);
  QUILLOW_FUZZ_CHECK(t == rt, "toTruth" + what + ": " + show(t) + ", expected " + show(rt));
  const auto i16 = quillow::toInt16(text);
  const auto r16 = referenceInteger(text, -32768, 32767);
  QUILLOW_FUZZ_CHECK(i16.has_value() == r16.has_value() && (!i16 || *i16 == *r16),
                     "toInt16" + what + ": " + show(i16) + ", expected " + show(r16));
  const auto i32 = quillow::toInt32(text);
  const auto r32 = referenceInteger(text, INT32_MIN, INT32_MAX);
  QUILLOW_FUZZ_CHECK(i32.has_value() == r32.has_value() && (!i32 || *i32 == *r32),
                     "toInt32" + what + ": " + show(i32) + ", expected " + show(r32));
}

struct Stored {
  std::array<std::string, kNames.size()> values;
  std::string unnamed;  // the value under the empty name, where out-of-range bookmarks go

  // Names outside kNames get a shared empty string, so a getter for such a name is expected to
  // read as an absent value.
  const std::string& of(std::string_view name) const {
    if (name.empty()) return unnamed;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (name == kNames[i]) return values[i];
    }
    static const std::string none;
    return none;
  }
};

// Load is expected to overwrite each switch from its stored text and keep the previous value when
// the text is absent or unreadable. Calling it with two different starting states shows which of
// these happened.
void checkLoad(quillow::testing::FakeHost& host, const Stored& stored, const quillow::SessionState& start) {
  quillow::SessionState state = start;
  quillow::COptions options(host, state);
  options.Load();
  const auto truth = [&](const char* name, bool before, bool after) {
    const bool expected = referenceTruth(stored.of(name)).value_or(before);
    QUILLOW_FUZZ_CHECK(after == expected, std::string(name) + " \"" + printable(stored.of(name)) + "\" loaded as " +
                                              std::to_string(after));
  };
  truth("UseSound", start.soundEnabled, state.soundEnabled);
  truth("UseColor", start.colorEnabled, state.colorEnabled);
  truth("UseHelp", start.helpEnabled, state.helpEnabled);
  truth("AutoRetrieve", start.autoRetrieveEnabled, state.autoRetrieveEnabled);
  const std::int16_t theme = reference16(stored.of("Theme")).value_or(start.themeNumber);
  QUILLOW_FUZZ_CHECK(state.themeNumber == theme, "Theme loaded as " + std::to_string(state.themeNumber));
  std::int16_t list = reference16(stored.of("CurrentList")).value_or(start.listNumber);
  // A stored 0, or a kept 0 when CurrentList is absent, is expected to load as list 1.
  if (list == 0) list = 1;
  QUILLOW_FUZZ_CHECK(state.listNumber == list, "CurrentList loaded as " + std::to_string(state.listNumber));
  // Load touches nothing but the switches.
  QUILLOW_FUZZ_CHECK(state.currentKey == start.currentKey && state.targetKey == start.targetKey &&
                         state.inputReady == start.inputReady,
                     "Load changed the session");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  // The whole input counts as one text here too, NUL bytes included.
  checkConversions(in);

  Stored stored;
  quillow::testing::FakeHost host;
  std::size_t start = 0;
  // The bound i <= kNames.size() allows one piece past the names. The start test stops the loop
  // once the input is used up; an input ending in NUL still yields one final empty piece.
  for (std::size_t i = 0; i <= kNames.size() && start <= in.size(); ++i) {
    // find returns npos when no NUL remains, so min makes the last piece run to the end of the
    // input.
    const std::size_t end = std::min(in.find('\0', start), in.size());
    const std::string_view value = in.substr(start, end - start);
    start = end + 1;
    checkConversions(value);
    // Skipping empty pieces leaves the name unset in the host, so "True\0\0False" stores UseSound
    // and UseHelp but not UseColor.
    if (value.empty()) continue;
    // One value beyond the names lands under the empty name.
    std::string& slot = i < kNames.size() ? stored.values[i] : stored.unnamed;
    slot = value;
    host.setValue(i < kNames.size() ? kNames[i] : "", slot);
  }

  quillow::SessionState fresh;
  checkLoad(host, stored, fresh);
  // Every field differs from what an unset value would give, so a Load that falls back to a
  // default instead of keeping the old value shows up.
  quillow::SessionState used;
  used.soundEnabled = used.colorEnabled = used.helpEnabled = used.autoRetrieveEnabled = true;
  used.themeNumber = -7;
  used.listNumber = 30;
  used.currentKey = 12;
  used.inputReady = true;
  checkLoad(host, stored, used);

  quillow::SessionState state;
  quillow::COptions options(host, state);
  const std::string& folder = stored.of("InstallPath");
  // The expected path is the stored folder with one "/" added when it lacks one; an absent folder
  // gives "/".
  const std::string path = options.AppPath();
  QUILLOW_FUZZ_CHECK(path == (!folder.empty() && folder.back() == '/' ? folder : folder + "/"),
                     "AppPath \"" + printable(path) + "\"");
  QUILLOW_FUZZ_CHECK(options.VersionNumber() == stored.of("Version"), "VersionNumber");
  // FirstUse reads as false when absent or unreadable.
  QUILLOW_FUZZ_CHECK(options.FirstUse() == referenceTruth(stored.of("FirstUse")).value_or(false), "FirstUse");
  // Unlike Load, this getter is expected to return 0 for an absent or unreadable list, without the
  // change to 1.
  QUILLOW_FUZZ_CHECK(options.CurrentList() == reference16(stored.of("CurrentList")).value_or(0), "CurrentList");
  QUILLOW_FUZZ_CHECK(options.TBMainTop() == stored.of("TBMainTop") && options.TBMainLeft() == stored.of("TBMainLeft") &&
                         options.TBMainHeight() == stored.of("TBMainHeight") &&
                         options.TBMainWidth() == stored.of("TBMainWidth") &&
                         options.TBMainPosition() == stored.of("TBMainPosition") &&
                         options.TBMainRowIndex() == stored.of("TBMainRowIndex") &&
                         options.TBMainVisible() == stored.of("TBMainVisible"),
                     "toolbar texts");
  // The lists -5 through 30 span below, inside and above 11..23, and every list outside that range
  // is expected to read the value under the empty name.
  for (int list = -5; list <= 30; ++list) {
    state.listNumber = static_cast<std::int16_t>(list);
    const std::string name = list >= 11 && list <= 23 ? "BkmList" + std::to_string(list) : std::string();
    const std::int16_t expected = reference16(stored.of(name)).value_or(0);
    QUILLOW_FUZZ_CHECK(options.OBookmark() == expected,
                       "OBookmark of list " + std::to_string(list) + ": " + std::to_string(options.OBookmark()));
  }

  // What is written reads back the same: integers over their whole range, truth values both ways.
  const auto value = static_cast<std::int16_t>(size >= 2 ? data[0] | (data[1] << 8) : (size ? data[0] : 0));
  // The truth to write comes from the low bit of the last byte, independent of value, which is
  // built from the first two bytes in little endian order.
  const bool truth = size > 0 && (data[size - 1] & 1) != 0;
  // Lists outside 11..23 share one slot, so each bookmark is read back at once, before the next
  // list overwrites it.
  for (int list = -5; list <= 30; ++list) {
    state.listNumber = static_cast<std::int16_t>(list);
    options.setOBookmark(value);
    QUILLOW_FUZZ_CHECK(options.OBookmark() == value, "bookmark of list " + std::to_string(list) + " read back as " +
                                                         std::to_string(options.OBookmark()));
  }
  options.OKBTheme(value);
  options.setCurrentList(value);
  // The switches get alternating values, so a setter that writes under another switch's name
  // breaks the reload check.
  options.OUseSound(truth);
  options.OUseColor(!truth);
  options.OUseHelp(truth);
  options.OAutoRetrieve(!truth);
  options.setFirstUse(truth);
  QUILLOW_FUZZ_CHECK(options.CurrentList() == value, "CurrentList read back");
  QUILLOW_FUZZ_CHECK(options.FirstUse() == truth, "FirstUse read back");
  // Load reads everything back into state through the same stored texts, so a written 0 list comes
  // back as 1.
  options.Load();
  QUILLOW_FUZZ_CHECK(state.themeNumber == value && state.listNumber == (value == 0 ? 1 : value), "numbers reloaded");
  QUILLOW_FUZZ_CHECK(state.soundEnabled == truth && state.colorEnabled == !truth && state.helpEnabled == truth &&
                         state.autoRetrieveEnabled == !truth,
                     "switches reloaded");
  return 0;
}
