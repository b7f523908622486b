// The stand-in host does what hostapi/Application.h and hostapi/AddInObject.h promise.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

#include "hostapp/addins.h"
#include "hostapp/main_window.h"
#include "hostapp/settings_store.h"
#include "hostapp/templates.h"
#include "tests/support/bytes.h"

using namespace quillow;
using namespace quillow::hostapp;
using quillow::testing::readBytes;
using quillow::testing::writeBytes;

namespace {

// Section where the recorder test add-in appends its event log, read back as the "Events" value.
constexpr const char* kRecorderSection = "HKEY_CURRENT_USER\\Software\\Quillow Tests\\Recorder";
// Section the tests use for the host's own settings values.
constexpr const char* kQuillowSection = "HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow";

// Makes a file unwritable for this process, also when it runs as root (which ignores the mode):
// the immutable flag stops root too. Undone by the destructor.
class Unwritable {
 public:
  // Write bits are dropped first. Only if the process can still write, as root can, is the
  // immutable flag tried, and immutable_ is set only when that succeeds.
  explicit Unwritable(QString path) : path_(std::move(path)) {
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (::access(path_.toLocal8Bit().constData(), W_OK) == 0) immutable_ = setImmutable(true);
  }
  // The flag is cleared before permissions are restored, because the mode of an immutable file
  // cannot be changed. The owner then gets read and write back, whatever the mode was before.
  ~Unwritable() {
    if (immutable_) setImmutable(false);
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // False when neither the mode nor the flag stops writes, for example on a file system without
  // the flag. Callers skip the test then.
  bool effective() const { return ::access(path_.toLocal8Bit().constData(), W_OK) != 0 || immutable_; }

 private:
  // Reads the inode flags, toggles only the immutable bit and writes them back. A read-only
  // descriptor is enough for these ioctls. Returns false if the open or either ioctl fails.
  bool setImmutable(bool on) {
    const int fd = ::open(path_.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
  }
  QString path_;
  bool immutable_ = false;
};

// A temporary host profile, made the current one.
struct Profile {
  // Holds the profile's settings file, normal template and test documents. It is removed with the
  // Profile.
  QTemporaryDir dir;
  // Windows created afterwards find this profile through the environment. The variable is not
  // reset on destruction; the next Profile overwrites it.
  Profile() { qputenv("QUILLOW_HOST_PROFILE", dir.path().toLocal8Bit()); }
  HostProfile host() const { return HostProfile{dir.path()}; }
  QString path(const QString& name) const { return dir.filePath(name); }
  // Writes the three values a registration needs. Each call opens its own store on the profile's
  // settings file, which the HostWindow reads later.
  void registerAddIn(const QString& progId, const QString& library, const char* behavior = "3") {
    SettingsStore store(host().settingsFile());
    const std::string key = std::string(kAddInsKey) + "\\" + progId.toStdString();
    QVERIFY(store.write(key, "FriendlyName", progId.toStdString() + " friend"));
    QVERIFY(store.write(key, "LoadBehavior", behavior));
    QVERIFY(store.write(key, "Library", library.toStdString()));
  }
  // The recorder's log so far, or empty if it wrote nothing.
  std::string events() {
    SettingsStore store(host().settingsFile());
    return store.read(kRecorderSection, "Events");
  }
};

// Hidden toolbars count as absent, so tests can see that hiding, removing or unloading a bar took
// it out of the window.
QToolBar* toolbar(QMainWindow& w, const QString& name) {
  for (auto* tb : w.findChildren<QToolBar*>()) {
    if (tb->objectName() == name && !tb->isHidden()) return tb;
  }
  return nullptr;
}

// Titles are compared without their '&' mnemonic markers, so "&Tools" matches "Tools".
QMenu* menu(QMainWindow& w, const QString& title) {
  for (QAction* a : w.menuBar()->actions()) {
    if (a->menu() && a->menu()->title().remove('&') == title) return a->menu();
  }
  return nullptr;
}

// First action with exactly this text, or null.
QAction* action(QMenu* m, const QString& text) {
  for (QAction* a : m->actions()) {
    if (a->text() == text) return a;
  }
  return nullptr;
}

// Buttons are found by tooltip, which the test add-in sets.
QAction* button(QToolBar* tb, const QString& tooltip) {
  for (QAction* a : tb->actions()) {
    if (a->toolTip() == tooltip) return a;
  }
  return nullptr;
}

}  // namespace

class HostAppTest : public QObject {
  Q_OBJECT

