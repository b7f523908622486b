// The options dialog driven as a user drives it: opening on the stored values, the theme preview,
// the custom keys list through the value input dialog, the custom text box, and the two ways of
// closing it — OK writing everything, every other way writing nothing.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "tests/support/dialog_rig.h"
#include "dialogs/frm_options2.h"
#include "engine/colors.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/units.h"
#include "platform/textfile.h"
#include "settings/options.h"

using namespace quillow;
using namespace quillow::testing;

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

template <typename T = QWidget>
T* part(QWidget* dialog, const char* name) {
  T* w = dialog->findChild<T*>(QString::fromLatin1(name));
  if (w == nullptr) qFatal("no control %s", name);
  return w;
}

QColor back(QWidget* w) { return w->palette().color(QPalette::Window); }
QColor fore(QWidget* w) { return w->palette().color(QPalette::WindowText); }

// The six preview colours as the labels show them.
QList<QColor> preview(QWidget* d) {
  return {back(part(d, "lblIndicatorHolder")), back(part(d, "lblWindowBack")),
          back(part(d, "lblPhrase")),          fore(part(d, "lblPhrase")),
          back(part(d, "lblInput")),           fore(part(d, "lblInput"))};
}

QList<QColor> colours(std::initializer_list<OleColor> values) {
  QList<QColor> out;
  for (OleColor c : values) out.push_back(resolveColor(c, QApplication::palette()));
  return out;
}

Writes settingsWrites(const FakeHost& host) {
  Writes out;
  for (const auto& w : host.writes)
    if (w.section == kSettingsSection) out.emplace_back(w.key, w.value);
  return out;
}

QStringList items(QWidget* d) {
  QStringList out;
  auto* list = part<QListWidget>(d, "lstProbKeys");
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

int selectedRow(QWidget* d) {
  const auto selected = part<QListWidget>(d, "lstProbKeys")->selectedItems();
  return selected.isEmpty() ? -1 : part<QListWidget>(d, "lstProbKeys")->row(selected.front());
}

// A real double click: press and release, then the double click itself (which is all that
// QTest::mouseDClick sends to a widget).
void doubleClick(QWidget* w, QPoint at) {
  QTest::mouseClick(w, Qt::LeftButton, {}, at);
  QTest::mouseDClick(w, Qt::LeftButton, {}, at);
}

}  // namespace

Q_DECLARE_METATYPE(QList<QColor>)

class OptionsDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DialogFolder> folder_;
  MessageLog messages_;

  // Opens the dialog as the toolbar button does (shown, active), without blocking the test.
  std::unique_ptr<frmOptions2> open() {
    auto d = std::make_unique<frmOptions2>(folder_->state, folder_->host, messages_);
    d->show();
    if (!QTest::qWaitForWindowActive(d.get())) qWarning("the options dialog did not become active");
    return d;
  }

  void showPage(QWidget* d, int page) { part<QTabWidget>(d, "tabOptions")->setCurrentIndex(page); }

 private slots:
  void init() {
    folder_ = std::make_unique<DialogFolder>();
    messages_.shown.clear();
    QGuiApplication::clipboard()->clear();
  }
  void cleanup() { folder_.reset(); }

  void opensOnStoredSwitches() {
    auto& host = folder_->host;
    host.setValue("UseSound", "True");
    host.setValue("UseColor", "False");
    host.setValue("UseHelp", "1");
    host.setValue("AutoRetrieve", "False");
    folder_->write("list22.txt", "Some text\r\n");
    auto d = open();
    QVERIFY(part<QCheckBox>(d.get(), "chkSound")->isChecked());
    QVERIFY(!part<QCheckBox>(d.get(), "chkColor")->isChecked());
    QVERIFY(part<QCheckBox>(d.get(), "chkHelp")->isChecked());
    QVERIFY(part<QRadioButton>(d.get(), "optUseEnterKey")->isChecked());
    QCOMPARE(part<QPlainTextEdit>(d.get(), "txtMyText")->toPlainText(), QString("Some text"));
    QVERIFY(part<QPushButton>(d.get(), "cmdClear")->isEnabled());
    // An empty keys file: an empty, disabled list with nothing to modify or remove.
    QVERIFY(!part(d.get(), "lstProbKeys")->isEnabled());
    QVERIFY(!part(d.get(), "cmdModify")->isEnabled() && !part(d.get(), "cmdRemove")->isEnabled());
    QCOMPARE(part<QTabWidget>(d.get(), "tabOptions")->currentIndex(), 0);
    QCOMPARE(d->windowTitle(), QString("Customize Quillow"));
    QVERIFY(hasStandardFrame(*d));
    QCOMPARE(QApplication::focusWidget(), part(d.get(), "chkColor"));
    QCOMPARE(part(d.get(), "lstProbKeys")->height(), qRound(pointsToPixels(120)));
    // Opening reads the store into the switches and writes nothing.
    QVERIFY(folder_->state.soundEnabled && folder_->state.helpEnabled);
    QVERIFY(host.writes.empty());
  }

  void themeAtOpening_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QList<QColor>>("shown");
    using namespace colors;
    const auto design = colours({kGrey, kBlack, kBlack, kWhite, kBlack, kYellow});
    QTest::newRow("1 keeps the design") << "1" << "optThemeDefault" << design;
    QTest::newRow("0 means none stored") << "0" << "optThemeDefault" << design;
    QTest::newRow("7 is no theme") << "7" << "optThemeDefault" << design;
    QTest::newRow("abc is no number") << "abc" << "optThemeDefault" << design;
    QTest::newRow("2 White") << "2" << "optThemeWhite"
                             << colours({kGrey, kWhite, kWhite, kBlack, kWhite, rgb(0, 0, 128)});
    QTest::newRow("3 Evergreen") << "3" << "optThemeGreen"
                                 << colours({rgb(0, 192, 0), rgb(0, 192, 0), rgb(0, 192, 0), kWhite,
                                             rgb(0, 192, 0), kWhite});
    QTest::newRow("5 system colours")
        << "5" << "optThemeSystem"
        << colours({kAppWorkspace, kButtonFace, kButtonFace, kButtonText, kButtonFace, kButtonText});
  }
  void themeAtOpening() {
    QFETCH(QString, stored);
    QFETCH(QString, selected);
    QFETCH(QList<QColor>, shown);
    folder_->host.setValue("Theme", stored.toStdString());
    auto d = open();
    QVERIFY(part<QRadioButton>(d.get(), selected.toLatin1().constData())->isChecked());
    QCOMPARE(preview(d.get()), shown);
  }

  void clickingAThemeRepaintsThePreviewOnly() {
    using namespace colors;
    auto d = open();
    showPage(d.get(), 1);
    QTest::mouseClick(part(d.get(), "optThemeIce"), Qt::LeftButton);
    QCOMPARE(preview(d.get()), colours({rgb(128, 128, 255), rgb(128, 128, 255), rgb(128, 128, 255),
                                        kWhite, rgb(128, 128, 255), kBlack}));
    // Default, already the selected option at opening, still repaints with its own colours when
    // clicked again, which differ from the design in the strip.
    QTest::mouseClick(part(d.get(), "optThemeDefault"), Qt::LeftButton);
    QTest::mouseClick(part(d.get(), "optThemeDefault"), Qt::LeftButton);
    QCOMPARE(preview(d.get()), colours({kInactiveTitleBar, kBlack, kBlack, kWhite, kBlack, kYellow}));
    QVERIFY(folder_->host.writes.empty());
  }

  // One table for what OK writes: the five settings in their order, the custom text file and the
  // custom keys file.
  void okWritesEverything_data() {
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("color");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("themeValue");
    QTest::addColumn<QByteArray>("textFile");
    QTest::addColumn<QByteArray>("keysFile");
    QTest::newRow("all on, Evergreen")
        << true << true << true << true << "optThemeGreen" << "abc def" << QStringList{"asdf", "jkl;"}
        << "3" << QByteArray("abc def\r\n") << QByteArray("asdf\r\njkl;\r\n\r\n");
    QTest::newRow("all off, Enter key, system colours, nothing kept")
        << false << false << false << false << "optThemeSystem" << "" << QStringList{} << "5"
        << QByteArray("\r\n") << QByteArray("\r\n");
    // The box's line breaks reach the file as CR LF, whose LF the row writer shows as "-".
    QTest::newRow("two lines and a non-ASCII entry")
        << true << false << true << false << "optThemeDefault" << "one\ntwo"
        << QStringList{QString::fromUtf8("\xC3\xA9t\xC3\xA9")} << "1" << QByteArray("one\r\n-two\r\n")
        << QByteArray("\xE9t\xE9\r\n\r\n");
  }
  void okWritesEverything() {
    QFETCH(bool, sound);
    QFETCH(bool, color);
    QFETCH(bool, help);
    QFETCH(bool, automatic);
    QFETCH(QString, theme);
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QFETCH(QString, themeValue);
    QFETCH(QByteArray, textFile);
    QFETCH(QByteArray, keysFile);
    // The opposite of every choice is stored, so each control has to be changed to pass.
    auto& host = folder_->host;
    host.setValue("UseSound", sound ? "False" : "True");
    host.setValue("UseColor", color ? "False" : "True");
    host.setValue("UseHelp", help ? "False" : "True");
    host.setValue("AutoRetrieve", automatic ? "False" : "True");
    host.setValue("Theme", "4");
    folder_->write("list22.txt", "old text\r\n");
    folder_->write("list23.txt", "old\r\nkeys\r\n");
    auto d = open();
    const SessionState before = folder_->state;

    QTest::mouseClick(part(d.get(), "chkSound"), Qt::LeftButton);
    QTest::mouseClick(part(d.get(), "chkColor"), Qt::LeftButton);
    QTest::mouseClick(part(d.get(), "chkHelp"), Qt::LeftButton);
    QTest::mouseClick(part(d.get(), automatic ? "optRetrieveAuto" : "optUseEnterKey"), Qt::LeftButton);
    showPage(d.get(), 1);
    QTest::mouseClick(part(d.get(), theme.toLatin1().constData()), Qt::LeftButton);
    showPage(d.get(), 2);
    part<QListWidget>(d.get(), "lstProbKeys")->clear();
    part<QListWidget>(d.get(), "lstProbKeys")->addItems(keys);
    showPage(d.get(), 3);
    part<QPlainTextEdit>(d.get(), "txtMyText")->setPlainText(text);

    QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    const Writes expected{{"UseSound", sound ? "True" : "False"},
                          {"UseColor", color ? "True" : "False"},
                          {"UseHelp", help ? "True" : "False"},
                          {"AutoRetrieve", automatic ? "True" : "False"},
                          {"Theme", themeValue.toStdString()}};
    QCOMPARE(settingsWrites(host), expected);
    QCOMPARE(folder_->read("list22.txt"), textFile);
    QCOMPARE(folder_->read("list23.txt"), keysFile);
    // The switches take the new values at the next load, not now.
    QCOMPARE(folder_->state.soundEnabled, before.soundEnabled);
    QCOMPARE(folder_->state.themeNumber, before.themeNumber);
    QCOMPARE(folder_->state.autoRetrieveEnabled, before.autoRetrieveEnabled);
  }

  void escapeAnywhereClosesWithoutSaving() {
    folder_->write("list22.txt", "keep this\r\n");
    folder_->write("list23.txt", "asdf\r\njkl;\r\n");
    const char* const controls[][2] = {
        {"tabOptions", "0"},    {"chkColor", "0"},       {"chkSound", "0"},       {"chkHelp", "0"},
        {"optRetrieveAuto", "0"}, {"optUseEnterKey", "0"}, {"optThemeDefault", "1"},
        {"optThemeWhite", "1"}, {"optThemeGreen", "1"},  {"optThemeIce", "1"},    {"optThemeSystem", "1"},
        {"lstProbKeys", "2"},   {"cmdAdd", "2"},         {"cmdModify", "2"},      {"cmdRemove", "2"},
        {"txtMyText", "3"},     {"cmdPaste", "3"},       {"cmdClear", "3"},       {"cmdOK", "0"},
        {"cmdCancel", "0"}};
    for (const auto& [name, page] : controls) {
      auto d = open();
      // Edits of every kind first, all of which must be lost.
      QTest::mouseClick(part(d.get(), "chkSound"), Qt::LeftButton);
      showPage(d.get(), 1);
      QTest::mouseClick(part(d.get(), "optThemeWhite"), Qt::LeftButton);
      showPage(d.get(), 3);
      QTest::keyClicks(part(d.get(), "txtMyText"), "more");
      showPage(d.get(), 2);
      part<QListWidget>(d.get(), "lstProbKeys")->setCurrentRow(0);

      showPage(d.get(), QByteArray(page).toInt());
      QWidget* target = part(d.get(), name);
      if (auto* tabs = qobject_cast<QTabWidget*>(target)) target = tabs->tabBar();
      target->setFocus();
      QVERIFY2(QApplication::focusWidget() == target, name);
      QTest::keyClick(target, Qt::Key_Escape);
      QVERIFY2(!d->isVisible(), name);
      QVERIFY2(d->result() == QDialog::Rejected, name);
    }
    QVERIFY(folder_->host.writes.empty());
    QCOMPARE(folder_->read("list22.txt"), QByteArray("keep this\r\n"));
    QCOMPARE(folder_->read("list23.txt"), QByteArray("asdf\r\njkl;\r\n"));
  }

  void cancelAndCloseButtonSaveNothing() {
    for (const bool closeButton : {false, true}) {
      auto d = open();
      showPage(d.get(), 1);
      QTest::mouseClick(part(d.get(), "optThemeWhite"), Qt::LeftButton);
      if (closeButton)
        d->close();
      else
        QTest::mouseClick(part(d.get(), "cmdCancel"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
    }
    QVERIFY(folder_->host.writes.empty());
    // The next opening shows the stored theme again, not the one picked and dropped.
    auto d = open();
    QVERIFY(part<QRadioButton>(d.get(), "optThemeDefault")->isChecked());
  }

  void enterInTheTextBoxIsALineBreakElsewhereOk() {
    auto d = open();
    showPage(d.get(), 3);
    auto* text = part<QPlainTextEdit>(d.get(), "txtMyText");
    text->setFocus();
    QTest::keyClicks(text, "ab");
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "cd");
    QCOMPARE(text->toPlainText(), QString("ab\ncd"));
    QVERIFY(d->isVisible());
    QVERIFY(folder_->host.writes.empty());
    // Tab leaves the box instead of typing a tab.
    QTest::keyClick(text, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), part(d.get(), "cmdPaste"));
    QCOMPARE(text->toPlainText(), QString("ab\ncd"));
    // Outside the box Enter presses OK.
    showPage(d.get(), 0);
    part(d.get(), "chkHelp")->setFocus();
    QTest::keyClick(part(d.get(), "chkHelp"), Qt::Key_Return);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(folder_->read("list22.txt"), QByteArray("ab\r\n-cd\r\n"));
  }

  void customKeysThroughTheInputDialog() {
    folder_->write("list23.txt", "asdf\r\n\r\njkl;\r\nqwe\r\n");
    auto d = open();
    showPage(d.get(), 2);
    auto* list = part<QListWidget>(d.get(), "lstProbKeys");
    QCOMPARE(items(d.get()), (QStringList{"asdf", "jkl;", "qwe"}));  // the empty line is skipped
    QVERIFY(list->isEnabled() && !part(d.get(), "cmdModify")->isEnabled());

    {  // Add confirmed: the new last entry, selected.
      InputResponder input(typeAndEnter("qwer"));
      QTest::mouseClick(part(d.get(), "cmdAdd"), Qt::LeftButton);
      QCOMPARE(input.seen, 1);
      QCOMPARE(input.title, QString("Quillow"));
      QCOMPARE(input.prompt, QString("Add a list of keys to practice:"));
      QCOMPARE(input.value, QString());
    }
    QCOMPARE(items(d.get()), (QStringList{"asdf", "jkl;", "qwe", "qwer"}));
    QCOMPARE(selectedRow(d.get()), 3);
    QVERIFY(part(d.get(), "cmdModify")->isEnabled() && part(d.get(), "cmdRemove")->isEnabled());

    {  // Add cancelled: nothing changes.
      InputResponder input(pressEscape());
      QTest::mouseClick(part(d.get(), "cmdAdd"), Qt::LeftButton);
      QCOMPARE(input.seen, 1);
    }
    QCOMPARE(items(d.get()), (QStringList{"asdf", "jkl;", "qwe", "qwer"}));

    {  // Modify the second entry: shown in the input dialog, replaced in place, still selected.
      list->setCurrentRow(1);
      InputResponder input(typeAndEnter("  ;lkj "));
      QTest::mouseClick(part(d.get(), "cmdModify"), Qt::LeftButton);
      QCOMPARE(input.prompt, QString("Modify keys:"));
      QCOMPARE(input.value, QString("jkl;"));
    }
    QCOMPARE(items(d.get()), (QStringList{"asdf", "  ;lkj ", "qwe", "qwer"}));
    QCOMPARE(selectedRow(d.get()), 1);

    {  // Modify cancelled after editing: the entry stays.
      InputResponder input([](frmGenInput& dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit*>("txtInputValue"), "zzz");
        QTest::keyClick(dialog.findChild<QPushButton*>("cmdCancel"), Qt::Key_Escape);
      });
      QTest::mouseClick(part(d.get(), "cmdModify"), Qt::LeftButton);
      QCOMPARE(input.seen, 1);
    }
    QCOMPARE(items(d.get())[1], QString("  ;lkj "));

    // Remove everything: an empty, disabled list; Add brings it back.
    while (list->count() > 0) {
      list->setCurrentRow(0);
      QTest::mouseClick(part(d.get(), "cmdRemove"), Qt::LeftButton);
      QCOMPARE(selectedRow(d.get()), -1);
      QVERIFY(!part(d.get(), "cmdModify")->isEnabled() && !part(d.get(), "cmdRemove")->isEnabled());
    }
    QVERIFY(!list->isEnabled());
    {
      InputResponder input(typeAndEnter("zxcv"));
      QTest::mouseClick(part(d.get(), "cmdAdd"), Qt::LeftButton);
    }
    QVERIFY(list->isEnabled());
    QCOMPARE(items(d.get()), QStringList{"zxcv"});
  }

  void modalWithTheInputDialogOverIt() {
    // As the toolbar button shows it: exec() blocks until the user is done, here with an entry
    // added through the input dialog on top of it and OK.
    frmOptions2 d(folder_->state, folder_->host);
    InputResponder input(typeAndEnter("qwer"));
    ModalResponder<frmOptions2> user([&input](frmOptions2& options) {
      part<QTabWidget>(&options, "tabOptions")->setCurrentIndex(2);
      QTest::mouseClick(part(&options, "cmdAdd"), Qt::LeftButton);
      QVERIFY(input.seen == 1);
      QVERIFY(QApplication::activeModalWidget() == &options);
      QTest::mouseClick(part(&options, "cmdOK"), Qt::LeftButton);
    });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QCOMPARE(user.seen, 1);
    QCOMPARE(folder_->read("list23.txt"), QByteArray("qwer\r\n\r\n"));
  }

  void doubleClickModifiesOnlyASelectedEntry() {
    folder_->write("list23.txt", "asdf\r\njkl;\r\n");
    auto d = open();
    showPage(d.get(), 2);
    auto* list = part<QListWidget>(d.get(), "lstProbKeys");
    const QPoint onSecond = list->visualItemRect(list->item(1)).center();
    {
      InputResponder input(typeAndEnter("fdsa"));
      doubleClick(list->viewport(), onSecond);
      QCOMPARE(input.seen, 1);
      QCOMPARE(input.value, QString("jkl;"));
    }
    QCOMPARE(items(d.get()), (QStringList{"asdf", "fdsa"}));

    // Below the last entry with nothing selected: no entry to modify, so no input dialog either.
    list->clearSelection();
    const QPoint belowItems(5, list->viewport()->height() - 3);
    QVERIFY(list->itemAt(belowItems) == nullptr);
    InputResponder input(typeAndEnter("lost"));
    doubleClick(list->viewport(), belowItems);
    QTest::qWait(50);
    QCOMPARE(input.seen, 0);
    QCOMPARE(items(d.get()), (QStringList{"asdf", "fdsa"}));
  }

  void pasteAppendsClipboardTextOnly_data() {
    QTest::addColumn<int>("content");  // 0 text, 1 image, 2 nothing
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << 0 << "abcxyz\nend";
    QTest::newRow("image") << 1 << "abc";
    QTest::newRow("nothing") << 2 << "abc";
  }
  void pasteAppendsClipboardTextOnly() {
    QFETCH(int, content);
    QFETCH(QString, expected);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (content == 0) {
      clipboard->setText("xyz\r\nend");
    } else if (content == 1) {
      QImage image(8, 8, QImage::Format_RGB32);
      image.fill(Qt::red);
      clipboard->setImage(image);
    } else {
      clipboard->clear();
    }
    folder_->write("list22.txt", "abc\r\n");
    auto d = open();
    showPage(d.get(), 3);
    auto* text = part<QPlainTextEdit>(d.get(), "txtMyText");
    QTextCursor start = text->textCursor();
    start.setPosition(1);  // the caret inside the text does not matter
    text->setTextCursor(start);
    QTest::mouseClick(part(d.get(), "cmdPaste"), Qt::LeftButton);
    QCOMPARE(text->toPlainText(), expected);
    QCOMPARE(text->textCursor().position(), 1);
  }

  void clearEmptiesTheTextAndDisablesItself() {
    folder_->write("list22.txt", "abc\r\n");
    auto d = open();
    showPage(d.get(), 3);
    auto* clear = part<QPushButton>(d.get(), "cmdClear");
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(part<QPlainTextEdit>(d.get(), "txtMyText")->toPlainText().isEmpty());
    QVERIFY(!clear->isEnabled());
    QTest::keyClicks(part(d.get(), "txtMyText"), "x");
    QVERIFY(clear->isEnabled());
  }

  void tenThousandCustomKeys() {
    QByteArray file;
    for (int i = 0; i < 10000; ++i) file += "keys" + QByteArray::number(i) + "\r\n";
    folder_->write("list23.txt", file);
    auto d = open();
    const QStringList shown = items(d.get());
    QCOMPARE(shown.size(), 10000);
    QCOMPARE(shown.front(), QString("keys0"));
    QCOMPARE(shown.back(), QString("keys9999"));
    // With one more, all of them are written back, in order, by OK.
    part<QListWidget>(d.get(), "lstProbKeys")->addItem("last");
    QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
    QCOMPARE(folder_->read("list23.txt"), file + "last\r\n\r\n");
  }

  void longPastedTextKeepsItsFirst190000Characters() {
    // 300,000 characters of five-letter words: the saved file holds exactly the first 190,000.
    QString text;
    text.reserve(300000);
    for (int i = 0; text.size() < 300000; ++i) text += QChar('a' + i % 26) + QString("bcd ");
    text.truncate(300000);
    QGuiApplication::clipboard()->setText(text);
    folder_->write("list23.txt", "asdf\r\n");
    auto d = open();
    showPage(d.get(), 3);
    QTest::mouseClick(part(d.get(), "cmdPaste"), Qt::LeftButton);
    QCOMPARE(part<QPlainTextEdit>(d.get(), "txtMyText")->toPlainText().size(), 300000);
    QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);

    // The user was told before the text was cut.
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].icon, MessageIcon::information);
    QVERIFY(messages_.shown[0].text.find("190,000") != std::string::npos);
    COptions options(folder_->host, folder_->state);
    QCOMPARE(QString::fromStdString(options.ReadMyText()), text.left(190000));
    QCOMPARE(folder_->read("list23.txt"), QByteArray("asdf\r\n"));  // unchanged, not written
    QVERIFY(settingsWrites(folder_->host).empty());
  }

  void unwritableCustomTextStaysAsItWasAndTheDialogKeepsIt() {
    // Root writes through any permission bits, so the text file is a link to a file in a kernel
    // folder where nobody can create the sibling the writer needs, nor write the file itself.
    const QString locked("/proc/sys/kernel/ostype");
    QFile probe(locked);
    if (!probe.open(QIODevice::ReadOnly)) QSKIP("no /proc/sys/kernel/ostype here");
    const QByteArray before = probe.readAll();
    QFile::remove(folder_->path("list22.txt"));
    QVERIFY(QFile::link(locked, folder_->path("list22.txt")));
    folder_->write("list23.txt", "asdf\r\n");

    auto d = open();
    QTest::mouseClick(part(d.get(), "chkColor"), Qt::LeftButton);
    showPage(d.get(), 3);
    auto* box = part<QPlainTextEdit>(d.get(), "txtMyText");
    QTest::keyClicks(box, " and more");
    const QString typed = box->toPlainText();
    QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
    // The user is told, and the dialog stays open with what was typed.
    QCOMPARE(messages_.shown.size(), std::size_t(1));
    QCOMPARE(messages_.shown[0].icon, MessageIcon::warning);
    QVERIFY(messages_.shown[0].text.find("list22.txt") != std::string::npos);
    QVERIFY(d->isVisible());
    QCOMPARE(box->toPlainText(), typed);
    QVERIFY(QFileInfo(folder_->path("list22.txt")).isSymLink());
    QFile after(locked);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    // Everything else that changed was saved.
    QCOMPARE(folder_->read("list23.txt"), QByteArray("asdf\r\n"));
    QCOMPARE(settingsWrites(folder_->host), (Writes{{"UseColor", "True"}}));
    // Cancel still closes.
    QTest::mouseClick(part(d.get(), "cmdCancel"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
  }

  void okWritesOnlyWhatTheUserChanged() {
    auto& host = folder_->host;
    host.setValue("UseSound", "1");
    host.setValue("Theme", "9");
    // Files a save would write differently: no final line end, an empty line between the keys.
    folder_->write("list22.txt", "Some text");
    folder_->write("list23.txt", "asdf\r\n\r\njkl;");
    const auto stamp = [this](const char* name) { return textfile::stamp(folder_->path(name).toStdString()); };
    const textfile::Stamp text = stamp("list22.txt"), keys = stamp("list23.txt");
    {
      auto d = open();
      QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
    }
    QVERIFY(host.writes.empty());
    // An edit made and taken back is no change; the one switch clicked is the one value written.
    {
      auto d = open();
      QTest::mouseClick(part(d.get(), "chkColor"), Qt::LeftButton);
      showPage(d.get(), 3);
      auto* box = part<QPlainTextEdit>(d.get(), "txtMyText");
      box->setFocus();
      QTest::keyClick(box, Qt::Key_End);
      QTest::keyClicks(box, "x");
      QTest::keyClick(box, Qt::Key_Backspace);
      QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
    }
    QCOMPARE(settingsWrites(host), (Writes{{"UseColor", "True"}}));
    QVERIFY(stamp("list22.txt") == text);
    QVERIFY(stamp("list23.txt") == keys);
    QVERIFY(messages_.asked.empty());
  }

  void aFileChangedMeanwhileIsReplacedOnlyWhenTheUserAgrees() {
    for (const bool agree : {false, true}) {
      folder_->write("list22.txt", "mine\r\n");
      folder_->write("list23.txt", "asdf\r\n");
      messages_.asked.clear();
      messages_.answer = agree;
      auto d = open();
      part<QPlainTextEdit>(d.get(), "txtMyText")->setPlainText("my new text");
      part<QListWidget>(d.get(), "lstProbKeys")->addItem("jkl;");
      folder_->write("list22.txt", "theirs, longer\r\n");  // another program, while the dialog is open
      QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
      QCOMPARE(messages_.asked.size(), std::size_t(1));
      QVERIFY(messages_.asked[0].find("list22.txt") != std::string::npos);
      // The keys file was left alone by the other program: written without a question.
      QCOMPARE(folder_->read("list23.txt"), QByteArray("asdf\r\njkl;\r\n\r\n"));
      if (agree) {
        QVERIFY(!d->isVisible());
        QCOMPARE(folder_->read("list22.txt"), QByteArray("my new text\r\n"));
      } else {
        QVERIFY(d->isVisible());
        QCOMPARE(folder_->read("list22.txt"), QByteArray("theirs, longer\r\n"));
        QCOMPARE(part<QPlainTextEdit>(d.get(), "txtMyText")->toPlainText(), QString("my new text"));
        // Asked again on the next OK, not for the keys already saved.
        QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
        QCOMPARE(messages_.asked.size(), std::size_t(2));
        d->reject();
      }
    }
  }

  // A content file whose reading fails half-way (an I/O error at the n-th read of 16 bytes): the
  // dialog shows what it read, says so, and writes that file only if the user changes its page.
  void aFileReadOnlyInPartIsShownAndLeftAlone_data() {
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QString>("unread");
    // The text takes reads 1 to 3 (16, 16 and the end), the keys reads 4 to 6.
    QTest::newRow("custom text") << 2 << "list22.txt";
    QTest::newRow("custom keys") << 5 << "list23.txt";
  }
  void aFileReadOnlyInPartIsShownAndLeftAlone() {
    QFETCH(int, failAt);
    QFETCH(QString, unread);
    const QByteArray text = "First line of my text\r\n-Second\r\n";  // 32 bytes
    const QByteArray keys = "asdf\r\njkl;\r\nqwer\r\nzxcv\r\n";      // 24 bytes
    int reads = 0;
    const textfile::ChunkReader failing = [&reads, failAt](int fd, char* buffer, std::size_t size) -> long {
      if (++reads == failAt) {
        errno = EIO;
        return -1;
      }
      return ::read(fd, buffer, std::min<std::size_t>(size, 16));
    };
    const bool textUnread = unread == "list22.txt";
    for (const int edit : {0, 1, 2}) {  // no edit, the other page, the page of the unread file
      folder_->write("list22.txt", text);
      folder_->write("list23.txt", keys);
      messages_.shown.clear();
      reads = 0;
      frmOptions2 d(folder_->state, folder_->host, messages_, failing);
      d.show();
      QVERIFY(QTest::qWaitForWindowActive(&d));
      QTRY_COMPARE(messages_.shown.size(), std::size_t(1));
      QVERIFY(messages_.shown[0].text.find(unread.toStdString()) != std::string::npos);
      QVERIFY(messages_.shown[0].text.find("completely") != std::string::npos);
      auto* box = part<QPlainTextEdit>(&d, "txtMyText");
      auto* list = part<QListWidget>(&d, "lstProbKeys");
      QCOMPARE(box->toPlainText(), textUnread ? QString("First line of my") : QString("First line of my text\nSecond"));
      QCOMPARE(list->count(), textUnread ? 4 : 3);
      const bool editText = (edit == 1) != textUnread;
      if (edit != 0) {
        if (editText) box->setPlainText(box->toPlainText() + " more");
        else list->addItem("new");
      }
      QTest::mouseClick(part(&d, "cmdOK"), Qt::LeftButton);
      QVERIFY(!d.isVisible());
      QCOMPARE(folder_->read("list22.txt"),
               edit != 0 && editText ? (textUnread ? QByteArray("First line of my more\r\n")
                                                   : QByteArray("First line of my text\r\n-Second more\r\n"))
                                     : text);
      QCOMPARE(folder_->read("list23.txt"),
               edit != 0 && !editText ? (textUnread ? keys + "new\r\n\r\n" : QByteArray("asdf\r\njkl;\r\nqwer\r\nnew\r\n\r\n"))
                                      : keys);
    }
  }

  void aMissingCustomTextFileIsCreatedWhenATextIsSaved() {
    QFile::remove(folder_->path("list22.txt"));
    {
      // Nothing typed: nothing to save, nothing created.
      auto d = open();
      QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
      QVERIFY(!QFile::exists(folder_->path("list22.txt")));
    }
    auto d = open();
    part<QPlainTextEdit>(d.get(), "txtMyText")->setPlainText("a new text\nof mine");
    QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(folder_->read("list22.txt"), QByteArray("a new text\r\n-of mine\r\n"));
    // Readable by others like any file the user creates (the umask decides), not private.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(static_cast<unsigned>(QFileInfo(folder_->path("list22.txt")).permissions() &
                                   (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup)),
             static_cast<unsigned>(((mask & S_IROTH) ? 0 : QFile::ReadOther) | ((mask & S_IWOTH) ? 0 : QFile::WriteOther) |
                                   ((mask & S_IRGRP) ? 0 : QFile::ReadGroup)));
    QVERIFY(messages_.shown.empty());
  }

  void paragraphsSurviveOpeningAndOk() {
    // A text with paragraphs, an empty one among them, saved once through the dialog.
    {
      auto d = open();
      showPage(d.get(), 3);
      auto* box = part<QPlainTextEdit>(d.get(), "txtMyText");
      box->setFocus();
      QTest::keyClicks(box, "Nobody lives.");
      QTest::keyClick(box, Qt::Key_Return);
      QTest::keyClicks(box, "Keep going ");  // a space before a break is not kept
      QTest::keyClick(box, Qt::Key_Return);
      QTest::keyClick(box, Qt::Key_Return);
      QTest::keyClicks(box, "The end");
      QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
    }
    const QByteArray saved = folder_->read("list22.txt");
    QCOMPARE(saved, QByteArray("Nobody lives.\r\n-Keep going\r\n-\r\n-The end\r\n"));
    // Opened again, the breaks are back; OK without an edit leaves the file as it was, however
    // often.
    for (int round = 0; round < 2; ++round) {
      auto d = open();
      QCOMPARE(part<QPlainTextEdit>(d.get(), "txtMyText")->toPlainText(),
               QString("Nobody lives.\nKeep going\n\nThe end"));
      QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
      QVERIFY(!d->isVisible());
      QCOMPARE(folder_->read("list22.txt"), saved);
    }
  }

  void punctuationAUsKeyboardLacksIsSavedTypable() {
    auto d = open();
    showPage(d.get(), 3);
    part<QPlainTextEdit>(d.get(), "txtMyText")
        ->setPlainText(QString::fromUtf8("\xE2\x80\x9CIt\xE2\x80\x99s\xC2\xA0" "fine\xE2\x80\x9D \xE2\x80\x93 "
                                         "caf\xC3\xA9\xE2\x80\xA6 \xE2\x80\x98ok\xE2\x80\x99 a\xE2\x80\x94" "b"));
    QTest::mouseClick(part(d.get(), "cmdOK"), Qt::LeftButton);
    // Accented letters are not guessed at: they stay what a practice row makes of them.
    QCOMPARE(folder_->read("list22.txt"), QByteArray("\"It's fine\" - caf-... 'ok' a-b\r\n"));
  }

  void everyControlSitsAtItsDesignedPlace() {
    // Pages begin 1.50 pt right of and 15.76 pt below the multi-page's corner; lengths in points.
    struct Designed {
      int page;  // -1: on the window itself
      const char* name;
      double left, top, width, height;
    };
    const Designed designed[] = {
        {-1, "tabOptions", 6.01, 6.01, 252.00, 228.00},     {-1, "cmdOK", 146.01, 240.01, 54.00, 18.00},
        {-1, "cmdCancel", 204.01, 240.01, 54.00, 18.00},    {0, "lblFeedback", 6.01, 6.01, 47.99, 11.99},
        {0, "lblLine5", 47.99, 10.01, 192.02, 1.50},        {0, "chkColor", 11.99, 18.00, 119.99, 15.76},
        {0, "chkSound", 11.99, 33.99, 113.24, 15.76},       {0, "lblHelp", 6.01, 54.99, 36.00, 13.97},
        {0, "lblLine2", 42.01, 58.99, 198.00, 1.50},        {0, "chkHelp", 11.99, 68.00, 207.01, 15.76},
        {0, "lblRWords", 6.01, 90.00, 54.00, 13.97},        {0, "lblLine3", 54.00, 93.00, 186.01, 1.50},
        {0, "lblContentHelp", 11.99, 104.00, 204.01, 22.00}, {0, "optRetrieveAuto", 11.99, 126.00, 78.75, 15.99},
        {0, "optUseEnterKey", 11.99, 140.00, 82.49, 15.99}, {1, "lblDisplayTheme", 6.01, 6.01, 29.99, 11.99},
        {1, "lblLine6", 36.00, 10.01, 209.99, 1.50},        {1, "optThemeDefault", 6.01, 18.03, 47.25, 15.76},
        {1, "optThemeWhite", 6.01, 36.00, 42.01, 15.76},    {1, "optThemeGreen", 6.01, 54.00, 83.25, 15.76},
        {1, "optThemeIce", 6.01, 72.00, 77.24, 15.76},      {1, "optThemeSystem", 6.01, 90.00, 90.00, 15.76},
        {1, "lblIndicatorHolder", 108.00, 54.00, 11.99, 47.99}, {1, "lblWindowBack", 119.99, 54.00, 96.01, 47.99},
        {1, "lblPhrase", 126.00, 60.01, 83.00, 15.00},      {1, "lblInput", 126.00, 78.01, 83.00, 15.00},
        {2, "lblProbKeys", 6.01, 6.01, 216.00, 29.99},      {2, "lstProbKeys", 6.01, 42.01, 177.99, 119.99},
        {2, "cmdAdd", 190.01, 42.01, 54.00, 18.00},         {2, "cmdModify", 190.01, 64.01, 54.00, 18.00},
        {2, "cmdRemove", 190.01, 86.00, 54.00, 18.00},      {3, "lblMyTextHelp", 6.01, 6.01, 216.00, 36.00},
        {3, "txtMyText", 6.01, 42.01, 236.01, 142.50},      {3, "cmdPaste", 6.01, 186.01, 54.00, 18.00},
        {3, "cmdClear", 64.01, 186.01, 54.00, 18.00},
    };
    auto d = open();
    auto* tabs = part<QTabWidget>(d.get(), "tabOptions");
    // Whole pixels: the designed length rounded, as the dialog places it.
    const auto px = [](double points) { return qRound(pointsToPixels(points)); };
    for (const Designed& e : designed) {
      if (e.page >= 0) showPage(d.get(), e.page);
      QWidget* w = part(d.get(), e.name);
      // Where the user sees it: in the window, or in the multi-page from the page's designed origin.
      const QPoint at = e.page < 0 ? w->mapTo(d.get(), QPoint(0, 0)) : w->mapTo(tabs, QPoint(0, 0));
      const QPoint want = e.page < 0 ? QPoint(px(e.left), px(e.top)) : QPoint(px(1.50 + e.left), px(15.76 + e.top));
      const QString where = QString("%1 at %2,%3 %4x%5, designed %6,%7 %8x%9")
                                .arg(e.name).arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height())
                                .arg(want.x()).arg(want.y()).arg(px(e.width)).arg(px(e.height));
      QVERIFY2(std::abs(at.x() - want.x()) <= 1 && std::abs(at.y() - want.y()) <= 1, qPrintable(where));
      // The list box gets its height again when the dialog is activated; everything keeps its size.
      QVERIFY2(std::abs(w->width() - px(e.width)) <= 1 && std::abs(w->height() - px(e.height)) <= 1,
               qPrintable(where));
      // A one-line caption fits inside its label.
      if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty()) {
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
        QVERIFY2(needed <= label->contentsRect().width(),
                 qPrintable(QString("%1 needs %2 px of %3")
                                .arg(e.name)
                                .arg(needed)
                                .arg(label->contentsRect().width())));
      }
    }
  }

  void controlsFitTheirPages() {
    auto d = open();
    QCOMPARE(d->size(), QSize(qRound(pointsToPixels(262.5)), qRound(pointsToPixels(261.75))));
    for (int page = 0; page < 4; ++page) {
      showPage(d.get(), page);
      QWidget* shown = part<QTabWidget>(d.get(), "tabOptions")->currentWidget();
      for (QWidget* child : shown->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(shown->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
  }
};

QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
