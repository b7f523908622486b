#include "keyboard/key_widgets.h"

#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>

#include "platform/codepage.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/units.h"

namespace quillow {

// ---- CaptionBox ------------------------------------------------------------------------------------

CaptionBox::CaptionBox() {
  laidOut_.text.setTextFormat(Qt::PlainText);
  laidOut_.text.setPerformanceHint(QStaticText::AggressiveCaching);
}

QString CaptionBox::setCaption(const std::string& caption) {
  caption_ = caption;
  shown_ = fromCp1252(caption);
  if (const auto cached = captionCache_.find(caption); cached != captionCache_.end()) {
    laidOut_ = cached->second;
    layoutStale_ = false;
    return shown_;
  }
  laidOut_.text.setText(shown_);
  layoutStale_ = true;
  return shown_;
}

QRect CaptionBox::growCaption(const std::string& caption, const QRect& r, const QFont& font) {
  const auto singleLine = [this] { return !shown_.contains(QLatin1Char('\n')) && !shown_.contains(QLatin1Char('\r')); };
  const bool grows = !layoutStale_ && !caption_.empty() && caption.size() > caption_.size() &&
                     caption.compare(0, caption_.size(), caption_) == 0 && (align & Qt::AlignLeft) && singleLine();
  double kept = 0;
  QPointF origin;
  if (grows) {
    // The glyphs before the old last character stay where they are; the last one may be joined or
    // kerned with what follows.
    kept = QFontMetricsF(font).horizontalAdvance(shown_.left(shown_.size() - 1));
    origin = captionOrigin(r);
  }
  setCaption(caption);
  if (!grows || !singleLine()) return {};
  prepareCaption(font);
  if (captionOrigin(r) != origin) return {};
  // A few pixels more on the left for glyphs that reach back over their neighbour.
  const int from = std::max(r.left(), static_cast<int>(std::floor(origin.x() + kept)) - 4);
  const int to = std::min(r.right(), laidOut_.ink.translated(origin).toAlignedRect().right());
  if (to < from) return {};
  return QRect(QPoint(from, r.top()), QPoint(to, r.bottom()));
}

void CaptionBox::fontChanged() {
  layoutStale_ = true;
  captionCache_.clear();
  pictures_.clear();
}

namespace {

// Static text drawn into a child widget loses the underline and strike-out of its font when the
// painter is translated to the child (as it is whenever the window paints), and keeps them when it
// is not: so the caption is laid out and drawn without them, and they are drawn by hand, always.
bool decorated(const QFont& f) { return f.underline() || f.strikeOut(); }
QFont undecorated(QFont f) {
  f.setUnderline(false);
  f.setStrikeOut(false);
  return f;
}

}  // namespace

void CaptionBox::prepareCaption(const QFont& f) {
  if (!layoutStale_) return;
  laidOut_.text.prepare(QTransform(), decorated(f) ? undecorated(f) : f);
  if (shown_.contains(QLatin1Char('\n')) || shown_.contains(QLatin1Char('\r'))) {
    // A caption of several lines is repainted whole.
    laidOut_.ink = QRectF(-1e6, -1e6, 2e6, 2e6);
  } else {
    // The glyphs' own bounds (which cover every pixel they touch, measured from the baseline) and the
    // laid-out box, with a margin for the rounding of the drawing position.
    const QFontMetricsF metrics(f);
    laidOut_.ink = metrics.boundingRect(shown_).translated(0, metrics.ascent()) |
                   QRectF(QPointF(0, 0), laidOut_.text.size());
    // The underline may reach a little below the laid-out box.
    if (f.underline())
      laidOut_.ink |= QRectF(0, metrics.ascent(), metrics.horizontalAdvance(shown_),
                             metrics.descent() + metrics.lineWidth() + 1);
    laidOut_.ink.adjust(-2, -2, 2, 2);
  }
  layoutStale_ = false;
  if (cacheLimit_ == 0) return;
  if (captionCache_.size() >= cacheLimit_) captionCache_.clear();
  captionCache_.emplace(caption_, laidOut_);
}

QSizeF CaptionBox::captionSize(const QFont& font) {
  if (caption_.empty()) return {};
  prepareCaption(font);
  return laidOut_.text.size();
}

QRect CaptionBox::captionArea(const QRect& r) const {
  if (caption_.empty()) return {};
  if (layoutStale_) return r;
  return laidOut_.ink.translated(captionOrigin(r)).toAlignedRect() & r;
}

const CaptionBox::DrawnColors& CaptionBox::drawnColors(const QPalette& pal) {
  if (drawnStale_ || pal.cacheKey() != drawnPalette_) {
    drawn_.fore = resolveColor(fore, pal);
    drawn_.disabledFore = pal.color(QPalette::Disabled, QPalette::WindowText);
    drawn_.back = resolveColor(back, pal);
    drawn_.border = resolveColor(borderColor, pal);
    drawnPalette_ = pal.cacheKey();
    drawnStale_ = false;
  }
  return drawn_;
}

QPointF CaptionBox::captionOrigin(const QRect& r) const {
  // A pixel inside the border on every side, as the forms draw their captions.
  const QRectF inner = QRectF(r.adjusted(1, 1, -1, -1));
  const QSizeF size = laidOut_.text.size();
  double x = inner.left();
  if (align & Qt::AlignRight) x = inner.right() - size.width();
  if (align & Qt::AlignHCenter) x = inner.left() + (inner.width() - size.width()) / 2;
  const double y = (align & Qt::AlignVCenter) ? inner.top() + (inner.height() - size.height()) / 2 : inner.top();
  return {x, y};
}

void CaptionBox::paint(QPainter& painter, const QRect& r, const QRegion& exposedRegion, const QFont& font,
                       const QPalette& palette, bool enabled, bool clipToBox) {
  // Only the exposed part is drawn: a label is often repainted for a strip the hint box uncovered.
  const QRect exposed = exposedRegion.boundingRect();
  const DrawnColors& colors = drawnColors(palette);
  auto fill = [&](const QRect& area, const QColor& color) {
    if (area.intersects(exposed)) painter.fillRect(area, color);
  };
  if (border) {
    // The single-line border is the outermost pixel on every side; the background fills the rest.
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (!transparent) fill(inner, colors.back);
    if (!inner.contains(exposed)) {
      fill(QRect(r.left(), r.top(), r.width(), 1), colors.border);
      fill(QRect(r.left(), r.bottom(), r.width(), 1), colors.border);
      fill(QRect(r.left(), r.top() + 1, 1, r.height() - 2), colors.border);
      fill(QRect(r.right(), r.top() + 1, 1, r.height() - 2), colors.border);
    }
  } else if (!transparent) {
    fill(r, colors.back);
  }
  if (caption_.empty()) return;
  prepareCaption(font);
  const QPointF origin = captionOrigin(r);
  const QRect ink = laidOut_.ink.translated(origin).toAlignedRect();
  if (!exposedRegion.intersects(ink)) return;
  // A caption longer than its box is cut at the box, not drawn over the border.
  const QRectF inner = QRectF(r.adjusted(1, 1, -1, -1));
  const QSizeF size = laidOut_.text.size();
  const bool cut = size.width() > inner.width() || size.height() > inner.height();
  const bool clip = cut || (clipToBox && !r.contains(ink));
  if (clip) {
    painter.save();
    painter.setClipRect(cut ? inner : QRectF(r), clipToBox ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  // The caption was laid out with the font, less any decoration.
  painter.setPen(enabled ? colors.fore : colors.disabledFore);
  painter.setFont(decorated(font) ? undecorated(font) : font);
  painter.drawStaticText(origin, laidOut_.text);
  drawDecoration(painter, origin, font);
  if (clip) painter.restore();
}

void CaptionBox::drawDecoration(QPainter& painter, QPointF origin, const QFont& f) const {
  // Where and as thick as the font engine puts them for text drawn plainly: from the pen position
  // on the baseline over the caption's advance, the underline half a pixel below the font's
  // underline offset rounded up (but inside the descent).
  if (!decorated(f)) return;
  const QFontMetricsF metrics(f);
  const double baseline = origin.y() + metrics.ascent();
  const double from = std::floor(origin.x());
  const double to = std::floor(origin.x() + metrics.horizontalAdvance(shown_));
  QPen pen = painter.pen();
  pen.setWidthF(metrics.lineWidth());
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  if (f.underline()) {
    const double offset = metrics.underlinePos();
    double adjusted = std::ceil(offset) + 0.5;
    if (offset <= metrics.descent()) adjusted = std::min(adjusted, metrics.descent() - 0.5);
    painter.drawLine(QLineF(from, baseline + adjusted, to, baseline + adjusted));
  }
  if (f.strikeOut()) {
    const double y = baseline - metrics.strikeOutPos();
    painter.drawLine(QLineF(from, y, to, y));
  }
}

const QImage& CaptionBox::picture(const QSize& size, const QFont& font, const QPalette& palette, bool enabled,
                                  const QPainter& onWidget, const QWidget& widget) {
  if (palette.cacheKey() != picturesPalette_) {
    pictures_.clear();
    picturesPalette_ = palette.cacheKey();
  }
  const QPaintDevice* target = onWidget.paintEngine() ? onWidget.paintEngine()->paintDevice() : nullptr;
  const QImage::Format format = target && target->devType() == QInternal::Image
                                    ? static_cast<const QImage*>(target)->format()
                                    : QImage::Format_ARGB32_Premultiplied;
  const qreal ratio = onWidget.device()->devicePixelRatio();
  const auto kept = std::find_if(pictures_.begin(), pictures_.end(), [&](const Picture& p) {
    return p.fore == fore && p.back == back && p.enabled == enabled && p.size == size && p.caption == caption_ &&
           p.image.format() == format && p.image.devicePixelRatio() == ratio;
  });
  if (kept != pictures_.end()) {
    std::rotate(kept, kept + 1, pictures_.end());
    return pictures_.back().image;
  }
  if (!pictures_.empty() && pictures_.size() >= pictureLimit_) pictures_.erase(pictures_.begin());
  QImage image(size * ratio, format);
  image.setDevicePixelRatio(ratio);
  image.setDotsPerMeterX(qRound(widget.logicalDpiX() / 0.0254));
  image.setDotsPerMeterY(qRound(widget.logicalDpiY() / 0.0254));
  const QRect whole(QPoint(0, 0), size);
  QPainter painter(&image);
  paint(painter, whole, QRegion(whole), font, palette, enabled, true);
  painter.end();
  pictures_.push_back({caption_, fore, back, enabled, size, std::move(image)});
  return pictures_.back().image;
}

void CaptionBox::paintOn(QPainter& painter, const QRect& r, const QRegion& exposed, const QFont& font,
                         const QWidget& widget) {
  if (!transparent) {
    painter.drawImage(r.topLeft(), picture(r.size(), font, widget.palette(), widget.isEnabled(), painter, widget));
    return;
  }
  // Drawn in the box's own coordinates, as it was when it was a widget of its own: the caption lands
  // on the same pixels.
  painter.translate(r.topLeft());
  paint(painter, QRect(QPoint(0, 0), r.size()), exposed.translated(-r.topLeft()), font, widget.palette(),
        widget.isEnabled(), true);
  painter.translate(-r.topLeft());
}

// ---- DesignLabel -----------------------------------------------------------------------------------

DesignLabel::DesignLabel(QWidget* parent) : QLabel(parent) {
  // Captions are shown exactly as given: no markup, no mnemonics.
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  // An opaque label paints every pixel itself, so nothing behind it is painted first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesignLabel::setFore(OleColor color) {
  if (box_.fore == color) return;
  box_.fore = color;
  box_.colorsChanged();
  // Only the caption is drawn in this colour: a change repaints the caption, not the label.
  if (const QRect area = box_.captionArea(rect()); !area.isEmpty()) update(area);
}

void DesignLabel::setBack(OleColor color) {
  if (box_.back == color) return;
  box_.back = color;
  box_.colorsChanged();
  update();
}

void DesignLabel::setBorder(bool border, OleColor color) {
  box_.border = border;
  box_.borderColor = color;
  box_.colorsChanged();
  update();
}

void DesignLabel::setTransparent(bool transparent) {
  box_.transparent = transparent;
  setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
  setAttribute(Qt::WA_TranslucentBackground, transparent);
  update();
}

namespace {
Qt::Alignment alignmentOf(keyboard::Alignment align, bool verticalCentre) {
  Qt::Alignment h = Qt::AlignLeft;
  if (align == keyboard::Alignment::Center) h = Qt::AlignHCenter;
  if (align == keyboard::Alignment::Right) h = Qt::AlignRight;
  return h | (verticalCentre ? Qt::AlignVCenter : Qt::AlignTop);
}
}  // namespace

void DesignLabel::setAlignment(keyboard::Alignment align, bool verticalCentre) {
  box_.align = alignmentOf(align, verticalCentre);
  update();
}

void DesignLabel::setCaption(const std::string& caption) {
  if (caption == box_.captionBytes() && !text().isNull()) return;
  const QRect changed = box_.growCaption(caption, rect(), font());
  if (changed.isEmpty() || !updatesEnabled()) {
    QLabel::setText(box_.shown());
    return;
  }
  // Typing appends to the input line: only its end is drawn again, where QLabel would repaint the
  // whole line (and send all of it to the display) at every keystroke.
  setAttribute(Qt::WA_UpdatesDisabled, true);
  QLabel::setText(box_.shown());
  setAttribute(Qt::WA_UpdatesDisabled, false);
  update(changed);
}

void DesignLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) box_.fontChanged();
  if (event->type() == QEvent::PaletteChange) box_.colorsChanged();
  QLabel::changeEvent(event);
}

void DesignLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  box_.paint(painter, rect(), event->region(), font(), palette(), isEnabled(), false);
}