 private slots:
  void settingsRoundTripThroughTheFile() {
    Profile p;
    // Names and values a plain INI file would escape or mix up: an empty name, a literal "@",
    // slashes, backslash and percent, a value named like a sibling subkey, and quotes, CRLF and
    // non-ASCII text.
    struct Case {
      const char* section;
      std::string name;
      std::string value;
    } cases[] = {
        {kQuillowSection, "TBMainTop", "-99"},
        {kQuillowSection, "", "the key's default value"},
        {kQuillowSection, "@", "a value really named @"},
        {kQuillowSection, "a/b\\c%25", "slashes and percent in the name"},
        {kQuillowSection, "Deeper", "a value beside a subkey of the same name"},
        {"HKEY_CURRENT_USER\\Software\\Norvale Software\\Quillow\\Deeper", "TBMainTop", "in the subkey"},
        {"HKEY_CURRENT_USER\\Software\\Odd/Key", "Name With Spaces", "comma, \"quote\"; semi\r\nline \xC3\xA9"},
    };
    {
      // The store is closed at the end of this block, before its file is copied.
      SettingsStore store(p.host().settingsFile());
      for (const auto& c : cases) QVERIFY(store.write(c.section, c.name, c.value));
    }
    // A copy of the file is read by nobody else yet: what it holds came from the disk.
    QVERIFY(QFile::copy(p.host().settingsFile(), p.path("copy.ini")));
    SettingsStore copy(p.path("copy.ini"));
    // Every case comes back unchanged from a store that only read the file.
    for (const auto& c : cases) QCOMPARE(copy.read(c.section, c.name), c.value);
    // A missing value reads as empty, and only contains() tells it apart from an empty value.
    QCOMPARE(copy.read(kQuillowSection, "Missing"), std::string());
    QVERIFY(!copy.contains(kQuillowSection, "Missing"));
    // Only direct children are listed, and a "/" inside a key name stays part of the name.
    const QStringList software = copy.subkeys("HKEY_CURRENT_USER\\Software");
    QVERIFY(software.contains("Odd/Key"));
    QVERIFY(software.contains("Norvale Software"));

    HostWindow w(p.host());
    HostApplication& app = w.application();
    // An empty value name gives the key's default value, not the value literally named "@".
    QCOMPARE(app.privateProfileString("", kQuillowSection, ""), std::optional<std::string>("the key's default value"));
    // A missing value gives an empty string. nullopt is kept for a refused file, as the next line
    // shows.
    QCOMPARE(app.privateProfileString("", kQuillowSection, "Missing"), std::optional<std::string>(""));
    // Only the per-user store exists: a named file is refused rather than quietly ignored.
    QCOMPARE(app.privateProfileString("other.ini", kQuillowSection, "TBMainTop"), std::nullopt);
    QVERIFY(!app.setPrivateProfileString("other.ini", kQuillowSection, "TBMainTop", "1"));
  }

