// The practice history in the real host with the real library: two sessions practised in the
// practice keyboard, then the Progress window opened from the host's Tools menu and from F2 in the
// practice keyboard, both listing the two sessions.
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include "history/history_recorder.h"
#include "hostapp/main_window.h"
#include "tests/support/installed_profile.h"
#include "tests/support/modal_watch.h"

using namespace quillow::hostapp;
using namespace quillow::testing;

namespace {

QAction* toolsCommand(QMainWindow& w, const QString& text) {
  for (QAction* entry : w.menuBar()->actions()) {
    if (!entry->menu() || entry->menu()->title().remove('&') != QLatin1String("Tools")) continue;
    for (QAction* a : entry->menu()->actions()) {
      if (a->text() == text) return a;
    }
  }
  return nullptr;
}

// The sessions the Progress window lists, newest first, as "list name: attempts".
QStringList listedSessions(QWidget* progress) {
  QStringList rows;
  auto* table = progress->findChild<QTableView*>("tblSessions");
  if (!table || !table->model()) return rows;
  const QAbstractItemModel* m = table->model();
  int listColumn = -1, attemptsColumn = -1;
  for (int c = 0; c < m->columnCount(); ++c) {
    const QString header = m->headerData(c, Qt::Horizontal).toString();
    if (header == QLatin1String("List")) listColumn = c;
    if (header == QLatin1String("Attempts")) attemptsColumn = c;
  }
  if (listColumn < 0 || attemptsColumn < 0) return rows;
  for (int r = 0; r < m->rowCount(); ++r) {
    rows << m->index(r, listColumn).data().toString() + ": " + m->index(r, attemptsColumn).data().toString();
  }
  return rows;
}

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow";

// The non-empty lines of a list file.
int listLines(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  int n = 0;
  for (const QByteArray& line : f.readAll().split('\n')) n += line.trimmed().isEmpty() ? 0 : 1;
  return n;
}

// A history in which every key was missed now and then: the Progress window has weak keys to offer.
bool seedHistory(const QString& file) {
  quillow::HistoryStore store;
  if (!store.open(file.toStdString())) return false;
  quillow::SessionRecord r;
  r.startUtc = 1765620000;
  r.startLocal = "2025-12-13 10:00:00";
  r.durationSeconds = 300;
  r.listNumber = 12;
  r.listName = "Common Words";
  for (int k = 1; k <= quillow::kTypingKeys; ++k) {
    r.keys[static_cast<std::size_t>(k)] = {20, k % 7};
    r.attempts += 20;
    r.misses += k % 7;
  }
  r.hits = r.attempts - r.misses;
  r.speed = r.netSpeed = 20;
  return store.add(r);
}

// Types `text` into the practice keyboard, past the feedback pause after each key.
void type(QWidget* frame, const std::string& text) {
  for (const char c : text) {
    QTest::keyClick(frame, c);
    QTest::qWait(150);
  }
}

}  // namespace

class ProgressEndToEnd : public QObject {
  Q_OBJECT

