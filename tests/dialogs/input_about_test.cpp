// The value input dialog, the about dialog, and the guide and web page procedures behind it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/dialog_rig.h"
#include "dialogs/frm_about.h"
#include "platform/qt/browser.h"
#include "platform/qt/message_box.h"
#include "dialogs/frm_gen_input.h"
#include "host/mod_addin.h"

using namespace quillow;
using namespace quillow::testing;

namespace {

// Looks up a child widget by its object name and ends the whole run with qFatal when it is absent,
// so a renamed control fails loudly instead of handing a null pointer to the next call; T defaults
// to QWidget for checks that need no specific control type.
template <typename T = QWidget>
T* part(QWidget* dialog, const char* name) {
  T* w = dialog->findChild<T*>(QString::fromLatin1(name));
  if (w == nullptr) qFatal("no control %s", name);
  return w;
}

// One recorded call to showMessage, with the text exactly as passed, line breaks included.
struct Message {
  std::string title, text;
  MessageIcon icon;
  bool aboutVisible;  // whether the about dialog was still on screen when the message came
};

// Stands in for the message boxes: nothing is shown, each message is appended to shown, and
// aboutVisible is read from the about pointer at the moment of the call, so a test can tell
// whether the dialog closed before the message came. askYesNo counts the question and answers no.
class RecordingMessages final : public MessageBoxService {
 public:
  void showMessage(const std::string& title, const std::string& text, MessageIcon icon) override {
    // about stays null until openAbout sets it, so messages raised outside the about dialog record
    // false.
    shown.push_back({title, text, icon, about != nullptr && about->isVisible()});
  }
  bool askYesNo(const std::string& /*title*/, const std::string& /*text*/) override {
    ++questions;  // the about dialog asks nothing
    return false;
  }
  int questions = 0;
  std::vector<Message> shown;
  QWidget* about = nullptr;
};

// Stands in for the browser: each address is recorded, and when available is true the failure
// callback is kept in fail so the test can later report that the page could not be shown. When
// available is false it returns false and fail keeps whatever it held before.
class FakeBrowser final : public UrlOpener {
 public:
  bool openUrl(const std::string& address, std::function<void()> failed) override {
    opened.push_back(address);
    if (available) fail = std::move(failed);
    return available;
  }
  bool available = true;
  std::vector<std::string> opened;
  std::function<void()> fail;  // reports, later, that the page could not be shown
};

// An opener program on the PATH that records its arguments and ends with the status it is told.
struct OpenerOnPath {
  // Owns the temporary folder that holds the opener script; the folder is removed when the test's
  // OpenerOnPath goes out of scope.
  QTemporaryDir dir;
  // Saved before the constructor body changes PATH, so the destructor can put it back.
  QByteArray oldPath = qgetenv("PATH");
  explicit OpenerOnPath(bool present) {
    if (present) {
      QFile script(dir.filePath("xdg-open"));
      script.open(QIODevice::WriteOnly);
      // The script writes its argument count and first argument to a file beside itself, sleeps
      // 0.2 s, then exits with OPENER_STATUS. The sleep makes its result arrive well after the
      // caller has returned.
      script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\nsleep 0.2\nexit \"$OPENER_STATUS\"\n");
      script.close();
      // Without the owner execute bit the file would not be runnable from PATH.
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Only this folder: the machine's own opener must not be found.
    qputenv("PATH", dir.path().toLocal8Bit());
  }
  ~OpenerOnPath() { qputenv("PATH", oldPath); }
  // Returns an empty array until the script has written its file, which lets QTRY_COMPARE poll
  // until the opener has really run.
  QByteArray arguments() const {
    QFile f(dir.filePath("xdg-open.args"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// Compared character for character with the recorded message text, so the CR LF pairs must match
// what the code under test sends.
const std::string kNoBrowser =
    "Microsoft Internet Explorer is required for this operation.\r\n\r\n"
    "Please type www.lakemoor.example into your browser window to visit the Lakemoor web site.";

// Fills the modAddIn parameters the input dialog reads when it opens.
void setInput(const std::string& value, bool beep = false) {
  modAddIn::setInputTitle("Quillow");
  modAddIn::setInputPrompt("Modify keys:");
  modAddIn::setInputValue(value);
  modAddIn::setInputBeep(beep);
  // Preset to true so a test can tell that opening the dialog reset it to false.
  modAddIn::setInputAccepted(true);  // the dialog must clear it at opening
}

}  // namespace

// Each test function gets a new DialogFolder, message recorder and browser from init, so no
// recorded message, opened address or stored value carries over.
class InputAboutTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DialogFolder> folder_;
  RecordingMessages messages_;
  FakeBrowser browser_;

  // The beep callback defaults to doing nothing. Waiting for activation lets later focus checks
  // and key clicks reach the dialog; a timeout only warns, and the checks that follow then fail on
  // their own.
  std::unique_ptr<frmGenInput> openInput(std::function<void()> beep = [] {}) {
    auto d = std::make_unique<frmGenInput>(nullptr, std::move(beep));
    d->show();
    if (!QTest::qWaitForWindowActive(d.get())) qWarning("the input dialog did not become active");
    return d;
  }

  std::unique_ptr<frmAbout> openAbout() {
    // The dialog takes the recorder and fake browser by reference, so both must outlive it; they
    // are fields of the test object.
    auto d = std::make_unique<frmAbout>(folder_->state, folder_->host, messages_, browser_);
    // Set before show so that messages raised while the dialog is open record it as visible.
    messages_.about = d.get();
    d->show();
    if (!QTest::qWaitForWindowActive(d.get())) qWarning("the about dialog did not become active");
    return d;
  }

 private slots:
  // Qt Test runs init before every test function.
  void init() {
    folder_ = std::make_unique<DialogFolder>();
    messages_ = RecordingMessages{};
    browser_ = FakeBrowser{};
    modAddIn::resetInputParameters();
  }

  void inputParametersStartEmpty() {
    QVERIFY(modAddIn::InputTitle().empty() && modAddIn::InputPrompt().empty() &&
            modAddIn::InputValue().empty());
    QVERIFY(!modAddIn::InputBeep() && !modAddIn::InputAccepted());
  }

  void inputShowsItsParameters() {
    setInput("asdf");
    auto d = openInput();
    QCOMPARE(d->windowTitle(), QString("Quillow"));
    QCOMPARE(part<QLabel>(d.get(), "lblInput")->text(), QString("Modify keys:"));
    QCOMPARE(part<QLineEdit>(d.get(), "txtInputValue")->text(), QString("asdf"));
    QCOMPARE(QApplication::focusWidget(), part(d.get(), "txtInputValue"));
    QVERIFY(!modAddIn::InputAccepted());
    QVERIFY(hasStandardFrame(*d));
  }

  // OK only for a non-empty text, which is taken as typed.
  void inputAcceptsAnyNonEmptyText_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QString>("result");
    QTest::newRow("initial value kept") << "asdf" << "" << true << "asdf";
    QTest::newRow("typed into empty") << "" << "j" << true << "j";
    // Blanks count as text: the value is taken as typed, not trimmed.
    QTest::newRow("blanks only") << "" << "   " << true << "   ";
    QTest::newRow("still empty") << "" << "" << false << "";
  }
  // For the row "still empty", nothing is typed into an empty box, OK stays disabled, Return
  // leaves the dialog open, InputAccepted stays false and the value stays "".
  void inputAcceptsAnyNonEmptyText() {
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(bool, okEnabled);
    QFETCH(QString, result);
    setInput(initial.toStdString());
    auto d = openInput();
    auto* edit = part<QLineEdit>(d.get(), "txtInputValue");
    QTest::keyClicks(edit, typed);
    QCOMPARE(part(d.get(), "cmdOK")->isEnabled(), okEnabled);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(d->isVisible(), !okEnabled);  // Enter does nothing while OK is disabled
    QCOMPARE(modAddIn::InputAccepted(), okEnabled);
    QCOMPARE(QString::fromStdString(modAddIn::InputValue()), result);
  }

  void inputOkFollowsTheText() {
    setInput("");
    auto d = openInput();
    auto* edit = part<QLineEdit>(d.get(), "txtInputValue");
    QVERIFY(!part(d.get(), "cmdOK")->isEnabled());
    QTest::keyClicks(edit, "a");
    QVERIFY(part(d.get(), "cmdOK")->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!part(d.get(), "cmdOK")->isEnabled());
  }

  void inputCancelledEveryWayKeepsTheValue() {
    // The five ways to leave: Esc with focus on each of the three controls, a click on Cancel, and
    // closing the window.
    const char* const ways[] = {"esc:txtInputValue", "esc:cmdOK", "esc:cmdCancel", "click:cmdCancel",
                                "close"};
    for (const char* way : ways) {
      setInput("asdf");
      auto d = openInput();
      // Typing "zz" first means a wrongly accepted value would read "asdfzz", not "asdf".
      QTest::keyClicks(part(d.get(), "txtInputValue"), "zz");
      const QByteArray w(way);
      if (w.startsWith("esc:")) {
        QWidget* target = part(d.get(), w.mid(4).constData());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
      } else if (w == "click:cmdCancel") {
        QTest::mouseClick(part(d.get(), "cmdCancel"), Qt::LeftButton);
      } else {
        d->close();
      }
      QVERIFY2(!d->isVisible(), way);
      QVERIFY2(!modAddIn::InputAccepted(), way);
      QVERIFY2(modAddIn::InputValue() == "asdf", way);
    }
  }

  // The beep is expected once, when the dialog opens, and only when the input parameters ask for
  // it.
  void inputBeepsOnlyWhenAsked() {
    for (const bool beep : {false, true}) {
      int beeps = 0;
      setInput("", beep);
      auto d = openInput([&beeps] { ++beeps; });
      QCOMPARE(beeps, beep ? 1 : 0);
    }
  }

  void aboutShowsVersionAndCopyright_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("line");
    QTest::newRow("3.01") << true << "Lakemoor! Quillow 3.01 for Microsoft Word";
    // With no stored version the number is empty, leaving two blanks between the name and "for".
    QTest::newRow("none stored") << false << "Lakemoor! Quillow  for Microsoft Word";
  }
  void aboutShowsVersionAndCopyright() {
    QFETCH(bool, stored);
    QFETCH(QString, line);
    if (stored) folder_->host.setValue("Version", "3.01");
    auto d = openAbout();
    QCOMPARE(d->windowTitle(), QString("About Quillow"));
    QVERIFY(hasStandardFrame(*d));
    QCOMPARE(part<QLabel>(d.get(), "lblVersion")->text(), line);
    QVERIFY(part<QLabel>(d.get(), "lblCopyright")->text().startsWith(QString::fromUtf8("Copyright \xC2\xA9")));
    QCOMPARE(QApplication::focusWidget(), part(d.get(), "cmdOK"));
    // Showing the about dialog writes no value to the host.
    QVERIFY(folder_->host.writes.empty());
  }