  void anUnwritableStoreRefusesWritesAndKeepsItsFile() {
    Profile p;
    // A loaded add-in is part of the set-up, so the test also covers an add-in that tries to log
    // into an unwritable store.
    p.registerAddIn("Test.Recorder", RECORDER_ADDIN);
    {
      SettingsStore store(p.host().settingsFile());
      QVERIFY(store.write(kQuillowSection, "UseSound", "True"));
    }
    // The file's bytes before locking; they must survive the whole session.
    const QByteArray before = readBytes(p.host().settingsFile());
    // Declared before the window, so it is destroyed after it, and the file stays locked through
    // finish().
    Unwritable lock(p.host().settingsFile());
    if (!lock.effective()) QSKIP("this file system lets every write through");

    HostWindow w(p.host());
    w.start();
    HostApplication& app = w.application();
    // Both changing an existing value and adding a new one are refused.
    QVERIFY(!app.setPrivateProfileString("", kQuillowSection, "UseSound", "False"));
    QVERIFY(!app.setPrivateProfileString("", kQuillowSection, "Theme", "3"));
    // Reads still give the old value and an empty one, so refused writes are not kept in memory
    // either.
    QCOMPARE(app.privateProfileString("", kQuillowSection, "UseSound"), std::optional<std::string>("True"));
    QCOMPARE(app.privateProfileString("", kQuillowSection, "Theme"), std::optional<std::string>(""));
    // The add-in is connected and its toolbar is there, although it could not log anything.
    QCOMPARE(w.addIns().connected().size(), std::size_t{1});
    QVERIFY(app.commandBar("Recorder"));
    // Ending the session must not have written the file either.
    w.finish();
    QCOMPARE(readBytes(p.host().settingsFile()), before);
  }

  void templatesKeepBarsAndButtonsInTheirFile() {
    Profile p;
    const QString file = p.path("global.dot");
    // A template file with no bars, which the host can open.
    QVERIFY(writeBytes(file, HostTemplate::emptyContent()));
    HostWindow w(p.host());
    w.start();
    HostApplication& app = w.application();

    // Starts as a value other than none, so the check below proves addAddIn set it.
    host::AddInError error = host::AddInError::other;
    // With no install flag given, the entry comes back installed.
    const auto entry = app.addAddIn(file.toStdString(), std::nullopt, &error);
    QVERIFY(entry);
    QCOMPARE(error, host::AddInError::none);
    QCOMPARE(entry->installed(), std::optional<bool>(true));
    QCOMPARE(entry->name(), std::optional<std::string>("global.dot"));
    // Adding the same file again returns the same entry, and the count stays 1.
    QCOMPARE(app.addAddIn(file.toStdString(), std::nullopt, nullptr), entry);  // already on the list
    QCOMPARE(app.addInCount(), std::optional<int>(1));

    // Found only because the template is installed; an uninstalled entry gives no template.
    const auto tpl = app.templateByFile(file.toStdString());
    QVERIFY(tpl);
    // The normal template is the default context. Bars created after the switch go into the added
    // template.
    const auto previous = app.customizationContext();
    QCOMPARE(previous, app.normalTemplate());
    QVERIFY(app.setCustomizationContext(tpl));
    QCOMPARE(app.customizationContext(), tpl);

    // The second argument is false, as opposed to the temporary bar made at the end of the bar
    // test.
    const auto bar = app.addCommandBar("Round", false);
    QVERIFY(bar);
    QVERIFY(bar->setVisible(true) && bar->setPosition(2) && bar->setProtection(1));
    const auto b1 = bar->addButton();
    // Each setter returns success, and the && chain stops at the first one that fails.
    QVERIFY(b1->setStyle(3) && b1->setCaption("Cap") && b1->setWidth(40) && b1->setFaceId(548) &&
            b1->setEnabled(false) && b1->setTooltipText("Tip") && b1->setBeginGroup(true) && b1->setTag("T1") &&
            b1->setOnAction("!<X.Y>"));
    const auto b2 = bar->addButton();
    QVERIFY(b2->setFaceId(983) && b2->setTag("T2"));
    QCOMPARE(bar->findControl("T2"), b2);

    // The same template reached through the add-in list. Its saved flag changes when tpl is saved,
    // so both handles reach one template.
    auto& mine = *app.addIns()[0]->templ();
    QVERIFY(!mine.saved());
    QVERIFY(tpl->save());
    QVERIFY(mine.saved());

    QString problem;
    // A fresh read from disk checks what save() wrote. On failure, problem holds the reason.
    const auto reread = HostTemplate::open(file, nullptr, &problem);
    QVERIFY2(reread, qPrintable(problem));
    QCOMPARE(reread->bars().size(), std::size_t{1});
    const BarState s = reread->bars()[0]->current();
    QCOMPARE(s.name, std::string("Round"));
    QCOMPARE(s.position, 2);
    QCOMPARE(s.protection, 1);
    QVERIFY(s.visible);
    const auto& buttons = reread->bars()[0]->buttons();
    QCOMPARE(buttons.size(), std::size_t{2});
    const ButtonState& r1 = buttons[0]->state();
    QCOMPARE(r1.style, 3);
    QCOMPARE(r1.caption, std::optional<std::string>("Cap"));
    QCOMPARE(r1.width, std::optional<std::int32_t>(40));
    QCOMPARE(r1.faceId, 548);
    QVERIFY(!r1.enabled);
    QCOMPARE(r1.tooltip, std::string("Tip"));
    QVERIFY(r1.beginGroup);
    QCOMPARE(r1.tag, std::string("T1"));
    QCOMPARE(r1.onAction, std::string("!<X.Y>"));
    QCOMPARE(buttons[1]->state().faceId, 983);
    // Never set on b2, so it reads back as no caption.
    QCOMPARE(buttons[1]->state().caption, std::nullopt);

    // At exit a template marked Saved is not written; one with changes is.
    const auto gone = app.addCommandBar("NotWritten", false);
    // Added while tpl is still the context, then tpl is marked saved, so finish must not write
    // this bar.
    QVERIFY(gone);
    QVERIFY(tpl->setSaved(true));
    // Back to the normal template, so the next bar goes there.
    QVERIFY(app.setCustomizationContext(previous));
    QVERIFY(app.addCommandBar("InNormal", false));
    const QByteArray templateBefore = readBytes(file);
    w.finish();
    QCOMPARE(readBytes(file), templateBefore);
    // The normal template on disk holds only the bar made after the switch, and finish wrote it.
    const auto normal = HostTemplate::open(p.host().normalTemplate(), nullptr, nullptr);
    QVERIFY(normal);
    QCOMPARE(normal->bars().size(), std::size_t{1});
    QCOMPARE(normal->bars()[0]->name(), std::string("InNormal"));
  }

