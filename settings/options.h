#pragma once
// COptions: the only code that names the settings section and its values. It keeps no settings of
// its own: every member reads or writes the store at the moment it is used, through the host's
// private-profile facility with an empty file name. Several objects may exist at once.
//
// Store texts are UTF-8 (the host's); the custom text and keys are cp1252 (the engine's).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/session.h"
#include "platform/textfile.h"
#include "hostapi/Application.h"

namespace quillow {

inline constexpr const char* kSettingsSection = "HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow";

// Where the add-in is installed, and the version that installed it: written by the installer,
// read by COptions::AppPath and COptions::VersionNumber.
inline constexpr const char* kInstallPathSetting = "InstallPath";
inline constexpr const char* kVersionSetting = "Version";

// A stored setting and the text it starts as.
struct StoredSetting {
  const char* name;
  const char* value;
};
// The add-in's defaults, in the order COptions::SetAddInDefaults writes them: the first-use flag
// and where the toolbar goes.
inline constexpr StoredSetting kAddInDefaults[] = {
    {"FirstUse", "True"},     {"TBMainHeight", "51"},     {"TBMainWidth", "85"},
    {"TBMainTop", "-99"},     {"TBMainLeft", "0"},        {"TBMainPosition", "1"},
    {"TBMainRowIndex", "-1"}, {"TBMainVisible", "True"},
};
// The practice settings a newcomer starts with, as COptions reads them: sound, colour feedback and
// finger hints on, the next line fetched as soon as one is typed, the default theme.
inline constexpr StoredSetting kPracticeDefaults[] = {
    {"UseSound", "True"}, {"UseColor", "True"}, {"UseHelp", "True"}, {"AutoRetrieve", "True"}, {"Theme", "1"},
};

// Conversions of stored texts. Truth: "True"/"False" in any letter case, or a decimal number, with
// or without a fraction (zero is false). Integers: decimal text that fits the width. Anything else, the empty text included, fails.
std::optional<bool> toTruth(std::string_view text);
std::optional<std::int16_t> toInt16(std::string_view text);
std::optional<std::int32_t> toInt32(std::string_view text);
const char* truthText(bool value);  // "True" / "False"

class COptions {
 public:
  // `state` receives what Load reads; OBookmark addresses the list `state.listNumber` names.
  COptions(host::Application& app, SessionState& state);

  void Load();
  void SaveToolbarLocations(host::Application& app);
  void SetAddInDefaults();
  // The add-in folder, always ending in the path separator ("/" when nothing is stored).
  std::string AppPath() const;
  std::string VersionNumber() const;
  bool FirstUse() const;
  void setFirstUse(bool value);
  std::string TBMainPosition() const;
  std::string TBMainRowIndex() const;
  std::string TBMainTop() const;
  std::string TBMainLeft() const;
  std::string TBMainHeight() const;
  std::string TBMainWidth() const;
  std::string TBMainVisible() const;
  void OUseSound(bool value);
  void OUseColor(bool value);
  void OAutoRetrieve(bool value);
  void OKBTheme(std::int16_t value);
  void OUseHelp(bool value);
  void setOBookmark(std::int16_t value);
  std::int16_t OBookmark() const;
  std::int16_t CurrentList() const;
  void setCurrentList(std::int16_t value);
  // How the two content files are read; the system's read unless set (tests make it fail).
  void setReader(textfile::ChunkReader reader) { reader_ = std::move(reader); }

  // Appends every non-empty line of the custom keys file to `items`, which is not cleared first.
  // `complete`, when given, is false when the file exists but could not be read to its end.
  void ReadMyProbKeys(std::vector<std::string>& items, bool* complete = nullptr) const;
  // Writes `text` + CR LF to the custom keys file, appending or replacing; only when it exists.
  bool SaveMyProbKeys(const std::string& text, bool append);
  // The custom text with its paragraph breaks (CR LF) restored; empty when the file is missing.
  // `complete` as for ReadMyProbKeys.
  std::string ReadMyText(bool* complete = nullptr) const;
  // Rewrites the custom text file in rows of at most 60 characters; only when it exists, unless
  // `createIfMissing` (the user saving a text in the options dialog).
  bool SaveMyText(const std::string& text, bool createIfMissing = false);

  // The value name of the bookmark of `list`: "BkmList11".."BkmList23", otherwise empty.
  static std::string bookmarkName(int list);

 private:
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& value);

  host::Application& app_;
  SessionState& state_;
  textfile::ChunkReader reader_;
};

}  // namespace quillow
