#pragma once
// The label-like elements of the practice window: background, single-line border and caption, with
// colours kept as OleColor values and resolved against the palette when painting (once per palette,
// not at every paint), so a change of the desktop's colours shows at the next repaint. The keyboard
// is one widget that draws its keys and the hint box itself: a keystroke's feedback repaints the few
// pixels it changes, without the bookkeeping a hundred child widgets cost at every repaint.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QStaticText>

class QPainter;

#include "engine/colors.h"
#include "engine/key_layout.h"
#include "engine/keytable.h"
#include "platform/qt/units.h"

namespace quillow {

// designRect and windowFont, the windows' rules for design units, are in platform/qt/units.h.

// How every label of the practice window is drawn: background, single-line border and caption. The
// window's label widgets and the keyboard, which draws its keys itself, share it, so that a key looks
// the same whichever draws it. It keeps the caption laid out and the colours resolved between paints.
class CaptionBox {
 public:
  CaptionBox();

  OleColor fore = colors::kButtonText;
  OleColor back = colors::kButtonFace;
  OleColor borderColor = colors::kBlack;
  bool border = false;
  bool transparent = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;

  // Sets the caption (cp1252 bytes) and returns its Unicode form.
  QString setCaption(const std::string& caption);
  // Sets the caption and returns what it changes in a box of `r` when it only adds characters to the
  // end of a left-aligned single line (as typing does): from a little before the old last character
  // to the end of the new one. An empty rectangle means the whole box.
  QRect growCaption(const std::string& caption, const QRect& r, const QFont& font);
  const std::string& captionBytes() const { return caption_; }
  const QString& shown() const { return shown_; }
  void setCacheLimit(std::size_t limit) { cacheLimit_ = limit; }
  // The font the caption is drawn with changed: it is laid out again.
  void fontChanged();
  // A colour or the palette changed: they are resolved again at the next paint.
  void colorsChanged() { drawnStale_ = true; }
  QSizeF captionSize(const QFont& font);
  // What a change of the caption's colour repaints in a box of `r`: the caption's pixels, or the whole
  // box while the caption has not been laid out.
  QRect captionArea(const QRect& r) const;
  // Draws the box `r` where the painter's exposed region is `exposed`. With `clipToBox` nothing is
  // drawn outside `r` (a widget's painter is clipped to it already).
  void paint(QPainter& painter, const QRect& r, const QRegion& exposed, const QFont& font, const QPalette& palette,
             bool enabled, bool clipToBox);
  // The box drawn whole at `size`, in the pixel format and density of what `onWidget` paints `widget`
  // into, so that copying it gives the pixels paint() would. The last few drawn (set by
  // setPictureLimit) are kept: a key goes back and forth between a handful of colour pairs (plain,
  // target, hit, miss), the hint box between its few texts, and a copy costs far less than drawing
  // text. Only for a box that covers its rectangle (not transparent).
  const QImage& picture(const QSize& size, const QFont& font, const QPalette& palette, bool enabled,
                        const QPainter& onWidget, const QWidget& widget);
  void setPictureLimit(std::size_t limit) { pictureLimit_ = limit; }
  // Draws the box at `r` of `widget` (not a widget of its own), in the widget's colours and state,
  // where its painter's exposed region is `exposed`: an opaque box by copying its picture, a
  // transparent one, which shows what lies under it, in place.
  void paintOn(QPainter& painter, const QRect& r, const QRegion& exposed, const QFont& font, const QWidget& widget);

 private:
  // The caption laid out once and drawn many times: keys are repainted at every flash, and the keys
  // under the hint box whenever it moves.
  struct LaidOutCaption {
    QStaticText text;
    // Every pixel the caption can cover, relative to the point it is drawn at.
    QRectF ink;
  };
  // The colours as drawn, resolved against the palette they were resolved with.
  struct DrawnColors {
    QColor fore, disabledFore, back, border;
  };
  void prepareCaption(const QFont& font);
  // Where the laid-out caption is drawn in `r`, by the alignment.
  QPointF captionOrigin(const QRect& r) const;
  // The underline and strike-out of the font, for the caption drawn at `origin`.
  void drawDecoration(QPainter& painter, QPointF origin, const QFont& font) const;
  const DrawnColors& drawnColors(const QPalette& palette);

  std::string caption_;
  QString shown_;
  LaidOutCaption laidOut_;
  bool layoutStale_ = true;
  std::size_t cacheLimit_ = 0;
  std::map<std::string, LaidOutCaption, std::less<>> captionCache_;
  DrawnColors drawn_;
  qint64 drawnPalette_ = 0;
  bool drawnStale_ = true;
  struct Picture {
    std::string caption;
    OleColor fore, back;
    bool enabled;
    QSize size;
    QImage image;
  };
  std::vector<Picture> pictures_;  // the most recently used last
  qint64 picturesPalette_ = 0;
  std::size_t pictureLimit_ = 1;
};

// A label widget of the practice window: the lines, the marker, the links.
class DesignLabel : public QLabel {
 public:
  explicit DesignLabel(QWidget* parent);