  // On OK any key closes the dialog except Tab, which moves focus to the Help button. On Help or
  // the product page button a letter does nothing and only Esc closes. None of these keys opens a
  // document, a page or a message.
  void aboutClosesOnAnyKeyOnOkAndEscElsewhere() {
    {  // A letter typed on OK closes; Tab only moves on.
      auto d = openAbout();
      QTest::keyClick(part(d.get(), "cmdOK"), Qt::Key_Tab);
      QVERIFY(d->isVisible());
      QCOMPARE(QApplication::focusWidget(), part(d.get(), "cmdHelp"));
      part(d.get(), "cmdOK")->setFocus();
      QTest::keyClick(part(d.get(), "cmdOK"), Qt::Key_Q);
      QVERIFY(!d->isVisible());
    }
    for (const char* name : {"cmdHelp", "cmdProductPage"}) {
      auto d = openAbout();
      part(d.get(), name)->setFocus();
      QTest::keyClick(part(d.get(), name), Qt::Key_Q);
      QVERIFY2(d->isVisible(), name);
      QTest::keyClick(part(d.get(), name), Qt::Key_Escape);
      QVERIFY2(!d->isVisible(), name);
    }
    QVERIFY(folder_->host.documents.empty() && browser_.opened.empty() && messages_.shown.empty());
  }