 private slots:
  void twoSessionsShowFromTheToolsMenuAndFromF2() {
    InstalledProfile installed;
    const InstallReport report = installed.install(QStringLiteral(QUILLOW_LIBRARY), QStringLiteral(QUILLOW_DATA));
    QVERIFY2(report.ok, qPrintable(report.problems.join('\n')));

    HostWindow w(installed.profile);
    w.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(w.startupProblems().isEmpty(), qPrintable(w.startupProblems().join('\n')));
    QAction* keysButton = quillowButton(w, 0);
    QVERIFY(keysButton);
    QAction* progressCommand = toolsCommand(w, QStringLiteral("Quillow Progress..."));
    QVERIFY(progressCommand);

    // Two sessions: a drill on the first list, then, after changing the list, a text list. Closing
    // the window ends the second.
    bool keysSeen = false;
    whenModal("quillow::frmKeys", [](QWidget* keys) {
      QWidget* frame = keys->findChild<QWidget*>("fraKeys");
      auto* lists = keys->findChild<QComboBox*>("cboLists");
      QVERIFY(frame && lists);
      type(frame, "asdf");
      lists->setCurrentIndex(11);  // a text list
      frame->setFocus();
      type(frame, "xyz");
      QTest::keyClick(frame, Qt::Key_Escape);
    }, &keysSeen);
    keysButton->trigger();
    QVERIFY(keysSeen);
    QVERIFY(QFileInfo::exists(installed.addIn("history.sqlite")));

    // From the Tools menu, over the host.
    QStringList fromMenu;
    bool progressSeen = false;
    whenModal("quillow::frmProgress", [&](QWidget* progress) {
      fromMenu = listedSessions(progress);
      QTest::keyClick(progress, Qt::Key_Escape);
    }, &progressSeen);
    progressCommand->trigger();
    QVERIFY(progressSeen);
    QCOMPARE(fromMenu.size(), 2);
    QVERIFY2(fromMenu[0].endsWith(": 3") && fromMenu[1].endsWith(": 4"), qPrintable(fromMenu.join(", ")));

    // From F2 in the practice keyboard, over it; the keyboard carries on afterwards.
    QStringList fromF2;
    bool progressOverKeys = false;
    keysSeen = false;
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      QWidget* frame = keys->findChild<QWidget*>("fraKeys");
      QVERIFY(frame);
      progressSeen = false;
      whenModal("quillow::frmProgress", [&](QWidget* progress) {
        progressOverKeys = progress->parentWidget() == keys;
        fromF2 = listedSessions(progress);
        QTest::keyClick(progress, Qt::Key_Escape);
      }, &progressSeen);
      QTest::keyClick(frame, Qt::Key_F2);
      QVERIFY(progressSeen);
      QVERIFY(keys->isVisible());
      QTest::keyClick(frame, Qt::Key_Escape);
    }, &keysSeen);
    keysButton->trigger();
    QVERIFY(keysSeen);
    QVERIFY(progressOverKeys);
    QCOMPARE(fromF2, fromMenu);

    QVERIFY(w.close());
  }

  // "Practise my weak keys": from the Tools menu the practice keyboard opens on My Custom Keys once
  // the Progress window has closed; from F2 the practice keyboard switches to it. Either way the
  // practice starts at the first line added.
  void practisingTheWeakKeysFromEitherWay() {
    InstalledProfile installed;
    const InstallReport report = installed.install(QStringLiteral(QUILLOW_LIBRARY), QStringLiteral(QUILLOW_DATA));
    QVERIFY2(report.ok, qPrintable(report.problems.join('\n')));
    QVERIFY(seedHistory(installed.addIn("history.sqlite")));
    const QString customKeys = installed.addIn("list23.txt");

    HostWindow w(installed.profile);
    w.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const auto press = [](QWidget* progress) {
      auto* practise = progress->findChild<QPushButton*>("cmdPractise");
      QVERIFY(practise && practise->isEnabled());
      practise->click();
    };

    // From the Tools menu.
    int before = listLines(customKeys);
    QVERIFY(before > 0);
    bool progressSeen = false, keysSeen = false;
    int listShown = -1;
    whenModal("quillow::frmProgress", press, &progressSeen);
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      // Opened once the Progress window has gone, not inside it.
      for (QWidget* top : QApplication::topLevelWidgets()) {
        QVERIFY(!top->isVisible() || top->metaObject()->className() != QByteArray("quillow::frmProgress"));
      }
      listShown = keys->findChild<QComboBox*>("cboLists")->currentIndex();
      QTest::keyClick(keys->findChild<QWidget*>("fraKeys"), Qt::Key_Escape);
    }, &keysSeen);
    toolsCommand(w, QStringLiteral("Quillow Progress..."))->trigger();
    QVERIFY(progressSeen);
    QVERIFY(keysSeen);
    QCOMPARE(listShown, 22);
    QVERIFY(listLines(customKeys) >= before + 10);
    QCOMPARE(w.store().read(kSection, "CurrentList"), std::string("23"));
    // Closed on the first new line: the bookmark is the row before it.
    QCOMPARE(w.store().read(kSection, "BkmList23"), std::to_string(before));

    // From F2, in a practice keyboard opened on another list.
    QVERIFY(w.store().write(kSection, "CurrentList", "12"));
    before = listLines(customKeys);
    progressSeen = keysSeen = false;
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      whenModal("quillow::frmProgress", press, &progressSeen);
      QWidget* frame = keys->findChild<QWidget*>("fraKeys");
      QTest::keyClick(frame, Qt::Key_F2);
      listShown = keys->findChild<QComboBox*>("cboLists")->currentIndex();
      QTest::keyClick(frame, Qt::Key_Escape);
    }, &keysSeen);
    quillowButton(w, 0)->trigger();
    QVERIFY(keysSeen);
    QVERIFY(progressSeen);
    QCOMPARE(listShown, 22);
    QVERIFY(listLines(customKeys) >= before + 10);
    QCOMPARE(w.store().read(kSection, "BkmList23"), std::to_string(before));

    QVERIFY(w.close());
  }
};

QTEST_MAIN(ProgressEndToEnd)
#include "progress_test.moc"
