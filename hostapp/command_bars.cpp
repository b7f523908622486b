#include "hostapp/command_bars.h"

#include <algorithm>
#include <climits>
#include <set>

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "hostapp/face_icons.h"
#include "hostapp/templates.h"

namespace quillow::hostapp {
namespace {

Qt::ToolBarArea areaOf(int position) {
  switch (position) {
    case kPositionLeft: return Qt::LeftToolBarArea;
    case kPositionRight: return Qt::RightToolBarArea;
    case kPositionBottom: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

int positionOf(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::LeftToolBarArea: return kPositionLeft;
    case Qt::RightToolBarArea: return kPositionRight;
    case Qt::BottomToolBarArea: return kPositionBottom;
    default: return kPositionTop;
  }
}

bool horizontal(int position) { return position == kPositionTop || position == kPositionBottom; }

Qt::ToolButtonStyle buttonStyle(int style) {
  switch (style) {
    case 2: return Qt::ToolButtonTextOnly;
    case 3: return Qt::ToolButtonTextBesideIcon;
    default: return Qt::ToolButtonIconOnly;
  }
}

// `frame` moved as little as needed to lie fully inside a screen: unchanged when one screen shows all
// of it, else inside the screen nearest to it (the first screen when none is known).
QRect onSomeScreen(const QRect& frame) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QRect nearest;
  long long best = -1;
  for (const QScreen* screen : screens) {
    const QRect area = screen->availableGeometry();
    if (area.contains(frame)) return frame;
    const QPoint c = frame.center();
    const long long dx = c.x() < area.left() ? area.left() - c.x() : (c.x() > area.right() ? c.x() - area.right() : 0);
    const long long dy = c.y() < area.top() ? area.top() - c.y() : (c.y() > area.bottom() ? c.y() - area.bottom() : 0);
    const long long distance = dx * dx + dy * dy;
    if (best < 0 || distance < best) {
      best = distance;
      nearest = area;
    }
  }
  if (best < 0) return frame;
  // Wider or taller than the screen: its top-left corner stays on it, where the caption is.
  const int x = std::max(nearest.left(), std::min(frame.left(), nearest.right() + 1 - frame.width()));
  const int y = std::max(nearest.top(), std::min(frame.top(), nearest.bottom() + 1 - frame.height()));
  return {QPoint(x, y), frame.size()};
}

// A menu title as the user reads it: "&Tools" is "Tools", "R&&D" is "R&D".
QString withoutAccelerator(const QString& title) {
  QString plain;
  plain.reserve(title.size());
  for (qsizetype i = 0; i < title.size(); ++i) {
    if (title[i] == QLatin1Char('&') && i + 1 < title.size()) ++i;
    plain += title[i];
  }
  return plain;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

HostButton::HostButton(std::weak_ptr<HostCommandBar> bar, ButtonState state)
    : bar_(std::move(bar)), state_(std::move(state)) {}

HostButton::HostButton(BarDock* dock, QMenu* menu) : onMenu_(true), menuDock_(dock), menu_(menu) {}

QAction* HostButton::action() const { return action_; }

bool HostButton::live() const {
  if (gone_) return false;
  if (onMenu_) return menuDock_ && menu_;
  const auto bar = bar_.lock();
  return bar && bar->live();
}

template <typename F>
bool HostButton::change(F&& apply) {
  if (!live()) return false;
  apply(state_);
  if (onMenu_) {
    menuDock_->updateButton(*this);
    return true;
  }
  const auto bar = bar_.lock();
  bar->markChanged();
  if (bar->dock_) bar->dock_->updateButton(*this);
  return true;
}

void HostButton::discard() {
  gone_ = true;
  // The click being handled may be this control's own (a handler that deletes its button): its
  // action leaves the window at once and is destroyed once the signal is through.
  for (QAction* a : {action_.data(), separator_.data()}) {
    if (!a) continue;
    if (auto* w = qobject_cast<QWidget*>(a->parent())) w->removeAction(a);
    a->deleteLater();
  }
  action_ = nullptr;
  separator_ = nullptr;
}

bool HostButton::remove() {
  if (!live()) return false;
  const auto self = shared_from_this();  // its owner lets go of it below
  if (onMenu_) return menuDock_->removeMenuCommand(*this);
  const auto bar = bar_.lock();
  discard();
  std::erase_if(bar->buttons_, [this](const auto& b) { return b.get() == this; });
  bar->markChanged();
  return true;
}

bool HostButton::setStyle(int v) { return change([v](ButtonState& s) { s.style = v; }); }
bool HostButton::setCaption(const std::string& v) { return change([&v](ButtonState& s) { s.caption = v; }); }
bool HostButton::setWidth(std::int32_t v) { return change([v](ButtonState& s) { s.width = v; }); }
bool HostButton::setFaceId(int v) { return change([v](ButtonState& s) { s.faceId = v; }); }
bool HostButton::setEnabled(bool v) { return change([v](ButtonState& s) { s.enabled = v; }); }
bool HostButton::setTooltipText(const std::string& v) { return change([&v](ButtonState& s) { s.tooltip = v; }); }
bool HostButton::setBeginGroup(bool v) { return change([v](ButtonState& s) { s.beginGroup = v; }); }
bool HostButton::setTag(const std::string& v) { return change([&v](ButtonState& s) { s.tag = v; }); }
bool HostButton::setOnAction(const std::string& v) { return change([&v](ButtonState& s) { s.onAction = v; }); }

// ---------------------------------------------------------------------------------------------
// Bars

HostCommandBar::HostCommandBar(BarState state, std::weak_ptr<HostTemplate> home, bool temporary, BarDock* dock)
    : state_(std::move(state)), home_(std::move(home)), temporary_(temporary), dock_(dock) {}

HostCommandBar::~HostCommandBar() {
  if (dock_ && (toolbar_ || floating_)) dock_->hide(*this);
}

QToolBar* HostCommandBar::toolbar() const { return toolbar_; }

bool HostCommandBar::live() const {
  if (deleted_ || !dock_) return false;
  if (temporary_) return true;
  const auto home = home_.lock();
  return home && home->loaded();
}

void HostCommandBar::markChanged() {
  if (const auto home = home_.lock()) home->markChanged();
}

BarState HostCommandBar::current() const {
  // Reading the place refreshes the remembered state from the toolbar; nothing else changes.
  if (dock_) dock_->sync(const_cast<HostCommandBar&>(*this));
  return state_;
}

void HostCommandBar::discard() {
  if (dock_ && (toolbar_ || floating_)) dock_->hide(*this);
  deleted_ = true;
  for (const auto& b : buttons_) b->gone_ = true;
}

bool HostCommandBar::remove() {
  if (!live()) return false;
  const auto self = shared_from_this();  // the template lets go of it below
  const auto home = home_.lock();
  discard();
  if (home) {
    home->forget(this);
    home->markChanged();
  }
  return true;
}

std::optional<std::int32_t> HostCommandBar::top() const {
  if (!live()) return std::nullopt;
  return current().top;
}
std::optional<std::int32_t> HostCommandBar::left() const {
  if (!live()) return std::nullopt;
  return current().left;
}
std::optional<std::int32_t> HostCommandBar::height() const {
  if (!live()) return std::nullopt;
  return current().height;
}
std::optional<std::int32_t> HostCommandBar::width() const {
  if (!live()) return std::nullopt;
  return current().width;
}
std::optional<std::int32_t> HostCommandBar::rowIndex() const {
  if (!live()) return std::nullopt;
  return current().rowIndex;
}
std::optional<std::int32_t> HostCommandBar::position() const {
  if (!live()) return std::nullopt;
  return current().position;
}
std::optional<bool> HostCommandBar::visible() const {
  if (!live()) return std::nullopt;
  return current().visible;
}

bool HostCommandBar::setTop(std::int32_t value) {
  if (!live()) return false;
  dock_->setTop(*this, value);
  markChanged();
  return true;
}
bool HostCommandBar::setLeft(std::int32_t value) {
  if (!live()) return false;
  dock_->setLeft(*this, value);
  markChanged();
  return true;
}
bool HostCommandBar::setHeight(std::int32_t value) {
  if (!live()) return false;
  dock_->setSize(*this, std::nullopt, value);
  markChanged();
  return true;
}
bool HostCommandBar::setWidth(std::int32_t value) {
  if (!live()) return false;
  dock_->setSize(*this, value, std::nullopt);
  markChanged();
  return true;
}
bool HostCommandBar::setRowIndex(std::int32_t value) {
  if (!live()) return false;
  dock_->setRowIndex(*this, value);
  markChanged();
  return true;
}
bool HostCommandBar::setPosition(std::int32_t value) {
  // Pop-up menus and menu bars are not something a toolbar can become here.
  if (!live() || value < kPositionLeft || value > kPositionFloating) return false;
  if (!dock_->setPosition(*this, value)) return false;
  markChanged();
  return true;
}
bool HostCommandBar::setVisible(bool value) {
  if (!live()) return false;
  dock_->setVisible(*this, value);
  markChanged();
  return true;
}
bool HostCommandBar::setProtection(int protection) {
  if (!live()) return false;
  state_.protection = protection;
  dock_->applyProtection(*this);
  markChanged();
  return true;
}

std::shared_ptr<host::CommandBarButton> HostCommandBar::findControl(const std::string& tag) {
  if (!live()) return nullptr;
  for (const auto& b : buttons_) {
    if (b->state_.tag == tag) return b;
  }
  return nullptr;
}

std::shared_ptr<host::CommandBarButton> HostCommandBar::addButton() {
  if (!live()) return nullptr;
  auto b = restoreButton(ButtonState{});
  markChanged();
  return b;
}

std::shared_ptr<HostButton> HostCommandBar::restoreButton(const ButtonState& state) {
  auto b = std::make_shared<HostButton>(weak_from_this(), state);
  buttons_.push_back(b);
  if (dock_ && toolbar_) dock_->showButton(*this, *b);
  return b;
}

// ---------------------------------------------------------------------------------------------
// The toolbars in the window

BarDock::BarDock(QMainWindow* window) : QObject(window), window_(window) { window_->installEventFilter(this); }

bool BarDock::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Move) {
    windowMoved();
  } else if (watched != window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                                     event->type() == QEvent::Move)) {
    // A floating frame takes its final size once it is laid out and shown, and the window manager
    // adds its decoration later still: what fitted on the screen before may not fit now. Looked at
    // once the event is through, when the frame's geometry is up to date.
    for (const auto& w : shown_) {
      const auto b = w.lock();
      if (!b || b->floating_ != watched) continue;
      QTimer::singleShot(0, this, [this, weak = std::weak_ptr<HostCommandBar>(b)] {
        const auto bar = weak.lock();
        if (bar && bar->floating_ && bar->floating_->property("placed").toBool() &&
            bar->floating_->pos() == bar->floatTarget_)
          moveFloating(*bar);
      });
    }
  }
  return QObject::eventFilter(watched, event);
}

