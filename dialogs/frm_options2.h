#pragma once
// The options dialog: feedback, help tips, how practice text is fetched, the colour theme with a live
// preview, the custom keys list and the custom practice text. It opens on the stored values, edits
// nothing but its own controls while open and, on OK, writes in one go what the user changed; Cancel,
// Esc and the close button leave the settings and both content files untouched. A content file that
// another program changed while the dialog was open is replaced only when the user agrees. When a
// content file cannot be saved, OK says so and the dialog stays open with the user's text.
//
// Every control carries its name as objectName ("chkColor", "lstProbKeys", ...).
#include <memory>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "platform/textfile.h"

#include "engine/session.h"
#include "hostapi/Application.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace quillow {

class CFormChanger;
class MessageBoxService;

class frmOptions2 final : public QDialog {
  Q_OBJECT

 public:
  // `state` holds the switches the dialog shows; it is refreshed from the store at opening and
  // otherwise only read.
  frmOptions2(SessionState& state, host::Application& app, QWidget* parent = nullptr);
  // As above, telling the user through `messages` (a content file that could not be read whole or
  // saved, a question before replacing one) and reading the content files through `reader` (the
  // system's read when empty).
  frmOptions2(SessionState& state, host::Application& app, MessageBoxService& messages,
              textfile::ChunkReader reader = {}, QWidget* parent = nullptr);
  ~frmOptions2() override;

  // Paints the four preview labels with the colours of `theme` (1..5); any other number changes
  // nothing. Changes no setting.
  void ShowThemePreview(int theme);
  // The list is enabled when it holds items; Modify and Remove when an item is selected.
  void UpdateKeyButtons();
  void Add();
  void Modify();
  void Remove();
  // Appends the clipboard's text at the end of the custom text; no text on the clipboard, no change.
  void Paste();

  void done(int result) override;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  // One builder per page of the tab control; each returns the page with its controls placed.
  QWidget* buildGeneralPage();
  QWidget* buildThemePage();
  QWidget* buildCustomKeysPage();
  QWidget* buildCustomTextPage();
  void setControlTabOrder();
  void Initialise();
  void Activate();
  void SaveAndClose();
  int selectedKeyIndex() const;
  QStringList keyItems() const;
  int checkedTheme() const;
  // True when the content file at `path` may be written: it is still the one the dialog read, or
  // the user agrees to replace what another program put there.
  bool mayReplace(const std::string& path, const textfile::Stamp& read) const;

  SessionState& state_;
  host::Application& app_;
  MessageBoxService& messages_;
  textfile::ChunkReader reader_;
  // Content files that exist but could not be read to their end. What was read is shown; the file
  // is written only if the user changes its page (see shown_).
  QStringList unreadFiles_;
  std::unique_ptr<CFormChanger> formChanger_;
  bool activated_ = false;

  // What the controls showed when the dialog opened (or after the last save): only what differs
  // from it is written, so an OK without edits leaves the store and both files as they are.
  struct Shown {
    bool sound = false, color = false, help = false, automatic = false;
    int theme = 0;
    QString text;
    QStringList keys;
    textfile::Stamp textFile, keysFile;
  } shown_;

  QTabWidget* tabOptions = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  QCheckBox* chkColor = nullptr;
  QCheckBox* chkSound = nullptr;
  QCheckBox* chkHelp = nullptr;
  QRadioButton* optRetrieveAuto = nullptr;
  QRadioButton* optUseEnterKey = nullptr;
  QButtonGroup* grpGetContent = nullptr;

  QRadioButton* optThemeDefault = nullptr;
  QRadioButton* optThemeWhite = nullptr;
  QRadioButton* optThemeGreen = nullptr;
  QRadioButton* optThemeIce = nullptr;
  QRadioButton* optThemeSystem = nullptr;
  QButtonGroup* grpDisplayTheme = nullptr;
  QLabel* lblIndicatorHolder = nullptr;
  QLabel* lblWindowBack = nullptr;
  QLabel* lblPhrase = nullptr;
  QLabel* lblInput = nullptr;

  QListWidget* lstProbKeys = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdModify = nullptr;
  QPushButton* cmdRemove = nullptr;

  QPlainTextEdit* txtMyText = nullptr;
  QPushButton* cmdPaste = nullptr;
  QPushButton* cmdClear = nullptr;
};

}  // namespace quillow
