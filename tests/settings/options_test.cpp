/*
 * Tests the parsing of stored setting text into truth values and 16- and 32-bit integers, and
 * COptions, which reads and writes named values in the FakeHost store and copies loaded values
 * into SessionState. Each fixture builds a fresh FakeHost and SessionState and gives both to
 * COptions, so Load updates the state while the writers only store text. Bookmark access looks at
 * state.listNumber on every call. FakeHost logs each store call by name, so tests can check call
 * order, make calls fail by "call" or "call:key", and read back the writes.
 */
#include <gtest/gtest.h>

#include "tests/support/fake_host.h"
#include "settings/options.h"

using namespace quillow;
using quillow::testing::FakeHost;
using quillow::testing::StoreWrite;

// Truth accepts True/False in any letter case, or a signed decimal with an optional fraction; a
// nonzero number is true, so "99999999999999999999" is true although no integer type holds it,
// while blanks, exponents, commas or hex give nullopt.
TEST(Conversions, Truth) {
  struct Case {
    const char* text;
    std::optional<bool> value;
  } cases[] = {
      {"True", true},    {"true", true},      {"TRUE", true},    {"tRuE", true},
      {"False", false},  {"FALSE", false},    {"false", false},  {"-1", true},
      {"1", true},       {"0", false},        {"-0", false},     {"000", false},
      {"+7", true},      {"99999999999999999999", true},          {"", std::nullopt},
      {" ", std::nullopt}, {"-", std::nullopt}, {"+", std::nullopt}, {"yes", std::nullopt},
      {" True", std::nullopt}, {"True ", std::nullopt}, {"0x1", std::nullopt},
      {"Truex", std::nullopt}, {"--1", std::nullopt},
      // Numbers with a fraction: zero is false whatever its spelling, anything else true.
      {"0.0", false},    {"-0.000", false},   {".0", false},     {"0.", false},
      {"1.5", true},     {"-2.5", true},      {"0.001", true},   {"+.5", true},
      {".", std::nullopt}, {"-.", std::nullopt}, {"1.2.3", std::nullopt}, {"1,5", std::nullopt},
      {"1e3", std::nullopt}, {"1.5 ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(toTruth(c.text), c.value) << '"' << c.text << '"';
  // The capitalised spellings are what the writer tests below expect to find in the store.
  EXPECT_STREQ(truthText(true), "True");
  EXPECT_STREQ(truthText(false), "False");
}

// Only an optional sign and decimal digits are accepted, and a value outside the type's range
// gives nullopt rather than wrapping: "32768" fits int32 but not int16, and "-2147483648" is
// exactly INT32_MIN.
TEST(Conversions, Integers) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> i16;
    std::optional<std::int32_t> i32;
  } cases[] = {
      {"0", 0, 0},
      {"15", 15, 15},
      {"-99", -99, -99},
      {"+5", 5, 5},
      {"007", 7, 7},
      {"32767", 32767, 32767},
      {"-32768", -32768, -32768},
      {"32768", std::nullopt, 32768},
      {"40000", std::nullopt, 40000},
      {"-32769", std::nullopt, -32769},
      {"2147483647", std::nullopt, 2147483647},
      {"-2147483648", std::nullopt, INT32_MIN},
      {"2147483648", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {" ", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      // Surrounding blanks are refused: the add-in never writes them.
      {" 12", std::nullopt, std::nullopt},
      {"12 ", std::nullopt, std::nullopt},
      {"True", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInt16(c.text), c.i16) << '"' << c.text << '"';
    EXPECT_EQ(toInt32(c.text), c.i32) << '"' << c.text << '"';
  }
}

namespace {

// Members are declared in this order because options is built from host and state, which must
// already exist.
class OptionsTest : public ::testing::Test {
 protected:
  FakeHost host;
  SessionState state;
  COptions options{host, state};
};

}  // namespace

// With nothing stored, every switch stays false and theme stays 0, but listNumber becomes 1; Load
// makes no writes.
TEST_F(OptionsTest, LoadOnFreshSectionOnlyPicksTheFirstList) {
  options.Load();
  EXPECT_FALSE(state.soundEnabled);
  EXPECT_FALSE(state.colorEnabled);
  EXPECT_FALSE(state.helpEnabled);
  EXPECT_FALSE(state.autoRetrieveEnabled);
  EXPECT_EQ(state.themeNumber, 0);
  EXPECT_EQ(state.listNumber, 1);
  EXPECT_TRUE(host.writes.empty());
}

// The call log shows Load reads the six values once each, in this fixed order; helpEnabled set to
// true first shows that a stored "false" overrides the current state.
TEST_F(OptionsTest, LoadReadsEachValueInOrder) {
  host.setValue("UseSound", "1");
  host.setValue("UseColor", "TRUE");
  host.setValue("UseHelp", "false");
  host.setValue("AutoRetrieve", "-1");
  host.setValue("Theme", "3");
  host.setValue("CurrentList", "30");  // no range check beyond 0
  state.helpEnabled = true;
  options.Load();
  EXPECT_TRUE(state.soundEnabled);
  EXPECT_TRUE(state.colorEnabled);
  EXPECT_FALSE(state.helpEnabled);
  EXPECT_TRUE(state.autoRetrieveEnabled);
  EXPECT_EQ(state.themeNumber, 3);
  EXPECT_EQ(state.listNumber, 30);
  const std::vector<std::string> expected = {
      "privateProfileString:UseSound",     "privateProfileString:UseColor",
      "privateProfileString:UseHelp",      "privateProfileString:AutoRetrieve",
      "privateProfileString:Theme",        "privateProfileString:CurrentList"};
  EXPECT_EQ(host.calls(), expected);
}

// A value that does not convert leaves its own field as it was, and the later reads still run:
// "yes" and "" keep their switches true, and "40000" is out of the 16-bit range, so theme stays 4.
TEST_F(OptionsTest, BadValuesKeepTheirSwitchAndStopNothing) {
  host.setValue("UseSound", "yes");
  host.setValue("UseColor", "1");
  host.setValue("UseHelp", "");
  host.setValue("AutoRetrieve", "True");
  host.setValue("Theme", "40000");
  host.setValue("CurrentList", "12");
  state.soundEnabled = true;
  state.helpEnabled = true;
  state.themeNumber = 4;
  options.Load();
  EXPECT_TRUE(state.soundEnabled);
  EXPECT_TRUE(state.colorEnabled);
  EXPECT_TRUE(state.helpEnabled);
  EXPECT_TRUE(state.autoRetrieveEnabled);
  EXPECT_EQ(state.themeNumber, 4);
  EXPECT_EQ(state.listNumber, 12);

  // A malformed list keeps the current one; a stored 0 still means the first list.
  host.setValue("CurrentList", "list 7");
  state.listNumber = 7;
  options.Load();
  EXPECT_EQ(state.listNumber, 7);
  host.setValue("CurrentList", "0");
  options.Load();
  EXPECT_EQ(state.listNumber, 1);
}

// When every read fails, the switches keep their prior values and theme stays 0, but listNumber is
// still set to 1, as with an empty section.
TEST_F(OptionsTest, LoadSurvivesAFailingStore) {
  host.setValue("UseSound", "True");
  host.setValue("Theme", "2");
  host.setValue("CurrentList", "14");
  state.colorEnabled = true;

  host.fail("privateProfileString");
  options.Load();
  EXPECT_FALSE(state.soundEnabled);
  EXPECT_TRUE(state.colorEnabled);
  EXPECT_EQ(state.themeNumber, 0);
  EXPECT_EQ(state.listNumber, 1);

  // One refused read leaves only its own switch alone.
  host.heal("privateProfileString");
  // Failing only the Theme read leaves themeNumber at 5 while sound and list load normally.
  host.fail("privateProfileString:Theme");
  state.themeNumber = 5;
  options.Load();
  EXPECT_TRUE(state.soundEnabled);
  EXPECT_EQ(state.themeNumber, 5);
  EXPECT_EQ(state.listNumber, 14);
}

// Only lists 11, 15, 22 and 23 map to "BkmList<n>"; every other number, including 0, negatives and
// 111, gives an empty name.
TEST(BookmarkName, OnlyTheTextListsWithStoredPositionsHaveOne) {
  const std::pair<int, const char*> cases[] = {
      {11, "BkmList11"}, {15, "BkmList15"}, {22, "BkmList22"}, {23, "BkmList23"}, {10, ""},
      {24, ""},          {1, ""},           {0, ""},           {-1, ""}, {30, ""}, {111, ""},
  };
  for (const auto& [list, name] : cases) EXPECT_EQ(COptions::bookmarkName(list), name) << list;
}

// The bookmark is read and written under bookmarkName(state.listNumber), looked up at each call,
// so changing listNumber switches which stored value is used.
TEST_F(OptionsTest, BookmarkFollowsTheCurrentList) {
  host.setValue("CurrentList", "15");
  host.setValue("BkmList15", "7");
  options.Load();
  EXPECT_EQ(options.OBookmark(), 7);

  options.setOBookmark(42);
  EXPECT_EQ(host.value("BkmList15"), "42");

  // The drills share the empty value name; the custom keys have a position of their own, which a
  // drill's does not disturb, and start at the first line while it is missing.
  state.listNumber = 5;
  EXPECT_EQ(options.OBookmark(), 0);
  options.setOBookmark(-3);
  EXPECT_EQ(host.value(""), "-3");
  state.listNumber = 3;
  EXPECT_EQ(options.OBookmark(), -3);
  state.listNumber = 23;
  EXPECT_EQ(options.OBookmark(), 0);
  options.setOBookmark(4);
  EXPECT_EQ(host.value("BkmList23"), "4");
  EXPECT_EQ(host.value(""), "-3");
  // List 2 writes 0 to the shared empty name, which leaves BkmList23 at 4.
  state.listNumber = 2;
  options.setOBookmark(0);
  state.listNumber = 23;
  EXPECT_EQ(options.OBookmark(), 4);

  // "70000" does not fit 16 bits, so it reads as 0, and a failed read also gives 0 even with 9
  // stored.
  state.listNumber = 12;
  host.setValue("BkmList12", "70000");
  EXPECT_EQ(options.OBookmark(), 0);
  host.fail("privateProfileString");
  host.setValue("BkmList12", "9");
  EXPECT_EQ(options.OBookmark(), 0);
}

// Each writer stores its text (truthText or decimal) in kSettingsSection in call order, and none
// of them touches SessionState; a negative list number is stored unchanged.
TEST_F(OptionsTest, WritersStoreTextsAndLeaveTheSwitchesAlone) {
  options.OUseSound(true);
  options.OUseColor(false);
  options.OAutoRetrieve(true);
  options.OUseHelp(false);
  options.OKBTheme(3);
  options.setCurrentList(-12);
  options.setFirstUse(false);
  const std::vector<StoreWrite> expected = {
      {kSettingsSection, "UseSound", "True"},   {kSettingsSection, "UseColor", "False"},
      {kSettingsSection, "AutoRetrieve", "True"}, {kSettingsSection, "UseHelp", "False"},
      {kSettingsSection, "Theme", "3"},         {kSettingsSection, "CurrentList", "-12"},
      {kSettingsSection, "FirstUse", "False"},
  };
  EXPECT_EQ(host.writes, expected);
  EXPECT_FALSE(state.soundEnabled);
  EXPECT_FALSE(state.autoRetrieveEnabled);
  EXPECT_EQ(state.themeNumber, 0);

  // A refused write changes nothing stored and is not reported.
  host.fail("setPrivateProfileString");
  options.OKBTheme(5);
  EXPECT_EQ(host.value("Theme"), "3");
}

// CurrentList and FirstUse convert their values and fall back to 0 and false; the version and
// toolbar readers return the stored text as is, blanks included, and an empty string when it is
// missing.
TEST_F(OptionsTest, ReadersFallBackWhenMissingOrMalformed) {
  EXPECT_EQ(options.CurrentList(), 0);
  EXPECT_FALSE(options.FirstUse());
  EXPECT_EQ(options.VersionNumber(), "");
  EXPECT_EQ(options.TBMainTop(), "");

  host.setValue("CurrentList", "40000");
  host.setValue("FirstUse", "maybe");
  EXPECT_EQ(options.CurrentList(), 0);
  EXPECT_FALSE(options.FirstUse());

  host.setValue("CurrentList", "21");
  host.setValue("FirstUse", "true");
  host.setValue("Version", " 3.01 beta ");
  host.setValue("TBMainTop", "-99");
  host.setValue("TBMainLeft", "x");  // handed back as stored: the caller converts
  host.setValue("TBMainVisible", "True");
  EXPECT_EQ(options.CurrentList(), 21);
  EXPECT_TRUE(options.FirstUse());
  EXPECT_EQ(options.VersionNumber(), " 3.01 beta ");
  EXPECT_EQ(options.TBMainTop(), "-99");
  EXPECT_EQ(options.TBMainLeft(), "x");
  EXPECT_EQ(options.TBMainVisible(), "True");
}

// Eight writes are attempted; the refused TBMainWidth write is skipped and the rest go on, and the
// call log puts it third, between height and top.
TEST_F(OptionsTest, AddInDefaultsAreWrittenInOrder) {
  host.fail("setPrivateProfileString:TBMainWidth");
  options.SetAddInDefaults();
  const std::vector<StoreWrite> expected = {
      {kSettingsSection, "FirstUse", "True"},     {kSettingsSection, "TBMainHeight", "51"},
      {kSettingsSection, "TBMainTop", "-99"},     {kSettingsSection, "TBMainLeft", "0"},
      {kSettingsSection, "TBMainPosition", "1"},  {kSettingsSection, "TBMainRowIndex", "-1"},
      {kSettingsSection, "TBMainVisible", "True"},
  };
  EXPECT_EQ(host.writes, expected);
  EXPECT_EQ(host.calls().at(2), "setPrivateProfileString:TBMainWidth");
}

// AppPath reads InstallPath on each call and adds "/" unless the value already ends in one, so a
// missing, empty or failed read gives "/".
TEST_F(OptionsTest, AppPathEndsInTheSeparator) {
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "/"},
      {"", "/"},
      {"/opt/quillow", "/opt/quillow/"},
      {"/opt/quillow/", "/opt/quillow/"},
      {"/", "/"},
      {"relative dir", "relative dir/"},
  };
  for (const auto& [stored, path] : cases) {
    host.store.clear();
    if (stored) host.setValue("InstallPath", *stored);
    EXPECT_EQ(options.AppPath(), path) << stored.value_or("(missing)");
  }
  // Read afresh every time, and a failed read counts as missing.
  host.setValue("InstallPath", "/a");
  EXPECT_EQ(options.AppPath(), "/a/");
  host.setValue("InstallPath", "/b");
  EXPECT_EQ(options.AppPath(), "/b/");
  host.fail("privateProfileString:InstallPath");
  EXPECT_EQ(options.AppPath(), "/");
}