void BarDock::windowMoved() {
  // The window manager places the main window only after it has been shown, so the first place of
  // a floating bar is taken from where the window was going to be; and the user may move the window
  // later. Floating bars keep their place relative to where the window really is.
  for (const auto& w : shown_) {
    const auto b = w.lock();
    if (!b || !b->floating_ || !b->floating_->property("placed").toBool()) continue;
    takeFloatingPlace(*b);
    placeFloating(*b);
  }
}

void BarDock::takeFloatingPlace(HostCommandBar& bar) const {
  QWidget* frame = bar.floating_;
  if (!frame || !frame->property("placed").toBool() || frame->pos() == bar.floatTarget_) return;
  bar.floatTarget_ = frame->pos();
  bar.state_.left = bar.floatTarget_.x() - bar.floatOrigin_.x();
  bar.state_.top = bar.floatTarget_.y() - bar.floatOrigin_.y();
}

BarDock::~BarDock() = default;

QPoint BarDock::origin() const { return window_->mapToGlobal(QPoint(0, 0)); }

void BarDock::show(const std::shared_ptr<HostCommandBar>& bar) {
  if (bar->toolbar_) return;
  const QString name = QString::fromStdString(bar->state_.name);
  auto* tb = new QToolBar(name, window_);
  tb->setObjectName(name);
  // Floating is a place the host manages itself (position 4), not a drag-out of Qt's own.
  tb->setFloatable(false);
  tb->setAllowedAreas(Qt::AllToolBarAreas);
  tb->setIconSize(QSize(16, 16));
  bar->toolbar_ = tb;
  shown_.push_back(bar);
  applyProtection(*bar);
  for (const auto& b : bar->buttons_) showButton(*bar, *b);
  if (bar->state_.position == kPositionFloating) {
    floatBar(*bar);
  } else {
    rearrange(bar->state_.position, [] {});
  }
}

