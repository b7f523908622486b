#include "host/des_quillow.h"

#include <exception>
#include <utility>

#include "settings/options.h"

namespace quillow {
namespace {

// Host events must not let anything escape into the host's event loop.
template <typename F>
void guarded(F&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

std::string actionFor(const std::string& progId) { return "!<" + progId + ">"; }

// Where the toolbar goes for a stored position. A position the host has no place for (not a number,
// missing, or none of left, top, right, bottom and floating) would leave the toolbar where nobody
// can find it, or leave the add-in without a toolbar at all: it gets the default, docked at the top.
constexpr std::int32_t kDefaultBarPosition = 1;
std::int16_t barPosition(const std::string& stored) {
  const auto pos = toInt16(stored);
  return pos && *pos >= 0 && *pos <= 4 ? *pos : kDefaultBarPosition;
}

}  // namespace

desQuillow::desQuillow(std::unique_ptr<AddInWindows> windows)
    : windows_(std::move(windows)),
      module_(std::make_unique<ModuleState>()),
      history_(std::make_unique<AddInHistory>()) {}

desQuillow::~desQuillow() = default;

CContext& desQuillow::context() {
  if (!context_) context_ = std::make_unique<CContext>();
  return *context_;
}

std::string desQuillow::templatePath() {
  return COptions(*gWord_, module_->session).AppPath() + kTemplateName;
}

void desQuillow::OnConnection(host::Application& application, const host::AddInInstance& instance) {
  guarded([&] { gWord_ = &application; });
  guarded([&] {
    if (auto id = instance.progId()) progId_ = std::move(*id);
  });
  guarded([&] { COptions(*gWord_, module_->session).Load(); });
  guarded([&] { BuildToolbar(); });
  guarded([&] {
    COptions options(*gWord_, module_->session);
    if (options.FirstUse()) options.setFirstUse(false);
  });
  guarded([&] { RestoreToolbarLocations(); });
  guarded([&] { AddProgressCommand(); });
  // Building and placing the toolbar changed the template; it is the same toolbar every time, so the
  // host must not write the template or report it as modified.
  guarded([&] { context().SaveFake(); });
}

void desQuillow::BuildToolbar() {
  host::Application& app = *gWord_;
  guarded([&] { context().ContextSetUp(app, templatePath()); });

  guarded([&] {
    COptions options(app, module_->session);
    const std::string position = options.TBMainPosition();
    NewBarLayout layout;
    layout.protection = 1;
    layout.width = options.TBMainWidth();
    layout.height = options.TBMainHeight();
    layout.left = options.TBMainLeft();
    layout.top = options.TBMainTop();
    toolbar_ = GetCommandBar(app, kToolbarName, true, barPosition(position), true, layout);
  });

  struct Button {
    const char* tag;
    int face;
    const char* tip;
    std::shared_ptr<host::CommandBarButton>* slot;
  };
  const Button buttons[] = {
      {kKeysButtonTag, kKeysButtonFace, kKeysButtonTip, &keysBtn_},
      {kOptionsButtonTag, kOptionsButtonFace, kOptionsButtonTip, &optsBtn_},
      {kHelpButtonTag, kHelpButtonFace, kHelpButtonTip, &helpBtn_},
  };
  for (const Button& b : buttons) {
    guarded([&] {
      ButtonLook look;
      look.face = b.face;
      look.style = 1;  // image only
      look.enabled = true;
      look.tooltip = b.tip;
      *b.slot = GetBarButton(toolbar_.get(), b.tag, progId_, false, look);
    });
  }

  guarded([&] { context().SaveFake(); });
  guarded([&] { context().ContextCleanUp(app); });
}

std::shared_ptr<host::CommandBar> desQuillow::GetCommandBar(host::Application& app, const std::string& name,
                                                            bool create, std::int16_t position, bool visible,
                                                            const NewBarLayout& layout) {
  std::shared_ptr<host::CommandBar> bar;
  guarded([&] { bar = app.commandBar(name); });
  if (bar || !create) return bar;

  guarded([&] { bar = app.addCommandBar(name, false); });
  if (!bar) return bar;
  // Each property by itself: one the host refuses, or a stored text that is not a number, leaves the
  // others to be set.
  const auto setNumber = [&](const std::optional<std::string>& text, bool (host::CommandBar::*set)(std::int32_t)) {
    if (!text) return;
    if (const auto v = toInt32(*text)) ((*bar).*set)(*v);
  };
  guarded([&] { bar->setVisible(visible); });
  guarded([&] {
    if (layout.protection) bar->setProtection(*layout.protection);
  });
  guarded([&] { setNumber(layout.width, &host::CommandBar::setWidth); });
  guarded([&] { setNumber(layout.height, &host::CommandBar::setHeight); });
  guarded([&] { bar->setPosition(position); });
  guarded([&] { setNumber(layout.left, &host::CommandBar::setLeft); });
  guarded([&] { setNumber(layout.top, &host::CommandBar::setTop); });
  return bar;
}

std::shared_ptr<host::CommandBarButton> desQuillow::GetBarButton(host::CommandBar* bar, const std::string& tag,
                                                                 const std::string& progId, bool beginGroup,
                                                                 const ButtonLook& look) {
  std::shared_ptr<host::CommandBarButton> button;
  if (bar) {
    guarded([&] { button = bar->findControl(tag); });
    if (!button) guarded([&] { button = bar->addButton(); });
  }
  if (!button) return button;

  guarded([&] {
    if (look.style) button->setStyle(*look.style);
  });
  guarded([&] {
    if (look.caption) button->setCaption(*look.caption);
  });
  guarded([&] {
    if (look.width) button->setWidth(*look.width);
  });
  guarded([&] {
    if (look.face) button->setFaceId(*look.face);
  });
  guarded([&] {
    if (look.enabled) button->setEnabled(*look.enabled);
  });
  guarded([&] {
    if (look.tooltip) button->setTooltipText(*look.tooltip);
  });
  guarded([&] { button->setBeginGroup(beginGroup); });
  guarded([&] { button->setTag(tag); });
  guarded([&] { button->setOnAction(actionFor(progId)); });
  return button;
}

void desQuillow::RestoreToolbarLocations() {
  host::Application& app = *gWord_;
  // Every value is read afresh and applied to the bar as the host has it now, one at a time; the
  // sentinels -1 (row) and -99 (top, left) leave the placement to the host.
  const auto apply = [&](std::string (COptions::*read)() const, bool (host::CommandBar::*set)(std::int32_t),
                         std::optional<std::int32_t> keepHost) {
    guarded([&] {
      const auto bar = app.commandBar(kToolbarName);
      if (!bar) return;
      const auto value = toInt32((COptions(app, module_->session).*read)());
      if (!value || value == keepHost) return;
      ((*bar).*set)(*value);
    });
  };
  apply(&COptions::TBMainRowIndex, &host::CommandBar::setRowIndex, -1);
  apply(&COptions::TBMainTop, &host::CommandBar::setTop, -99);
  apply(&COptions::TBMainLeft, &host::CommandBar::setLeft, -99);
  apply(&COptions::TBMainHeight, &host::CommandBar::setHeight, std::nullopt);
  apply(&COptions::TBMainWidth, &host::CommandBar::setWidth, std::nullopt);
  guarded([&] {
    const auto bar = app.commandBar(kToolbarName);
    if (!bar) return;
    bar->setPosition(barPosition(COptions(app, module_->session).TBMainPosition()));
  });
  guarded([&] {
    const auto bar = app.commandBar(kToolbarName);
    if (!bar) return;
    if (const auto shown = toTruth(COptions(app, module_->session).TBMainVisible())) bar->setVisible(*shown);
  });
}

void desQuillow::AddProgressCommand() {
  // Outside the customization context on purpose: a temporary control lives in no template, so the
  // add-in's template stays exactly the toolbar it always is.
  guarded([&] { progressCmd_ = gWord_->addMenuCommand(kProgressMenu); });
  if (!progressCmd_) return;
  guarded([&] { progressCmd_->setCaption(kProgressCommandCaption); });
  guarded([&] { progressCmd_->setTooltipText(kProgressCommandTip); });
  guarded([&] { progressCmd_->setEnabled(true); });
  guarded([&] { progressCmd_->setTag(kProgressCommandTag); });
  guarded([&] { progressCmd_->setOnAction(actionFor(progId_)); });
}

void desQuillow::OnDisconnection(int removalMode) {
  if (!gWord_) return;
  host::Application& app = *gWord_;
  // Whichever way the add-in goes, its command must not stay behind in the host's menu.
  guarded([&] {
    if (progressCmd_) progressCmd_->remove();
  });
  if (removalMode == host::kUserClosed) {
    guarded([&] { COptions(app, module_->session).SetAddInDefaults(); });
    guarded([&] { context().ContextSetUp(app, templatePath()); });
    guarded([&] {
      if (const auto bar = app.commandBar(kToolbarName)) bar->remove();
    });
    guarded([&] { context().ContextRemove(app, kTemplateName); });
    guarded([&] { context().SaveFake(); });
    guarded([&] { context().ContextDelete(app, kTemplateName); });
    guarded([&] { context().ContextCleanUp(app); });
  } else {
    guarded([&] { COptions(app, module_->session).SaveToolbarLocations(app); });
  }
  // The buttons go with the host: a click that still arrived would have no host to work with.
  toolbar_.reset();
  keysBtn_.reset();
  optsBtn_.reset();
  helpBtn_.reset();
  progressCmd_.reset();
  // Whatever is still waiting gets a last, silent attempt while the host is still there.
  guarded([&] { history_ = std::make_unique<AddInHistory>(); });
  gWord_ = nullptr;
}

void desQuillow::OnButtonClick(const std::shared_ptr<host::CommandBarButton>& button, const std::string& tag) {
  // A click reaches the handler of a button this add-in bound: the very handle, or one bearing its
  // tag (the host may hand out a fresh handle for the same control).
  const auto bound = [&](const std::shared_ptr<host::CommandBarButton>& mine, const char* mineTag) {
    return mine && (mine == button || tag == mineTag);
  };
  if (bound(keysBtn_, kKeysButtonTag)) {
    QLKeysBtn_Click();
  } else if (bound(optsBtn_, kOptionsButtonTag)) {
    QLOptsBtn_Click();
  } else if (bound(helpBtn_, kHelpButtonTag)) {
    QLHelpBtn_Click();
  } else if (bound(progressCmd_, kProgressCommandTag)) {
    QLProgressCmd_Click();
  }
}

void desQuillow::QLKeysBtn_Click() {
  if (!gWord_ || !windows_) return;
  guarded([&] {
    COptions options(*gWord_, module_->session);
    options.Load();
    module_->session.listNumber = options.CurrentList();
  });
  guarded([&] { windows_->showPracticeKeyboard(*module_, *gWord_, *history_); });
}

void desQuillow::QLOptsBtn_Click() {
  if (!gWord_ || !windows_) return;
  guarded([&] { windows_->showOptions(*module_, *gWord_); });
}

void desQuillow::QLHelpBtn_Click() {
  if (!gWord_ || !windows_) return;
  guarded([&] { windows_->showAbout(*module_, *gWord_); });
}

void desQuillow::QLProgressCmd_Click() {
  if (!gWord_ || !windows_) return;
  std::string weak;
  guarded([&] { weak = windows_->showProgress(*module_, *gWord_, *history_); });
  if (weak.empty()) return;
  // The Progress window has closed by now: the practice keyboard opens over the host on its own,
  // not inside a window that is going away.
  bool ready = false;
  guarded([&] { ready = history_->prepareWeakKeyPractice(*gWord_, module_->session, weak, systemRandom()); });
  if (ready) QLKeysBtn_Click();
}

}  // namespace quillow
