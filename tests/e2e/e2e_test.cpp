// Quillow from installation to removal, in the real host with the real library.
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include "hostapp/main_window.h"
#include "tests/support/installed_profile.h"
#include "tests/support/modal_watch.h"

using namespace quillow::hostapp;
using namespace quillow::testing;

namespace {

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow";

}  // namespace

class EndToEnd : public QObject {
  Q_OBJECT

 private slots:
  void fromInstallationToRemoval() {
    InstalledProfile installed;
    const HostProfile& profile = installed.profile;
    {
      const InstallReport report = installed.install(QStringLiteral(QUILLOW_LIBRARY), QStringLiteral(QUILLOW_DATA));
      QVERIFY2(report.ok, qPrintable(report.problems.join('\n')));
    }

    // First start: the toolbar is built with its three buttons.
    {
      HostWindow w(profile);
      w.start();
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QVERIFY2(w.startupProblems().isEmpty(), qPrintable(w.startupProblems().join('\n')));
      QToolBar* bar = quillowBar(w);
      QVERIFY(bar);
      QCOMPARE(w.toolBarArea(bar), Qt::TopToolBarArea);
      const QList<QAction*> three = toolbarButtons(bar);
      QCOMPARE(three.size(), 3);
      QCOMPARE(three[0]->toolTip(), QString("Practice Keyboard"));
      QCOMPARE(three[1]->toolTip(), QString("Customize Quillow"));
      QCOMPARE(three[2]->toolTip(), QString("About Quillow and the Typing Guide"));
      for (QAction* a : three) QVERIFY(!a->icon().isNull());
      QCOMPARE(w.store().read(kSection, "FirstUse"), std::string("False"));

      // With no document open, the document area says what Quillow is and how to begin.
      QTextBrowser* start = w.startPage();
      QVERIFY(start->isVisible());
      const QString page = start->toPlainText();
      for (const char* words : {"touch-typing tutor", "Click the keyboard button to start practising.", "Esc", "Alt",
                                "Enter", "Backspace", "options button (second", "(third on the toolbar) opens the typing guide"}) {
        QVERIFY2(page.contains(QLatin1String(words)), words);
      }

      // The practice keyboard: a drill counts four attempts for "asdf"; Alt shows them; Esc closes.
      bool keysSeen = false, statsSeen = false;
      QString session;
      whenModal("quillow::frmKeys", [&](QWidget* keys) {
        QWidget* frame = keys->findChild<QWidget*>("fraKeys");
        QVERIFY(frame);
        for (char c : std::string("asdf")) {
          QTest::keyClick(frame, c);
          QTest::qWait(150);  // past the feedback pause, during which keystrokes are dropped
        }
        whenModal("quillow::frmAnalyze2", [&](QWidget* stats) {
          if (auto* label = stats->findChild<QLabel*>("lblSession")) session = label->text();
          QTest::keyClick(stats, Qt::Key_Escape);
        }, &statsSeen);
        QTest::keyClick(frame, Qt::Key_Alt);
        QTest::keyClick(frame, Qt::Key_Escape);
      }, &keysSeen);
      three[0]->trigger();
      QVERIFY(keysSeen);
      QVERIFY(statsSeen);
      QCOMPARE(session, QString("4 keys practiced"));
      QCOMPARE(w.store().read(kSection, "CurrentList"), std::string("1"));

      bool optionsSeen = false, aboutSeen = false;
      whenModal("quillow::frmOptions2", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); }, &optionsSeen);
      three[1]->trigger();
      QVERIFY(optionsSeen);
      // The about dialog's guide button: the guide opens read-only in the host, not as a recent file.
      whenModal("quillow::frmAbout", [](QWidget* d) {
        auto* help = d->findChild<QPushButton*>("cmdHelp");
        QVERIFY(help);
        help->click();
      }, &aboutSeen);
      three[2]->trigger();
      QVERIFY(aboutSeen);
      QCOMPARE(w.documentArea()->subWindowList().size(), 1);
      QCOMPARE(w.documentArea()->subWindowList()[0]->windowTitle(), QString("qlguide.doc (Read-Only)"));
      QVERIFY(w.recentFiles().isEmpty());
      QVERIFY(!start->isVisible());
      // Closing the last document brings the start page back.
      w.documentArea()->subWindowList()[0]->close();
      QTRY_VERIFY(start->isVisible());

      // The user moves the toolbar to the bottom; quitting stores where it is.
      w.addToolBar(Qt::BottomToolBarArea, bar);
      QVERIFY(w.close());
    }
    SettingsStore store(profile.settingsFile());
    QCOMPARE(store.read(kSection, "TBMainPosition"), std::string("3"));
    QCOMPARE(store.read(kSection, "TBMainVisible"), std::string("True"));
    QCOMPARE(store.read(kSection, "TBMainRowIndex"), std::string("1"));

    // Second start: the toolbar is found where it was left, with no button twice.
    HostWindow again(profile);
    again.start();
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QToolBar* bar = quillowBar(again);
    QVERIFY(bar);
    QCOMPARE(again.toolBarArea(bar), Qt::BottomToolBarArea);
    QCOMPARE(toolbarButtons(bar).size(), 3);
    QCOMPARE(again.findChildren<QToolBar*>("Quillow").size(), 1);

    // Removal: defaults written, toolbar and template gone, the add-in no longer registered.
    QVERIFY(again.removeAddIn("Quillow.desQuillow"));
    QCOMPARE(store.read(kSection, "FirstUse"), std::string("True"));
    QCOMPARE(store.read(kSection, "TBMainPosition"), std::string("1"));
    QCOMPARE(store.read(kSection, "TBMainTop"), std::string("-99"));
    QTRY_COMPARE(quillowBar(again), nullptr);
    QCOMPARE(again.application().addInCount(), std::optional<int>(0));
    QVERIFY(again.addIns().connected().empty());
    QVERIFY(!again.store().subkeys(kAddInsKey).contains("Quillow.desQuillow"));
    // The start page no longer points at a toolbar that is gone.
    QVERIFY(again.startPage()->toPlainText().contains("The Quillow toolbar is not loaded."));
    QVERIFY(!again.startPage()->toPlainText().contains("Click the keyboard button"));
  }
};

QTEST_MAIN(EndToEnd)
#include "e2e_test.moc"