void BarDock::hide(HostCommandBar& bar) {
  sync(bar);
  std::erase_if(shown_, [&bar](const auto& w) {
    const auto b = w.lock();
    return !b || b.get() == &bar;
  });
  // Widgets may be inside one of their own signals (a click that deleted its bar): they go later.
  if (bar.toolbar_) {
    if (!bar.floating_) window_->removeToolBar(bar.toolbar_);
    bar.toolbar_->hide();
    bar.toolbar_->deleteLater();
  }
  if (bar.floating_) {
    bar.floating_->hide();
    bar.floating_->deleteLater();
  }
  bar.toolbar_ = nullptr;
  bar.floating_ = nullptr;
}

bool BarDock::onScreen(const HostCommandBar& bar) const {
  return bar.toolbar_ && !bar.floating_ && window_->isVisible() && bar.toolbar_->isVisible();
}

int BarDock::rowFromGeometry(const HostCommandBar& bar) const {
  const Qt::ToolBarArea area = window_->toolBarArea(bar.toolbar_);
  const bool across = horizontal(positionOf(area));
  std::set<int> rows;
  for (const auto& w : shown_) {
    const auto other = w.lock();
    if (!other || !onScreen(*other) || window_->toolBarArea(other->toolbar_) != area) continue;
    const QRect g = other->toolbar_->geometry();
    rows.insert(across ? g.y() : g.x());
  }
  const QRect g = bar.toolbar_->geometry();
  const auto it = rows.find(across ? g.y() : g.x());
  return it == rows.end() ? bar.state_.rowIndex : static_cast<int>(std::distance(rows.begin(), it)) + 1;
}