// ---- KeyCap ----------------------------------------------------------------------------------------

namespace {
QFont designFontOf(const keyboard::LayoutElement& e, double zoom) {
  return windowFont(QString::fromLatin1(e.font.data(), static_cast<int>(e.font.size())), e.fontSize, e.bold, zoom);
}
}  // namespace

KeyCap::KeyCap(const keyboard::LayoutElement& e, double zoom, KeyboardFrame& frame)
    : frame_(frame),
      name_(e.name),
      tag_(e.tag),
      left_(e.left),
      top_(e.top),
      width_(e.width),
      rect_(designRect(e.left, e.top, e.width, e.height, zoom)),
      designFont_(designFontOf(e, zoom)) {
  box_.fore = e.fore;
  box_.back = e.back;
  box_.border = e.border;
  box_.borderColor = e.borderColor;
  box_.transparent = e.transparent;
  box_.align = alignmentOf(e.align, false);
  box_.setCaption(std::string(e.caption));
  // A key shows a few colour pairs over and over: plain, target, hit, miss.
  box_.setPictureLimit(4);
  resolveFont();
}

void KeyCap::resolveFont() {
  // As a child widget's font would be: the designed font, completed by the keyboard's.
  font_ = designFont_.resolve(frame_.font());
  box_.fontChanged();
}