  void aTemplateTheHostCannotReadIsNotOpened_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("asFolder");
    // Empty content means no file is written: the path does not exist.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("not json") << QByteArray("\xD0\xCF\x11\xE0 a binary document") << false;
    QTest::newRow("no format marker") << QByteArray(R"({"version":1,"commandBars":[]})") << false;
    // A newer version than the reader accepts.
    QTest::newRow("newer version") << QByteArray(R"({"format":"quillow-host template","version":99})") << false;
    QTest::newRow("bar without a name")
        << QByteArray(R"({"format":"quillow-host template","version":1,"commandBars":[{"name":5}]})") << false;
    QTest::newRow("button of the wrong shape")
        << QByteArray(R"({"format":"quillow-host template","version":1,"commandBars":[{"name":"B","buttons":[7]}]})")
        << false;
    // A folder where the template file should be.
    QTest::newRow("a folder") << QByteArray() << true;
  }
  void aTemplateTheHostCannotReadIsNotOpened() {
    QFETCH(QByteArray, content);
    QFETCH(bool, asFolder);
    Profile p;
    const QString file = p.path("bad.dot");
    // The folder row makes a directory, and the missing row writes nothing.
    if (asFolder) QVERIFY(QDir().mkpath(file));
    else if (!content.isEmpty()) QVERIFY(writeBytes(file, content));
    HostWindow w(p.host());
    w.start();
    // Starts as none, so the check below proves the failure set it.
    host::AddInError error = host::AddInError::none;
    QCOMPARE(w.application().addAddIn(file.toStdString(), std::nullopt, &error), nullptr);
    QCOMPARE(error, host::AddInError::cannotOpenTemplate);
    // A rejected template leaves no entry and no template behind.
    QCOMPARE(w.application().addInCount(), std::optional<int>(0));
    QCOMPARE(w.application().templateByFile(file.toStdString()), nullptr);
  }