void BarDock::sync(HostCommandBar& bar) const {
  BarState& s = bar.state_;
  if (bar.floating_) {
    s.position = kPositionFloating;
    // Until the main window is on screen a floating bar is not placed yet: its state is the truth.
    if (!window_->isVisible()) return;
    s.visible = !bar.floating_->isHidden();
    if (bar.floating_->property("placed").toBool()) {
      // Read from where it was put, relative to the window as it was then: the window may be on
      // its way to a new place that the bar has not followed yet.
      takeFloatingPlace(bar);
      const QPoint at = bar.floatTarget_ - bar.floatOrigin_;
      s.left = at.x();
      s.top = at.y();
    }
    s.width = bar.floating_->width();
    s.height = bar.floating_->height();
    return;
  }
  if (!bar.toolbar_) return;
  const Qt::ToolBarArea area = window_->toolBarArea(bar.toolbar_);
  if (area == Qt::NoToolBarArea) return;  // between two places while being rearranged
  s.position = positionOf(area);
  s.visible = !bar.toolbar_->isHidden();
  if (onScreen(bar)) {
    // Toolbars are placed lazily; the place read must be the one the user will see.
    if (window_->layout()) window_->layout()->activate();
    const QRect g = bar.toolbar_->geometry();
    s.left = g.x();
    s.top = g.y();
    // The last bar of a row is stretched to the row's end; its length is what its buttons take.
    const QSize needed = bar.toolbar_->sizeHint();
    const bool across = horizontal(s.position);
    s.width = across ? std::min(g.width(), needed.width()) : g.width();
    s.height = across ? g.height() : std::min(g.height(), needed.height());
    s.rowIndex = rowFromGeometry(bar);
  }
}

std::vector<HostCommandBar*> BarDock::dockedIn(int position) const {
  std::vector<HostCommandBar*> bars;
  for (const auto& w : shown_) {
    const auto b = w.lock();
    if (b && b->toolbar_ && !b->floating_ && b->state_.position == position) bars.push_back(b.get());
  }
  return bars;
}

void BarDock::rearrange(int position, const std::function<void()>& change, const HostCommandBar* moved) {
  // The user may have dragged bars since the last look: take every bar's place as it is now, so
  // that laying out one area never moves a bar back from where the user put it.
  for (const auto& w : shown_) {
    if (const auto b = w.lock()) sync(*b);
  }
  change();
  layOut(position, moved);
}