void KeyCap::setForeColor(OleColor color) {
  if (box_.fore == color) return;
  box_.fore = color;
  box_.colorsChanged();
  // Only the caption is drawn in this colour: a key's target mark repaints its caption, not the key.
  if (const QRect area = box_.captionArea(QRect(QPoint(0, 0), rect_.size())); !area.isEmpty())
    frame_.update(area.translated(rect_.topLeft()));
}

void KeyCap::setBackColor(OleColor color) {
  if (box_.back == color) return;
  box_.back = color;
  box_.colorsChanged();
  frame_.update(rect_);
}

void KeyCap::paint(QPainter& painter, const QRegion& exposed) { box_.paintOn(painter, rect_, exposed, font_, frame_); }

// ---- HintBox ---------------------------------------------------------------------------------------

namespace {
// Room between the text and the edges of the hint box, per side, in points: the border and the
// text box's own margin.
constexpr double kHintMargin = 2.25;
}  // namespace

HintBox::HintBox(const keyboard::LayoutElement& e, double zoom, KeyboardFrame& frame)
    : frame_(frame),
      zoom_(zoom),
      left_(e.left),
      top_(e.top),
      width_(e.width),
      height_(e.height),
      designFont_(designFontOf(e, zoom)) {
  box_.fore = e.fore;
  box_.back = e.back;
  box_.border = e.border;
  box_.borderColor = e.borderColor;
  box_.align = alignmentOf(keyboard::Alignment::Left, true);
  // Seventeen different hints cover every key.
  box_.setCacheLimit(32);
  box_.setPictureLimit(17);
  resolveFont();
  place();
}

