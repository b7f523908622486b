#include "engine/keytable.h"

#include <charconv>

namespace quillow {

const std::array<KeyTableEntry, kKeyTableSize> kKeyTableEntries = {{
    // Home keys, G and H, Enter and the space bar.
    {"lblA", "97;97"}, {"lblS", "115;115"}, {"lblD", "100;100"}, {"lblF", "102;102"},
    {"lblJ", "106;106"}, {"lblK", "107;107"}, {"lblL", "108;108"}, {"lblSemi", "59;58"},
    {"lblG", "103;103"}, {"lblH", "104;104"}, {"lblEnter", "13;13"}, {"lblSpacebar", "32;32"},
    // Top row.
    {"lblQ", "113;113"}, {"lblW", "119;119"}, {"lblE", "101;101"}, {"lblR", "114;114"},
    {"lblT", "116;116"}, {"lblY", "121;121"}, {"lblU", "117;117"}, {"lblI", "105;105"},
    {"lblO", "111;111"}, {"lblP", "112;112"},
    // Bottom row, comma and period.
    {"lblZ", "122;122"}, {"lblX", "120;120"}, {"lblC", "99;99"}, {"lblV", "118;118"},
    {"lblB", "98;98"}, {"lblN", "110;110"}, {"lblM", "109;109"}, {"lblComma", "44;60"},
    {"lblPeriod", "46;62"},
    // Digits.
    {"lbl1", "49;33"}, {"lbl2", "50;64"}, {"lbl3", "51;35"}, {"lbl4", "52;36"},
    {"lbl5", "53;37"}, {"lbl6", "54;94"}, {"lbl7", "55;38"}, {"lbl8", "56;42"},
    {"lbl9", "57;40"}, {"lbl0", "48;41"},
    // Unshifted punctuation, with < > ?.
    {"lblFSlash", "92;124"}, {"lblApostrophe", "39;34"}, {"lblLBracket", "91;123"},
    {"lblRBracket", "93;125"}, {"lblBSlash", "47;63"}, {"lblTik", "96;126"},
    {"lblLessThen", "60;44"}, {"lblGreaterThen", "62;46"}, {"lblQuestion", "63;47"},
    {"lblShortDash", "45;95"}, {"lblEqual", "61;43"},
    // Shifted symbols.
    {"lblColon", "58;59"}, {"lblQuote", "34;39"}, {"lblLCurly", "123;91"},
    {"lblRCurly", "125;93"}, {"lblPipe", "124;92"}, {"lblTilda", "126;96"},
    {"lblExclamation", "33;49"}, {"lblAt", "64;50"}, {"lblPound", "35;51"},
    {"lblDollar", "36;52"}, {"lblPercent", "37;53"}, {"lblCarrot", "94;54"},
    {"lblAnd", "38;55"}, {"lblAsterik", "42;56"}, {"lblLParen", "40;57"},
    {"lblRParen", "41;48"}, {"lblLongDash", "95;45"}, {"lblPlus", "43;61"},
    // Tab and Backspace.
    {"lblTab", "9;9"}, {"lblBack", "8;8"},
    // The Shift labels.
    {"lblShift1", "888"}, {"lblShift2", "888"},
    // Key caps of the two-symbol keys; 82 repeats 75.
    {"lblCommaAndLess", "115;115"}, {"lblAndAnd7", "115;115"},
    {"lblApostropheAndQuote", "115;115"}, {"lblAsteriskAnd8", "115;115"},
    {"lblAtAnd2", "115;115"}, {"lblBackAndQuestion", "115;115"},
    {"lblCarrotAnd6", "115;115"}, {"lblCommaAndLess", "115;115"},
    {"lblDollarAnd4", "115;115"}, {"lblExclamationAnd1", "115;115"},
    {"lblLeftAnd9", "115;115"}, {"lblLeftBracketAndCurly", "115;115"},
    {"lblPercentAnd5", "115;115"}, {"lblPeriodAndGreater", "115;115"},
    {"lblPipeAndFoward", "115;115"}, {"lblPlusAndEquals", "115;115"},
    {"lblPoundAnd3", "115;115"}, {"lblRightAnd0", "115;115"},
    {"lblRightBracketAndCurly", "115;115"}, {"lblSemiAndColon", "115;115"},
    {"lblTildaAndTik", "115;115"}, {"lblUnderAndDash", "115;115"},
}};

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