void BarDock::layOut(int position, const HostCommandBar* moved) {
  auto bars = dockedIn(position);
  const bool across = horizontal(position);
  // Rows in order, a bar without a row (0) on a new row of its own at the end; within a row, by
  // the coordinate along it, the bar just placed before one already at that coordinate.
  std::stable_sort(bars.begin(), bars.end(), [across, moved](const HostCommandBar* a, const HostCommandBar* b) {
    const int ra = a->state_.rowIndex > 0 ? a->state_.rowIndex : INT_MAX;
    const int rb = b->state_.rowIndex > 0 ? b->state_.rowIndex : INT_MAX;
    if (ra != rb) return ra < rb;
    if (ra == INT_MAX) return false;
    const int ca = across ? a->state_.left : a->state_.top;
    const int cb = across ? b->state_.left : b->state_.top;
    if (ca != cb) return ca < cb;
    return a == moved && b != moved;
  });
  for (HostCommandBar* b : bars) window_->removeToolBar(b->toolbar_);
  const Qt::ToolBarArea area = areaOf(position);
  int row = 0;
  int previous = -1;
  for (HostCommandBar* b : bars) {
    const int wanted = b->state_.rowIndex > 0 ? b->state_.rowIndex : -2 - row;  // always a new row
    if (wanted != previous) {
      if (row > 0) window_->addToolBarBreak(area);
      ++row;
      previous = wanted;
    }
    window_->addToolBar(area, b->toolbar_);
    b->toolbar_->setVisible(b->state_.visible);
    b->state_.rowIndex = row;
  }
}

void BarDock::dock(HostCommandBar& bar, int position) {
  QToolBar* tb = bar.toolbar_;
  if (bar.floating_) {
    bar.floating_->layout()->removeWidget(tb);
    tb->setParent(window_);
    bar.floating_->hide();
    bar.floating_->deleteLater();
    bar.floating_ = nullptr;
  } else {
    window_->removeToolBar(tb);
  }
  bar.state_.position = position;
  applyProtection(bar);
  rearrange(position, [] {});
}

void BarDock::floatBar(HostCommandBar& bar) {
  QToolBar* tb = bar.toolbar_;
  if (!bar.floating_) {
    if (window_->toolBarArea(tb) != Qt::NoToolBarArea) window_->removeToolBar(tb);
    auto* frame = new QWidget(window_, Qt::Tool);
    frame->installEventFilter(this);
    frame->setWindowTitle(QString::fromStdString(bar.state_.name));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    tb->setParent(frame);
    tb->setOrientation(Qt::Horizontal);
    tb->setMovable(false);
    layout->addWidget(tb);
    tb->show();
    bar.floating_ = frame;
  }
  bar.state_.position = kPositionFloating;
  placeFloating(bar);
}

void BarDock::windowShown() {
  for (const auto& w : shown_) {
    const auto b = w.lock();
    // Only bars still waiting for their first place: the others are where the user left them.
    if (b && b->floating_ && !b->floating_->property("placed").toBool()) placeFloating(*b);
  }
}

void BarDock::placeFloating(HostCommandBar& bar) {
  QWidget* frame = bar.floating_;
  // Placed relative to the main window, so not before the main window has its own place; until
  // then nothing flashes up on the screen.
  if (!window_->isVisible()) {
    frame->hide();
    return;
  }
  const QSize least = frame->minimumSizeHint();
  frame->resize(std::max(bar.state_.width, least.width()), std::max(bar.state_.height, least.height()));
  moveFloating(bar);
  frame->setVisible(bar.state_.visible);
  frame->setProperty("placed", true);
}

void BarDock::moveFloating(HostCommandBar& bar) {
  QWidget* frame = bar.floating_;
  const QPoint at = origin();
  // The frame as the window manager will draw it, decoration included once it is known.
  const QSize outer = frame->frameGeometry().size().expandedTo(frame->size());
  const QPoint target = onSomeScreen(QRect(at + QPoint(bar.state_.left, bar.state_.top), outer)).topLeft();
  frame->move(target);
  bar.floatTarget_ = frame->pos();
  bar.floatOrigin_ = at;
}

bool BarDock::setPosition(HostCommandBar& bar, int position) {
  if (!bar.toolbar_) return false;
  sync(bar);
  if (position == kPositionFloating) {
    if (!bar.floating_) floatBar(bar);
    return true;
  }
  if (!bar.floating_ && bar.state_.position == position) return true;
  dock(bar, position);
  return true;
}

void BarDock::setRowIndex(HostCommandBar& bar, int row) {
  // 0 joins the first row; a negative row asks for a new last one.
  const int wanted = row == 0 ? 1 : (row < 0 ? 0 : row);
  if (bar.floating_ || !bar.toolbar_) {
    bar.state_.rowIndex = wanted;
    return;
  }
  rearrange(bar.state_.position, [&bar, wanted] { bar.state_.rowIndex = wanted; }, &bar);
}

