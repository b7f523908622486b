// The practice keyboard when the world changes under it: closed or destroyed from outside while a
// feedback pause is running, and its list file replaced, rewritten or deleted while it is open.
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

#include "fault_rig.h"
#include "keyboard/frm_keys.h"
#include "keyboard/key_widgets.h"
#include "tests/support/keys_rig.h"

using namespace quillow;
using namespace quillow::faults;
using namespace quillow::testing;

namespace {

// The rig with sound and hints on and the first theme; the pause is the window's own, a real nested
// event loop, where a test asks for it.
struct Env : KeysRig {
  Env() {
    host.setValue("UseSound", "True");
    host.setValue("UseHelp", "True");
    host.setValue("Theme", "1");
  }
};

// The random number that makes the first drill draw its first key, "a".
constexpr double kDrawA = 0.5 / 8;

}  // namespace

class PracticeWindowUnderFaults : public QObject {
  Q_OBJECT

 private slots:
  // Something outside the window ends it while the judge waits out the flash of a hit. The judge
  // finishes without touching the labels, the closing steps run once, and nothing is left dangling.
  void endedFromOutsideDuringAPause_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("rejected") << "reject";
    QTest::newRow("closed") << "close";
    QTest::newRow("every window closed") << "close all";
  }
  void endedFromOutsideDuringAPause() {
    QFETCH(QString, how);
    Env env;
    env.random = ScriptedRandom({kDrawA});
    QPointer<frmKeys> window = env.open(1, /*ownPause=*/true).release();
    bool actedInPause = false;
    int stored = -1;
    QTimer::singleShot(0, window, [&] {
      QTimer::singleShot(30, window, [&] {
        actedInPause = !env.module.session.inputReady;
        if (how == "reject") window->reject();
        if (how == "close") window->close();
        if (how == "close all") QApplication::closeAllWindows();
      });
      QTest::keyClick(window->keyboardFrame(), 'a');
    });
    // A watchdog: a window that did not go away must not hold the suite.
    QTimer::singleShot(5000, window, [&] { window->reject(); });
    window->exec();
    stored = env.writesOf("CurrentList");
    QVERIFY(actedInPause);
    QCOMPARE(env.module.session.keyStats.attempts(1), 1);
    QVERIFY(env.module.session.inputReady);
    // No pointer into the window's labels survives it.
    QCOMPARE(env.module.keyTable.count(), 0);
    QVERIFY(window->isHidden());
    QVERIFY(window->closingDone());
    QCOMPARE(stored, 1);
    QCOMPARE(env.host.value("CurrentList"), std::optional<std::string>("1"));
    delete window.data();
  }

  // The window is deleted from outside while the judge waits out its flash: the deletion waits for
  // the judge to return instead of freeing the labels and the practice under it.
  void deletedFromOutsideDuringAPause() {
    Env env;
    env.random = ScriptedRandom({kDrawA});
    QPointer<frmKeys> window = env.open(1, /*ownPause=*/true).release();
    bool actedInPause = false;
    QTimer::singleShot(0, window, [&] {
      QTimer::singleShot(30, window, [&] {
        actedInPause = !env.module.session.inputReady;
        window->reject();
        window->deleteLater();
      });
      QTest::keyClick(window->keyboardFrame(), 'a');
    });
    QTimer::singleShot(5000, window, [&] { window->reject(); });
    window->exec();
    QVERIFY(actedInPause);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(env.module.session.keyStats.attempts(1), 1);
    QCOMPARE(env.module.keyTable.count(), 0);
    QCOMPARE(env.writesOf("CurrentList"), 1);
  }

  // The list file changes on disk while the window shows it. The window keeps working on the lines
  // it loaded; choosing the list again reads what the file holds now.
  void listFileChangesWhileOpen_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("afterReselect");  // the line shown, then the next two fetches
    const QByteArray shorter = "uno\r\n";
    const QByteArray longer = "uno\r\ndos\r\ntres\r\ncuatro\r\ncinco\r\nseis\r\n";
    const QStringList endThenFirst{"<end of List>", "uno", "<end of List>"};
    const QStringList third{"tres", "cuatro", "cinco"};
    QTest::newRow("replaced by a shorter file") << "rename" << shorter << endThenFirst;
    QTest::newRow("replaced by a longer file") << "rename" << longer << third;
    QTest::newRow("rewritten shorter in place") << "in place" << shorter << endThenFirst;
    QTest::newRow("rewritten longer in place") << "in place" << longer << third;
    QTest::newRow("deleted") << "delete" << QByteArray()
                             << QStringList{"<end of List>", "<end of List>", "<end of List>"};
  }
  void listFileChangesWhileOpen() {
    QFETCH(QString, how);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, afterReselect);
    Env env;
    const QString list = QString::fromStdString(env.path("list11.txt"));
    QVERIFY(writeBytes(list, "one\r\ntwo\r\nthree\r\nfour\r\n"));
    std::unique_ptr<frmKeys> w = env.open(11);
    QWidget* frame = w->keyboardFrame();
    const auto phrase = [&] { return QString::fromStdString(w->phraseText()); };
    QCOMPARE(phrase(), QString("one"));
    QTest::keyClick(frame, Qt::Key_Return);
    QCOMPARE(phrase(), QString("two"));

    if (how == "rename") {
      QVERIFY(writeBytes(list + ".new", content));
      QVERIFY(std::rename(qPrintable(list + ".new"), qPrintable(list)) == 0);
    } else if (how == "in place") {
      QVERIFY(writeBytes(list, content));
    } else {
      QVERIFY(QFile::remove(list));
    }

    // What was loaded stays: the line on display, Enter, Backspace and typing against it.
    QCOMPARE(phrase(), QString("two"));
    QTest::keyClick(frame, Qt::Key_Return);
    QCOMPARE(phrase(), QString("three"));
    QTest::keyClick(frame, Qt::Key_Return);
    QCOMPARE(phrase(), QString("four"));
    QTest::keyClick(frame, Qt::Key_Backspace);
    QCOMPARE(phrase(), QString("three"));
    QTest::keyClick(frame, 't');
    QTest::keyClick(frame, 'h');
    QCOMPARE(QString::fromStdString(w->inputText()), QString("th"));
    int attempts = 0, misses = 0;
    for (int k = 0; k < KeyStats::kRows; ++k) {
      attempts += env.module.session.keyStats.attempts(k);
      misses += env.module.session.keyStats.misses(k);
    }
    QCOMPARE(attempts, 2);
    QCOMPARE(misses, 0);

    // Another list and back: the file is read again, from the position left (the third line).
    w->listBox()->setCurrentIndex(11);
    w->listBox()->setCurrentIndex(10);
    QCOMPARE(phrase(), afterReselect[0]);
    QTest::keyClick(frame, Qt::Key_Return);
    QCOMPARE(phrase(), afterReselect[1]);
    QTest::keyClick(frame, Qt::Key_Return);
    QCOMPARE(phrase(), afterReselect[2]);
    w->reject();
    QCOMPARE(env.host.value("CurrentList"), std::optional<std::string>("11"));
  }
};

QUILLOW_FAULTS_MAIN(PracticeWindowUnderFaults)
#include "practice_window_test.moc"
