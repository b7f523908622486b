// The practice keyboard driven as a user drives it: keystrokes on the keyboard frame, clicks on the
// links, the list selector. The engine's own rules are tested with the engine; here it is the
// window's wiring, its closing and its robustness that count.
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

#include "engine/key_layout.h"
#include "engine/practice.h"
#include "keyboard/frm_analyze2.h"
#include "keyboard/frm_keys.h"
#include "keyboard/key_widgets.h"
#include "tests/support/dialog_rig.h"
#include "tests/support/keys_rig.h"
#include "platform/qt/units.h"
#include "settings/options.h"

using namespace quillow;
using namespace quillow::testing;

namespace {

// The random number that makes a drill of `count` keys from `base` draw `key`.
double drawOf(int key, int base, int count) { return (key - base + 0.5) / count; }
double drawList1(int key) { return drawOf(key, 1, 8); }

// The rig with the switches stored: sound, colours, hints and line retrieval on, the first theme.
struct Env : KeysRig {
  Env() {
    host.setValue("UseSound", "True");
    host.setValue("UseColor", "True");
    host.setValue("UseHelp", "True");
    host.setValue("AutoRetrieve", "True");
    host.setValue("Theme", "1");
  }
  std::string stored(const std::string& key) const { return host.value(key).value_or("<none>"); }
};

KeyCap& key(frmKeys& w, const char* name) { return *w.keyLabel(name); }
QWidget* frame(frmKeys& w) { return w.keyboardFrame(); }

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

// Closes the modal window that is about to open and notes its caption.
void closeNextModal(QString* caption) {
  QTimer::singleShot(0, [caption] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      *caption = w->windowTitle();
      w->close();
    }
  });
}

}  // namespace

class FrmKeysTest : public QObject {
  Q_OBJECT

 private slots:
  void buildsTheDesignedWindow() {
    Env env;
    auto w = env.open(1);
    QCOMPARE(w->windowTitle(), QString("Quillow"));
    QCOMPARE(w->size(), QSize(qRound(pointsToPixels(481.5)), qRound(pointsToPixels(306.75))));
    // Every element of the keyboard at its design rectangle magnified 1.2 times, drawn by the frame:
    // the keyboard holds no widgets (how the keys stack is checked against the reference pictures).
    for (const keyboard::LayoutElement& e : keyboard::keyboardLayout()) {
      if (e.kind == keyboard::ElementKind::HintBox) continue;
      const KeyCap* k = w->keyLabel(e.name);
      QVERIFY2(k != nullptr, e.name.data());
      QCOMPARE(k->rect(), designRect(e.left, e.top, e.width, e.height, 1.2));
    }
    QVERIFY(frame(*w)->findChildren<QWidget*>().isEmpty());
    QCOMPARE(w->element("cboLists")->geometry(), designRect(6.01, 236.01, 203.98, 15.99, 1.2));
    QCOMPARE(frame(*w)->geometry(), designRect(6.01, 60.01, 391.00, 168.00, 1.2));
    // Stacking on the window: panel, strip, keyboard, the lines, marker, list, links.
    const QObjectList& top = w->children();
    const char* order[] = {"lblWindowBack", "lblIndicatorHolder", "fraKeys", "lblPhrase", "lblInput",
                           "lblIndicator", "cboLists", "lblSoundLink"};
    for (std::size_t i = 1; i < std::size(order); ++i) {
      QVERIFY2(top.indexOf(w->element(order[i - 1])) < top.indexOf(w->element(order[i])), order[i]);
    }
    auto* lists = w->listBox();
    QVERIFY(!lists->isEditable());
    QCOMPARE(lists->count(), kListCount);
    QCOMPARE(lists->itemText(8), QString("`~!@#$%^*()-_=+[]{}\\|;':<>,./&?"));
  }