  void installingUnloadingAndDeletingAGlobalTemplate() {
    Profile p;
    const QString file = p.path("kept.dot");
    QVERIFY(writeBytes(file, R"({"format":"quillow-host template","version":1,"commandBars":[
      {"name":"Kept","position":1,"visible":true,"buttons":[{"tag":"K1","faceId":64,"tooltip":"K"}]}]})"));
    HostWindow w(p.host());
    w.start();
    HostApplication& app = w.application();

    // false lists the template without loading it, so neither its bar nor the template is found.
    const auto entry = app.addAddIn(file.toStdString(), false, nullptr);
    QVERIFY(entry);
    QCOMPARE(entry->installed(), std::optional<bool>(false));
    QCOMPARE(app.commandBar("Kept"), nullptr);
    QCOMPARE(app.templateByFile(file.toStdString()), nullptr);

    // Installing loads the template, its bar and the bar's button.
    QVERIFY(entry->setInstalled(true));
    const auto kept = app.commandBar("Kept");
    QVERIFY(kept);
    QVERIFY(toolbar(w, "Kept"));
    QVERIFY(kept->findControl("K1"));
    // The context is moved into the template, so the unload below can be seen to reset it.
    QVERIFY(app.setCustomizationContext(app.templateByFile(file.toStdString())));

    QVERIFY(entry->setInstalled(false));
    QCOMPARE(kept->left(), std::nullopt);  // held handles fail while unloaded
    QVERIFY(!kept->setVisible(true));
    QCOMPARE(toolbar(w, "Kept"), nullptr);
    // Unloading gives the context back to the normal template.
    QCOMPARE(app.customizationContext(), app.normalTemplate());
    QCOMPARE(app.addInNamed("kept.dot"), entry);  // still listed

    // Removing takes the entry off the list. The held handle then answers nothing and refuses
    // every further call.
    QVERIFY(entry->remove());
    QCOMPARE(app.addInCount(), std::optional<int>(0));
    QCOMPARE(entry->name(), std::nullopt);
    QVERIFY(!entry->remove());
    QVERIFY(!entry->setInstalled(true));
  }

  void commandBarsTakeTheirPlaceInTheWindow() {
    Profile p;
    HostWindow w(p.host());
    w.start();
    // Shown and exposed, because rows, tops and lefts only mean something once the window is laid
    // out.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    HostApplication& app = w.application();

    const auto one = app.addCommandBar("One", false);
    const auto two = app.addCommandBar("Two", false);
    const auto three = app.addCommandBar("Three", false);
    QVERIFY(one && two && three);
    QCOMPARE(app.addCommandBar("One", false), nullptr);  // names are unique
    QCOMPARE(one->position(), std::optional<std::int32_t>(kPositionFloating));  // new bars float, hidden
    QCOMPARE(one->visible(), std::optional<bool>(false));
    for (const auto& b : {one, two, three}) QVERIFY(b->setVisible(true));

    // Floating at a given place and size, in window coordinates.
    QVERIFY(one->setLeft(120) && one->setTop(40) && one->setWidth(300));
    QCOMPARE(one->left(), std::optional<std::int32_t>(120));
    QCOMPARE(one->top(), std::optional<std::int32_t>(40));
    QCOMPARE(one->width(), std::optional<std::int32_t>(300));

    QVERIFY(one->setPosition(kPositionBottom));
    QCOMPARE(one->position(), std::optional<std::int32_t>(kPositionBottom));
    // The bottom place maps to the window's bottom toolbar area.
    QCOMPARE(w.toolBarArea(toolbar(w, "One")), Qt::BottomToolBarArea);
    QVERIFY(!one->setPosition(5));  // not a toolbar place

    QVERIFY(two->setPosition(kPositionTop) && three->setPosition(kPositionTop));
    QVERIFY(two->setRowIndex(1) && three->setRowIndex(2));
    QCOMPARE(two->rowIndex(), std::optional<std::int32_t>(1));
    QCOMPARE(three->rowIndex(), std::optional<std::int32_t>(2));
    // A higher row index lies lower in the window.
    QVERIFY(*three->top() > *two->top());
    // Moved into row 1 at the far left, three now comes before two in the same row.
    QVERIFY(three->setRowIndex(1) && three->setLeft(0));
    QCOMPARE(three->rowIndex(), std::optional<std::int32_t>(1));
    QCOMPARE(three->top(), two->top());
    QVERIFY(*three->left() < *two->left());
    QVERIFY(two->setRowIndex(-1));  // a new row after the last
    // After the move above, two and three are both in row 1, so the last row is 1 and -1 puts two
    // into row 2.
    QCOMPARE(two->rowIndex(), std::optional<std::int32_t>(2));

    // A bar that was floating goes back to the row it remembers.
    QVERIFY(one->setPosition(kPositionFloating) && one->setRowIndex(2) && one->setPosition(kPositionTop));
    QCOMPARE(one->rowIndex(), std::optional<std::int32_t>(2));
    QCOMPARE(one->top(), two->top());

    QVERIFY(two->setVisible(false));
    QCOMPARE(two->visible(), std::optional<bool>(false));
    // A hidden bar is also gone from the window.
    QCOMPARE(toolbar(w, "Two"), nullptr);

    // Once removed, the handle answers nothing, a second removal fails, and the name can be used
    // again.
    QVERIFY(three->remove());
    QCOMPARE(three->left(), std::nullopt);
    QVERIFY(!three->remove());
    QCOMPARE(app.commandBar("Three"), nullptr);
    QVERIFY(app.addCommandBar("Three", true));  // the name is free again; temporary this time
  }

