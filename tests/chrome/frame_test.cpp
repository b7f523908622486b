// The window functions and the window style adjuster on real top-level widgets.
#include <memory>
#include <string>

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "platform/qt/form_changer.h"
#include "platform/qt/window_functions.h"

using namespace quillow;
namespace w = quillow::win;

namespace {

// A window as the forms platform leaves it before the adjuster runs: resizable, with minimise,
// maximise and close buttons, and never shown.
std::unique_ptr<QWidget> plainWindow(const QString& caption, bool markAsForm = true) {
  // Each call builds a fresh widget that is never shown, so no test sees another test's window
  // unless it asks for one by caption.
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle(caption);
  // 320 by 200 is the size the standard frame test expects to find unchanged both after the
  // adjuster has fixed the frame and after the window is shown.
  window->resize(320, 200);
  // Leaving the mark off gives a widget that findWindow and the adjuster must pass over, as the
  // tests for unmarked windows and child widgets show.
  if (markAsForm) w::markAsForm(window.get());
  return window;
}

bool hasFlag(const QWidget& window, Qt::WindowType flag) { return window.windowFlags().testFlag(flag); }
// A window counts as fixed when its minimum and maximum sizes are equal; the frame tests use this
// to tell a fixed frame from a sizeable one.
bool isFixed(const QWidget& window) { return window.minimumSize() == window.maximumSize(); }

// Reads style bits through the window functions rather than the widget flags, so each check sees
// what those functions report after the adjuster has changed the widget.
std::int32_t style(QWidget* window) { return w::getWindowLong(w::handleOf(window), w::GWL_STYLE); }
std::int32_t exStyle(QWidget* window) { return w::getWindowLong(w::handleOf(window), w::GWL_EXSTYLE); }

}  // namespace

// Apart from the icon file that initTestCase writes once into the temporary folder, every slot
// builds its own windows and adjusters.
class FrameTest : public QObject {
  Q_OBJECT

