#include "settings/options.h"

#include <charconv>

#include "engine/lists.h"
#include "platform/textfile.h"
#include "settings/custom_text.h"

namespace quillow {
namespace {

constexpr char kPathSeparator = '/';
constexpr const char* kToolbarName = "Quillow";

bool isDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Decimal text with an optional leading sign and nothing around it: blanks, fractions and hex
// prefixes all fail, and so does a value that does not fit T.
template <typename T>
std::optional<T> toInteger(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  if (!isDigits(digits)) return std::nullopt;
  // from_chars knows the minus sign but not the plus sign.
  const std::string_view parsed = text.front() == '+' ? digits : text;
  T value{};
  const auto [end, ec] = std::from_chars(parsed.data(), parsed.data() + parsed.size(), value);
  if (ec != std::errc() || end != parsed.data() + parsed.size()) return std::nullopt;
  return value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<bool> toTruth(std::string_view text) {
  if (equalsIgnoringCase(text, "true")) return true;
  if (equalsIgnoringCase(text, "false")) return false;
  // Any decimal number counts, however long and with or without a fraction ("0.0", "-2.5"): only
  // its being zero matters. Exponents and hex prefixes are not decimal texts and fail.
  std::string_view number = text;
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  const auto point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  const bool wholeOk = whole.empty() || isDigits(whole);
  const bool fractionOk = fraction.empty() || isDigits(fraction);
  // At least one digit on either side of the point: ".", "-." and "" are no numbers.
  if (!wholeOk || !fractionOk || (whole.empty() && fraction.empty())) return std::nullopt;
  const auto nonZero = [](std::string_view digits) { return digits.find_first_not_of('0') != std::string_view::npos; };
  return nonZero(whole) || nonZero(fraction);
}

std::optional<std::int16_t> toInt16(std::string_view text) { return toInteger<std::int16_t>(text); }
std::optional<std::int32_t> toInt32(std::string_view text) { return toInteger<std::int32_t>(text); }

const char* truthText(bool value) { return value ? "True" : "False"; }

COptions::COptions(host::Application& app, SessionState& state) : app_(app), state_(state) {}

std::string COptions::read(const std::string& name) const {
  return app_.privateProfileString("", kSettingsSection, name).value_or(std::string());
}

void COptions::write(const std::string& name, const std::string& value) {
  // A refused write leaves the stored value as it was; nobody is told.
  app_.setPrivateProfileString("", kSettingsSection, name, value);
}

void COptions::Load() {
  // Each value on its own: a missing or malformed one leaves its switch alone and stops nothing.
  const auto loadTruth = [this](const char* name, bool& target) {
    if (const auto v = toTruth(read(name))) target = *v;
  };
  loadTruth("UseSound", state_.soundEnabled);
  loadTruth("UseColor", state_.colorEnabled);
  loadTruth("UseHelp", state_.helpEnabled);
  loadTruth("AutoRetrieve", state_.autoRetrieveEnabled);
  if (const auto v = toInt16(read("Theme"))) state_.themeNumber = *v;
  if (const auto v = toInt16(read("CurrentList"))) state_.listNumber = *v;
  // No list chosen yet means the first one. Other out-of-range numbers pass on unchanged.
  if (state_.listNumber == 0) state_.listNumber = 1;
}

void COptions::SaveToolbarLocations(host::Application& app) {
  // Each value is read from the bar and written by itself, so a property the host cannot report
  // keeps its old stored value without holding up the others. A bar the user deleted writes nothing.
  using Getter = std::optional<std::int32_t> (host::CommandBar::*)() const;
  const std::pair<const char*, Getter> numbers[] = {
      {"TBMainTop", &host::CommandBar::top},           {"TBMainLeft", &host::CommandBar::left},
      {"TBMainHeight", &host::CommandBar::height},     {"TBMainWidth", &host::CommandBar::width},
      {"TBMainPosition", &host::CommandBar::position}, {"TBMainRowIndex", &host::CommandBar::rowIndex},
  };
  for (const auto& [name, get] : numbers) {
    const auto bar = app.commandBar(kToolbarName);
    if (!bar) continue;
    if (const auto v = ((*bar).*get)()) write(name, std::to_string(*v));
  }
  if (const auto bar = app.commandBar(kToolbarName)) {
    if (const auto v = bar->visible()) write("TBMainVisible", truthText(*v));
  }
}

void COptions::SetAddInDefaults() {
  for (const auto& [name, value] : kAddInDefaults) write(name, value);
}

std::string COptions::AppPath() const {
  std::string path = read(kInstallPathSetting);
  if (path.empty() || path.back() != kPathSeparator) path.push_back(kPathSeparator);
  return path;
}

std::string COptions::VersionNumber() const { return read(kVersionSetting); }

bool COptions::FirstUse() const { return toTruth(read("FirstUse")).value_or(false); }
void COptions::setFirstUse(bool value) { write("FirstUse", truthText(value)); }

std::string COptions::TBMainPosition() const { return read("TBMainPosition"); }
std::string COptions::TBMainRowIndex() const { return read("TBMainRowIndex"); }
std::string COptions::TBMainTop() const { return read("TBMainTop"); }
std::string COptions::TBMainLeft() const { return read("TBMainLeft"); }
std::string COptions::TBMainHeight() const { return read("TBMainHeight"); }
std::string COptions::TBMainWidth() const { return read("TBMainWidth"); }
std::string COptions::TBMainVisible() const { return read("TBMainVisible"); }

void COptions::OUseSound(bool value) { write("UseSound", truthText(value)); }
void COptions::OUseColor(bool value) { write("UseColor", truthText(value)); }
void COptions::OAutoRetrieve(bool value) { write("AutoRetrieve", truthText(value)); }
void COptions::OKBTheme(std::int16_t value) { write("Theme", std::to_string(value)); }
void COptions::OUseHelp(bool value) { write("UseHelp", truthText(value)); }

std::string COptions::bookmarkName(int list) {
  // The custom keys keep their own position too, so that a drill, which uses the empty name, no
  // longer sends them back to their first line.
  if (list < kFirstTextList || list > kCustomKeysList) return std::string();
  return "BkmList" + std::to_string(list);
}

void COptions::setOBookmark(std::int16_t value) {
  write(bookmarkName(state_.listNumber), std::to_string(value));
}

std::int16_t COptions::OBookmark() const {
  return toInt16(read(bookmarkName(state_.listNumber))).value_or(0);
}

std::int16_t COptions::CurrentList() const { return toInt16(read("CurrentList")).value_or(0); }
void COptions::setCurrentList(std::int16_t value) { write("CurrentList", std::to_string(value)); }

void COptions::ReadMyProbKeys(std::vector<std::string>& items, bool* complete) const {
  if (complete != nullptr) *complete = true;
  const std::string path = AppPath() + kCustomKeysFile;
  if (!textfile::exists(path)) return;
  for (auto& line : textfile::readLines(path, reader_, complete)) {
    if (!line.empty()) items.push_back(std::move(line));
  }
}

bool COptions::SaveMyProbKeys(const std::string& text, bool append) {
  const std::string path = AppPath() + kCustomKeysFile;
  if (!textfile::exists(path)) return false;
  std::string content;
  if (append) {
    // The file is rewritten whole and swapped in, so a failed save never costs the entries
    // already there. If the old content cannot be read completely, nothing is written at all.
    if (!textfile::readAll(path, content)) return false;
    // A last line left without its line end would otherwise swallow the new entry.
    if (!content.empty() && !content.ends_with('\r') && !content.ends_with("\r\n")) content += "\r\n";
  }
  content.reserve(content.size() + text.size() + 2);
  content += text;
  content += "\r\n";
  return textfile::replace(path, content);
}

std::string COptions::ReadMyText(bool* complete) const {
  if (complete != nullptr) *complete = true;
  const std::string path = AppPath() + kCustomTextFile;
  if (!textfile::exists(path)) return std::string();
  std::string content;
  const bool whole = textfile::readAll(path, content, reader_);
  if (complete != nullptr) *complete = whole;
  return customTextFromRows(content);
}

bool COptions::SaveMyText(const std::string& text, bool createIfMissing) {
  const std::string path = AppPath() + kCustomTextFile;
  // Something else of that name (a folder) is never replaced, created or not.
  if (!textfile::exists(path) && (!createIfMissing || textfile::stamp(path).exists)) return false;
  // Written beside and swapped in: the old text survives any failure on the way.
  return textfile::replace(path, customTextRows(text));
}

}  // namespace quillow