// Only the bar named "Quillow" is saved and "Other" is ignored; the values go in a fixed order,
// with visible as truthText.
TEST_F(OptionsTest, ToolbarLocationIsSavedPairByPair) {
  auto bar = host.addBar("Quillow");
  bar->top_ = 40;
  bar->left_ = -120;
  bar->height_ = 51;
  bar->width_ = 85;
  bar->position_ = 1;
  bar->rowIndex_ = 2;
  bar->visible_ = false;
  host.addBar("Other")->top_ = 999;
  options.SaveToolbarLocations(host);
  const std::vector<StoreWrite> expected = {
      {kSettingsSection, "TBMainTop", "40"},      {kSettingsSection, "TBMainLeft", "-120"},
      {kSettingsSection, "TBMainHeight", "51"},   {kSettingsSection, "TBMainWidth", "85"},
      {kSettingsSection, "TBMainPosition", "1"},  {kSettingsSection, "TBMainRowIndex", "2"},
      {kSettingsSection, "TBMainVisible", "False"},
  };
  EXPECT_EQ(host.writes, expected);

  // A property the bar cannot report, or a refused write, leaves that value alone only.
  host.writes.clear();
  bar->left_ = 7;
  bar->width_ = 90;
  bar->visible_ = true;
  host.fail("CommandBar.left");
  host.fail("setPrivateProfileString:TBMainWidth");
  options.SaveToolbarLocations(host);
  EXPECT_EQ(host.value("TBMainLeft"), "-120");
  EXPECT_EQ(host.value("TBMainWidth"), "85");
  EXPECT_EQ(host.value("TBMainVisible"), "True");
  EXPECT_EQ(host.writes.size(), 5u);
}

// With the bar deleted nothing is written, so the top from SetAddInDefaults, "-99", stays.
TEST_F(OptionsTest, ToolbarLocationOfADeletedBarWritesNothing) {
  host.addBar("Quillow")->top_ = 5;
  options.SetAddInDefaults();
  host.writes.clear();
  host.deleteBar("Quillow");
  options.SaveToolbarLocations(host);
  EXPECT_TRUE(host.writes.empty());
  EXPECT_EQ(host.value("TBMainTop"), "-99");
}