  void aBarFloatedBeforeTheWindowShowsTakesItsPlaceWithTheWindow() {
    Profile p;
    HostWindow w(p.host());
    w.start();
    // The window is moved before it is shown, so the bar's position must follow it.
    w.move(200, 100);
    const auto bar = w.application().addCommandBar("Early", false);
    QVERIFY(bar && bar->setVisible(true) && bar->setLeft(50) && bar->setTop(30));
    QCOMPARE(bar->left(), std::optional<std::int32_t>(50));
    QCOMPARE(bar->visible(), std::optional<bool>(true));
    QToolBar* tb = w.application().findBar("Early")->toolbar();
    QVERIFY(!tb->window()->isVisible());  // nothing on screen before the host window
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(tb->window()->isVisible());
    // Window coordinates 50,30 turn into screen coordinates only when the window is shown.
    QCOMPARE(tb->window()->pos(), w.mapToGlobal(QPoint(50, 30)));
    // Showing does not change the coordinates the bar reports.
    QCOMPARE(bar->left(), std::optional<std::int32_t>(50));
    QCOMPARE(bar->top(), std::optional<std::int32_t>(30));
  }

  void addInsLoadAtStartUpAndBadEntriesAreReportedOnce() {
    Profile p;
    p.registerAddIn("Test.Missing", "/nonexistent/folder/missing.so");
    p.registerAddIn("Test.NotAnAddIn", NOT_AN_ADDIN);
    p.registerAddIn("Test.WrongVersion", WRONG_VERSION_ADDIN);
    p.registerAddIn("Test.Recorder", RECORDER_ADDIN);
    p.registerAddIn("Test.Dormant", RECORDER_ADDIN, "2");  // registered, not loaded at start-up

    HostWindow w(p.host());
    w.start();
    const QStringList problems = w.startupProblems();
    // One problem for each of the three bad entries. The dormant entry is neither a problem nor
    // connected.
    QCOMPARE(problems.size(), 3);
    const struct {
      const char* progId;
      const char* says;
    } expected[] = {{"Test.Missing", "does not exist"},
                    {"Test.NotAnAddIn", "not an add-in library"},
                    {"Test.WrongVersion", "interface version"}};
    for (const auto& e : expected) {
      // Each add-in appears in exactly one problem, with its own reason.
      const QStringList about = problems.filter(e.progId);
      QCOMPARE(about.size(), 1);
      QVERIFY2(about[0].contains(e.says), qPrintable(about[0]));
      // The status bar message names every failing add-in.
      QVERIFY(w.statusBar()->currentMessage().contains(e.progId));
    }
    QCOMPARE(w.addIns().connected().size(), std::size_t{1});
    QCOMPARE(w.addIns().connected()[0].entry.progId, QString("Test.Recorder"));
    // Only the recorder was connected, before the start-up event.
    QCOMPARE(p.events(), std::string("connect:Test.Recorder;startup;"));
    QVERIFY(w.application().commandBar("Recorder"));
  }

