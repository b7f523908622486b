#include "keyboard/frm_keys.h"

#include <cmath>

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

#include "engine/key_layout.h"
#include "host/mod_addin.h"
#include "keyboard/frm_analyze2.h"
#include "keyboard/key_widgets.h"
#include "platform/codepage.h"
#include "platform/qt/event_waiter.h"
#include "platform/qt/form_changer.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/sound_player.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/units.h"

namespace quillow {
namespace {

// The client area, already magnified.
constexpr double kClientWidth = 481.50;
constexpr double kClientHeight = 306.75;

constexpr OleColor kLinkColor = colors::rgb(0x80, 0x80, 0xFF);
constexpr int kAltKeyCode = 18;


}  // namespace

frmKeys::frmKeys(ModuleState& module, host::Application& app, KeysWindowServices services, QWidget* parent)
    : QDialog(parent),
      module_(module),
      app_(app),
      clock_(services.clock),
      messages_(services.messages != nullptr ? *services.messages : standardMessageBoxes()),
      showProgress_(std::move(services.showProgress)) {
  setWindowTitle(QStringLiteral("Quillow"));
  setFont(windowFont(QStringLiteral("Tahoma"), 8.25, false, kKeysZoom));
  setFixedSize(px(kClientWidth), px(kClientHeight));

  Waiter* waiter = services.waiter;
  if (waiter == nullptr) {
    ownWaiter_ = std::make_unique<EventLoopWaiter>();
    waiter = ownWaiter_.get();
  }
  SoundPlayer* sound = services.sound;
  PulseSoundPlayer* ownPlayer = nullptr;
  if (sound == nullptr) {
    auto player = std::make_unique<PulseSoundPlayer>();
    ownPlayer = player.get();
    sound = ownPlayer;
    ownSound_ = std::move(player);
    // The click waits for the keystroke's flash to reach the screen.
    afterPaint_ = std::make_unique<AfterPaintSound>(*ownPlayer);
    sound = afterPaint_.get();
  }

  // Back to front, as the window stacks them.
  buildTextArea();
  buildBottomRow();

  options_ = std::make_unique<COptions>(app_, module_.session);
  practice_ = std::make_unique<Practice>(module_, *this, *options_,
                                         PracticeServices{clock_, *waiter, *sound, services.random, services.history});
  practice_->Initialise([this](std::string_view name) -> KeyLabel* {
    const auto it = keys_.find(name);
    return it == keys_.end() ? nullptr : it->second;
  });
  hint_->place();
  // The first keystroke must not wait for a sound file to load.
  if (ownPlayer != nullptr) {
    const std::string folder = options_->AppPath();
    ownPlayer->preload({folder + "keyclick.wav", folder + "missedclick.wav"});
  }
  formChanger_ = applyStandardFrame(this);
}

frmKeys::~frmKeys() {
  // A window destroyed without closing must still not leave the key table pointing at its labels.
  if (!closingDone_) module_.keyTable.clear();
}

DesignLabel* frmKeys::addLabel(const char* name, double left, double top, double width, double height) {
  auto* label = new DesignLabel(this);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(designRect(left, top, width, height, kKeysZoom));
  elements_.emplace(name, label);
  return label;
}

void frmKeys::buildTextArea() {
  windowBack_ = addLabel("lblWindowBack", 18.00, 6.01, 378.00, 47.99);
  windowBack_->setBack(colors::kBlack);
  windowBack_->setBorder(true);

  indicatorHolder_ = addLabel("lblIndicatorHolder", 6.01, 6.01, 11.99, 47.99);
  indicatorHolder_->setBack(colors::kInactiveTitleBar);
  indicatorHolder_->setBorder(true);

  buildKeyboard();

  const QFont lineFont = windowFont(QStringLiteral("Courier New"), 9.75, false, kKeysZoom);
  auto line = [&](const char* name, double top) {
    DesignLabel* label = addLabel(name, 18.99, top, 375.99, 15.00);
    label->setFont(lineFont);
    label->setBack(colors::kBlack);
    label->setFore(colors::kWhite);
    label->setAlignment(keyboard::Alignment::Left, true);
    // The lines only display text: the pointer stays an arrow over them.
    label->setCursor(Qt::ArrowCursor);
    return label;
  };
  phraseLine_ = line("lblPhrase", 11.99);
  inputLine_ = line("lblInput", 29.99);

  indicator_ = addLabel("lblIndicator", 7.99, 32.00, 7.99, 11.99);
  indicator_->setBack(colors::kInactiveTitleBar);
  indicator_->setFore(colors::kYellow);
  indicator_->setAlignment(keyboard::Alignment::Right);
  indicator_->setCaption("-");
}

void frmKeys::buildKeyboard() {
  frame_ = new KeyboardFrame(this);
  frame_->setGeometry(designRect(6.01, 60.01, keyboard::kFrameWidth, keyboard::kFrameHeight, kKeysZoom));
  frame_->setAutoFillBackground(true);
  QPalette black = frame_->palette();
  black.setColor(QPalette::Window, resolveColor(keyboard::kFrameBack, black));
  frame_->setPalette(black);
  elements_.emplace("fraKeys", frame_);
  frame_->onCharacter = [this](int code) { onCharacter(code); };
  frame_->onAltAlone = [this] {
    if (!closingDone_) practice_->KeyDown(kAltKeyCode);
  };

  // The keys and the hint box are drawn by the frame itself, not widgets of their own.
  for (const keyboard::LayoutElement& e : keyboard::keyboardLayout()) {
    if (e.kind == keyboard::ElementKind::HintBox) {
      hint_ = &frame_->addHint(e, kKeysZoom);
      continue;
    }
    KeyCap& key = frame_->addKey(e, kKeysZoom);
    keys_.emplace(std::string(e.name), &key);
  }
}

void frmKeys::buildBottomRow() {
  lists_ = new QComboBox(this);
  lists_->setObjectName(QStringLiteral("cboLists"));
  lists_->setEditable(false);
  lists_->setGeometry(designRect(6.01, 236.01, 203.98, 15.99, kKeysZoom));
  lists_->installEventFilter(this);
  elements_.emplace("cboLists", lists_);
  connect(lists_, &QComboBox::currentIndexChanged, this, [this](int) {
    if (closingDone_) return;
    practice_->ListChanged();
    hint_->place();
  });
  setTabOrder(lists_, frame_);

  QFont linkFont = windowFont(QStringLiteral("Tahoma"), 8.25, false, kKeysZoom);
  linkFont.setUnderline(true);
  auto link = [&](const char* name, const char* caption, double left, double width,
                  std::function<void()> onClick) {
    auto* label = new LinkLabel(this, std::move(onClick));
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(designRect(left, 238.03, width, 12.02, kKeysZoom));
    label->setFont(linkFont);
    label->setFore(kLinkColor);
    label->setTransparent(true);
    label->setAlignment(keyboard::Alignment::Center);
    label->setCaption(caption);
    elements_.emplace(name, label);
    return label;
  };
  closeLink_ = link("lblCloseLink", "Close (Esc)", 352.01, 45.01, [this] { closeWindow(); });
  statsLink_ = link("lblStats", "Stats (Alt)", 310.00, 39.00, [this] { showStatistics(); });
  helpLink_ = link("lblHelpLink", kHelpOn, 270.99, 33.99, [this] {
    if (!closingDone_) practice_->HelpLinkClicked();
  });
  soundLink_ = link("lblSoundLink", kSoundOn, 223.99, 45.98, [this] {
    if (!closingDone_) practice_->SoundLinkClicked();
  });
  helpCaption_ = kHelpOn;
  soundCaption_ = kSoundOn;
}

// ---- PracticeView ----------------------------------------------------------------------------------

void frmKeys::setPhraseText(const std::string& text) {
  phrase_ = text;
  phraseLine_->setCaption(text);
}

void frmKeys::setInputText(const std::string& text) {
  input_ = text;
  inputLine_->setCaption(text);
}

void frmKeys::setIndicatorText(const std::string& text) { indicator_->setCaption(text); }

void frmKeys::setHintText(const std::string& text) { hint_->setText(text); }

double frmKeys::hintWidth() const { return hint_->designWidth(); }

void frmKeys::setHintLeft(double left) { hint_->setDesignLeft(left); }

void frmKeys::setHintTop(double top) { hint_->setDesignTop(top); }

void frmKeys::setHintVisible(bool visible) { hint_->setVisible(visible); }

void frmKeys::setHelpLinkCaption(const std::string& caption) {
  helpCaption_ = caption;
  helpLink_->setCaption(caption);
}

void frmKeys::setHelpLinkEnabled(bool enabled) { helpLink_->setEnabled(enabled); }

void frmKeys::setSoundLinkCaption(const std::string& caption) {
  soundCaption_ = caption;
  soundLink_->setCaption(caption);
}

void frmKeys::setThemeColors(const ThemeColors& c) {
  indicatorHolder_->setBack(c.strip);
  indicator_->setBack(c.strip);
  windowBack_->setBack(c.panel);
  phraseLine_->setBack(c.phraseBack);
  phraseLine_->setFore(c.phraseText);
  inputLine_->setBack(c.inputBack);
  inputLine_->setFore(c.inputText);
}

ThemeColors frmKeys::themeColors() const {
  ThemeColors c;
  c.strip = indicatorHolder_->backColor();
  c.panel = windowBack_->backColor();
  c.phraseBack = phraseLine_->backColor();
  c.phraseText = phraseLine_->foreColor();
  c.inputBack = inputLine_->backColor();
  c.inputText = inputLine_->foreColor();
  return c;
}

void frmKeys::addListEntry(const std::string& name) {
  // Filling the catalogue selects nothing: the stored list is selected afterwards, as a change.
  const QSignalBlocker block(lists_);
  const int before = lists_->currentIndex();
  lists_->addItem(fromCp1252(name));
  if (lists_->currentIndex() != before) lists_->setCurrentIndex(before);
}

int frmKeys::listEntryCount() const { return lists_->count(); }

int frmKeys::selectedListIndex() const { return lists_->currentIndex(); }

void frmKeys::selectListIndex(int index) {
  if (index < 0 || index >= lists_->count() || index == lists_->currentIndex()) return;
  lists_->setCurrentIndex(index);
}

void frmKeys::focusKeyboard() { frame_->setFocus(Qt::TabFocusReason); }

void frmKeys::closeWindow() { reject(); }

void frmKeys::showStatistics() {
  if (closingDone_) return;
  whileBusy([this] {
    frmAnalyze2 statistics(module_, app_, clock_, this);
    statistics.exec();
  });
}

void frmKeys::showTypingGuide() {
  if (closingDone_) return;
  // The guide opens read-only as a document of the host, which this modal window would keep out of
  // reach: as with the about window's guide button, the window closes first (its closing steps run
  // as for Esc), and a message about a missing guide stands on its own.
  closeWindow();
  modAddIn::OpenGuideDocument(app_, module_.session, messages_);
}

bool frmKeys::showProgress() {
  if (closingDone_ || !showProgress_) return false;
  bool practise = false;
  whileBusy([this, &practise] { practise = showProgress_(this); });
  return practise;
}

// ---- Events ----------------------------------------------------------------------------------------

void frmKeys::onCharacter(int code) {
  if (closingDone_) return;
  whileBusy([this, code] {
    practice_->KeyPress(code);
    hint_->place();
  });
}

template <typename F>
void frmKeys::whileBusy(F&& handler) {
  ++busy_;
  handler();
  if (--busy_ == 0 && deletePending_) {
    deletePending_ = false;
    deleteLater();
  }
}

bool frmKeys::event(QEvent* event) {
  // A deleteLater() that reaches the window while a judge waits in its pause would free the labels
  // and the practice under the judge's feet; it is taken up again once the judge has returned.
  if (event->type() == QEvent::DeferredDelete && busy_ > 0) {
    deletePending_ = true;
    return true;
  }
  return QDialog::event(event);
}

void frmKeys::runClosingSteps() {
  if (closingDone_) return;
  closingDone_ = true;
  practice_->Close();
  formChanger_.reset();
}

void frmKeys::done(int result) {
  runClosingSteps();
  QDialog::done(result);
}

void frmKeys::closeEvent(QCloseEvent* event) {
  runClosingSteps();
  QDialog::closeEvent(event);
}

void frmKeys::mousePressEvent(QMouseEvent* event) {
  // A click on the background or on the two lines hands the keyboard back to the practice.
  frame_->setFocus(Qt::MouseFocusReason);
  QDialog::mousePressEvent(event);
}

void frmKeys::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), resolveColor(colors::kButtonFace, palette()));
}

void frmKeys::keyPressEvent(QKeyEvent* event) {
  // Function keys arrive here from the keyboard frame and the list, which leave them alone; the
  // engine gets them as the key codes its routing knows (F1 112 ... F12 123).
  const int key = event->key();
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    event->accept();
    if (!closingDone_ && !event->isAutoRepeat()) practice_->KeyDown(112 + (key - Qt::Key_F1));
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frmKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lists_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    closeWindow();
    return true;
  }
  // Every change of list stores a bookmark and starts a new session, so a wheel turned while the
  // pointer merely passes over the closed selector must not change it. The open drop-down scrolls
  // in a window of its own and is not affected.
  if (watched == lists_ && event->type() == QEvent::Wheel) {
    event->accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QWidget* frmKeys::element(std::string_view name) const {
  const auto it = elements_.find(name);
  return it == elements_.end() ? nullptr : it->second;
}

KeyCap* frmKeys::keyLabel(std::string_view name) const {
  const auto it = keys_.find(name);
  return it == keys_.end() ? nullptr : it->second;
}

}  // namespace quillow
