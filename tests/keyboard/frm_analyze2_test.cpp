// The statistics window over an open practice keyboard: what it shows, what its button writes, how
// it closes.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <memory>

#include "keyboard/frm_analyze2.h"
#include "keyboard/frm_keys.h"
#include "tests/support/keys_rig.h"
#include "platform/qt/units.h"

using namespace quillow;
using namespace quillow::testing;

namespace {

// The rig with the practice keyboard open on `list` at nine in the morning, and a session to analyse.
struct Env : KeysRig {
  std::unique_ptr<frmKeys> keys;

  explicit Env(int list) {
    clock.timeOfDay = 9 * 3600;
    keys = open(list);
  }
  // `misses` of `attempts` keystrokes while key k was expected.
  void practise(int k, int attempts, int misses) {
    for (int i = 0; i < attempts; ++i) module.session.keyStats.addAttempt(k);
    for (int i = 0; i < misses; ++i) module.session.keyStats.addMiss(k);
  }
};

QString text(frmAnalyze2& w, const char* name) { return static_cast<QLabel*>(w.element(name))->text(); }

}  // namespace

class FrmAnalyze2Test : public QObject {
  Q_OBJECT

 private slots:
  void emptySessionHasNothingToAnalyse() {
    Env env(1);
    frmAnalyze2 w(env.module, env.host, env.clock);
    QCOMPARE(w.windowTitle(), QString("Analysis"));
    QCOMPARE(w.size(), QSize(qRound(pointsToPixels(197.25)), qRound(pointsToPixels(173.25))));
    QCOMPARE(text(w, "lblSession"), QString("0 keys practiced"));
    QCOMPARE(text(w, "lblAccuracy"), QString("0%"));
    QCOMPARE(text(w, "lblSummary"), QString("No data to analyze"));
    QVERIFY(w.probKeysButton()->isHidden());
    QVERIFY(w.okButton()->isDefault());
  }

  void problemKeysAreListedAndAppendedOnceInLowerCase() {
    Env env(11);
    env.write("list23.txt", "asdf\r\n");
    env.practise(1, 4, 3);   // A: 75 per cent missed
    env.practise(8, 1, 1);   // semicolon
    env.practise(55, 2, 2);  // left brace
    env.practise(12, 4, 3);  // the space bar: listed, never written
    env.practise(6, 3, 2);   // K: 67 per cent, not a problem key
    env.clock.advance(60);
    frmAnalyze2 w(env.module, env.host, env.clock);
    QCOMPARE(text(w, "lblSession"), QString("14 characters; 2.8 words"));
    QCOMPARE(text(w, "lblTime"), QString("0:01:00"));
    QCOMPARE(text(w, "lblHits"), QString("3"));
    QCOMPARE(text(w, "lblMisses"), QString("11"));
    QCOMPARE(text(w, "lblSummary"), QString("Problem Keys:\n\nA ; SPACEBAR Left Curly Bracket "));
    QVERIFY(!w.probKeysButton()->isHidden());

    QTest::mouseClick(w.probKeysButton(), Qt::LeftButton);
    QCOMPARE(env.read("list23.txt"), std::string("asdf\r\na;{\r\n"));
    QVERIFY(!w.probKeysButton()->isEnabled());
    // A disabled button takes no more clicks, and a new opening starts with it enabled again.
    QTest::mouseClick(w.probKeysButton(), Qt::LeftButton);
    QCOMPARE(env.read("list23.txt"), std::string("asdf\r\na;{\r\n"));
    frmAnalyze2 again(env.module, env.host, env.clock);
    QVERIFY(again.probKeysButton()->isEnabled());
  }

  void withoutTheCustomKeysFileTheButtonWritesNothing() {
    Env env(1);
    env.practise(13, 1, 1);
    frmAnalyze2 w(env.module, env.host, env.clock);
    QTest::mouseClick(w.probKeysButton(), Qt::LeftButton);
    QVERIFY(!w.probKeysButton()->isEnabled());
    QVERIFY(!std::ifstream(env.path("list23.txt")).good());
  }

  void enterPressesTheFocusedButton() {
    Env env(1);
    env.write("list23.txt", "");
    env.practise(1, 1, 1);
    frmAnalyze2 w(env.module, env.host, env.clock);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.probKeysButton()));
    QTest::keyClick(w.probKeysButton(), Qt::Key_Return);
    QVERIFY(w.isVisible());
    QCOMPARE(env.read("list23.txt"), std::string("a\r\n"));
    // The focus has moved on to Close, which Enter now presses.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.okButton()));
    QTest::keyClick(w.okButton(), Qt::Key_Enter);
    QVERIFY(w.isHidden());
    QCOMPARE(w.result(), int(QDialog::Accepted));
  }

  void escOnEitherButtonCloses_data() {
    QTest::addColumn<bool>("onProbKeys");
    QTest::newRow("Add to My Custom Keys") << true;
    QTest::newRow("Close") << false;
  }
  void escOnEitherButtonCloses() {
    QFETCH(bool, onProbKeys);
    Env env(1);
    env.write("list23.txt", "");
    env.practise(1, 1, 1);
    frmAnalyze2 w(env.module, env.host, env.clock);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget* button = onProbKeys ? static_cast<QWidget*>(w.probKeysButton()) : w.okButton();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.probKeysButton()));  // tab index 0
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Escape);
    QVERIFY(w.isHidden());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(env.read("list23.txt"), std::string());
  }
};

QTEST_MAIN(FrmAnalyze2Test)
#include "frm_analyze2_test.moc"