  void webSiteLeavesTheDialogOpen() {
    auto d = openAbout();
    QTest::mouseClick(part(d.get(), "cmdProductPage"), Qt::LeftButton);
    // The product page address is fixed by the dialog, independent of the text it shows the user.
    QCOMPARE(browser_.opened, std::vector<std::string>{"https://www.lakemoor.example/quillow"});
    QVERIFY(messages_.shown.empty());
    QVERIFY(d->isVisible());
    // Without a browser the user is told once, and the dialog still stays.
    browser_.available = false;
    QTest::mouseClick(part(d.get(), "cmdProductPage"), Qt::LeftButton);
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].title, std::string("Quillow"));
    QCOMPARE(messages_.shown[0].text, kNoBrowser);
    QVERIFY(messages_.shown[0].icon == MessageIcon::information);
    QVERIFY(d->isVisible());
    // A browser that starts and then cannot show the page is reported when it says so.
    browser_.available = true;
    QTest::mouseClick(part(d.get(), "cmdProductPage"), Qt::LeftButton);
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    // fail was stored only because available was true again.
    QVERIFY(browser_.fail);
    // Simulates the browser reporting later that the page could not be shown.
    browser_.fail();
    QCOMPARE(messages_.shown.size(), std::size_t(2));
    QCOMPARE(messages_.shown[1].text, kNoBrowser);
    QVERIFY(d->isVisible());
  }

  void webSiteThroughTheDesktopOpener_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("told");
    QTest::newRow("a browser shows the page") << true << QByteArray("0") << false;
    QTest::newRow("the opener finds no browser") << true << QByteArray("3") << true;
    QTest::newRow("no opener at all") << false << QByteArray("0") << true;
  }
  // Rows trace as follows: the script exits 0 and nothing is reported; the script exits 3 and one
  // message follows once it ends; with no script on PATH the message is shown before OpenWebPage
  // returns.
  void webSiteThroughTheDesktopOpener() {
    QFETCH(bool, present);
    QFETCH(QByteArray, status);
    QFETCH(bool, told);
    OpenerOnPath opener(present);
    qputenv("OPENER_STATUS", status);
    DesktopUrlOpener desktop;
    // Characters a shell would act on reach the opener untouched, as its one argument.
    const std::string address = "https://www.lakemoor.example/quillow?a=1&b=$(touch)";
    modAddIn::OpenWebPage(address, true, &desktop, messages_);
    // The call came back at once; a missing opener is known then, the rest only when it ends.
    QCOMPARE(messages_.shown.size(), std::size_t(present ? 0 : 1));
    if (present) {
      // Exactly one argument, with the ampersand and the dollar sign left as written, shows that
      // no shell reinterpreted the address.
      QTRY_COMPARE(opener.arguments(), QByteArray("1\n" + QByteArray::fromStdString(address) + "\n"));
      // Longer than the script's 0.2 s sleep, so its exit status has been seen before the count
      // below.
      QTest::qWait(400);
    }
    QCOMPARE(messages_.shown.size(), std::size_t(told ? 1 : 0));
    if (told) QCOMPARE(messages_.shown[0].text, kNoBrowser);
  }

  // With no opener at all the user is told exactly once.
  void noBrowserAtAllIsReportedOnce() {
    modAddIn::OpenWebPage("https://www.lakemoor.example/quillow", true, nullptr, messages_);
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].text, kNoBrowser);
  }

  // Help closes the dialog, then opens the guide from the stored folder read-only, keeps it out of
  // the recent files, and activates the host once.
  void typingGuideOpensReadOnlyAfterTheDialogCloses() {
    folder_->write("qlguide.doc", "<html>guide</html>");
    auto d = openAbout();
    QTest::mouseClick(part(d.get(), "cmdHelp"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    auto& host = folder_->host;
    QCOMPARE(host.documents.size(), std::size_t(1));
    QCOMPARE(host.documents[0].file, folder_->folder() + "qlguide.doc");
    QVERIFY(host.documents[0].readOnly);
    QVERIFY(!host.documents[0].addToRecentFiles);
    QVERIFY(host.recentFiles.empty());
    QCOMPARE(host.activations, 1);
    QVERIFY(messages_.shown.empty());
  }

  void missingGuideNamesTheFolder_data() {
    QTest::addColumn<bool>("folderStored");
    QTest::newRow("guide not in the folder") << true;
    QTest::newRow("no folder stored") << false;
  }
  void missingGuideNamesTheFolder() {
    QFETCH(bool, folderStored);
    if (!folderStored) folder_->host.store.clear();
    // With no folder stored, the message names "/" as the folder.
    const std::string folder = folderStored ? folder_->folder() : "/";
    auto d = openAbout();
    QTest::mouseClick(part(d.get(), "cmdHelp"), Qt::LeftButton);
    QVERIFY(folder_->host.documents.empty());
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    const Message& m = messages_.shown[0];
    QCOMPARE(m.title, std::string("Quillow"));
    QCOMPARE(m.text, "The Quillow help file - qlguide.doc - could not be found.\r\n\r\n"
                     "The file should be in folder: " + folder);
    QVERIFY(m.icon == MessageIcon::warning);
    // The dialog is already closed when the warning comes, so the message is not shown over it.
    QVERIFY(!m.aboutVisible);
  }

  void realMessageBoxHasTitleIconAndOkOnly() {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    // ModalResponder handles the modal box as it appears: it copies what the box shows and presses
    // Return to close it. seen counts the boxes it answered.
    ModalResponder<QMessageBox> user([&](QMessageBox& box) {
      title = box.windowTitle();
      text = box.text();
      icon = box.icon();
      buttons = box.buttons();
      QTest::keyClick(&box, Qt::Key_Return);
    });
    standardMessageBoxes().showMessage("Quillow", "First line.\r\n\r\nSecond: /opt/", MessageIcon::warning);
    QCOMPARE(user.seen, 1);
    QCOMPARE(title, QString("Quillow"));
    // The CR LF pairs passed in reach the box as plain line feeds.
    QCOMPARE(text, QString("First line.\n\nSecond: /opt/"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttons.size(), 1);
  }

  // The host is made to fail openDocument. OpenDocumentIfPresent still returns true for the
  // existing file, and opening the guide then shows no message.
  void guideTheHostCannotOpenIsPassedOverSilently() {
    folder_->write("qlguide.doc", "guide");
    folder_->host.fail("openDocument");
    const std::string path = folder_->folder() + "qlguide.doc";
    QVERIFY(modAddIn::OpenDocumentIfPresent(folder_->host, path, false, true));
    modAddIn::OpenGuideDocument(folder_->host, folder_->state, messages_);
    QVERIFY(messages_.shown.empty());
    // A folder of that name is not a document.
    QVERIFY(QDir().mkdir(folder_->path("folder.doc")));
    // A directory whose name ends in .doc returns false, so only regular files count as documents.
    QVERIFY(!modAddIn::OpenDocumentIfPresent(folder_->host, folder_->folder() + "folder.doc", false, true));
  }
};

QTEST_MAIN(InputAboutTest)
#include "input_about_test.moc"