void BarDock::setLeft(HostCommandBar& bar, std::int32_t left) {
  if (bar.floating_) {
    sync(bar);
    bar.state_.left = left;
    placeFloating(bar);
  } else if (bar.toolbar_ && horizontal(bar.state_.position)) {
    rearrange(bar.state_.position, [&bar, left] { bar.state_.left = left; }, &bar);
  } else {
    bar.state_.left = left;
  }
}

void BarDock::setTop(HostCommandBar& bar, std::int32_t top) {
  if (bar.floating_) {
    sync(bar);
    bar.state_.top = top;
    placeFloating(bar);
  } else if (bar.toolbar_ && !horizontal(bar.state_.position)) {
    rearrange(bar.state_.position, [&bar, top] { bar.state_.top = top; }, &bar);
  } else {
    bar.state_.top = top;
  }
}

void BarDock::setSize(HostCommandBar& bar, std::optional<std::int32_t> width, std::optional<std::int32_t> height) {
  if (bar.floating_) sync(bar);
  if (width) bar.state_.width = *width;
  if (height) bar.state_.height = *height;
  if (bar.floating_) placeFloating(bar);
}

void BarDock::setVisible(HostCommandBar& bar, bool visible) {
  if (bar.floating_) sync(bar);
  bar.state_.visible = visible;
  if (bar.floating_) placeFloating(bar);
  else if (bar.toolbar_) bar.toolbar_->setVisible(visible);
}

void BarDock::applyProtection(HostCommandBar& bar) {
  if (bar.toolbar_ && !bar.floating_) bar.toolbar_->setMovable(!(bar.state_.protection & kProtectionNoMove));
}

std::shared_ptr<HostButton> BarDock::addMenuCommand(const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  if (wanted.isEmpty()) return nullptr;
  QMenu* menu = nullptr;
  for (QAction* entry : window_->menuBar()->actions()) {
    QMenu* m = entry->menu();
    if (m && withoutAccelerator(m->title()).compare(wanted, Qt::CaseInsensitive) == 0) {
      menu = m;
      break;
    }
  }
  if (!menu) return nullptr;
  auto command = std::make_shared<HostButton>(this, menu);
  auto* action = new QAction(menu);
  menu->addAction(action);
  command->action_ = action;
  std::weak_ptr<HostButton> weak = command;
  connect(action, &QAction::triggered, this, [this, weak] {
    if (const auto b = weak.lock(); b && onClick) onClick(b);
  });
  updateButton(*command);
  menuCommands_.push_back(command);
  return command;
}

bool BarDock::removeMenuCommand(HostButton& command) {
  const auto it = std::find_if(menuCommands_.begin(), menuCommands_.end(),
                               [&command](const auto& c) { return c.get() == &command; });
  if (it == menuCommands_.end()) return false;
  command.discard();
  menuCommands_.erase(it);
  return true;
}

void BarDock::dropMenuCommands() {
  for (const auto& c : menuCommands_) c->discard();
  menuCommands_.clear();
}

void BarDock::showButton(HostCommandBar& bar, HostButton& button) {
  QToolBar* tb = bar.toolbar_;
  if (!tb) return;
  button.separator_ = tb->addSeparator();
  auto* action = new QAction(tb);
  tb->addAction(action);
  button.action_ = action;
  std::weak_ptr<HostButton> weak = button.weak_from_this();
  connect(action, &QAction::triggered, this, [this, weak] {
    if (const auto b = weak.lock(); b && onClick) onClick(b);
  });
  updateButton(button);
}

void BarDock::updateButton(HostButton& button) {
  QAction* action = button.action_;
  if (!action) return;
  const ButtonState& s = button.state_;
  action->setIcon(s.faceId != 0 ? faceIcon(s.faceId) : QIcon());
  const QString caption = QString::fromStdString(s.caption.value_or(std::string()));
  const QString tip = QString::fromStdString(s.tooltip);
  action->setText(!caption.isEmpty() ? caption : tip);
  action->setToolTip(!tip.isEmpty() ? tip : caption);
  action->setEnabled(s.enabled);
  if (button.separator_) button.separator_->setVisible(s.beginGroup);
  if (auto* tb = qobject_cast<QToolBar*>(action->parent())) {
    if (auto* w = qobject_cast<QToolButton*>(tb->widgetForAction(action))) {
      w->setToolButtonStyle(buttonStyle(s.style));
      if (s.width && *s.width > 0) w->setMinimumWidth(*s.width);
    }
  }
}

}  // namespace quillow::hostapp
