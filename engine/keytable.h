#pragma once
// The ordered table of the practice window's 96 key labels, the letter table and the lookup from a
// typed character code to the key that produces it.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/colors.h"

namespace quillow {

// 1-based position of a key label in the KeyTable; 0 means no key.
using KeyIndex = std::int16_t;

inline constexpr int kTypingKeys = 72;   // entries 1..72
inline constexpr int kKeyTableSize = 96; // 73, 74 the Shift labels; 75..96 the two-symbol key caps
inline constexpr KeyIndex kLeftShift = 73;
inline constexpr KeyIndex kRightShift = 74;
inline constexpr KeyIndex kEnterKey = 11;
inline constexpr KeyIndex kSpacebarKey = 12;
inline constexpr KeyIndex kTabKey = 71;
inline constexpr KeyIndex kBackspaceKey = 72;

// A key label of the drawn keyboard, as the engine sees it. The practice window implements it;
// tests use a fake. Texts are cp1252; positions are design points inside the keyboard frame.
class KeyLabel {
 public:
  virtual ~KeyLabel() = default;
  virtual const std::string& tag() const = 0;
  virtual const std::string& caption() const = 0;
  virtual double left() const = 0;
  virtual double top() const = 0;
  virtual double width() const = 0;
  virtual OleColor foreColor() const = 0;
  virtual OleColor backColor() const = 0;
  virtual void setForeColor(OleColor color) = 0;
  virtual void setBackColor(OleColor color) = 0;
};

// One row of the key table as designed: the label's element name and its tag.
struct KeyTableEntry {
  const char* label;
  const char* tag;
};
// Entries 1..96 at positions 0..95, gathered from the keyboard's rows (engine/key_layout.h). Entry 82
// names the same label as entry 75.
extern const std::array<KeyTableEntry, kKeyTableSize> kKeyTableEntries;

class KeyTable {
 public:
  KeyTable();

  // Appends the next entry; a null label keeps the numbering but addresses nothing. The first code of
  // each typing key's tag is noted for FindKeyIndex.
  void append(KeyLabel* label);
  void clear();
  int count() const { return static_cast<int>(entries_.size()); }

  // Entry k (1-based), or nullptr when k is outside the table.
  KeyLabel* item(int k) const;

  // Step 1 of FindKeyIndex: the typing key (1..72) whose tag begins with `code`, or 0.
  KeyIndex typingKeyProducing(int code) const;

  // Colour operations on entry k; nothing happens for an index outside the table.
  void setForeColor(int k, OleColor color) const;
  void setBackColor(int k, OleColor color) const;

 private:
  std::vector<KeyLabel*> entries_;
  std::array<KeyIndex, 256> byFirstCode_{};
};

// Row i (0-based here) for the (i+1)-th letter: upper-case code, KeyIndex, lower-case code.
struct LetterRow {
  std::int16_t upper = 0;
  KeyIndex key = 0;
  std::int16_t lower = 0;
};
using LetterKeyMap = std::array<LetterRow, 26>;

// Empties `table`, appends the 96 labels in KeyIndex order (looked up by element name; a name the
// window lacks gives a null entry) and writes the 26 letter rows.
void buildKeyTable(KeyTable& table, LetterKeyMap& letters,
                   const std::function<KeyLabel*(std::string_view label)>& labelByName);

// The key that produces a typed character code, 0..72; 0 when no key does.
KeyIndex findKeyIndex(const KeyTable& table, const LetterKeyMap& letters, int code);

// The letter row whose upper-case code is `code`, or nullptr.
const LetterRow* findUpperLetter(const LetterKeyMap& letters, int code);

}  // namespace quillow