  OleColor foreColor() const { return box_.fore; }
  OleColor backColor() const { return box_.back; }
  void setFore(OleColor color);
  void setBack(OleColor color);
  void setBorder(bool border, OleColor color = colors::kBlack);
  void setTransparent(bool transparent);
  void setAlignment(keyboard::Alignment align, bool verticalCentre = false);
  // The caption as cp1252 bytes; the widget shows its Unicode form.
  void setCaption(const std::string& caption);
  const std::string& captionBytes() const { return box_.captionBytes(); }
  // The caption's size in pixels as it is drawn.
  QSizeF captionSize() { return box_.captionSize(font()); }
  // Keeps the laid-out form of up to `limit` captions, for a label that shows the same few texts
  // over and over.
  void setCaptionCacheLimit(std::size_t limit) { box_.setCacheLimit(limit); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CaptionBox box_;
};

class KeyboardFrame;

// A key label of the drawn keyboard as the engine reaches it through the KeyTable; its tag is its
// row's. It is no widget: the keyboard frame draws it, and a change of colour repaints only what it
// changes.
class KeyCap final : public KeyLabel {
 public:
  KeyCap(const keyboard::LayoutElement& element, double zoom, KeyboardFrame& frame);

  const std::string& tag() const override { return tag_; }
  const std::string& caption() const override { return box_.captionBytes(); }
  double left() const override { return left_; }
  double top() const override { return top_; }
  double width() const override { return width_; }
  OleColor foreColor() const override { return box_.fore; }
  OleColor backColor() const override { return box_.back; }
  void setForeColor(OleColor color) override;
  void setBackColor(OleColor color) override;

  const std::string& name() const { return name_; }
  // Where the key is drawn, in the frame's pixels.
  const QRect& rect() const { return rect_; }
  const QFont& font() const { return font_; }
  QString text() const { return box_.shown(); }

 private:
  friend class KeyboardFrame;
  void paint(QPainter& painter, const QRegion& exposed);
  void resolveFont();

  KeyboardFrame& frame_;
  CaptionBox box_;
  std::string name_, tag_;
  double left_, top_, width_;
  QRect rect_;
  QFont designFont_, font_;
};

// lblHelp: the finger hint, drawn by the keyboard frame above every key. It is a text box that sizes
// itself to its text; its position and width are kept in design points, because that is what the
// drill engine computes with.
//
// A new target moves the box in up to four steps (top, text, left, top again), so the steps are
// gathered and the box is placed once, by place(), when the engine has finished with it: the keys it
// uncovers and the place it moves to are repainted then, nothing else.
class HintBox final {
 public:
  HintBox(const keyboard::LayoutElement& element, double zoom, KeyboardFrame& frame);

  void setText(const std::string& text);
  QString text() const { return box_.shown(); }
  double designWidth() const { return width_; }
  double designLeft() const { return left_; }
  double designTop() const { return top_; }
  void setDesignLeft(double left);
  void setDesignTop(double top);
  // Moves and sizes the box to the design values set since the last call.
  void place();
  void setVisible(bool visible);
  bool isHidden() const { return hidden_; }
  // Where the box is drawn, in the frame's pixels.
  const QRect& rect() const { return rect_; }
  const QFont& font() const { return font_; }

 private:
  friend class KeyboardFrame;
  void paint(QPainter& painter, const QRegion& exposed);
  void resolveFont();

  KeyboardFrame& frame_;
  CaptionBox box_;
  double zoom_;
  double left_, top_, width_, height_;
  bool moved_ = true;
  bool hidden_ = false;
  QRect rect_;
  QFont designFont_, font_;
};

// The four links under the keyboard: underlined, centred, clickable.
class LinkLabel final : public DesignLabel {
 public:
  LinkLabel(QWidget* parent, std::function<void()> onClick);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onClick_;
  bool pressed_ = false;
};

// fraKeys: holds the focus while the user practises and receives every keystroke, Tab, Enter,
// Backspace and Esc included, as character codes.
class KeyboardFrame final : public QFrame {
 public:
  explicit KeyboardFrame(QWidget* parent);
  ~KeyboardFrame() override;

  // The keys and the hint box, drawn in the order they are added, each above the ones before.
  KeyCap& addKey(const keyboard::LayoutElement& element, double zoom);
  HintBox& addHint(const keyboard::LayoutElement& element, double zoom);

  // Called with each character code a keystroke or a composed input delivers.
  std::function<void(int code)> onCharacter;
  // Called when the Alt key has been pressed and released with no other key in between.
  std::function<void()> onAltAlone;

  // The character codes a key event stands for, handed one by one to `sink`: Esc 27, Tab 9, Enter
  // 13 (10 with Ctrl), Backspace 8 (127 with Ctrl); Ctrl with a letter its control code; any other
  // Alt combination nothing; otherwise the cp1252 code of each character of the event's text. Keys
  // without text give nothing.
  static void characterCodes(const QKeyEvent& event, const std::function<void(int)>& sink);

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool altAlone_ = false;
  std::vector<std::unique_ptr<KeyCap>> keys_;
  std::unique_ptr<HintBox> hint_;
};

}  // namespace quillow