  void drillHitFlashesGreenThenRestoresAndMovesOn() {
    Env env;
    env.random = ScriptedRandom({drawList1(1), drawList1(1), drawList1(2)});
    auto w = env.open(1);
    QCOMPARE(key(*w, "lblA").foreColor(), colors::kYellow);
    OleColor duringFlash = 0;
    env.waiter.during = [&] { duringFlash = key(*w, "lblA").backColor(); };
    QTest::keyClick(frame(*w), 'a');
    QCOMPARE(duringFlash, colors::kGreen);
    QCOMPARE(key(*w, "lblA").backColor(), colors::kButtonFace);
    QCOMPARE(key(*w, "lblA").foreColor(), colors::kButtonText);
    QCOMPARE(key(*w, "lblS").foreColor(), colors::kYellow);  // the next target
    QCOMPARE(env.module.session.keyStats.attempts(1), 1);
    QCOMPARE(env.sound.played.back(), env.folder() + "keyclick.wav");
    QCOMPARE(env.waiter.waits.back(), kDrillPause);
  }

  void drillMissFlashesThePressedKeyRed() {
    Env env;
    env.random = ScriptedRandom({drawList1(1), drawList1(1)});
    auto w = env.open(1);
    OleColor pressed = 0, target = 0;
    env.waiter.during = [&] {
      pressed = key(*w, "lblS").backColor();
      target = key(*w, "lblA").backColor();
    };
    QTest::keyClick(frame(*w), 's');
    QCOMPARE(pressed, colors::kRed);
    QCOMPARE(target, colors::kButtonFace);
    QCOMPARE(key(*w, "lblS").backColor(), colors::kButtonFace);
    QCOMPARE(env.module.session.keyStats.misses(1), 1);
    QCOMPARE(env.sound.played.back(), env.folder() + "missedclick.wav");
  }

  void shiftedSymbolsLightTheirShiftAndCap() {
    // List 7 draws 32..68: the percent sign (63) goes with the right Shift, the colon side of the
    // number row's caret (64) with the left one.
    Env env;
    env.random = ScriptedRandom({drawOf(63, 32, 37), drawOf(63, 32, 37), drawOf(64, 32, 37)});
    auto w = env.open(7);
    QCOMPARE(key(*w, "lblPercent").foreColor(), colors::kYellow);
    QCOMPARE(key(*w, "lblShift2").foreColor(), colors::kYellow);
    QCOMPARE(key(*w, "lblShift1").foreColor(), colors::kButtonText);
    OleColor cap = 0;
    env.waiter.during = [&] { cap = key(*w, "lblPercentAnd5").backColor(); };
    QTest::keyClick(frame(*w), Qt::Key_Percent, Qt::ShiftModifier);
    QCOMPARE(cap, colors::kGreen);
    QCOMPARE(key(*w, "lblShift2").foreColor(), colors::kButtonText);
    QCOMPARE(key(*w, "lblCarrot").foreColor(), colors::kYellow);
    QCOMPARE(key(*w, "lblShift1").foreColor(), colors::kYellow);
  }

