/*
 * Tests CContext against the in-memory host. ContextSetUp loads the add-in template, makes it the
 * customization context and remembers the context it replaced; ContextCleanUp puts that one back.
 * SaveFake only marks the current template as saved, while SaveTrue writes it. If the template
 * cannot be opened, the normal template stands in. ContextRemove and ContextDelete act on host
 * add-in entries matched by file name.
 */
#include <gtest/gtest.h>

#include "tests/support/fake_host.h"
#include "host/context.h"

using namespace quillow;
using quillow::testing::FakeHost;

namespace {

constexpr const char* kTemplate = "/opt/quillow/quillow3.dot";

}  // namespace

TEST(CContext, SetUpMakesTheAddInTemplateCurrentAndCleanUpBringsBackThePreviousContext) {
  FakeHost host;
  const auto before = host.context;
  CContext ctx;
  ctx.ContextSetUp(host, kTemplate);
  ASSERT_NE(host.loadedTemplate(kTemplate), nullptr);
  EXPECT_EQ(host.context, host.loadedTemplate(kTemplate));
  EXPECT_EQ(ctx.addInTemplate(), host.loadedTemplate(kTemplate));

  host.loadedTemplate(kTemplate)->saved = false;
  ctx.SaveFake();
  EXPECT_TRUE(host.loadedTemplate(kTemplate)->saved);
  EXPECT_EQ(host.loadedTemplate(kTemplate)->saveCount, 0);  // marked, not written
  ctx.SaveTrue();
  EXPECT_EQ(host.loadedTemplate(kTemplate)->saveCount, 1);

  ctx.ContextCleanUp(host);
  EXPECT_EQ(host.context, before);
}

// A file the host cannot open makes the normal template both the context and the one that SaveFake
// marks.
TEST(CContext, ATemplateTheHostCannotOpenIsReplacedByTheNormalTemplate) {
  FakeHost host;
  host.badFiles.insert(kTemplate);
  CContext ctx;
  ctx.ContextSetUp(host, kTemplate);
  EXPECT_EQ(ctx.addInTemplate(), host.normal);
  EXPECT_EQ(host.context, host.normal);
  host.normal->saved = false;
  ctx.SaveFake();
  EXPECT_TRUE(host.normal->saved);
}

// When adding and looking up the new template both fail, the template from the earlier setup is
// still the one reported.
TEST(CContext, AFailedLoadOtherwiseKeepsTheTemplateOfAnEarlierSetUp) {
  FakeHost host;
  CContext ctx;
  ctx.ContextSetUp(host, kTemplate);
  const auto first = ctx.addInTemplate();
  host.fail("addAddIn");
  host.fail("templateByFile");
  ctx.ContextSetUp(host, "/elsewhere/quillow3.dot");
  EXPECT_EQ(ctx.addInTemplate(), first);
}

// With no setup, saves touch nothing and cleanup leaves the current context as it was.
TEST(CContext, CallsBeforeAnySetUpChangeNothing) {
  FakeHost host;
  CContext ctx;
  const auto before = host.context;
  ctx.SaveFake();
  ctx.SaveTrue();
  ctx.ContextCleanUp(host);  // no remembered context: the host refuses an empty one
  EXPECT_EQ(host.context, before);
  EXPECT_EQ(host.normal->saveCount, 0);
}

// Names are matched against the entry's file name, not its full path. A match is uninstalled but
// stays in the host's list.
TEST(CContext, RemoveUninstallsOnlyALoadedInstalledTemplate) {
  FakeHost host;
  host.installWhenUnspecified = true;
  CContext ctx;
  ctx.ContextSetUp(host, kTemplate);
  ctx.ContextRemove(host, "other.dot");  // not loaded: nothing changes
  ASSERT_EQ(host.addIns.size(), 1u);
  EXPECT_TRUE(host.addIns[0]->isInstalled);
  ctx.ContextRemove(host, "quillow3.dot");
  EXPECT_FALSE(host.addIns[0]->isInstalled);
  EXPECT_FALSE(host.addIns[0]->removed);  // unloaded, still listed
}

// Only the first entry whose file name equals the name exactly, case included, is removed. An
// empty list removes nothing.
TEST(CContext, DeleteTakesOffOnlyTheFirstExactName) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<bool> removed;
  } cases[] = {
      {"quillow3.dot", {"/a/quillow3.dot", "/b/quillow3.dot"}, {true, false}},
      {"quillow3.dot", {"/a/other.dot", "/b/quillow3.dot"}, {false, true}},
      {"quillow3.dot", {"/a/Quillow3.dot", "/b/QUILLOW3.DOT"}, {false, false}},
      {"quillow3.dot", {}, {}},
  };
  for (const auto& c : cases) {
    FakeHost host;
    for (const auto& f : c.files) host.addAddIn(f, true, nullptr);
    const auto listed = host.addIns;  // keep handles: the host prunes removed entries
    CContext ctx;
    ctx.ContextDelete(host, c.name);
    for (std::size_t i = 0; i < listed.size(); ++i) EXPECT_EQ(listed[i]->removed, c.removed[i]) << c.files[i];
  }
}

// The name of the first entry cannot be read, so the loop stops there and the matching second
// entry is never reached.
TEST(CContext, DeleteStopsAtTheFirstFailure) {
  FakeHost host;
  host.addAddIn("/a/other.dot", true, nullptr);
  host.addAddIn("/b/quillow3.dot", true, nullptr);
  const auto listed = host.addIns;
  host.fail("AddIn.name:other.dot");
  CContext ctx;
  ctx.ContextDelete(host, "quillow3.dot");
  EXPECT_FALSE(listed[1]->removed);
}