  void clicksReachTheAddInAndAClosingHostWaitsForTheHandler() {
    Profile p;
    p.registerAddIn("Test.Recorder", RECORDER_ADDIN);
    HostWindow w(p.host());
    w.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QToolBar* tb = toolbar(w, "Recorder");
    QVERIFY(tb);
    // Triggering the button calls the add-in's handler, which logs a click with the button's
    // tooltip.
    button(tb, "Rec1")->trigger();
    QCOMPARE(p.events(), std::string("connect:Test.Recorder;startup;click:Rec1;"));

    // The host is asked to close while the add-in is still inside its click handler.
    QTimer::singleShot(50, &w, &QWidget::close);
    // The close fires while this handler runs.
    button(tb, "Slow")->trigger();
    // The handler has returned and the window is still open: the close was held back.
    QVERIFY(w.isVisible());
    // Waits, processing events, until the held-back close goes through.
    QTRY_VERIFY(!w.isVisible());
    // The handler finished ("clicked:Slow") before shutdown and disconnect.
    QCOMPARE(p.events(),
             std::string("connect:Test.Recorder;startup;click:Rec1;click:Slow;clicked:Slow;shutdown;disconnect:0;"));
  }

  void menuCommandsRouteLikeButtonsAndGoWithTheirAddIn() {
    Profile p;
    p.registerAddIn("Test.Recorder", RECORDER_ADDIN);
    HostWindow w(p.host());
    w.start();
    QMenu* tools = menu(w, "Tools");
    QVERIFY(tools);
    QAction* command = action(tools, "Recorder Command");
    QVERIFY(command);
    // The add-in's command comes after all the host's own Tools entries.
    QCOMPARE(tools->actions().constLast(), command);  // appended after the host's own
    command->trigger();
    QCOMPARE(p.events(), std::string("connect:Test.Recorder;startup;click:RecMenu;"));
    // The add-in's handler ran and wrote this status message.
    QCOMPARE(w.statusBar()->currentMessage(), QString("Recorder was here"));

    // The menu is named as the user reads it; a menu the window does not have gives nothing.
    HostApplication& app = w.application();
    // A menu the window lacks, or no name at all, gives no command.
    QVERIFY(!app.addMenuCommand("Table"));
    QVERIFY(!app.addMenuCommand(""));
    // Lower case is accepted, so the menu is found regardless of case.
    auto own = app.addMenuCommand("tools");
    QVERIFY(own);
    QVERIFY(own->setCaption("Mine"));
    // Names an add-in nobody registered. Triggering still reports in the status bar, naming the
    // caption.
    QVERIFY(own->setOnAction("!<Test.Nobody>"));
    action(tools, "Mine")->trigger();
    QVERIFY(w.statusBar()->currentMessage().contains("Mine"));
    QVERIFY(own->remove());
    QVERIFY(!own->remove());
    QVERIFY(!own->setCaption("again"));
    // QTRY: the menu entry disappears later, not at the moment of removal.
    QTRY_VERIFY(!action(tools, "Mine"));

    // A toolbar button is deleted the same way, and its template then counts as changed.
    auto bar = app.commandBar("Recorder");
    QVERIFY(bar);
    auto rec = bar->findControl("Rec1");
    QVERIFY(rec);
    QVERIFY(rec->remove());
    QVERIFY(!bar->findControl("Rec1"));
    QVERIFY(!rec->setFaceId(1));
    // The removed button belonged to a bar in the normal template, which now counts as unsaved.
    QVERIFY(!app.normal()->saved());

    // Removing the add-in also takes away its menu command, again not at once.
    QVERIFY(w.removeAddIn("Test.Recorder"));
    QTRY_VERIFY(!action(tools, "Recorder Command"));
  }

