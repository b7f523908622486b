#pragma once
// The practice window as the engine sees it. The Qt window implements it; tests use a fake.
// Texts are cp1252. Key labels are reached through the KeyTable, never through this interface.
#include <array>
#include <string>

#include "engine/colors.h"

namespace quillow {

// The six themed colours, in the theme table's order.
struct ThemeColors {
  OleColor strip = 0;            // lblIndicatorHolder and lblIndicator background
  OleColor panel = 0;            // lblWindowBack background
  OleColor phraseBack = 0;       // lblPhrase background
  OleColor phraseText = 0;       // lblPhrase text
  OleColor inputBack = 0;        // lblInput background
  OleColor inputText = 0;        // lblInput text
};

class PracticeView {
 public:
  virtual ~PracticeView() = default;

  // lblPhrase, the practice line, and lblInput, the input line.
  virtual const std::string& phraseText() const = 0;
  virtual void setPhraseText(const std::string& text) = 0;
  virtual const std::string& inputText() const = 0;
  virtual void setInputText(const std::string& text) = 0;
  // lblIndicator, the line marker.
  virtual void setIndicatorText(const std::string& text) = 0;

  // lblHelp, the hint box. It sizes itself to its text, so hintWidth() read after setHintText()
  // gives the new width. Positions are design points inside the keyboard frame.
  virtual void setHintText(const std::string& text) = 0;
  virtual double hintWidth() const = 0;
  virtual void setHintLeft(double left) = 0;
  virtual void setHintTop(double top) = 0;
  virtual void setHintVisible(bool visible) = 0;

  // lblHelpLink and lblSoundLink.
  virtual const std::string& helpLinkCaption() const = 0;
  virtual void setHelpLinkCaption(const std::string& caption) = 0;
  virtual void setHelpLinkEnabled(bool enabled) = 0;
  virtual const std::string& soundLinkCaption() const = 0;
  virtual void setSoundLinkCaption(const std::string& caption) = 0;

  // The six themed elements.
  virtual void setThemeColors(const ThemeColors& colors) = 0;
  virtual ThemeColors themeColors() const = 0;

  // cboLists: entries are appended in catalogue order; the selection is zero-based, -1 for none.
  virtual void addListEntry(const std::string& name) = 0;
  virtual int listEntryCount() const = 0;
  virtual int selectedListIndex() const = 0;
  // Selecting a different entry is a change of the selection: the window then runs the list change.
  virtual void selectListIndex(int index) = 0;

  // Moves the focus on from the list to the keyboard frame, as Tab would.
  virtual void focusKeyboard() = 0;
  // Closes the window; the closing steps run as for every way of closing.
  virtual void closeWindow() = 0;
  // Shows the statistics window modally.
  virtual void showStatistics() = 0;
  // Opens the typing guide in the host, as the about window's guide button does.
  virtual void showTypingGuide() = 0;
  // Shows the Progress window modally over the practice window. True when the learner asked there
  // to practise their weak keys and lines for them have been added to My Custom Keys.
  virtual bool showProgress() = 0;
};

}  // namespace quillow