void HintBox::resolveFont() {
  font_ = designFont_.resolve(frame_.font());
  box_.fontChanged();
}

void HintBox::setText(const std::string& text) {
  if (text != box_.captionBytes() || box_.shown().isNull()) {
    box_.setCaption(text);
    if (!hidden_) frame_.update(rect_);
  }
  // The text's width in pixels of the magnified font, back into design points.
  const double pixelsPerPoint = pointsToPixels(1.0, zoom_);
  width_ = box_.captionSize(font_).width() / pixelsPerPoint + 2 * kHintMargin;
  moved_ = true;
}

void HintBox::setDesignLeft(double left) {
  left_ = left;
  moved_ = true;
}

void HintBox::setDesignTop(double top) {
  top_ = top;
  moved_ = true;
}

void HintBox::place() {
  if (!moved_) return;
  moved_ = false;
  const QRect placed = designRect(left_, top_, width_, height_, zoom_);
  if (placed == rect_) return;
  // What it uncovers and where it now stands.
  if (!hidden_) frame_.update(QRegion(rect_) | QRegion(placed));
  rect_ = placed;
}

void HintBox::setVisible(bool visible) {
  if (hidden_ == !visible) return;
  hidden_ = !visible;
  frame_.update(rect_);
}

void HintBox::paint(QPainter& painter, const QRegion& exposed) { box_.paintOn(painter, rect_, exposed, font_, frame_); }

