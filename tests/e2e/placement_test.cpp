// Where the add-in's windows and its toolbar appear, in the real host with the real library: the
// windows over the host window and with it, the floating toolbar where it was left.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "hostapp/main_window.h"
#include "tests/support/installed_profile.h"
#include "tests/support/modal_watch.h"

using namespace quillow::hostapp;
using namespace quillow::testing;

namespace {

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow";

// The frame of a floating bar: the tool window that holds the toolbar.
QWidget* floatingFrame(QMainWindow& w) {
  for (auto* tb : w.findChildren<QToolBar*>("Quillow")) {
    if (tb->window() != &w) return tb->window();
  }
  return nullptr;
}

bool onSomeScreen(const QRect& r) {
  for (const QScreen* s : QGuiApplication::screens()) {
    if (s->geometry().contains(r)) return true;
  }
  return false;
}

QString describe(const QRect& r) {
  return QString("frame at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Lets the window manager act on what was asked of it (placing, mapping) before anything is read.
void settle() { QTest::qWait(QGuiApplication::platformName() == QLatin1String("offscreen") ? 20 : 400); }

}  // namespace

class Placement : public QObject {
  Q_OBJECT

  InstalledProfile installed_;
  const HostProfile& profile_ = installed_.profile;

  void store(const std::map<std::string, std::string>& values) {
    SettingsStore s(profile_.settingsFile());
    for (const auto& [key, value] : values) QVERIFY(s.write(kSection, key, value));
  }
  std::string stored(const char* key) { return SettingsStore(profile_.settingsFile()).read(kSection, key); }

  // The host started and on screen, its top-left corner at `at` and a size that leaves the screen's
  // centre well away from its own.
  std::unique_ptr<HostWindow> startHost(QPoint at = QPoint(0, 0)) {
    auto w = std::make_unique<HostWindow>(profile_);
    w->start();
    w->resize(600, 400);
    w->move(at);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("the host window was not exposed");
    settle();
    return w;
  }

 private slots:
  void initTestCase() {
    QVERIFY(installed_.profileDir.isValid() && installed_.addInDir.isValid());
    const InstallReport report = installed_.install(QStringLiteral(QUILLOW_LIBRARY), QStringLiteral(QUILLOW_DATA));
    QVERIFY2(report.ok, qPrintable(report.problems.join('\n')));
  }

  void init() {
    // Every case starts from the toolbar of a fresh installation, docked at the top.
    store({{"TBMainPosition", "1"}, {"TBMainLeft", "0"}, {"TBMainTop", "-99"}, {"TBMainRowIndex", "-1"},
           {"TBMainVisible", "True"}, {"TBMainWidth", "85"}, {"TBMainHeight", "51"}});
  }

  void windowsOpenOverTheHostAndBelongToIt_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("centred");
    // The practice keyboard is wider than this host window: it is kept on the screen instead.
    QTest::newRow("practice keyboard") << 0 << "quillow::frmKeys" << false;
    QTest::newRow("options") << 1 << "quillow::frmOptions2" << true;
    QTest::newRow("about") << 2 << "quillow::frmAbout" << true;
  }
  void windowsOpenOverTheHostAndBelongToIt() {
    QFETCH(int, button);
    QFETCH(QString, className);
    QFETCH(bool, centred);
    auto w = startHost();
    QToolBar* bar = quillowBar(*w);
    QVERIFY(bar);
    bool seen = false;
    QWindow* transientParent = nullptr;
    QPoint offCentre;
    const QByteArray name = className.toLatin1();
    whenModal(name.constData(), [&](QWidget* d) {
      settle();
      transientParent = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr;
      offCentre = d->frameGeometry().center() - w->frameGeometry().center();
      QTest::keyClick(d, Qt::Key_Escape);
    }, &seen);
    toolbarButtons(bar)[button]->trigger();
    QVERIFY(seen);
    QCOMPARE(transientParent, w->windowHandle());
    if (centred) {
      // Within what the window manager's decoration may shift either frame by.
      QVERIFY2(std::abs(offCentre.x()) <= 12 && std::abs(offCentre.y()) <= 20,
               qPrintable(QString("%1,%2 from the host's centre").arg(offCentre.x()).arg(offCentre.y())));
    }
  }

  void minimisedPracticeWindowComesBackWithTheHost() {
    auto w = startHost();
    QToolBar* bar = quillowBar(*w);
    QVERIFY(bar);
    bool seen = false;
    bool hostBlockedWithNothingShown = false, cameBack = false;
    whenModal("quillow::frmKeys", [&](QWidget* keys) {
      // A window manager that offers minimise on a frame that asks for none.
      keys->showMinimized();
      settle();
      // Either both went to the task bar, or the practice window is still there to be seen.
      hostBlockedWithNothingShown = keys->isMinimized() && !w->isMinimized();
      // The user brings the host back from the task bar: the practice window comes with it, on top.
      w->showNormal();
      cameBack = QTest::qWaitFor([&] { return !w->isMinimized() && !keys->isMinimized() && keys->isVisible(); });
      QTest::keyClick(keys->findChild<QWidget*>("fraKeys"), Qt::Key_Escape);
    }, &seen);
    toolbarButtons(bar)[0]->trigger();
    QVERIFY(seen);
    QVERIFY(!hostBlockedWithNothingShown);
    QVERIFY(cameBack);
    QVERIFY(!w->isMinimized());
  }

  void floatingToolbarKeepsItsPlaceAcrossStarts() {
    store({{"TBMainPosition", "4"}, {"TBMainLeft", "120"}, {"TBMainTop", "40"}});
    for (int start = 0; start < 3; ++start) {
      // The window manager decides where the host goes; the bar follows wherever that is.
      auto w = startHost(QPoint(60 + 40 * start, 50 + 30 * start));
      QWidget* frame = floatingFrame(*w);
      QVERIFY(frame);
      QVERIFY(frame->isVisible());
      QCOMPARE(frame->pos() - w->mapToGlobal(QPoint(0, 0)), QPoint(120, 40));
      QVERIFY(w->close());
      QCOMPARE(stored("TBMainLeft"), std::string("120"));
      QCOMPARE(stored("TBMainTop"), std::string("40"));
      QCOMPARE(stored("TBMainPosition"), std::string("4"));
    }
  }

  void toolbarWhereNoScreenShowsItIsBroughtOnScreen_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::newRow("far right and below") << "3000" << "2000";
    QTest::newRow("above and left") << "-5000" << "-700";
  }
  void toolbarWhereNoScreenShowsItIsBroughtOnScreen() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    store({{"TBMainPosition", "4"}, {"TBMainLeft", left.toStdString()}, {"TBMainTop", top.toStdString()}});
    auto w = startHost(QPoint(30, 30));
    QWidget* frame = floatingFrame(*w);
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    QVERIFY2(onSomeScreen(frame->frameGeometry()), qPrintable(describe(frame->frameGeometry())));
    // Where it is now is what is kept.
    QVERIFY(w->close());
    const QPoint kept(std::stoi(stored("TBMainLeft")), std::stoi(stored("TBMainTop")));
    QVERIFY(onSomeScreen(QRect(w->mapToGlobal(QPoint(0, 0)) + kept, frame->size())));
  }

  void positionWithNoPlaceDocksAtTheTop_data() {
    QTest::addColumn<QString>("position");
    QTest::newRow("unknown number") << "99";
    QTest::newRow("not a number") << "left";
    QTest::newRow("missing") << "";
  }
  void positionWithNoPlaceDocksAtTheTop() {
    QFETCH(QString, position);
    store({{"TBMainPosition", position.toStdString()}});
    auto w = startHost();
    QToolBar* bar = quillowBar(*w);
    QVERIFY(bar);
    QCOMPARE(w->toolBarArea(bar), Qt::TopToolBarArea);
    QCOMPARE(toolbarButtons(bar).size(), 3);
  }

  void hiddenToolbarComesBackFromTheViewMenu() {
    store({{"TBMainPosition", "4"}, {"TBMainLeft", "3000"}, {"TBMainTop", "40"}, {"TBMainVisible", "False"}});
    auto w = startHost();
    QVERIFY(!floatingFrame(*w) || !floatingFrame(*w)->isVisible());
    QMenu* toolbars = nullptr;
    for (QMenu* m : w->menuBar()->findChildren<QMenu*>()) {
      if (m->title() == QLatin1String("&Toolbars")) toolbars = m;
    }
    QVERIFY(toolbars);
    emit toolbars->aboutToShow();
    QAction* quillow = nullptr;
    for (QAction* a : toolbars->actions()) {
      if (a->text() == QLatin1String("Quillow")) quillow = a;
    }
    QVERIFY(quillow);
    QVERIFY(!quillow->isChecked());
    quillow->trigger();
    settle();
    QWidget* frame = floatingFrame(*w);
    QVERIFY(frame);
    QVERIFY(frame->isVisible());
    QVERIFY2(onSomeScreen(frame->frameGeometry()), qPrintable(describe(frame->frameGeometry())));
  }
};

QTEST_MAIN(Placement)
#include "placement_test.moc"
