#pragma once
// What the dialog suites share: an add-in folder in a temporary directory with the two content
// files, the in-memory host pointing at it, and a responder that answers the
// value input dialog while it is open over another dialog.
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "dialogs/frm_gen_input.h"
#include "engine/session.h"
#include "tests/support/addin_folder.h"
#include "tests/support/modal_watch.h"
#include "platform/message_box.h"

namespace quillow::testing {

// The shared add-in folder holding the two (empty) content files, with the dialogs' session state.
// The stored folder ends without a separator, as an installer may write it.
struct DialogFolder : AddInFolder {
  SessionState state;

  DialogFolder() : AddInFolder(false) {
    write("list22.txt", "");
    write("list23.txt", "");
  }
  std::string folder() const { return dir.folder(); }
  QString path(const QString& name) const { return QString::fromStdString(dir.path(name.toStdString())); }
  void write(const QString& name, const QByteArray& bytes) const {
    QVERIFY(dir.write(name.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
  }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
};

// Waits for a value input dialog to become the active modal window, notes what it shows and hands
// it to `answer`, once. An input dialog that must not appear is still answered (so that a failing
// test cannot hang), and `seen` tells that it did.
class InputResponder : public ModalResponder<frmGenInput> {
 public:
  explicit InputResponder(std::function<void(frmGenInput&)> answer)
      : ModalResponder<frmGenInput>([this, answer = std::move(answer)](frmGenInput& input) {
          title = input.windowTitle();
          prompt = input.findChild<QLabel*>("lblInput")->text();
          value = input.findChild<QLineEdit*>("txtInputValue")->text();
          answer(input);
        }) {}

  QString title, prompt, value;
};

// The frame every dialog gets once its caption is set: fixed size, no minimise or maximise button.
inline bool hasStandardFrame(const QWidget& w) {
  return w.minimumSize() == w.maximumSize() && !w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint) &&
         !w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

// Answers: replace the text by `text` and press Enter; or press Esc.
inline std::function<void(frmGenInput&)> typeAndEnter(const QString& text) {
  return [text](frmGenInput& input) {
    auto* edit = input.findChild<QLineEdit*>("txtInputValue");
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  };
}
inline std::function<void(frmGenInput&)> pressEscape() {
  return [](frmGenInput& input) {
    QTest::keyClick(input.findChild<QLineEdit*>("txtInputValue"), Qt::Key_Escape);
  };
}

// Message boxes and questions as the user would have seen them, answered at once.
class MessageLog final : public MessageBoxService {
 public:
  struct Entry {
    std::string title, text;
    MessageIcon icon;
  };
  void showMessage(const std::string& title, const std::string& text, MessageIcon icon) override {
    shown.push_back({title, text, icon});
  }
  // Questions are noted and answered with `answer`.
  bool askYesNo(const std::string& /*title*/, const std::string& text) override {
    asked.push_back(text);
    return answer;
  }
  std::vector<Entry> shown;
  std::vector<std::string> asked;
  bool answer = true;
};

}  // namespace quillow::testing