// ---- LinkLabel -------------------------------------------------------------------------------------

LinkLabel::LinkLabel(QWidget* parent, std::function<void()> onClick)
    : DesignLabel(parent), onClick_(std::move(onClick)) {
  setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click && isEnabled() && onClick_) onClick_();
}

// ---- KeyboardFrame ---------------------------------------------------------------------------------

KeyboardFrame::KeyboardFrame(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("fraKeys"));
  setFocusPolicy(Qt::StrongFocus);
  // Composed characters (dead keys, input methods) arrive as commit strings.
  setAttribute(Qt::WA_InputMethodEnabled);
  setFrameShape(QFrame::NoFrame);
  // The frame fills its own background, so a repaint of a key leaves the window under it alone.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

KeyboardFrame::~KeyboardFrame() = default;

KeyCap& KeyboardFrame::addKey(const keyboard::LayoutElement& element, double zoom) {
  keys_.push_back(std::make_unique<KeyCap>(element, zoom, *this));
  update(keys_.back()->rect());
  return *keys_.back();
}

HintBox& KeyboardFrame::addHint(const keyboard::LayoutElement& element, double zoom) {
  hint_ = std::make_unique<HintBox>(element, zoom, *this);
  update(hint_->rect());
  return *hint_;
}

void KeyboardFrame::paintEvent(QPaintEvent* event) {
  // The window's background first (the frame has no outline), then the keys back to front and the
  // hint box last. Whatever lies outside the exposed region is left alone, so a flash costs one key.
  const QRegion& exposed = event->region();
  const bool hintShown = hint_ && !hint_->isHidden() && exposed.intersects(hint_->rect());
  // The hint box covers every pixel of its rectangle: the keys under it are drawn only where they
  // show, which is what spares most of the work when it moves to the next target.
  const QRegion keysShown = hintShown ? exposed.subtracted(hint_->rect()) : exposed;
  QPainter painter(this);
  const QBrush& background = palette().brush(QPalette::Window);
  for (const QRect& r : keysShown) painter.fillRect(r, background);
  for (const auto& key : keys_) {
    if (keysShown.intersects(key->rect())) key->paint(painter, keysShown);
  }
  if (hintShown) hint_->paint(painter, exposed);
}

