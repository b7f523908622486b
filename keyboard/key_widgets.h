#pragma once
// The label-like elements of the practice window. They paint themselves: background, single-line
// border and caption, with colours kept as OleColor values and resolved against the palette when
// painting (once per palette, not at every paint), so a change of the desktop's colours shows at the
// next repaint.
#include <functional>
#include <map>
#include <string>

#include <QFrame>
#include <QLabel>
#include <QStaticText>

class QPainter;

#include "engine/colors.h"
#include "engine/key_layout.h"
#include "engine/keytable.h"
#include "platform/qt/units.h"

namespace quillow {

// designRect and windowFont, the windows' rules for design units, are in platform/qt/units.h.

class DesignLabel : public QLabel {
 public:
  explicit DesignLabel(QWidget* parent);

  OleColor foreColor() const { return fore_; }
  OleColor backColor() const { return back_; }
  void setFore(OleColor color);
  void setBack(OleColor color);
  void setBorder(bool border, OleColor color = colors::kBlack);
  void setTransparent(bool transparent);
  void setAlignment(keyboard::Alignment align, bool verticalCentre = false);
  // The caption as cp1252 bytes; the widget shows its Unicode form.
  void setCaption(const std::string& caption);
  const std::string& captionBytes() const { return caption_; }
  // The caption's size in pixels as it is drawn.
  QSizeF captionSize();
  // Keeps the laid-out form of up to `limit` captions, for a label that shows the same few texts
  // over and over.
  void setCaptionCacheLimit(std::size_t limit) { cacheLimit_ = limit; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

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
  void prepareCaption();
  // Where the laid-out caption is drawn, by the alignment.
  QPointF captionOrigin() const;
  // The underline and strike-out of the label's font, for the caption drawn at `origin`.
  void drawDecoration(QPainter& painter, QPointF origin) const;
  const DrawnColors& drawnColors();
  void colorsChanged();

  std::string caption_;
  LaidOutCaption laidOut_;
  bool layoutStale_ = true;
  std::size_t cacheLimit_ = 0;
  std::map<std::string, LaidOutCaption, std::less<>> captionCache_;
  OleColor fore_ = colors::kButtonText;
  OleColor back_ = colors::kButtonFace;
  OleColor borderColor_ = colors::kBlack;
  DrawnColors drawn_;
  qint64 drawnPalette_ = 0;
  bool drawnStale_ = true;
  bool border_ = false;
  bool transparent_ = false;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignTop;
};

// A key label of the drawn keyboard as the engine reaches it through the KeyTable; its tag is its
// row's.
class KeyLabelWidget final : public DesignLabel, public KeyLabel {
 public:
  KeyLabelWidget(const keyboard::LayoutElement& element, double zoom, QWidget* parent);

  const std::string& tag() const override { return tag_; }
  const std::string& caption() const override { return captionBytes(); }
  double left() const override { return left_; }
  double top() const override { return top_; }
  double width() const override { return width_; }
  OleColor foreColor() const override { return DesignLabel::foreColor(); }
  OleColor backColor() const override { return DesignLabel::backColor(); }
  void setForeColor(OleColor color) override { setFore(color); }
  void setBackColor(OleColor color) override { setBack(color); }

 private:
  std::string tag_;
  double left_, top_, width_;
};

// lblHelp: the finger hint. It is a text box that sizes itself to its text; its position and width
// are kept in design points, because that is what the drill engine computes with.
//
// A new target moves the box in up to four steps (top, text, left, top again). Each move of a visible
// widget repaints the keys it uncovers, so the steps are gathered and the box is placed once, by
// place(), when the engine has finished with it.
class HintBox final : public DesignLabel {
 public:
  HintBox(const keyboard::LayoutElement& element, double zoom, QWidget* parent);

  void setText(const std::string& text);
  double designWidth() const { return width_; }
  double designLeft() const { return left_; }
  double designTop() const { return top_; }
  void setDesignLeft(double left);
  void setDesignTop(double top);
  // Moves and sizes the box to the design values set since the last call.
  void place();

 private:
  double zoom_;
  double left_, top_, width_, height_;
  bool moved_ = true;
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
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool altAlone_ = false;
};

}  // namespace quillow