  void removingAnAddInDisconnectsItAndForgetsItsEntry() {
    Profile p;
    p.registerAddIn("Test.Recorder", RECORDER_ADDIN);
    {
      HostWindow w(p.host());
      w.start();
      QVERIFY(w.removeAddIn("Test.Recorder"));
      // A second removal of the same add-in fails.
      QVERIFY(!w.removeAddIn("Test.Recorder"));
      QVERIFY(w.addIns().connected().empty());
      // The registration is gone from the add-ins key.
      QVERIFY(!w.store().subkeys(kAddInsKey).contains("Test.Recorder"));
      // Remembered, so that an installer does not bring it back unasked.
      QVERIFY(w.store().subkeys(kRemovedAddInsKey).contains("Test.Recorder"));
      // The removal record holds a non-empty value.
      QVERIFY(!w.store().read(std::string(kRemovedAddInsKey) + "\\Test.Recorder", "Removed").empty());
    }  // closing now disconnects nobody a second time
    // The add-in was disconnected exactly once.
    QCOMPARE(p.events(), std::string("connect:Test.Recorder;startup;disconnect:1;"));
    HostWindow again(p.host());
    again.start();
    // A new session neither loads the add-in nor reports its missing entry as a problem.
    QVERIFY(again.addIns().connected().empty());
    QVERIFY(again.startupProblems().isEmpty());
  }

  void documentsOpenReadOnlyAndRecentFilesPersist() {
    Profile p;
    QVERIFY(writeBytes(p.path("guide.doc"), "<!DOCTYPE html><html><body><h1>Home Row</h1><p>asdf jkl;</p></body></html>"));
    QVERIFY(writeBytes(p.path("notes.txt"), "plain <b> text\r\nsecond line"));
    {
      HostWindow w(p.host());
      w.start();
      HostApplication& app = w.application();
      QVERIFY(!app.activateActiveDocument());  // nothing open yet
      // The third argument decides whether the file joins the recent list: false here leaves the
      // list empty, and true for notes.txt adds it.
      QVERIFY(app.openDocument(p.path("guide.doc").toStdString(), true, false));
      QCOMPARE(w.documentArea()->subWindowList().size(), 1);
      auto* view = qobject_cast<QTextBrowser*>(w.documentArea()->subWindowList()[0]->widget());
      QVERIFY(view);
      QVERIFY(view->isReadOnly());
      QVERIFY(view->toPlainText().contains("Home Row"));
      // The document is rendered, so the heading text shows and its tags do not.
      QVERIFY(!view->toPlainText().contains("<h1>"));
      QVERIFY(w.recentFiles().isEmpty());

      QVERIFY(app.openDocument(p.path("notes.txt").toStdString(), true, true));
      QVERIFY(app.activateActiveDocument());
      auto* plain = qobject_cast<QTextBrowser*>(w.documentArea()->activeSubWindow()->widget());
      // A .txt file is shown as plain text, so markup stays literal.
      QVERIFY(plain->toPlainText().contains("plain <b> text"));
      // A missing file fails to open.
      QVERIFY(!app.openDocument(p.path("absent.doc").toStdString(), true, true));
    }
    HostWindow again(p.host());
    // The recent list was saved by the closed window and is read back without calling start().
    QCOMPARE(again.recentFiles(), QStringList{p.path("notes.txt")});
  }

  void anUnreadableNormalTemplateIsReportedAndNeverWrittenOver() {
    Profile p;
    // A normal template the host cannot read.
    QVERIFY(writeBytes(p.host().normalTemplate(), "not a template"));
    HostWindow w(p.host());
    w.start();
    // The unreadable normal template is reported once, by name.
    QCOMPARE(w.startupProblems().size(), 1);
    QVERIFY(w.startupProblems()[0].contains("Normal.dot"));
    QVERIFY(w.application().addCommandBar("Scratch", false));  // the host works on
    w.finish();
    // Even with a bar added in the session, the unreadable file is left as it was.
    QCOMPARE(readBytes(p.host().normalTemplate()), QByteArray("not a template"));
  }
};

// These tests create windows, so they need a full GUI application.
QTEST_MAIN(HostAppTest)
#include "hostapp_test.moc"