 private:
  // Holds the icon file for the whole run; QTemporaryDir removes the folder and its files when the
  // test object is destroyed.
  QTemporaryDir dir_;
  // Set to an ICO file when that format can be written, otherwise to a PNG; both icon tests and
  // extractIconNeedsAnImage take whichever was written.
  QString iconFile_;

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    iconFile_ = dir_.filePath("quill.ico");
    // QImage::save returns false when no writer for the ICO format is present, and the same image
    // is then written as PNG instead.
    if (!image.save(iconFile_, "ICO")) {
      iconFile_ = dir_.filePath("quill.png");
      QVERIFY(image.save(iconFile_, "PNG"));
    }
  }

  // applyStandardFrame must fix the frame at its current size, keep only the close button, drop
  // the icons and leave every other style bit alone, all without showing the window.
  void standardUseGivesFixedFrameWithCloseOnly() {
    auto window = plainWindow("Practice keyboard");
    window->setMinimumSize(100, 80);
    QVERIFY(hasFlag(*window, Qt::WindowMinimizeButtonHint) && hasFlag(*window, Qt::WindowMaximizeButtonHint));
    QCOMPARE(style(window.get()) & (w::WS_THICKFRAME | w::WS_MINIMIZEBOX | w::WS_MAXIMIZEBOX),
             w::WS_THICKFRAME | w::WS_MINIMIZEBOX | w::WS_MAXIMIZEBOX);
    // Bits the adjuster has no business with, and the two extended bits it must clear.
    const w::Handle h = w::handleOf(window.get());
    w::setWindowLong(h, w::GWL_STYLE, style(window.get()) | 0x00200000);
    // Both extended bits that the adjuster must clear are set together here, and the comparison
    // right after confirms the write took before the adjuster runs.
    w::setWindowLong(h, w::GWL_EXSTYLE, 0x100 | w::WS_EX_APPWINDOW | w::WS_EX_TOOLWINDOW);
    QCOMPARE(exStyle(window.get()), 0x100 | w::WS_EX_APPWINDOW | w::WS_EX_TOOLWINDOW);

    // applyStandardFrame returns the adjuster it applied, and that adjuster still names the window
    // as its Form afterwards.
    const auto changer = applyStandardFrame(window.get());

    QCOMPARE(changer->Form(), window.get());
    QVERIFY(isFixed(*window));
    QCOMPARE(window->size(), QSize(320, 200));
    QVERIFY(!hasFlag(*window, Qt::WindowMinimizeButtonHint));
    QVERIFY(!hasFlag(*window, Qt::WindowMaximizeButtonHint));
    QVERIFY(hasFlag(*window, Qt::WindowCloseButtonHint));
    QVERIFY(!hasFlag(*window, Qt::Tool));
    QVERIFY(window->windowIcon().isNull());
    QVERIFY(window->isHidden());
    // Thick frame, minimise box and maximise box are gone; only caption, system menu and the extra
    // bit remain.
    QCOMPARE(style(window.get()), w::WS_CAPTION | w::WS_SYSMENU | 0x00200000);
    // The extended style gains the dialog frame and loses both APPWINDOW and TOOLWINDOW, while the
    // extra bit is kept.
    QCOMPARE(exStyle(window.get()), 0x100 | w::WS_EX_DLGMODALFRAME);
    // An answer of 0 to WM_GETICON means no icon of that size is set, which agrees with the null
    // windowIcon checked above.
    QCOMPARE(w::sendMessage(h, w::WM_GETICON, w::ICON_BIG, 0), 0);
    QCOMPARE(w::sendMessage(h, w::WM_GETICON, w::ICON_SMALL, 0), 0);

    // Its owner shows it, at the size it was built with.
    window->show();
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(320, 200));
    QVERIFY(!hasFlag(*window, Qt::WindowMaximizeButtonHint));
  }

  // setShowCloseBtn(true) alone does not bring the close button back; only the next setForm
  // applies it again.
  void closeCommandRemovedAndRestoredAtNextForm() {
    auto window = plainWindow("Options");
    CFormChanger changer;
    changer.setShowCloseBtn(false);
    changer.setForm(window.get());
    QVERIFY(!hasFlag(*window, Qt::WindowCloseButtonHint));
    // Removing a command that is gone already fails.
    QVERIFY(!w::deleteMenu(w::getSystemMenu(w::handleOf(window.get()), false), w::SC_CLOSE, w::MF_BYCOMMAND));

    changer.setShowCloseBtn(true);
    QVERIFY(!hasFlag(*window, Qt::WindowCloseButtonHint));
    changer.setForm(window.get());
    QVERIFY(hasFlag(*window, Qt::WindowCloseButtonHint));
  }

  // Before a form is known, setIconPath does nothing; once there is one, icon changes act at once,
  // and the dialog frame is absent while an icon shows.
  void iconFromFileReplacesDialogFrame() {
    auto window = plainWindow("About");
    const w::Handle h = w::handleOf(window.get());
    CFormChanger changer;
    changer.setShowIcon(true);
    changer.setIconPath(iconFile_.toStdString());  // no window known yet: nothing to do
    QVERIFY(window->windowIcon().isNull());

    changer.setForm(window.get());
    QVERIFY(!window->windowIcon().isNull());
    const std::int32_t big = w::sendMessage(h, w::WM_GETICON, w::ICON_BIG, 0);
    QVERIFY(big != 0);
    // Both sizes come from the one extracted icon, so the small handle equals the big one.
    QCOMPARE(w::sendMessage(h, w::WM_GETICON, w::ICON_SMALL, 0), big);
    QCOMPARE(exStyle(window.get()) & w::WS_EX_DLGMODALFRAME, 0);

    // A path that names no file takes both icons away at once.
    changer.setIconPath(dir_.filePath("missing.ico").toStdString());
    QVERIFY(window->windowIcon().isNull());
    QCOMPARE(w::sendMessage(h, w::WM_GETICON, w::ICON_BIG, 0), 0);
    QCOMPARE(w::sendMessage(h, w::WM_GETICON, w::ICON_SMALL, 0), 0);

    // Hiding the icon acts at once too; the dialog frame waits for the next Form.
    changer.setIconPath(iconFile_.toStdString());
    QVERIFY(!window->windowIcon().isNull());
    changer.setShowIcon(false);
    QVERIFY(window->windowIcon().isNull());
    QCOMPARE(exStyle(window.get()) & w::WS_EX_DLGMODALFRAME, 0);
    changer.setForm(window.get());
    QCOMPARE(exStyle(window.get()) & w::WS_EX_DLGMODALFRAME, w::WS_EX_DLGMODALFRAME);
  }

  // Destroying the adjuster must not undo what it applied: the icon and the fixed size both stay
  // on the window.
  void iconSurvivesReleaseOfAdjuster() {
    auto window = plainWindow("Statistics");
    auto changer = std::make_unique<CFormChanger>();
    changer->setShowIcon(true);
    changer->setIconPath(iconFile_.toStdString());
    changer->setForm(window.get());
    QVERIFY(!window->windowIcon().isNull());
    changer.reset();
    QVERIFY(!window->windowIcon().isNull());
    QVERIFY(isFixed(*window));
  }

  // Sizeable, maximise and small caption change nothing until setForm runs; after that the window
  // is a sizeable tool window and is still hidden.
  void frameSettingsWaitForNextForm() {
    auto window = plainWindow("Input");
    window->setMinimumSize(120, 90);
    auto changer = applyStandardFrame(window.get());
    changer->setSizeable(true);
    changer->setShowMaximizeBtn(true);
    changer->setSmallCaption(true);
    QVERIFY(isFixed(*window));
    QVERIFY(!hasFlag(*window, Qt::WindowMaximizeButtonHint));

    changer->setForm(window.get());
    QVERIFY(!isFixed(*window));
    QCOMPARE(window->minimumSize(), QSize(120, 90));  // the limits it had before it was fixed
    QVERIFY(hasFlag(*window, Qt::WindowMaximizeButtonHint));
    // Masking with WindowType_Mask leaves only the window type, which a small caption turns into
    // Qt::Tool.
    QCOMPARE((window->windowFlags() & Qt::WindowType_Mask).toInt(), int(Qt::Tool));
    QCOMPARE(style(window.get()) & w::WS_THICKFRAME, w::WS_THICKFRAME);
    // A tool window with the dialog frame still reports both.
    QCOMPARE(exStyle(window.get()) & (w::WS_EX_TOOLWINDOW | w::WS_EX_DLGMODALFRAME),
             w::WS_EX_TOOLWINDOW | w::WS_EX_DLGMODALFRAME);
    QVERIFY(window->isHidden());
  }

  // A new adjuster starts with icon and modal on and every other switch off, with no handle, no
  // icon path and no form.
  void propertiesOfNewAndWrittenAdjuster() {
    CFormChanger changer;
    QVERIFY(changer.ShowIcon());
    QVERIFY(changer.Modal());
    QVERIFY(!changer.Sizeable() && !changer.ShowCloseBtn() && !changer.ShowMaximizeBtn());
    QVERIFY(!changer.ShowMinimizeBtn() && !changer.SmallCaption() && !changer.ShowSysMenu());
    QCOMPARE(changer.MyWinHandle(), 0);
    QVERIFY(changer.IconPath().empty());
    QVERIFY(changer.Form() == nullptr);

    changer.setShowIcon(false);
    changer.setModal(false);
    changer.setShowCaption(true);
    changer.setShowTaskBarIcon(true);
    changer.setShowSysMenu(true);
    changer.setMyWinHandle(4711);
    QVERIFY(!changer.ShowIcon());
    QVERIFY(!changer.Modal());
    // ShowCaption and ShowTaskBarIcon still read false after being set true, while ShowSysMenu and
    // MyWinHandle keep the values written to them.
    QVERIFY(!changer.ShowCaption());
    QVERIFY(!changer.ShowTaskBarIcon());
    QVERIFY(changer.ShowSysMenu());
    QCOMPARE(changer.MyWinHandle(), 4711);
    QCOMPARE(changer.CloseWindow(), 0);
    changer.setModal(true);
    QVERIFY(changer.Modal());
  }

  // An adjuster handed an unmarked widget records it as its Form and keeps its handle, yet changes
  // neither that widget nor another form that exists at the same time.
  void formWithoutWindowChangesNothing() {
    auto other = plainWindow("Options");
    auto unmarked = plainWindow("Keys", false);
    unmarked->show();
    CFormChanger changer;
    changer.setMyWinHandle(99);
    changer.setShowCloseBtn(false);
    changer.setShowIcon(true);
    changer.setForm(unmarked.get());
    changer.setIconPath(iconFile_.toStdString());

    QCOMPARE(changer.Form(), unmarked.get());
    QCOMPARE(changer.MyWinHandle(), 99);
    for (QWidget* window : {other.get(), unmarked.get()}) {
      QVERIFY(!isFixed(*window));
      QVERIFY(hasFlag(*window, Qt::WindowMaximizeButtonHint));
      QVERIFY(hasFlag(*window, Qt::WindowCloseButtonHint));
      QVERIFY(window->windowIcon().isNull());
    }
    QVERIFY(unmarked->isVisible());
  }

  // With two forms of the same caption, findWindow reports the newer one, but setForm adjusts
  // exactly the widget it is given.
  void sameCaptionAdjustsTheFormInHand() {
    auto older = plainWindow("Quillow");
    auto newer = plainWindow("Quillow");
    QCOMPARE(w::findWindow(w::kFormClass, "Quillow"), w::handleOf(newer.get()));
    CFormChanger changer;  // without a fresh mark, which would make the older window the newest
    changer.setForm(older.get());
    QVERIFY(isFixed(*older));
    QVERIFY(!isFixed(*newer));
    QVERIFY(hasFlag(*newer, Qt::WindowMaximizeButtonHint));
  }

  // findWindow needs an exact match on both class and caption: letter case and a trailing space
  // each make the search fail.
  void findWindowMatchesClassAndExactCaption() {
    auto cafe = plainWindow(QString::fromUtf8("Caf\u00e9 list"));
    auto plain = plainWindow("Lists", false);
    const w::Handle h = w::handleOf(cafe.get());
    QCOMPARE(w::findWindow(w::kFormClass, "Caf\xE9 list"), h);  // captions are cp1252 texts
    QCOMPARE(w::findWindow(w::kFormClass, "caf\xE9 list"), 0);
    QCOMPARE(w::findWindow(w::kFormClass, "Caf\xE9 list "), 0);
    QCOMPARE(w::findWindow("OtherClass", "Caf\xE9 list"), 0);
    QCOMPARE(w::findWindow(w::kFormClass, "Lists"), 0);  // not a form window

    // A child widget is no top-level window even when marked.
    QWidget child(cafe.get());
    child.setWindowTitle("Child");
    w::markAsForm(&child);
    QCOMPARE(w::findWindow(w::kFormClass, "Child"), 0);
  }

  // After a widget is destroyed, its handle resolves to no widget and every window function
  // returns its failure value, 0 or false.
  void destroyedWindowAddressesNothing() {
    auto window = plainWindow("Gone");
    const w::Handle h = w::handleOf(window.get());
    window.reset();
    QVERIFY(w::widgetOf(h) == nullptr);
    QCOMPARE(w::findWindow(w::kFormClass, "Gone"), 0);
    QCOMPARE(w::getWindowLong(h, w::GWL_STYLE), 0);
    QCOMPARE(w::setWindowLong(h, w::GWL_STYLE, 0), 0);
    QCOMPARE(w::getSystemMenu(h, false), 0);
    QVERIFY(!w::drawMenuBar(h));
    QCOMPARE(w::sendMessage(h, w::WM_SETICON, w::ICON_BIG, 0), 0);
    // An adjuster whose window is gone applies nothing and does not crash.
    auto again = plainWindow("Gone too");
    CFormChanger changer;
    changer.setForm(again.get());
    again.reset();
    changer.setIconPath(iconFile_.toStdString());
    changer.setShowIcon(false);
    // Form() reports null once the window it named has been destroyed.
    QVERIFY(changer.Form() == nullptr);
  }

  // Frame bits changed through the window functions alter the widget's flags; the loop checks that
  // each window keeps the visibility it had before.
  void flagChangeKeepsVisibility() {
    auto shown = plainWindow("Shown");
    shown->show();
    auto hidden = plainWindow("Hidden");
    for (QWidget* window : {shown.get(), hidden.get()}) {
      const bool wasVisible = window->isVisible();
      const w::Handle h = w::handleOf(window);
      w::setWindowLong(h, w::GWL_STYLE, w::getWindowLong(h, w::GWL_STYLE) & ~w::WS_MAXIMIZEBOX);
      // Writing TOOLWINDOW on its own replaces the whole extended style.
      w::setWindowLong(h, w::GWL_EXSTYLE, w::WS_EX_TOOLWINDOW);
      // Here the close command is still present, so deleting it succeeds, unlike the second delete
      // in the close command test.
      QVERIFY(w::deleteMenu(w::getSystemMenu(h, false), w::SC_CLOSE, w::MF_BYCOMMAND));
      QCOMPARE(window->isVisible(), wasVisible);
      QVERIFY(!hasFlag(*window, Qt::WindowMaximizeButtonHint));
      QVERIFY(!hasFlag(*window, Qt::WindowCloseButtonHint));
    }
    // The window shown earlier is hidden through the window functions, and the widget reports the
    // change.
    QVERIFY(w::showWindow(w::handleOf(shown.get()), w::SW_HIDE));
    QVERIFY(shown->isHidden());
  }

  // extractIcon returns 0 for a text file, a missing file, a folder and an empty path; an actual
  // image yields a handle, and once destroyIcon frees it, iconOf gives a null icon.
  void extractIconNeedsAnImage() {
    const QString text = dir_.filePath("notes.txt");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("no picture here");
    file.close();
    QCOMPARE(w::extractIcon(text.toStdString(), 0), 0);
    QCOMPARE(w::extractIcon(dir_.filePath("missing.ico").toStdString(), 0), 0);
    QCOMPARE(w::extractIcon(dir_.path().toStdString(), 0), 0);  // a folder
    QCOMPARE(w::extractIcon("", 0), 0);
    const w::IconHandle icon = w::extractIcon(iconFile_.toStdString(), 0);
    QVERIFY(icon != 0);
    QVERIFY(!w::iconOf(icon).isNull());
    QVERIFY(w::destroyIcon(icon));
    QVERIFY(w::iconOf(icon).isNull());
  }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in the
// order they are declared.
QTEST_MAIN(FrameTest)
#include "frame_test.moc"
