/*
 * Tests desQuillow's connection, clicks and disconnection against the in-memory host, with windows
 * that only log what opened. Connecting builds the toolbar, or reuses the one the template holds,
 * inside the add-in template under a context that is marked saved. It then restores position and
 * size from the TBMain settings, adds a temporary Tools command and sets FirstUse to False. Clicks
 * are routed by button handle or tag. Host shutdown saves the toolbar location, while user removal
 * writes the defaults and takes the toolbar and template out of the host.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/fake_host.h"
#include "host/des_quillow.h"
#include "settings/options.h"

using namespace quillow;
using quillow::testing::FakeButton;
using quillow::testing::FakeCommandBar;
using quillow::testing::FakeHost;
using quillow::testing::StoreWrite;

namespace {

constexpr const char* kFolder = "/opt/quillow/";
constexpr const char* kTemplate = "/opt/quillow/quillow3.dot";

// Records which window a click opened, and the list number it found.
struct Shown {
  std::string window;
  int listNumber;
  bool operator==(const Shown&) const = default;
};

class RecordingWindows final : public AddInWindows {
 public:
  // Holds a reference to the fixture's log, which outlives every add-in the tests create.
  explicit RecordingWindows(std::vector<Shown>& log) : log_(log) {}
  void showPracticeKeyboard(ModuleState& m, host::Application&, AddInHistory&) override {
    log_.push_back({"keys", m.session.listNumber});
  }
  void showOptions(ModuleState& m, host::Application&) override { log_.push_back({"options", m.session.listNumber}); }
  void showAbout(ModuleState& m, host::Application&) override { log_.push_back({"about", m.session.listNumber}); }
  // The learner asks for `weak` in the Progress window (nothing when empty).
  std::string showProgress(ModuleState& m, host::Application&, AddInHistory&) override {
    log_.push_back({"progress", m.session.listNumber});
    return weak;
  }
  std::string weak;

 private:
  std::vector<Shown>& log_;
};

class Instance final : public host::AddInInstance {
 public:
  std::optional<std::string> id = std::string(kProgId);
  std::optional<std::string> progId() const override { return id; }
};

class Connected : public ::testing::Test {
 protected:
  // Writes the add-in defaults first, as an installer would. Clearing `writes` afterwards leaves
  // only the add-in's own writes for the tests to see.
  Connected() {
    host.setValue("InstallPath", kFolder);
    // What the installer writes: the add-in's own defaults.
    SessionState unused;
    COptions(host, unused).SetAddInDefaults();
    host.writes.clear();
    host.installWhenUnspecified = true;
  }
  std::unique_ptr<desQuillow> connect() {
    auto addIn = std::make_unique<desQuillow>(std::make_unique<RecordingWindows>(shown));
    addIn->OnConnection(host, instance);
    return addIn;
  }
  // The calls logged since `mark`.
  std::vector<std::string> callsSince(std::size_t mark) const {
    return {host.calls().begin() + static_cast<std::ptrdiff_t>(mark), host.calls().end()};
  }
  static bool has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  // Uses at(), so asking for a button the bar lacks throws instead of reading past the end.
  std::shared_ptr<FakeButton> button(std::size_t i) const { return host.bar(kToolbarName)->buttons.at(i); }

  FakeHost host;
  Instance instance;
  std::vector<Shown> shown;
};

}  // namespace

// Checks the built bar's home, protection, visibility and position, and each button's tag, face,
// tooltip and shared action string. Caption and width are never set.
TEST_F(Connected, FirstConnectionBuildsTheToolbarInTheAddInTemplate) {
  const auto before = host.context;
  auto addIn = connect();

  const auto bar = host.bar(kToolbarName);
  ASSERT_NE(bar, nullptr);
  const auto tpl = host.loadedTemplate(kTemplate);
  ASSERT_NE(tpl, nullptr);
  EXPECT_EQ(bar->home(), tpl);
  EXPECT_TRUE(tpl->saved);          // built and placed, yet the host sees it unchanged
  EXPECT_EQ(tpl->saveCount, 0);
  EXPECT_EQ(host.context, before);  // the user's context is current again
  EXPECT_EQ(bar->protection_, 1);
  EXPECT_TRUE(bar->visible_);
  EXPECT_EQ(bar->position_, 1);

  struct Expected {
    const char* tag;
    int face;
    const char* tip;
  } expected[] = {{"QLKeysBtn01", 64, "Practice Keyboard"},
                  {"QLOptsBtn01", 548, "Customize Quillow"},
                  {"QLHelpBtn01", 983, "About Quillow and the Typing Guide"}};
  ASSERT_EQ(bar->buttons.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& b = *bar->buttons[i];
    EXPECT_EQ(b.tag, expected[i].tag);
    EXPECT_EQ(b.faceId, expected[i].face);
    EXPECT_EQ(b.tooltip, expected[i].tip);
    EXPECT_EQ(b.style, 1);
    EXPECT_EQ(b.enabled, true);
    EXPECT_EQ(b.beginGroup, false);
    EXPECT_EQ(b.onAction, "!<Quillow.desQuillow>");
    EXPECT_FALSE(b.caption.has_value());
    EXPECT_FALSE(b.width.has_value());
  }
  EXPECT_EQ(addIn->keysButton(), bar->buttons[0]);
  EXPECT_EQ(addIn->helpButton(), bar->buttons[2]);
  EXPECT_EQ(host.value("FirstUse"), "False");
}

// Setters on a new bar follow a fixed order, ending with left and top from the stored values.
TEST_F(Connected, ANewBarGetsItsPropertiesInOrderAndEndsAtTheStoredLeftAndTop) {
  host.setValue("TBMainPosition", "4");
  host.setValue("TBMainLeft", "120");
  host.setValue("TBMainTop", "40");
  const auto mark = host.calls().size();
  auto addIn = connect();
  const auto bar = host.bar(kToolbarName);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->left_, 120);
  EXPECT_EQ(bar->top_, 40);
  EXPECT_EQ(bar->position_, 4);

  std::vector<std::string> creation;
  for (const auto& c : callsSince(mark)) {
    // rfind with position 0 is a prefix test. The loop stops at the first settings write or
    // row-index read, so only the creation setters are collected.
    if (c.rfind("CommandBar.set", 0) == 0) creation.push_back(c);
    if (c.rfind("setPrivateProfileString", 0) == 0 || c.rfind("privateProfileString:TBMainRowIndex", 0) == 0) break;
  }
  const std::vector<std::string> order = {
      "CommandBar.setVisible:Quillow", "CommandBar.setProtection:Quillow", "CommandBar.setWidth:Quillow",
      "CommandBar.setHeight:Quillow",  "CommandBar.setPosition:Quillow",   "CommandBar.setLeft:Quillow",
      "CommandBar.setTop:Quillow"};
  EXPECT_EQ(creation, order);
}

// With the defaults, row index -1 and top -99 mean "leave to the host", so an existing bar keeps 3
// and 77. Left, height, width, position and visibility are still applied: 0, 51, 85, 1 and shown.
TEST_F(Connected, WithTheDefaultsRestorationLeavesRowAndTopToTheHost) {
  auto existing = host.addBar(kToolbarName, host.normal);
  existing->rowIndex_ = 3;
  existing->top_ = 77;
  const auto mark = host.calls().size();
  auto addIn = connect();
  const auto calls = callsSince(mark);
  EXPECT_FALSE(has(calls, "CommandBar.setRowIndex:Quillow"));
  EXPECT_FALSE(has(calls, "CommandBar.setTop:Quillow"));
  EXPECT_EQ(existing->rowIndex_, 3);
  EXPECT_EQ(existing->top_, 77);
  EXPECT_EQ(existing->left_, 0);
  EXPECT_EQ(existing->height_, 51);
  EXPECT_EQ(existing->width_, 85);
  EXPECT_EQ(existing->position_, 1);
  EXPECT_TRUE(existing->visible_);
}

// Sentinels are compared as numbers, so "-01" and "-0099" are skipped like -1 and -99. Left "abc"
// and a width too big for 32 bits fail to convert, so only those steps are skipped; height 12 is
// still applied.
TEST_F(Connected, SentinelsCountByValueAndUnconvertibleValuesSkipOnlyTheirStep) {
  auto existing = host.addBar(kToolbarName);
  existing->rowIndex_ = 3;
  existing->top_ = 77;
  existing->left_ = 5;
  existing->width_ = 9;
  host.setValue("TBMainRowIndex", "-01");  // still -1
  host.setValue("TBMainTop", "-0099");     // still -99
  host.setValue("TBMainLeft", "abc");
  host.setValue("TBMainWidth", "4294967296");  // does not fit 32 bits
  host.setValue("TBMainHeight", "12");
  auto addIn = connect();
  EXPECT_EQ(existing->rowIndex_, 3);
  EXPECT_EQ(existing->top_, 77);
  EXPECT_EQ(existing->left_, 5);
  EXPECT_EQ(existing->width_, 9);
  EXPECT_EQ(existing->height_, 12);
}

// Reconnecting reuses the saved bar, and rewrites the stale action and tooltip on the button it
// finds instead of adding another.
TEST_F(Connected, AToolbarAlreadyInTheTemplateGetsNoSecondBarAndNoDuplicateButton) {
  auto first = connect();
  first->OnDisconnection(host::kHostShutdown);
  // The template kept the bar; one button carries an action from an older identifier.
  button(1)->onAction = "!<Old.Id>";
  button(1)->tooltip = "stale";
  const auto barsBefore = host.bars.size();

  auto second = connect();
  EXPECT_EQ(host.bars.size(), barsBefore);
  const auto bar = host.bar(kToolbarName);
  ASSERT_EQ(bar->buttons.size(), 3u);
  EXPECT_EQ(button(1)->onAction, "!<Quillow.desQuillow>");
  EXPECT_EQ(button(1)->tooltip, "Customize Quillow");
  EXPECT_EQ(second->optionsButton(), bar->buttons[1]);
}

// The button already present keeps its place, and the missing ones follow it in their usual order.
TEST_F(Connected, AMissingButtonIsAppendedAtTheEnd) {
  auto bar = host.addBar(kToolbarName);
  bar->addButton()->setTag("QLHelpBtn01");
  auto addIn = connect();
  ASSERT_EQ(bar->buttons.size(), 3u);
  EXPECT_EQ(bar->buttons[0]->tag, "QLHelpBtn01");
  EXPECT_EQ(bar->buttons[1]->tag, "QLKeysBtn01");
  EXPECT_EQ(bar->buttons[2]->tag, "QLOptsBtn01");
}

// Each bad value still gives a visible bar docked at position 1 with three buttons. FirstUse
// starts as True, so FirstUse goes back to False and a keyboard click works.
TEST_F(Connected, APositionWithNoPlaceGivesTheToolbarDockedAtTheTop) {
  // Missing, not a number, out of range, or a number the host has no place for.
  for (const char* position : {"", "abc", "70000", "99", "-1", "5"}) {
    SCOPED_TRACE(position);
    FakeHost fresh;
    fresh.setValue("InstallPath", kFolder);
    fresh.setValue("TBMainPosition", position);
    fresh.setValue("FirstUse", "True");
    auto addIn = std::make_unique<desQuillow>(std::make_unique<RecordingWindows>(shown));
    addIn->OnConnection(fresh, instance);
    const auto bar = fresh.bar(kToolbarName);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position_, 1);
    EXPECT_TRUE(bar->visible_);
    EXPECT_EQ(bar->buttons.size(), 3u);
    EXPECT_EQ(fresh.value("FirstUse"), "False");
    addIn->OnButtonClick(nullptr, "QLKeysBtn01");
    EXPECT_EQ(shown.size(), 1u);
    // `shown` is shared across iterations, so it is cleared to count only this connection's click.
    shown.clear();
    addIn->OnDisconnection(host::kHostShutdown);
  }
}

// A bad position docks an existing bar at the top while the other settings, such as left 33 and
// width 85, are still applied.
TEST_F(Connected, ABadPositionDocksABarTheHostAlreadyHasAtTheTop) {
  auto existing = host.addBar(kToolbarName);
  existing->position_ = 4;
  host.setValue("TBMainPosition", "abc");
  host.setValue("TBMainLeft", "33");
  auto addIn = connect();
  EXPECT_EQ(existing->buttons.size(), 3u);
  EXPECT_EQ(existing->left_, 33);
  EXPECT_EQ(existing->width_, 85);
  EXPECT_EQ(existing->position_, 1);
}

TEST_F(Connected, WhenTheTemplateCannotBeOpenedTheToolbarGoesIntoTheNormalTemplate) {
  host.badFiles.insert(kTemplate);
  auto addIn = connect();
  const auto bar = host.bar(kToolbarName);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->home(), host.normal);
  EXPECT_TRUE(host.normal->saved);
  EXPECT_EQ(host.normal->saveCount, 0);
}

// A face-ID failure leaves faces unset but actions set. A context failure leaves the bar in the
// normal template. An unreadable FirstUse is not overwritten.
TEST_F(Connected, EachStepStandsAlone) {
  host.fail("Button.setFaceId");
  host.fail("setCustomizationContext");
  host.fail("privateProfileString:FirstUse");
  auto addIn = connect();
  const auto bar = host.bar(kToolbarName);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->home(), host.normal);  // the context stayed where it was
  for (const auto& b : bar->buttons) {
    EXPECT_FALSE(b->faceId.has_value());
    EXPECT_EQ(b->onAction, "!<Quillow.desQuillow>");
  }
  EXPECT_EQ(bar->left_, 0);
  EXPECT_EQ(host.value("FirstUse"), "True");  // unreadable, so left alone
}

// Shutdown saves seven location keys in a fixed order, then forgets the host. Later clicks and a
// second disconnection open nothing and write nothing.
TEST_F(Connected, HostClosingSavesTheLocationAndDropsTheHost) {
  auto addIn = connect();
  auto bar = host.bar(kToolbarName);
  bar->top_ = 200;
  bar->left_ = 15;
  bar->position_ = 3;
  bar->rowIndex_ = 2;
  bar->visible_ = false;
  host.writes.clear();
  addIn->OnDisconnection(host::kHostShutdown);
  const std::vector<std::string> keys = {"TBMainTop",      "TBMainLeft",     "TBMainHeight", "TBMainWidth",
                                         "TBMainPosition", "TBMainRowIndex", "TBMainVisible"};
  EXPECT_EQ(host.writtenKeys(), keys);
  EXPECT_EQ(host.value("TBMainTop"), "200");
  EXPECT_EQ(host.value("TBMainPosition"), "3");
  EXPECT_EQ(host.value("TBMainVisible"), "False");
  EXPECT_FALSE(addIn->connected());
  EXPECT_EQ(addIn->toolbar(), nullptr);
  EXPECT_NE(host.bar(kToolbarName), nullptr);  // the bar outlives the connection

  host.writes.clear();
  addIn->OnButtonClick(nullptr, "QLKeysBtn01");  // no host any more
  addIn->OnDisconnection(host::kHostShutdown);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(Connected, AToolbarTheUserDeletedLeavesTheOldLocationValues) {
  auto addIn = connect();
  host.setValue("TBMainLeft", "123");
  host.deleteBar(kToolbarName);
  host.writes.clear();
  addIn->OnDisconnection(2);  // any mode but removal is the host closing
  EXPECT_TRUE(host.writes.empty());
  EXPECT_EQ(host.value("TBMainLeft"), "123");
}

// User removal writes the eight defaults and deletes the bar. It uninstalls and removes the
// add-in's own template entry, leaves other templates alone and restores the context.
TEST_F(Connected, RemovalWritesTheDefaultsAndTakesToolbarAndTemplateOutOfTheHost) {
  host.addAddIn("/elsewhere/letters.dot", true, nullptr);
  auto addIn = connect();
  auto bar = host.bar(kToolbarName);
  bar->left_ = 300;
  const auto before = host.context;
  const auto entry = host.addIns.back();
  ASSERT_EQ(entry->fileName, "quillow3.dot");
  host.writes.clear();

  addIn->OnDisconnection(host::kUserClosed);

  // These are the defaults the restoration treats as sentinels: top -99 and row index -1.
  const std::vector<StoreWrite> defaults = {
      {kSettingsSection, "FirstUse", "True"},     {kSettingsSection, "TBMainHeight", "51"},
      {kSettingsSection, "TBMainWidth", "85"},    {kSettingsSection, "TBMainTop", "-99"},
      {kSettingsSection, "TBMainLeft", "0"},      {kSettingsSection, "TBMainPosition", "1"},
      {kSettingsSection, "TBMainRowIndex", "-1"}, {kSettingsSection, "TBMainVisible", "True"}};
  EXPECT_EQ(host.writes, defaults);  // and no location saved after them
  EXPECT_TRUE(bar->deleted());
  EXPECT_TRUE(entry->removed);
  EXPECT_FALSE(entry->isInstalled);
  EXPECT_FALSE(host.addIns[0]->removed);  // the other global template stays
  EXPECT_EQ(host.addIns[0]->fileName, "letters.dot");
  EXPECT_EQ(host.context, before);
  EXPECT_FALSE(addIn->connected());

  // The next connection is a first use again, and finds its toolbar gone.
  auto next = connect();
  // The toolbar was deleted, so this first use builds a new one.
  EXPECT_EQ(host.value("FirstUse"), "False");
  ASSERT_NE(host.bar(kToolbarName), nullptr);
  EXPECT_EQ(host.bar(kToolbarName)->buttons.size(), 3u);
}

// Only the keyboard click reads CurrentList, and a missing or non-number value gives 0. The other
// windows see the preset 1. A handle is matched without a tag and a tag without a handle; an
// unknown tag opens nothing.
TEST_F(Connected, ClicksReachTheHandlerOfTheBoundButton) {
  auto addIn = connect();
  const auto bar = host.bar(kToolbarName);
  struct Case {
    const char* stored;  // "CurrentList", null for none
    std::shared_ptr<host::CommandBarButton> handle;
    std::string tag;
    std::vector<Shown> expected;
  } cases[] = {
      {nullptr, bar->buttons[0], "QLKeysBtn01", {{"keys", 0}}},  // the window's own Load makes it 1
      {"15", bar->buttons[0], "QLKeysBtn01", {{"keys", 15}}},
      {"abc", nullptr, "QLKeysBtn01", {{"keys", 0}}},
      {"7", bar->buttons[1], "QLOptsBtn01", {{"options", 1}}},
      {"7", nullptr, "QLHelpBtn01", {{"about", 1}}},
      {"7", addIn->progressCommand(), "", {{"progress", 1}}},
      {"7", nullptr, "QLProgressCmd01", {{"progress", 1}}},
      {"7", nullptr, "SomethingElse", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    shown.clear();
    // Resetting to 1 makes a read of CurrentList visible in the log.
    addIn->module().session.listNumber = 1;
    if (c.stored) host.setValue("CurrentList", c.stored);
    else host.store[kSettingsSection].erase("CurrentList");
    addIn->OnButtonClick(c.handle, c.tag);
    EXPECT_EQ(shown, c.expected);
  }
}

// With no ProgId the action still has its brackets, just with nothing between them.
TEST_F(Connected, AnUnreadableProgIdLeavesTheActionWithoutAnIdentifier) {
  instance.id.reset();
  auto addIn = connect();
  EXPECT_EQ(button(0)->onAction, "!<>");
}

// In both disconnection modes the Tools command exists only while connected. Adding it leaves the
// add-in template marked saved.
TEST_F(Connected, TheProgressCommandIsATemporaryToolsMenuCommandGoneAtDisconnection) {
  for (const int mode : {host::kHostShutdown, host::kUserClosed}) {
    SCOPED_TRACE(mode);
    auto addIn = connect();
    const auto commands = host.menuCommands("Tools");
    ASSERT_EQ(commands.size(), 1u);
    const FakeButton& c = *commands[0];
    EXPECT_EQ(c.caption, "Quillow Progress...");
    EXPECT_EQ(c.tag, "QLProgressCmd01");
    EXPECT_EQ(c.onAction, "!<Quillow.desQuillow>");
    EXPECT_EQ(c.enabled, true);
    EXPECT_EQ(addIn->progressCommand(), commands[0]);
    EXPECT_TRUE(host.loadedTemplate(kTemplate)->saved) << "the add-in's template does not hold it";

    addIn->OnDisconnection(mode);
    EXPECT_TRUE(host.menuCommands("Tools").empty());
    EXPECT_EQ(addIn->progressCommand(), nullptr);
  }
}

// A refused command leaves the rest of the connection working. A refused caption leaves the other
// properties set and clicks still routed. A refused removal still lets the location be saved and
// the host be dropped.
TEST_F(Connected, MenuCommandFailuresAreSkippedStepByStep) {
  // The host refuses the command: everything else of the connection stands.
  host.failNext("addMenuCommand");
  auto refused = connect();
  EXPECT_TRUE(host.menuCommands("Tools").empty());
  EXPECT_EQ(refused->progressCommand(), nullptr);
  ASSERT_NE(host.bar(kToolbarName), nullptr);
  EXPECT_EQ(host.value("FirstUse"), "False");
  refused->OnButtonClick(nullptr, "QLProgressCmd01");
  EXPECT_TRUE(shown.empty()) << "no command, so nothing of it answers";
  refused->OnDisconnection(host::kHostShutdown);

  // One property refused: the others are still written, and the click still finds its handler.
  host.fail("Button.setCaption");
  auto addIn = connect();
  const auto commands = host.menuCommands("Tools");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_FALSE(commands[0]->caption.has_value());
  EXPECT_EQ(commands[0]->tag, "QLProgressCmd01");
  EXPECT_EQ(commands[0]->onAction, "!<Quillow.desQuillow>");
  addIn->OnButtonClick(commands[0], "QLProgressCmd01");
  EXPECT_EQ(shown.size(), 1u);
  // Healing the caption keeps the next phase to only the removal failure.
  host.heal("Button.setCaption");

  // A refused deletion leaves the command behind but the rest of the disconnection runs.
  host.fail("Button.remove");
  host.writes.clear();
  addIn->OnDisconnection(host::kHostShutdown);
  EXPECT_FALSE(host.writtenKeys().empty()) << "the toolbar location is still saved";
  EXPECT_FALSE(addIn->connected());
}
