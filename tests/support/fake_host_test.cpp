// The fake host is what the add-in's tests stand on, so the behaviour they rely on is pinned here.
#include <gtest/gtest.h>

#include "tests/support/fake_host.h"

using namespace quillow;
using quillow::testing::FakeHost;

// failNext(operation, n) fails the next n calls of an operation whatever their detail, so the
// writes of a and b fail and c goes through.
TEST(FakeHost, FaultsByOperationByDetailAndByCount) {
  FakeHost host;
  host.failNext("setPrivateProfileString", 2);
  EXPECT_FALSE(host.setPrivateProfileString("", "S", "a", "1"));
  EXPECT_FALSE(host.setPrivateProfileString("", "S", "b", "1"));
  EXPECT_TRUE(host.setPrivateProfileString("", "S", "c", "1"));

  // A fault named "operation:detail" touches only calls with that detail, here the key, and lasts
  // until healed: d fails twice while e passes.
  host.fail("setPrivateProfileString:d");
  EXPECT_FALSE(host.setPrivateProfileString("", "S", "d", "1"));
  EXPECT_TRUE(host.setPrivateProfileString("", "S", "e", "1"));
  EXPECT_FALSE(host.setPrivateProfileString("", "S", "d", "2"));
  host.heal("setPrivateProfileString:d");
  EXPECT_TRUE(host.setPrivateProfileString("", "S", "d", "3"));

  // A named file is not the per-user store.
  EXPECT_FALSE(host.setPrivateProfileString("quillow.ini", "S", "f", "1"));
  // Reading a named file gives nullopt, whereas in the per-user store a missing key or section
  // reads as an empty string.
  EXPECT_EQ(host.privateProfileString("quillow.ini", "S", "c"), std::nullopt);

  EXPECT_EQ(host.privateProfileString("", "S", "d"), "3");
  EXPECT_EQ(host.privateProfileString("", "S", "missing"), "");
  EXPECT_EQ(host.privateProfileString("", "Other", "d"), "");
  // Only successful writes are kept: c, e and the last d, so d is third.
  ASSERT_EQ(host.writes.size(), 3u);
  EXPECT_EQ(host.writes[2].key, "d");
  // Every call is logged as "operation:detail", failed or not: eight writes and four reads make
  // twelve, and the fourth is the first failed write of d.
  EXPECT_EQ(host.calls().size(), 12u);
  EXPECT_EQ(host.calls()[3], "setPrivateProfileString:d");
}

TEST(FakeHost, BarsLiveInTheContextAndGoStaleWhenDeleted) {
  FakeHost host;
  auto bar = host.addCommandBar("Quillow", false);
  ASSERT_TRUE(bar);
  EXPECT_EQ(host.addCommandBar("Quillow", false), nullptr) << "names are unique";
  // A bar that is not temporary lives in the customization context, here the normal template, and
  // leaves that template unsaved.
  EXPECT_EQ(host.bar("Quillow")->home(), host.normal);
  EXPECT_FALSE(host.normal->saved);

  auto button = bar->addButton();
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->setTag("QLKeysBtn01"));
  EXPECT_TRUE(button->setFaceId(64));
  EXPECT_EQ(bar->findControl("QLKeysBtn01"), button);
  EXPECT_EQ(bar->findControl("other"), nullptr);
  EXPECT_TRUE(bar->setTop(40));
  EXPECT_EQ(bar->top(), 40);

  // Deleting a bar drops it from the host, and the handles the test keeps go stale: reads give
  // nullopt, changes and removal give false, adding gives null.
  host.deleteBar("Quillow");
  EXPECT_EQ(host.commandBar("Quillow"), nullptr);
  EXPECT_TRUE(host.bars.empty());
  EXPECT_EQ(bar->top(), std::nullopt);
  EXPECT_FALSE(bar->setTop(1));
  EXPECT_FALSE(bar->remove());
  EXPECT_FALSE(button->setFaceId(1));
  EXPECT_EQ(bar->addButton(), nullptr);

  // The freed name can be used again; a temporary bar has no home template.
  auto temporary = host.addCommandBar("Quillow", true);
  ASSERT_TRUE(temporary);
  EXPECT_EQ(host.bar("Quillow")->home(), nullptr);
}

