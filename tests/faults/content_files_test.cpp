// The custom text and the custom keys on a disk that fills up or turns read-only under the user:
// whatever happens to a save, the files the user already has stay exactly as they were, the save
// says that it failed, nothing is left behind, and once the disk is usable again saving works.
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "dialogs/frm_options2.h"
#include "engine/session.h"
#include "tests/support/fake_host.h"
#include "fault_rig.h"
#include "platform/message_box.h"
#include "settings/options.h"

using namespace quillow;
using namespace quillow::faults;
using namespace quillow::testing;

namespace {

// The warnings the options dialog gives, noted instead of shown.
class NotedMessages final : public MessageBoxService {
 public:
  void showMessage(const std::string& /*title*/, const std::string& text, MessageIcon /*icon*/) override {
    texts.push_back(text);
  }
  bool askYesNo(const std::string& /*title*/, const std::string& text) override {
    texts.push_back(text);
    return false;
  }
  std::vector<std::string> texts;
};

// What the user has: a custom text with a cp1252 letter and a lone-CR line, custom keys with a
// last line that lacks its line end.
const QByteArray kOldText = "An old custom text, caf\xE9 and all \r\nits second row\r\rthird\r\n";
const QByteArray kOldKeys = "asdf\r\njkl;\r\n\xE9\xE8\r\nqwer";

// Far more than one page of the file system, so that a nearly full disk takes part of it.
std::string manyWords() {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += "word" + std::to_string(i % 97) + " ";
  text.pop_back();
  return text;
}
std::string manyKeys() {
  std::string keys;
  for (int i = 0; i < 2000; ++i) keys += (i % 2 ? "qwer\r\n" : "zxcv\r\n");
  keys.resize(keys.size() - 2);  // the save adds the last line end itself
  return keys;
}

// An add-in folder on a small file system of its own, with the user's two files in it, and a
// host whose settings live elsewhere.
struct AddInFolder {
  Tmpfs fs{64};
  FakeHost host;
  SessionState state;
  bool ready = false;

  AddInFolder() {
    if (!fs.mounted()) return;
    host.setValue("InstallPath", (fs.path() + "/").toStdString());
    ready = writeBytes(fs.filePath("list22.txt"), kOldText) && writeBytes(fs.filePath("list23.txt"), kOldKeys);
  }
  COptions options() { return COptions(host, state); }
  QByteArray text() const { return readBytes(fs.filePath("list22.txt")); }
  QByteArray keys() const { return readBytes(fs.filePath("list23.txt")); }

  bool breakDisk(const QString& fault) {
    if (fault == "full") return fs.fill(0) && fs.freeBytes() == 0;
    if (fault == "nearly full") return fs.fill(4096) && fs.freeBytes() == 4096;
    if (fault == "read-only") return fs.remountReadOnly();
    return false;
  }
  bool repairDisk(const QString& fault) { return fault == "read-only" ? fs.remountWritable() : fs.unfill(); }
};

#define REQUIRE_PRIVATE_MOUNTS()                                                                    \
  if (!privateMounts()) QSKIP(qPrintable("no file system of its own can be mounted: " + whyNoPrivateMounts()))

}  // namespace

class ContentFilesOnABrokenDisk : public QObject {
  Q_OBJECT

 private slots:
  void saveFailsAndKeepsBothFiles_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("save");
    for (const char* fault : {"full", "nearly full", "read-only"}) {
      for (const char* save : {"text", "keys", "keys appended"}) {
        QTest::addRow("%s disk, %s", fault, save) << QString(fault) << QString(save);
      }
    }
  }
  void saveFailsAndKeepsBothFiles() {
    REQUIRE_PRIVATE_MOUNTS();
    QFETCH(QString, fault);
    QFETCH(QString, save);
    AddInFolder folder;
    QVERIFY(folder.ready);
    const std::string text = manyWords();
    const std::string keys = manyKeys();
    const auto doSave = [&] {
      COptions options = folder.options();
      if (save == "text") return options.SaveMyText(text);
      return options.SaveMyProbKeys(keys, save == "keys appended");
    };

    QVERIFY(folder.breakDisk(fault));
    QVERIFY(!doSave());
    QCOMPARE(folder.text(), kOldText);
    QCOMPARE(folder.keys(), kOldKeys);
    // No half-written file is left lying about to take up what little room there is.
    QCOMPARE(folder.fs.files(), QStringList({"list22.txt", "list23.txt"}));
    // Reading goes on as before.
    QCOMPARE(folder.options().ReadMyText(), std::string("An old custom text, caf\xE9 and all its second rowthird"));

    QVERIFY(folder.repairDisk(fault));
    QVERIFY(doSave());
    if (save == "text") {
      QCOMPARE(folder.options().ReadMyText(), text);
      QCOMPARE(folder.keys(), kOldKeys);
    } else {
      const QByteArray saved = QByteArray::fromStdString(keys) + "\r\n";
      QCOMPARE(folder.keys(), save == "keys appended" ? kOldKeys + "\r\n" + saved : saved);
      QCOMPARE(folder.text(), kOldText);
    }
    QCOMPARE(folder.fs.files(), QStringList({"list22.txt", "list23.txt"}));
  }

  // OK in the options dialog on a broken disk: the settings (which live elsewhere) are saved, the
  // two files keep what they had, the user is told and the dialog stays open with the new content;
  // once closed, it opens again on the old content.
  void optionsDialogOkOnABrokenDisk_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("full disk") << "full";
    QTest::newRow("read-only disk") << "read-only";
  }
  void optionsDialogOkOnABrokenDisk() {
    REQUIRE_PRIVATE_MOUNTS();
    QFETCH(QString, fault);
    AddInFolder folder;
    QVERIFY(folder.ready);
    folder.host.setValue("UseSound", "False");
    {
      NotedMessages messages;
      frmOptions2 dialog(folder.state, folder.host, messages);
      auto* text = dialog.findChild<QPlainTextEdit*>("txtMyText");
      auto* keys = dialog.findChild<QListWidget*>("lstProbKeys");
      QVERIFY(text && keys);
      QCOMPARE(keys->count(), 4);
      text->setPlainText(QString::fromStdString(manyWords()));
      keys->clear();
      keys->addItem("new keys");
      QVERIFY(folder.breakDisk(fault));
      dialog.findChild<QCheckBox*>("chkSound")->setChecked(true);
      dialog.show();
      QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
      QCOMPARE(messages.texts.size(), std::size_t(1));
      QVERIFY(messages.texts[0].find("list22.txt") != std::string::npos);
      QVERIFY(messages.texts[0].find("list23.txt") != std::string::npos);
      QVERIFY(dialog.isVisible());
      QCOMPARE(text->toPlainText(), QString::fromStdString(manyWords()));
      QCOMPARE(keys->count(), 1);
      dialog.reject();
    }
    QCOMPARE(folder.host.value("UseSound"), std::optional<std::string>("True"));
    QCOMPARE(folder.text(), kOldText);
    QCOMPARE(folder.keys(), kOldKeys);
    QCOMPARE(folder.fs.files(), QStringList({"list22.txt", "list23.txt"}));

    QVERIFY(folder.repairDisk(fault));
    frmOptions2 again(folder.state, folder.host);
    QCOMPARE(again.findChild<QPlainTextEdit*>("txtMyText")->toPlainText(),
             QString::fromLatin1("An old custom text, caf\xE9 and all its second rowthird"));
    QCOMPARE(again.findChild<QListWidget*>("lstProbKeys")->count(), 4);
  }
};

QUILLOW_FAULTS_MAIN(ContentFilesOnABrokenDisk)
#include "content_files_test.moc"
