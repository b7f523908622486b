#include "keyboard/key_widgets.h"

#include <algorithm>
#include <cmath>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/codepage.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/units.h"

namespace quillow {

// ---- DesignLabel -----------------------------------------------------------------------------------

DesignLabel::DesignLabel(QWidget* parent) : QLabel(parent) {
  // Captions are shown exactly as given: no markup, no mnemonics.
  setTextFormat(Qt::PlainText);
  setFocusPolicy(Qt::NoFocus);
  laidOut_.text.setTextFormat(Qt::PlainText);
  laidOut_.text.setPerformanceHint(QStaticText::AggressiveCaching);
  // An opaque label paints every pixel itself, so nothing behind it is painted first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DesignLabel::colorsChanged() {
  drawnStale_ = true;
  update();
}

void DesignLabel::setFore(OleColor color) {
  if (fore_ == color) return;
  fore_ = color;
  drawnStale_ = true;
  // Only the caption is drawn in this colour: a key's target mark repaints its caption, not the key.
  if (caption_.empty()) return;
  if (layoutStale_) {
    update();
    return;
  }
  update(laidOut_.ink.translated(captionOrigin()).toAlignedRect() & rect());
}

void DesignLabel::setBack(OleColor color) {
  if (back_ == color) return;
  back_ = color;
  colorsChanged();
}

void DesignLabel::setBorder(bool border, OleColor color) {
  border_ = border;
  borderColor_ = color;
  colorsChanged();
}

void DesignLabel::setTransparent(bool transparent) {
  transparent_ = transparent;
  setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
  setAttribute(Qt::WA_TranslucentBackground, transparent);
  update();
}

void DesignLabel::setAlignment(keyboard::Alignment align, bool verticalCentre) {
  Qt::Alignment h = Qt::AlignLeft;
  if (align == keyboard::Alignment::Center) h = Qt::AlignHCenter;
  if (align == keyboard::Alignment::Right) h = Qt::AlignRight;
  align_ = h | (verticalCentre ? Qt::AlignVCenter : Qt::AlignTop);
  update();
}

void DesignLabel::setCaption(const std::string& caption) {
  if (caption == caption_ && !text().isNull()) return;
  caption_ = caption;
  const QString text = fromCp1252(caption);
  QLabel::setText(text);
  if (const auto cached = captionCache_.find(caption); cached != captionCache_.end()) {
    laidOut_ = cached->second;
    layoutStale_ = false;
    return;
  }
  laidOut_.text.setText(text);
  layoutStale_ = true;
}

void DesignLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    layoutStale_ = true;
    captionCache_.clear();
  }
  if (event->type() == QEvent::PaletteChange) drawnStale_ = true;
  QLabel::changeEvent(event);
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

void DesignLabel::prepareCaption() {
  if (!layoutStale_) return;
  const QFont& f = font();
  laidOut_.text.prepare(QTransform(), decorated(f) ? undecorated(f) : f);
  const QString& shown = text();
  if (shown.contains(QLatin1Char('\n')) || shown.contains(QLatin1Char('\r'))) {
    // A caption of several lines is repainted whole.
    laidOut_.ink = QRectF(-1e6, -1e6, 2e6, 2e6);
  } else {
    // The glyphs' own bounds (which cover every pixel they touch, measured from the baseline) and the
    // laid-out box, with a margin for the rounding of the drawing position.
    const QFontMetricsF metrics(f);
    laidOut_.ink = metrics.boundingRect(shown).translated(0, metrics.ascent()) |
                   QRectF(QPointF(0, 0), laidOut_.text.size());
    // The underline may reach a little below the laid-out box.
    if (f.underline())
      laidOut_.ink |= QRectF(0, metrics.ascent(), metrics.horizontalAdvance(shown),
                             metrics.descent() + metrics.lineWidth() + 1);
    laidOut_.ink.adjust(-2, -2, 2, 2);
  }
  layoutStale_ = false;
  if (cacheLimit_ == 0) return;
  if (captionCache_.size() >= cacheLimit_) captionCache_.clear();
  captionCache_.emplace(caption_, laidOut_);
}

QSizeF DesignLabel::captionSize() {
  if (caption_.empty()) return {};
  prepareCaption();
  return laidOut_.text.size();
}

const DesignLabel::DrawnColors& DesignLabel::drawnColors() {
  const QPalette& pal = palette();
  if (drawnStale_ || pal.cacheKey() != drawnPalette_) {
    drawn_.fore = resolveColor(fore_, pal);
    drawn_.disabledFore = pal.color(QPalette::Disabled, QPalette::WindowText);
    drawn_.back = resolveColor(back_, pal);
    drawn_.border = resolveColor(borderColor_, pal);
    drawnPalette_ = pal.cacheKey();
    drawnStale_ = false;
  }
  return drawn_;
}

QPointF DesignLabel::captionOrigin() const {
  // A pixel inside the border on every side, as the forms draw their captions.
  const QRectF inner = QRectF(rect().adjusted(1, 1, -1, -1));
  const QSizeF size = laidOut_.text.size();
  double x = inner.left();
  if (align_ & Qt::AlignRight) x = inner.right() - size.width();
  if (align_ & Qt::AlignHCenter) x = inner.left() + (inner.width() - size.width()) / 2;
  const double y = (align_ & Qt::AlignVCenter) ? inner.top() + (inner.height() - size.height()) / 2 : inner.top();
  return {x, y};
}