  void tabIsPracticeInputAndKeepsTheFocus() {
    Env env;
    env.random = ScriptedRandom({drawOf(71, 42, 31), drawOf(71, 42, 31)});
    auto w = env.open(9);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(QApplication::focusWidget(), frame(*w));
    OleColor flash = 0;
    env.waiter.during = [&] { flash = key(*w, "lblTab").backColor(); };
    QTest::keyClick(frame(*w), Qt::Key_Tab);
    QCOMPARE(flash, colors::kGreen);
    QCOMPARE(QApplication::focusWidget(), frame(*w));
    QTest::keyClick(frame(*w), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), frame(*w));
    QCOMPARE(env.module.session.keyStats.attempts(71), 2);  // Shift+Tab types Tab as well
  }

  void typingIsNeverTakenByAShortcutButAltCombinationsAre() {
    // While the keyboard has the focus a typed letter is practice, even where the window holds a
    // shortcut for it; Alt combinations remain commands.
    Env env;
    env.random = ScriptedRandom({drawList1(1), drawList1(1), drawList1(2)});
    auto w = env.open(1);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    int letterShortcuts = 0, altShortcuts = 0;
    new QShortcut(QKeySequence(Qt::Key_A), w.get(), [&] { ++letterShortcuts; });
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Q), w.get(), [&] { ++altShortcuts; });
    QTest::keyClick(frame(*w), Qt::Key_A);
    QCOMPARE(letterShortcuts, 0);
    QCOMPARE(env.module.session.keyStats.attempts(1), 1);
    // Alt held for the shortcut is not Alt alone: nothing opens when it is let go.
    QString opened;  // the caption of a window that opened, closed again at once
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened = modal->windowTitle();
        modal->close();
      }
    });
    guard.start(0);
    QTest::keyClick(frame(*w), Qt::Key_Q, Qt::AltModifier);  // Alt down, Q, Alt up
    QCOMPARE(altShortcuts, 1);
    QCOMPARE(opened, QString());
  }

  void textPracticeTypesMovesLinesAndAdvances() {
    Env env;
    env.write("list11.txt", "cat\r\ndog\r\nemu\r\n");
    auto w = env.open(11);
    QCOMPARE(w->phraseText(), std::string("cat"));
    QTest::keyClick(frame(*w), 'c');
    QTest::keyClick(frame(*w), 'x');
    QCOMPARE(w->inputText(), std::string("c"));
    QCOMPARE(env.module.session.keyStats.misses(1), 1);  // against the expected a
    QTest::keyClick(frame(*w), Qt::Key_Return);
    QCOMPARE(w->phraseText(), std::string("dog"));
    QCOMPARE(w->inputText(), std::string());
    QTest::keyClick(frame(*w), Qt::Key_Backspace);
    QCOMPARE(w->phraseText(), std::string("cat"));
    QTest::keyClicks(frame(*w), "cat");  // completing a line fetches the next at once
    QCOMPARE(w->phraseText(), std::string("dog"));
    QCOMPARE(env.waiter.waits.back(), kTextPause);
  }

  void composedCharacterReachesTheJudgeOnce() {
    Env env;
    env.write("list11.txt", "caf\xE9\r\n");  // cp1252 é
    env.host.setValue("AutoRetrieve", "False");
    auto w = env.open(11);
    QTest::keyClicks(frame(*w), "caf");
    // A character cp1252 has no byte for is judged, and missed: é has no key, so row 0 counts it.
    QInputMethodEvent alien;
    alien.setCommitString(QString::fromUtf8("\xE4\xB8\xAD"));
    QApplication::sendEvent(frame(*w), &alien);
    QCOMPARE(w->inputText(), std::string("caf"));
    QCOMPARE(env.module.session.keyStats.misses(0), 1);
    // The dead key alone types nothing; the input method then commits the composed letter.
    QKeyEvent dead(QEvent::KeyPress, Qt::Key_Dead_Acute, Qt::NoModifier, QString());
    QApplication::sendEvent(frame(*w), &dead);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(frame(*w), &commit);
    QCOMPARE(w->inputText(), std::string("caf\xE9"));
    QCOMPARE(env.module.session.keyStats.attempts(0), 2);
    QCOMPARE(env.module.session.keyStats.misses(0), 1);
  }

  void ctrlCombinationsCountNowhere_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("qtKey");
    QTest::newRow("drill Ctrl+A") << 1 << int(Qt::Key_A);
    QTest::newRow("drill Ctrl+S") << 1 << int(Qt::Key_S);
    QTest::newRow("text Ctrl+C") << 11 << int(Qt::Key_C);
    QTest::newRow("text Ctrl+Z") << 11 << int(Qt::Key_Z);
    QTest::newRow("text Ctrl+1") << 11 << int(Qt::Key_1);
  }
  void ctrlCombinationsCountNowhere() {
    QFETCH(int, list);
    QFETCH(int, qtKey);
    Env env;
    env.write("list11.txt", "as\r\n");
    auto w = env.open(list);
    const std::string phrase = w->phraseText();
    QTest::keyClick(frame(*w), static_cast<Qt::Key>(qtKey), Qt::ControlModifier);
    for (int k = 0; k <= kTypingKeys; ++k) QCOMPARE(env.module.session.keyStats.attempts(k), 0);
    QVERIFY(env.sound.played.empty());
    QVERIFY(env.waiter.waits.empty());
    QCOMPARE(w->phraseText(), phrase);
  }

  void modifiersChangeWhatEnterAndBackspaceType_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("code");  // -1: nothing typed
    QTest::addColumn<bool>("moves");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 13 << true;
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << 13 << true;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 10 << false;
    QTest::newRow("Ctrl+keypad Enter") << int(Qt::Key_Enter) << int(Qt::ControlModifier) << 10 << false;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << -1 << false;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << 8 << true;
    QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << 127 << false;
    QTest::newRow("Alt+Backspace") << int(Qt::Key_Backspace) << int(Qt::AltModifier) << -1 << false;
    QTest::newRow("AltGr+Backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier | Qt::AltModifier)
                                     << 8 << true;
  }
  void modifiersChangeWhatEnterAndBackspaceType() {
    QFETCH(int, qtKey);
    QFETCH(int, mods);
    QFETCH(int, code);
    QFETCH(bool, moves);
    const QKeyEvent event(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(mods));
    std::vector<int> codes;
    KeyboardFrame::characterCodes(event, [&codes](int c) { codes.push_back(c); });
    QCOMPARE(codes, code < 0 ? std::vector<int>{} : std::vector<int>{code});

    // In a text list only plain Enter and Backspace move between lines.
    Env env;
    env.write("list11.txt", "cat\r\ndog\r\nemu\r\n");
    auto w = env.open(11);
    QTest::keyClick(frame(*w), Qt::Key_Return);
    QCOMPARE(w->phraseText(), std::string("dog"));
    QTest::keyClick(frame(*w), static_cast<Qt::Key>(qtKey), Qt::KeyboardModifiers(mods));
    if (!moves) {
      QCOMPARE(w->phraseText(), std::string("dog"));
    } else {
      QVERIFY(w->phraseText() != "dog");
    }
  }

  void keystrokesDuringAPauseAreDropped() {
    Env env;
    env.write("list11.txt", "ab\r\ncd\r\n");
    env.random = ScriptedRandom({drawList1(1)});
    {
      auto w = env.open(1);
      env.waiter.during = [&] { QTest::keyClick(frame(*w), 'a'); };
      QTest::keyClick(frame(*w), 'a');
      QCOMPARE(env.module.session.keyStats.attempts(1), 1);
      QCOMPARE(static_cast<int>(env.waiter.waits.size()), 1);
      env.waiter.during = nullptr;
    }
    env.waiter.waits.clear();
    auto w = env.open(11);
    // A character typed during the flash is lost; Enter is not, it moves on at once.
    env.waiter.during = [&] {
      env.waiter.during = nullptr;
      QTest::keyClick(frame(*w), 'b');
      QCOMPARE(w->inputText(), std::string("a"));
      QTest::keyClick(frame(*w), Qt::Key_Return);
    };
    QTest::keyClick(frame(*w), 'a');
    QCOMPARE(w->phraseText(), std::string("cd"));
    QCOMPARE(env.module.session.keyStats.attempts(1) + env.module.session.keyStats.attempts(27), 1);
  }

  void altAloneOrTheLinkOpensTheStatistics() {
    Env env;
    auto w = env.open(1);
    QString caption;
    closeNextModal(&caption);
    QTest::keyClick(frame(*w), Qt::Key_Alt);
    QCOMPARE(caption, QString("Analysis"));

    caption.clear();
    closeNextModal(&caption);
    click(w->element("lblStats"));
    QCOMPARE(caption, QString("Analysis"));

    // Alt held for a combination is not Alt alone.
    caption.clear();
    QTest::keyPress(frame(*w), Qt::Key_Alt);
    QTest::keyClick(frame(*w), Qt::Key_F, Qt::AltModifier);
    QTest::keyRelease(frame(*w), Qt::Key_Alt);
    QTest::qWait(0);
    QVERIFY(caption.isEmpty());
    // ...and Alt+F types nothing.
    QCOMPARE(env.module.session.keyStats.attempts(env.module.session.targetKey), 0);
    QVERIFY(env.waiter.waits.empty());
  }

  void f1ClosesThePracticeForTheGuideInTheHostAndF2OpensTheProgressWindowOverIt() {
    Env env;
    MessageLog messages;
    env.messages = &messages;
    QWidget* progressOwner = nullptr;
    bool addLines = false;
    env.progress = [&](QWidget* owner) {
      progressOwner = owner;
      if (addLines) env.write("list23.txt", "old line\r\nweak line\r\n");
      return addLines;
    };
    env.write("list23.txt", "old line\r\n");

    // F1 closes the practice window, whose modality would keep the guide out of reach, and then
    // opens the guide. No guide in the folder: the learner is told where it should be.
    auto w = env.open(12);
    QTest::keyClick(frame(*w), Qt::Key_F1);
    QVERIFY(w->closingDone());
    QVERIFY(!w->isVisible());
    QVERIFY(env.host.documents.empty());
    QCOMPARE(messages.shown.size(), std::size_t{1});
    QVERIFY(messages.shown[0].text.find(env.folder()) != std::string::npos);

    // With the guide there, F1 opens it read-only in the host, from the list selector as well.
    env.write("qlguide.doc", "guide");
    w = env.open(12);
    w->listBox()->setFocus();
    QTest::keyClick(w->listBox(), Qt::Key_F1);
    QVERIFY(w->closingDone());
    QCOMPARE(env.host.documents.size(), std::size_t{1});
    QCOMPARE(env.host.documents[0].file, env.path("qlguide.doc"));
    QVERIFY(env.host.documents[0].readOnly);
    QCOMPARE(messages.shown.size(), std::size_t{1});

    // F2 only looking: nothing moves, nothing is typed.
    w = env.open(12);
    QTest::keyClick(frame(*w), Qt::Key_F2);
    QCOMPARE(progressOwner, static_cast<QWidget*>(w.get()));
    QCOMPARE(w->listBox()->currentIndex(), 11);
    QCOMPARE(env.module.session.keyStats.attempts(0), 0);

    // F2 and the weak keys chosen: practice goes on in My Custom Keys, at the new line.
    addLines = true;
    QTest::keyClick(frame(*w), Qt::Key_F2);
    QCOMPARE(w->listBox()->currentIndex(), 22);
    QCOMPARE(w->phraseText(), std::string("weak line"));
  }

  void everyWayOfClosingStoresTheSettingsOnce_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc on the keyboard") << "esc-frame";
    QTest::newRow("Esc on the list") << "esc-list";
    QTest::newRow("close link") << "link";
    QTest::newRow("caption close button") << "close";
    QTest::newRow("reject") << "reject";
  }
  void everyWayOfClosingStoresTheSettingsOnce() {
    QFETCH(QString, way);
    Env env;
    env.write("list11.txt", "one\r\ntwo\r\nthree\r\n");
    auto w = env.open(11);
    w->show();
    QTest::keyClick(frame(*w), Qt::Key_Return);
    if (way == "esc-frame") QTest::keyClick(frame(*w), Qt::Key_Escape);
    if (way == "esc-list") QTest::keyClick(w->listBox(), Qt::Key_Escape);
    if (way == "link") click(w->element("lblCloseLink"));
    if (way == "close") w->close();
    if (way == "reject") w->reject();
    QVERIFY(w->closingDone());
    QVERIFY(w->isHidden());
    QCOMPARE(env.module.keyTable.count(), 0);
    QCOMPARE(env.writesOf("CurrentList"), 1);
    QCOMPARE(env.stored("CurrentList"), std::string("11"));
    QCOMPARE(env.stored("BkmList11"), std::string("1"));
    // Closing again changes nothing.
    w->close();
    QCOMPARE(env.writesOf("CurrentList"), 1);
  }

  void closingStoresTheChoicesAndTheNextOpeningShowsThem() {
    Env env;
    env.write("list12.txt", "one\r\ntwo\r\nthree\r\n");
    {
      auto w = env.open(1);
      click(w->element("lblHelpLink"));
      QCOMPARE(w->helpLinkCaption(), std::string("Help off"));
      QVERIFY(w->hintBox()->isHidden());
      click(w->element("lblSoundLink"));
      QCOMPARE(w->soundLinkCaption(), std::string("Sound off"));
      QTest::keyClick(frame(*w), 'a');
      QVERIFY(env.sound.played.empty());
      // Choosing a text list disables the help link and keeps its caption.
      w->listBox()->setCurrentIndex(11);
      QVERIFY(!w->element("lblHelpLink")->isEnabled());
      QTest::keyClick(frame(*w), Qt::Key_Return);
      QTest::keyClick(frame(*w), Qt::Key_Return);
      QCOMPARE(w->phraseText(), std::string("three"));
      w->reject();
    }
    QCOMPARE(env.stored("UseSound"), std::string("False"));
    QCOMPARE(env.stored("UseHelp"), std::string("False"));
    QCOMPARE(env.stored("CurrentList"), std::string("12"));
    QCOMPARE(env.stored("BkmList12"), std::string("2"));
    auto again = std::make_unique<frmKeys>(env.module, env.host,
                                           KeysWindowServices{env.clock, env.random, &env.waiter, &env.sound});
    QCOMPARE(again->listBox()->currentIndex(), 11);
    QCOMPARE(again->phraseText(), std::string("three"));
    QCOMPARE(again->soundLinkCaption(), std::string("Sound off"));
    // A second opening builds the table afresh: 96 entries, 82 repeating 75.
    QCOMPARE(env.module.keyTable.count(), kKeyTableSize);
    QCOMPARE(env.module.keyTable.item(82), env.module.keyTable.item(75));
    QCOMPARE(env.module.keyTable.item(83), static_cast<KeyLabel*>(again->keyLabel("lblDollarAnd4")));
  }

  void aWindowDestroyedWithoutClosingLeavesNoKeyPointingAtIt() {
    Env env;
    env.open(1).reset();
    QCOMPARE(env.module.keyTable.count(), 0);
    QCOMPARE(env.writesOf("CurrentList"), 0);  // nothing was closed, so nothing was stored
  }

  void escDuringAPauseClosesAndTheJudgeFinishesHarmlessly() {
    Env env;
    env.random = ScriptedRandom({drawList1(1)});
    auto w = env.open(1);
    w->show();
    env.waiter.during = [&] { QTest::keyClick(frame(*w), Qt::Key_Escape); };
    QTest::keyClick(frame(*w), 'a');
    QVERIFY(w->closingDone());
    QCOMPARE(env.module.keyTable.count(), 0);
    QCOMPARE(env.writesOf("CurrentList"), 1);
    // The judge's restoring steps found no key table: the flash stays where it was, nothing else
    // was marked, and the window takes no more keystrokes.
    QCOMPARE(key(*w, "lblA").backColor(), colors::kGreen);
    env.waiter.during = nullptr;
    QTest::keyClick(frame(*w), 's');
    QCOMPARE(env.module.session.keyStats.attempts(1), 1);
  }

  void missingOrEmptyListFilesShowTheEndOfTheList_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("only line ends") << QByteArray("\r\n\r\r\n\r") << true;
  }
  void missingOrEmptyListFilesShowTheEndOfTheList() {
    QFETCH(QByteArray, content);
    QFETCH(bool, present);
    Env env;
    if (present) env.write("list13.txt", content.toStdString());
    auto w = env.open(13);
    QCOMPARE(w->phraseText(), std::string(kEndOfList));
    QCOMPARE(w->inputText(), std::string(kEndOfList));
    QTest::keyClicks(frame(*w), "ab");
    QTest::keyClick(frame(*w), Qt::Key_Return);
    QCOMPARE(w->phraseText(), std::string(kEndOfList));
  }

  void garbageInAListFileIsShownAndTyped() {
    Env env;
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
    env.write("list14.txt", garbage);
    auto w = env.open(14);
    QInputMethodEvent accented;
    accented.setCommitString(QString::fromUtf8("\xC3\xA9"));
    for (int line = 0; line < 40; ++line) {
      QTest::keyClicks(frame(*w), "a;Z");
      QApplication::sendEvent(frame(*w), &accented);
      QTest::keyClick(frame(*w), Qt::Key_Return);
    }
    QTest::keyClick(frame(*w), Qt::Key_Backspace);
    QVERIFY(!w->phraseText().empty());
  }

  void storedListOutsideTheCatalogue_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("selected");
    QTest::newRow("0 becomes list 1") << 0 << 0;
    QTest::newRow("24") << 24 << -1;
    QTest::newRow("-5") << -5 << -1;
  }
  void storedListOutsideTheCatalogue() {
    QFETCH(int, stored);
    QFETCH(int, selected);
    Env env;
    auto w = env.open(stored);
    QCOMPARE(w->listBox()->currentIndex(), selected);
    if (selected < 0) {
      QCOMPARE(w->phraseText(), std::string());
      for (int k = 1; k <= kKeyTableSize; ++k) {
        QVERIFY(env.module.keyTable.item(k)->foreColor() != colors::kYellow);
      }
    }
    QTest::keyClicks(frame(*w), "asdf");
    QTest::keyClick(frame(*w), Qt::Key_Return);
    // Choosing a list from there works as usual.
    w->listBox()->setCurrentIndex(2);
    QCOMPARE(env.module.session.listNumber, 3);
    w->reject();
    QCOMPARE(env.stored("CurrentList"), std::string("3"));
  }

  void theWheelOverTheClosedListSelectorChangesNoList() {
    Env env;
    env.write("list12.txt", "one\r\ntwo\r\n");
    auto w = env.open(12);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::keyClick(frame(*w), Qt::Key_Return);
    const int bookmarkWrites = env.writesOf("BkmList12");
    QComboBox* lists = w->listBox();
    const QPoint centre = lists->rect().center();
    for (const int delta : {-120, 120, -240}) {
      QWheelEvent wheel(centre, lists->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(lists, &wheel);
    }
    QCOMPARE(lists->currentIndex(), 11);
    QCOMPARE(env.module.session.listNumber, 12);
    QCOMPARE(w->phraseText(), std::string("two"));
    QCOMPARE(env.writesOf("BkmList12"), bookmarkWrites);
    // A deliberate choice still changes the list.
    lists->setCurrentIndex(2);
    QCOMPARE(env.module.session.listNumber, 3);
    w->reject();
  }

  void missingSoundFilesPlayNothingAndBreakNothing() {
    Env env;
    env.write("list11.txt", "ab\r\n");
    auto w = env.open(11, /*ownPause=*/false, /*ownSound=*/true);  // the window's own player, no sound files at all
    QTest::keyClicks(frame(*w), "axb");
    QCOMPARE(env.module.session.keyStats.attempts(27), 2);  // b: missed once, then hit
    QCOMPARE(env.module.session.keyStats.misses(27), 1);
  }

  void clicksOnTheBackgroundOrTheLinesGiveTheKeyboardTheFocus() {
    Env env;
    auto w = env.open(1);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    for (const char* target : {"lblPhrase", "lblInput", "lblIndicatorHolder"}) {
      w->listBox()->setFocus();
      QCOMPARE(QApplication::focusWidget(), w->listBox());
      click(w->element(target));
      QCOMPARE(QApplication::focusWidget(), frame(*w));
    }
    w->listBox()->setFocus();
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(w->width() - 3, w->height() - 3));
    QCOMPARE(QApplication::focusWidget(), frame(*w));
  }

  void themesColourTheTextArea_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<uint>("panel");
    QTest::addColumn<uint>("phraseText");
    QTest::addColumn<uint>("inputText");
    QTest::newRow("white") << 2 << uint(colors::kWhite) << uint(colors::kBlack) << uint(0x800000u);
    QTest::newRow("mountain ice") << 4 << uint(0xFF8080u) << uint(colors::kWhite) << uint(colors::kBlack);
    QTest::newRow("system") << 5 << uint(colors::kButtonFace) << uint(colors::kButtonText) << uint(colors::kButtonText);
    // No theme stored: the window keeps its designed colours.
    QTest::newRow("none") << 0 << uint(colors::kBlack) << uint(colors::kWhite) << uint(colors::kWhite);
  }
  void themesColourTheTextArea() {
    QFETCH(int, theme);
    QFETCH(uint, panel);
    QFETCH(uint, phraseText);
    QFETCH(uint, inputText);
    Env env;
    env.host.setValue("Theme", std::to_string(theme));
    auto w = env.open(11);
    const ThemeColors c = w->themeColors();
    QCOMPARE(c.panel, panel);
    QCOMPARE(c.phraseBack, panel);
    QCOMPARE(c.inputBack, panel);
    QCOMPARE(c.phraseText, phraseText);
    QCOMPARE(c.inputText, inputText);
    // The marker keeps its yellow text in every theme.
    QCOMPARE(static_cast<DesignLabel*>(w->element("lblIndicator"))->foreColor(), colors::kYellow);
    QCOMPARE(static_cast<DesignLabel*>(w->element("lblPhrase"))->backColor(), panel);
  }

  void hintBoxSitsBesideTheTargetAndSizesToItsText() {
    Env env;
    // "]" (45) is on the right edge: the box ends 22 points right of its label's left edge.
    env.random = ScriptedRandom({drawOf(45, 42, 31), drawOf(45, 42, 31)});
    auto w = env.open(9);
    HintBox* hint = w->hintBox();
    QVERIFY(!hint->isHidden());
    QCOMPARE(hint->text(), QString::fromUtf8("Right hand \xC2\xBB pinky finger   "));
    const double right = hint->designLeft() + hint->designWidth();
    QVERIFY(qAbs(right - (key(*w, "lblRBracket").left() + 22)) < 1e-9);
    // The whole text fits in the box as drawn.
    QVERIFY(QFontMetrics(hint->font()).horizontalAdvance(hint->text()) <= hint->rect().width());
    QCOMPARE(hint->rect().x(), qRound(pointsToPixels(hint->designLeft(), 1.2)));
  }

  void linksAreDrawnUnderlined() {
    Env env;
    auto w = env.open(1);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QImage window = w->grab().toImage();
    for (const char* name : {"lblSoundLink", "lblHelpLink", "lblStats", "lblCloseLink"}) {
      auto* link = w->findChild<DesignLabel*>(name);
      QVERIFY(link);
      QVERIFY(link->font().underline());
      // The link as the user sees it, painted with the whole window, over its background.
      const QImage shot = window.copy(link->geometry());
      const QColor background = shot.pixelColor(0, 0);
      const auto inked = [&](int x, int y) {
        const QColor c = shot.pixelColor(x, y);
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue()) > 60;
      };
      // Letters leave gaps along every row; only the underline runs unbroken under the caption.
      int longestRun = 0, lineRow = -1;
      for (int y = 0; y < shot.height(); ++y) {
        int run = 0;
        for (int x = 0; x < shot.width(); ++x) {
          run = inked(x, y) ? run + 1 : 0;
          if (run > longestRun) {
            longestRun = run;
            lineRow = y;
          }
        }
      }
      const double advance = link->fontMetrics().horizontalAdvance(link->text());
      QVERIFY2(longestRun >= 0.9 * advance,
               qPrintable(QString("%1: longest run %2 px of %3").arg(name).arg(longestRun).arg(advance)));
      // Below the letters' baseline, not through them.
      const int top = (link->height() - qRound(link->captionSize().height())) / 2;
      QVERIFY2(lineRow >= link->fontMetrics().ascent() + std::min(top, 1), name);
    }
  }
};

QTEST_MAIN(FrmKeysTest)
#include "frm_keys_test.moc"