void KeyboardFrame::changeEvent(QEvent* event) {
  // The keys' fonts are completed by the keyboard's, as a child widget's would be.
  if (event->type() == QEvent::FontChange) {
    for (const auto& key : keys_) key->resolveFont();
    if (hint_) hint_->resolveFont();
    update();
  }
  QFrame::changeEvent(event);
}

namespace {
bool isFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F35; }

// Keys that are commands of the window rather than typing: Alt alone or with a key (but not with
// Ctrl, which is AltGr on some desktops), and the function keys.
bool isCommandKey(const QKeyEvent& event) {
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  return key == Qt::Key_Alt || isFunctionKey(key) || ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier));
}
}  // namespace

bool KeyboardFrame::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    // A key pressed with Alt that a shortcut takes never reaches keyPressEvent: Alt is not alone.
    if (key.key() != Qt::Key_Alt) altAlone_ = false;
    // Typing is practice input, never a shortcut: claiming it here also spares the shortcut map's
    // search (a keyboard-layout lookup) at every keystroke.
    if (!isCommandKey(key)) {
      event->accept();
      return true;
    }
  }
  return QFrame::event(event);
}

bool KeyboardFrame::focusNextPrevChild(bool /*next*/) {
  // Tab is practice input here: it must reach keyPressEvent instead of moving the focus.
  return false;
}

void KeyboardFrame::characterCodes(const QKeyEvent& event, const std::function<void(int)>& sink) {
  switch (event.key()) {
    case Qt::Key_Escape: sink(27); return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: sink(9); return;
    default: break;
  }
  const Qt::KeyboardModifiers mods = event.modifiers();
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  // Alt with a key is a command, not typing. Ctrl and Alt together are AltGr on some desktops,
  // which types ordinary characters.
  if (alt && !ctrl) return;
  // With Ctrl these keys type other characters than alone: DEL (which practice ignores) and a line
  // feed. Taking them for Backspace and Enter would move between lines behind the user's back.
  const bool ctrlOnly = ctrl && !alt;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: sink(ctrlOnly ? 10 : 13); return;
    case Qt::Key_Backspace: sink(ctrlOnly ? 127 : 8); return;
    default: break;
  }
  if (ctrl && !alt) {
    // Ctrl with a letter types that letter's control character; any other Ctrl combination types
    // nothing, unless the desktop delivered a control character for it.
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      sink(key - Qt::Key_A + 1);
    } else if (const QString text = event.text(); text.size() == 1 && text.at(0).unicode() < 32) {
      sink(text.at(0).unicode());
    }
    return;
  }
  const QString text = event.text();
  if (text.isEmpty()) return;
  for (const char32_t cp : text.toUcs4()) sink(cp1252::keyCode(cp));
}

void KeyboardFrame::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Alt) {
    if (!event->isAutoRepeat()) altAlone_ = true;
    event->accept();
    return;
  }
  altAlone_ = false;
  // Function keys are commands of the window, not typing: they go on to it.
  if (isFunctionKey(event->key())) {
    event->ignore();
    return;
  }
  event->accept();
  if (onCharacter) characterCodes(*event, onCharacter);
}

void KeyboardFrame::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Alt && !event->isAutoRepeat()) {
    const bool alone = altAlone_;
    altAlone_ = false;
    event->accept();
    if (alone && onAltAlone) onAltAlone();
    return;
  }
  QFrame::keyReleaseEvent(event);
}

void KeyboardFrame::inputMethodEvent(QInputMethodEvent* event) {
  altAlone_ = false;
  const QString committed = event->commitString();
  event->accept();
  if (committed.isEmpty() || !onCharacter) return;
  for (const char32_t cp : committed.toUcs4()) onCharacter(cp1252::keyCode(cp));
}

QVariant KeyboardFrame::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return true;
    // The input method's pop-ups appear over the keyboard's top-left corner.
    case Qt::ImCursorRectangle: return QRect(0, 0, 1, fontMetrics().height());
    case Qt::ImHints: return static_cast<int>(Qt::ImhNoPredictiveText);
    default: return QFrame::inputMethodQuery(query);
  }
}

}  // namespace quillow