void DesignLabel::paintEvent(QPaintEvent* event) {
  // Only the exposed part is drawn: a label is often repainted for a strip the hint box uncovered.
  const QRegion& exposedRegion = event->region();
  const QRect exposed = event->rect();
  QPainter painter(this);
  const DrawnColors& colors = drawnColors();
  const QRect r = rect();
  auto fill = [&](const QRect& area, const QColor& color) {
    if (area.intersects(exposed)) painter.fillRect(area, color);
  };
  if (border_) {
    // The single-line border is the outermost pixel on every side; the background fills the rest.
    const QRect inner = r.adjusted(1, 1, -1, -1);
    if (!transparent_) fill(inner, colors.back);
    if (!inner.contains(exposed)) {
      fill(QRect(r.left(), r.top(), r.width(), 1), colors.border);
      fill(QRect(r.left(), r.bottom(), r.width(), 1), colors.border);
      fill(QRect(r.left(), r.top() + 1, 1, r.height() - 2), colors.border);
      fill(QRect(r.right(), r.top() + 1, 1, r.height() - 2), colors.border);
    }
  } else if (!transparent_) {
    fill(r, colors.back);
  }
  if (caption_.empty()) return;
  prepareCaption();
  const QPointF origin = captionOrigin();
  if (!exposedRegion.intersects(laidOut_.ink.translated(origin).toAlignedRect())) return;
  // A caption longer than its box is cut at the box, not drawn over the border.
  const QRectF inner = QRectF(r.adjusted(1, 1, -1, -1));
  const QSizeF size = laidOut_.text.size();
  if (size.width() > inner.width() || size.height() > inner.height()) painter.setClipRect(inner);
  // The painter starts with the label's font; the caption was laid out with it, less any decoration.
  painter.setPen(isEnabled() ? colors.fore : colors.disabledFore);
  if (decorated(font())) painter.setFont(undecorated(font()));
  painter.drawStaticText(origin, laidOut_.text);
  drawDecoration(painter, origin);
}

void DesignLabel::drawDecoration(QPainter& painter, QPointF origin) const {
  // Where and as thick as the font engine puts them for text drawn plainly: from the pen position
  // on the baseline over the caption's advance, the underline half a pixel below the font's
  // underline offset rounded up (but inside the descent).
  const QFont& f = font();
  if (!decorated(f)) return;
  const QFontMetricsF metrics(f);
  const double baseline = origin.y() + metrics.ascent();
  const double from = std::floor(origin.x());
  const double to = std::floor(origin.x() + metrics.horizontalAdvance(text()));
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

// ---- KeyLabelWidget --------------------------------------------------------------------------------

KeyLabelWidget::KeyLabelWidget(const keyboard::LayoutElement& e, double zoom, QWidget* parent)
    : DesignLabel(parent), tag_(e.tag), left_(e.left), top_(e.top), width_(e.width) {
  setObjectName(QString::fromLatin1(e.name.data(), static_cast<int>(e.name.size())));
  setGeometry(designRect(e.left, e.top, e.width, e.height, zoom));
  setFont(windowFont(QString::fromLatin1(e.font.data(), static_cast<int>(e.font.size())), e.fontSize, e.bold, zoom));
  setFore(e.fore);
  setBack(e.back);
  setBorder(e.border, e.borderColor);
  setTransparent(e.transparent);
  setAlignment(e.align);
  setCaption(std::string(e.caption));
}

// ---- HintBox ---------------------------------------------------------------------------------------

namespace {
// Room between the text and the edges of the hint box, per side, in points: the border and the
// text box's own margin.
constexpr double kHintMargin = 2.25;
}  // namespace

HintBox::HintBox(const keyboard::LayoutElement& e, double zoom, QWidget* parent)
    : DesignLabel(parent), zoom_(zoom), left_(e.left), top_(e.top), width_(e.width), height_(e.height) {
  setObjectName(QStringLiteral("lblHelp"));
  setFont(windowFont(QString::fromLatin1(e.font.data(), static_cast<int>(e.font.size())), e.fontSize, e.bold, zoom));
  setFore(e.fore);
  setBack(e.back);
  setBorder(e.border, e.borderColor);
  setAlignment(keyboard::Alignment::Left, true);
  // Seventeen different hints cover every key.
  setCaptionCacheLimit(32);
  place();
}

void HintBox::setText(const std::string& text) {
  setCaption(text);
  // The text's width in pixels of the magnified font, back into design points.
  const double pixelsPerPoint = pointsToPixels(1.0, zoom_);
  width_ = captionSize().width() / pixelsPerPoint + 2 * kHintMargin;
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
  // Setting even the same geometry makes the keyboard recompute what its keys cover.
  const QRect placed = designRect(left_, top_, width_, height_, zoom_);
  if (placed != geometry()) setGeometry(placed);
}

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
}

void KeyboardFrame::paintEvent(QPaintEvent* /*event*/) {
  // The frame has no outline (its background is filled automatically), so there is nothing to draw;
  // it is repainted wherever the hint box uncovers it.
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
  if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35) {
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