TEST(FakeHost, AddInsAndTemplates) {
  FakeHost host;
  // A file in badFiles fails with cannotOpenTemplate, an injected fault with other, and success
  // sets the error back to none.
  host.badFiles.insert("/q/broken.dot");
  host::AddInError error = host::AddInError::none;
  EXPECT_EQ(host.addAddIn("/q/broken.dot", std::nullopt, &error), nullptr);
  EXPECT_EQ(error, host::AddInError::cannotOpenTemplate);
  host.failNext("addAddIn");
  EXPECT_EQ(host.addAddIn("/q/quillow3.dot", std::nullopt, &error), nullptr);
  EXPECT_EQ(error, host::AddInError::other);

  auto first = host.addAddIn("/q/quillow3.dot", std::nullopt, &error);
  ASSERT_TRUE(first);
  EXPECT_EQ(error, host::AddInError::none);
  EXPECT_EQ(first->name(), "quillow3.dot");
  EXPECT_EQ(first->installed(), false);
  // The same path again returns the existing entry and applies the install flag; the same file
  // name in another folder is a separate entry.
  EXPECT_EQ(host.addAddIn("/q/quillow3.dot", true, &error), first) << "loading again gives the entry back";
  EXPECT_EQ(first->installed(), true);
  auto second = host.addAddIn("/other/quillow3.dot", true, nullptr);
  EXPECT_EQ(host.addInCount(), 2);
  // Entries are counted from 1, and name lookup is case-sensitive and gives the first match.
  EXPECT_EQ(host.addInAt(2), second);
  EXPECT_EQ(host.addInAt(3), nullptr);
  EXPECT_EQ(host.addInNamed("quillow3.dot"), first);
  EXPECT_EQ(host.addInNamed("Quillow3.dot"), nullptr);

  auto tmpl = host.templateByFile("/q/quillow3.dot");
  ASSERT_TRUE(tmpl);
  EXPECT_TRUE(host.setCustomizationContext(tmpl));
  EXPECT_EQ(host.customizationContext(), tmpl);
  // A null context is refused and the previous one kept.
  EXPECT_FALSE(host.setCustomizationContext(nullptr));
  EXPECT_EQ(host.customizationContext(), tmpl);
  EXPECT_TRUE(tmpl->save());
  EXPECT_EQ(host.templates.at("/q/quillow3.dot")->saveCount, 1);

  // Removing an entry moves later entries down, makes its handle stale and unloads its template;
  // the normal template is still found by its full name.
  EXPECT_TRUE(first->remove());
  EXPECT_EQ(host.addInCount(), 1);
  EXPECT_EQ(host.addInAt(1), second);
  EXPECT_EQ(first->name(), std::nullopt);
  EXPECT_EQ(host.templateByFile("/q/quillow3.dot"), nullptr) << "unloaded with its entry";
  EXPECT_EQ(host.templateByFile(host.normal->fullName()), host.normal);
}

TEST(FakeHost, DocumentsAreLogged) {
  FakeHost host;
  // Activation fails while no document is open and is counted only when it succeeds.
  EXPECT_FALSE(host.activateActiveDocument());
  host.failNext("openDocument:/q/missing.doc");
  // A failed open is not recorded; the second argument is read-only and the third adds the file to
  // the recent files.
  EXPECT_FALSE(host.openDocument("/q/missing.doc", true, false));
  EXPECT_TRUE(host.openDocument("/q/qlguide.doc", true, false));
  EXPECT_TRUE(host.openDocument("/q/other.doc", false, true));
  EXPECT_TRUE(host.activateActiveDocument());
  ASSERT_EQ(host.documents.size(), 2u);
  EXPECT_TRUE(host.documents[0].readOnly);
  EXPECT_FALSE(host.documents[0].addToRecentFiles);
  EXPECT_EQ(host.recentFiles, std::vector<std::string>{"/q/other.doc"});
  EXPECT_EQ(host.activations, 1);
}

TEST(FakeHost, MenuCommandsAreTemporaryAndGoWhenRemoved) {
  FakeHost host;
  // A menu the host does not have gives null; the fault detail of addMenuCommand is the menu name.
  EXPECT_EQ(host.addMenuCommand("Tables"), nullptr) << "no such menu";
  host.failNext("addMenuCommand:Tools");
  EXPECT_EQ(host.addMenuCommand("Tools"), nullptr);
  auto command = host.addMenuCommand("Tools");
  ASSERT_TRUE(command);
  EXPECT_TRUE(command->setCaption("Progress..."));
  EXPECT_TRUE(command->setTag("Cmd"));
  EXPECT_TRUE(host.normal->saved) << "a temporary control is kept in no template";
  ASSERT_EQ(host.menuCommands("Tools").size(), 1u);
  EXPECT_EQ(host.menuCommands("Tools")[0]->caption, "Progress...");

  // A control's remove fault is named by its tag; after a failed remove the command is still
  // there, and once it is gone a further remove or change gives false.
  host.failNext("Button.remove:Cmd");
  EXPECT_FALSE(command->remove());
  EXPECT_TRUE(command->remove());
  EXPECT_TRUE(host.menuCommands("Tools").empty());
  EXPECT_FALSE(command->remove());
  EXPECT_FALSE(command->setCaption("again"));

  // A button on a bar is removed the same way and no longer found by its tag.
  auto bar = host.addCommandBar("Bar", false);
  auto button = bar->addButton();
  button->setTag("B");
  EXPECT_TRUE(button->remove());
  EXPECT_EQ(bar->findControl("B"), nullptr);
}

TEST(FakeHost, StatusNoticesAreKeptInOrder) {
  FakeHost host;
  EXPECT_TRUE(host.showStatus("one"));
  host.failNext("showStatus");
  // A failed notice is not kept.
  EXPECT_FALSE(host.showStatus("lost"));
  EXPECT_TRUE(host.showStatus("two"));
  EXPECT_EQ(host.statusMessages, (std::vector<std::string>{"one", "two"}));
}
