// The practice history in the real host with the real library: two sessions practised in the
// practice keyboard, then the Progress window opened from the host's Tools menu and from F2 in the
// practice keyboard, both listing the two sessions.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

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
};

QTEST_MAIN(ProgressEndToEnd)
#include "progress_test.moc"
