#pragma once
// Templates: the user's normal template and the global templates that add-ins load. A template here
// holds command bars and their buttons, nothing else. Its file keeps the ".dot" name it is given
// but is a small JSON document of our own:
//
//   { "format": "quillow-host template", "version": 1,
//     "commandBars": [ { "name": "Quillow", "protection": 1, "position": 1, "rowIndex": 1,
//                        "left": 0, "top": 0, "width": 85, "height": 51, "visible": true,
//                        "buttons": [ { "tag": "...", "faceId": 64, "style": 1, "enabled": true,
//                                       "tooltip": "...", "beginGroup": false, "onAction": "!<...>",
//                                       "caption": "...", "width": 23 } ] } ] }
//
// "caption" and "width" appear only when they were set. A file without the format marker, of a
// newer version, or not of this shape is not a template and is not opened. Files are written whole
// and atomically: a failed write leaves the old file as it was.
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "hostapi/Application.h"
#include "hostapp/command_bars.h"

namespace quillow::hostapp {

inline constexpr const char* kTemplateFormat = "quillow-host template";
inline constexpr int kTemplateVersion = 1;

class HostTemplate final : public host::Template, public std::enable_shared_from_this<HostTemplate> {
 public:
  explicit HostTemplate(QString path);

  std::string fullName() const override;
  bool setSaved(bool saved) override;
  bool save() override;

  const QString& path() const { return path_; }
  bool saved() const { return saved_; }
  void markChanged() { saved_ = false; }
  // A template whose file exists but could not be read is never written over.
  bool keepsFile() const { return keepFile_; }
  void setKeepsFile(bool keep) { keepFile_ = keep; }

  // Loaded: its bars are part of the host's command bars and shown.
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

  std::vector<std::shared_ptr<HostCommandBar>>& bars() { return bars_; }
  const std::vector<std::shared_ptr<HostCommandBar>>& bars() const { return bars_; }
  void forget(const HostCommandBar* bar);

  // The template as its file holds it, the bars' present places included.
  QByteArray toJson() const;
  // Fills an empty template from a file's content; false (and a reason) when it is not a template.
  bool fromJson(const QByteArray& data, BarDock* dock, QString* problem);

  // Reads a template file. Null, with a reason, when the file is missing, unreadable or not a
  // template of this format.
  static std::shared_ptr<HostTemplate> open(const QString& path, BarDock* dock, QString* problem);
  // The content of a template without bars.
  static QByteArray emptyContent();

 private:
  QString path_;
  bool saved_ = true;
  bool keepFile_ = false;
  bool loaded_ = false;
  std::vector<std::shared_ptr<HostCommandBar>> bars_;
};

// Writes `data` to `path` through a file beside it that replaces the old one only when complete.
bool writeFileAtomically(const QString& path, const QByteArray& data);

}  // namespace quillow::hostapp
