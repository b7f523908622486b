#include "engine/keytable.h"

#include <charconv>

#include "engine/key_layout.h"

namespace quillow {

namespace {

// The key table in entry order, gathered from the keyboard's rows.
constexpr std::array<KeyTableEntry, kKeyTableSize> entriesOfTheLayout() {
  std::array<KeyTableEntry, kKeyTableSize> entries{};
  for (int k = 1; k <= kKeyTableSize; ++k) {
    const keyboard::LayoutElement* e = keyboard::keyElement(k);
    // The table's texts are literals, so their views end in a null character.
    entries[static_cast<std::size_t>(k - 1)] = {e->name.data(), e->tag.data()};
  }
  return entries;
}

}  // namespace

const std::array<KeyTableEntry, kKeyTableSize> kKeyTableEntries = entriesOfTheLayout();

namespace {

// The decimal code before the first ";" of a tag, or -1 when that part is not a plain code.
int firstCode(const std::string& tag) {
  const auto semi = tag.find(';');
  const std::string_view head(tag.data(), semi == std::string::npos ? tag.size() : semi);
  int value = -1;
  const auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), value);
  if (ec != std::errc() || end != head.data() + head.size() || head.empty() || head[0] == '-') return -1;
  return value;
}

}  // namespace

KeyTable::KeyTable() { entries_.reserve(kKeyTableSize); }

void KeyTable::append(KeyLabel* label) {
  entries_.push_back(label);
  const int k = count();
  if (label == nullptr || k > kTypingKeys) return;
  const int code = firstCode(label->tag());
  // The typing keys' first codes are all different; should two ever clash, the first one wins,
  // as a search from entry 1 upward would find it.
  if (code >= 0 && code < static_cast<int>(byFirstCode_.size()) && byFirstCode_[code] == 0) {
    byFirstCode_[code] = static_cast<KeyIndex>(k);
  }
}

void KeyTable::clear() {
  entries_.clear();
  byFirstCode_.fill(0);
}

KeyLabel* KeyTable::item(int k) const {
  if (k < 1 || k > count()) return nullptr;
  return entries_[static_cast<std::size_t>(k - 1)];
}

KeyIndex KeyTable::typingKeyProducing(int code) const {
  if (code < 0 || code >= static_cast<int>(byFirstCode_.size())) return 0;
  return byFirstCode_[static_cast<std::size_t>(code)];
}

void KeyTable::setForeColor(int k, OleColor color) const {
  if (KeyLabel* label = item(k)) label->setForeColor(color);
}

void KeyTable::setBackColor(int k, OleColor color) const {
  if (KeyLabel* label = item(k)) label->setBackColor(color);
}

void buildKeyTable(KeyTable& table, LetterKeyMap& letters,
                   const std::function<KeyLabel*(std::string_view label)>& labelByName) {
  table.clear();
  for (const KeyTableEntry& entry : kKeyTableEntries) table.append(labelByName ? labelByName(entry.label) : nullptr);
  // Every letter's KeyIndex is where its label stands in the table.
  for (int i = 1; i <= 26; ++i) {
    const char name[5] = {'l', 'b', 'l', static_cast<char>('A' + i - 1), '\0'};
    KeyIndex key = 0;
    for (int k = 0; k < kTypingKeys; ++k) {
      if (std::string_view(kKeyTableEntries[static_cast<std::size_t>(k)].label) == name) {
        key = static_cast<KeyIndex>(k + 1);
        break;
      }
    }
    letters[static_cast<std::size_t>(i - 1)] = {static_cast<std::int16_t>(64 + i), key,
                                                static_cast<std::int16_t>(96 + i)};
  }
}

const LetterRow* findUpperLetter(const LetterKeyMap& letters, int code) {
  if (code < 'A' || code > 'Z') return nullptr;
  // The rows hold 65..90 in order once written; before that they are zero and match nothing.
  const LetterRow& row = letters[static_cast<std::size_t>(code - 'A')];
  return row.upper == code ? &row : nullptr;
}

KeyIndex findKeyIndex(const KeyTable& table, const LetterKeyMap& letters, int code) {
  if (const KeyIndex k = table.typingKeyProducing(code)) return k;
  if (const LetterRow* row = findUpperLetter(letters, code)) return row->key;
  return 0;
}

}  // namespace quillow
