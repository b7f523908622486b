#include "dialogs/frm_options2.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>

#include "platform/qt/form_changer.h"
#include "dialogs/frm_gen_input.h"
#include "engine/colors.h"
#include "engine/practice_view.h"
#include "engine/themes.h"
#include "host/mod_addin.h"
#include "platform/codepage.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/units.h"
#include "platform/textfile.h"
#include "settings/custom_text.h"
#include "settings/options.h"

namespace quillow {
namespace {

template <typename W>
W* named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Text for the files: cp1252, with the CR LF line breaks the files use. A character cp1252 cannot
// hold becomes code 127, which the custom text writer turns into "-" like every other character a
// practice line cannot show.
std::string toFileText(QString text) {
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return toCp1252(text, '\x7f');
}

// 190000 as "190,000", whatever the locale.
std::string groupedDigits(std::size_t n) {
  std::string digits = std::to_string(n);
  for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3) {
    digits.insert(static_cast<std::size_t>(i), 1, ',');
  }
  return digits;
}

// The custom text as the box shows it: paragraph breaks come back from the file as CR LF.
QString customTextForBox(const std::string& text) {
  QString box = fromCp1252(text);
  box.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return box;
}

// The custom text as the file takes it. Spaces at the end of a paragraph are dropped: they are never
// practised, and a row ending in a space reads back as a row that was broken at a word, so a
// paragraph break after one could be read back as none.
std::string customTextForFile(QString text) {
  static const QRegularExpression spacesBeforeBreak(QStringLiteral(" +\n"));
  text.replace(spacesBeforeBreak, QStringLiteral("\n"));
  return toFileText(std::move(text));
}

// Check boxes and option buttons sit on the button-face colour with button-text captions.
void useButtonColours(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, resolveColor(colors::kButtonFace, p));
  p.setColor(QPalette::WindowText, resolveColor(colors::kButtonText, p));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void paintBack(QLabel* label, OleColor back) {
  QPalette p = label->palette();
  p.setColor(QPalette::Window, resolveColor(back, p));
  label->setPalette(p);
}

void paintLabel(QLabel* label, OleColor back, OleColor text) {
  QPalette p = label->palette();
  p.setColor(QPalette::Window, resolveColor(back, p));
  p.setColor(QPalette::WindowText, resolveColor(text, p));
  label->setPalette(p);
}

// A preview box with a single dark line around it. A plain frame would be drawn in the label's
// text colour, which on the strip is yellow.
class BorderedLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

QLabel* previewLabel(QWidget* page, const char* name, bool bordered = false) {
  auto* label = named(bordered ? new BorderedLabel(page) : new QLabel(page), name);
  label->setAutoFillBackground(true);
  label->setFocusPolicy(Qt::NoFocus);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// An etched rule drawn to the right of a section heading.
QLabel* separatorRule(QWidget* page, const char* name, double left, double top, double width) {
  auto* rule = named(new QLabel(page), name);
  rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  place(rule, left, top, width, 1.50);
  return rule;
}

QLabel* heading(QWidget* page, const char* name, const QString& caption, double left, double top,
                double width, double height) {
  auto* label = named(new QLabel(caption, page), name);
  place(label, left, top, width, height);
  return label;
}

QLabel* wrappedLabel(QWidget* page, const char* name, const QString& caption, double left,
                     double top, double width, double height) {
  auto* label = heading(page, name, caption, left, top, width, height);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, double left,
                    double top) {
  auto* b = named(new QPushButton(caption, parent), name);
  place(b, left, top, 54.00, 18.00);
  return b;
}

}  // namespace

frmOptions2::frmOptions2(SessionState& state, host::Application& app, QWidget* parent)
    : frmOptions2(state, app, standardMessageBoxes(), {}, parent) {}

frmOptions2::frmOptions2(SessionState& state, host::Application& app, MessageBoxService& messages,
                         textfile::ChunkReader reader, QWidget* parent)
    : QDialog(parent), state_(state), app_(app), messages_(messages), reader_(std::move(reader)) {
  buildControls();
  Initialise();
}

frmOptions2::~frmOptions2() = default;

void frmOptions2::buildControls() {
  setFont(designFont(QStringLiteral("Tahoma"), 8.25, false));
  resize(px(262.5), px(261.75));

  tabOptions = named(new QTabWidget(this), "tabOptions");
  place(tabOptions, 6.01, 6.01, 252.00, 228.00);
  cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
  place(cmdOK, 146.01, 240.01, 54.00, 18.00);
  cmdOK->setDefault(true);
  cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
  place(cmdCancel, 204.01, 240.01, 54.00, 18.00);

  QWidget* const pagGeneral = buildGeneralPage();
  QWidget* const pagThemes = buildThemePage();
  QWidget* const pagProbKeys = buildCustomKeysPage();
  QWidget* const pagText = buildCustomTextPage();

  tabOptions->addTab(pagGeneral, QStringLiteral("General"));
  tabOptions->addTab(pagThemes, QStringLiteral("Theme"));
  tabOptions->addTab(pagProbKeys, QStringLiteral("My Custom Keys"));
  tabOptions->addTab(pagText, QStringLiteral("My Custom Text"));
  tabOptions->setCurrentIndex(0);
  // The four captions share the dialog's width; the style's roomy tab padding would push the last
  // one behind scroll arrows.
  tabOptions->setUsesScrollButtons(false);
  // The tab row is as high as the design has it, so that the pages begin where their controls'
  // positions are measured from: the caption's line and equal room above and below it.
  {
    const int row = px(15.76) - tabOptions->tabBar()->fontMetrics().height();
    const int above = std::max(0, row / 2);
    const int below = std::max(0, row - above);
    tabOptions->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: %1px 6px %2px 6px; }").arg(above).arg(below));
  }
  // A heading caption that the stand-in face draws a pixel wider than the designed label gets that
  // pixel on its left, where nothing adjoins, rather than running into the rule on its right.
  for (const char* name : {"lblFeedback", "lblHelp", "lblRWords", "lblDisplayTheme"}) {
    auto* label = tabOptions->findChild<QLabel*>(QString::fromLatin1(name));
    if (label && label->fontMetrics().horizontalAdvance(label->text()) == label->width() + 1)
      label->setGeometry(label->x() - 1, label->y(), label->width() + 1, label->height());
  }
  // Pages in the button-face colour, like the check boxes and option buttons on them, so that
  // those sit on their page without a visible box around each.
  for (QWidget* page : {pagGeneral, pagThemes, pagProbKeys, pagText}) {
    QPalette p = page->palette();
    p.setColor(QPalette::Window, resolveColor(colors::kButtonFace, p));
    page->setPalette(p);
    page->setAutoFillBackground(true);
  }

  for (QWidget* w : std::initializer_list<QWidget*>{chkColor, chkSound, chkHelp, optRetrieveAuto,
                                                    optUseEnterKey, optThemeDefault, optThemeWhite,
                                                    optThemeGreen, optThemeIce, optThemeSystem})
    useButtonColours(w);

  setControlTabOrder();

  connect(lstProbKeys, &QListWidget::itemSelectionChanged, this, &frmOptions2::UpdateKeyButtons);
  connect(cmdAdd, &QPushButton::clicked, this, &frmOptions2::Add);
  connect(cmdModify, &QPushButton::clicked, this, &frmOptions2::Modify);
  connect(cmdRemove, &QPushButton::clicked, this, &frmOptions2::Remove);
  connect(cmdPaste, &QPushButton::clicked, this, &frmOptions2::Paste);
  connect(cmdClear, &QPushButton::clicked, txtMyText, &QPlainTextEdit::clear);
  // Asking the document whether it is empty stays cheap however long the text grows.
  connect(txtMyText, &QPlainTextEdit::textChanged, this,
          [this] { cmdClear->setEnabled(!txtMyText->document()->isEmpty()); });
  connect(cmdOK, &QPushButton::clicked, this, &frmOptions2::SaveAndClose);
  connect(cmdCancel, &QPushButton::clicked, this, &frmOptions2::reject);

  setWindowTitle(QStringLiteral("Customize Quillow"));
}

// The feedback switches, the help tips and when the next practice line is fetched.
QWidget* frmOptions2::buildGeneralPage() {
  auto* pagGeneral = named(new QWidget, "pagGeneral");
  heading(pagGeneral, "lblFeedback", QStringLiteral("Feedback"), 6.01, 6.01, 47.99, 11.99);
  separatorRule(pagGeneral, "lblLine5", 47.99, 10.01, 192.02);
  chkColor = named(new QCheckBox(QStringLiteral("Use &color for feedback"), pagGeneral), "chkColor");
  place(chkColor, 11.99, 18.00, 119.99, 15.76);
  chkSound = named(new QCheckBox(QStringLiteral("Use s&ound for feedback"), pagGeneral), "chkSound");
  place(chkSound, 11.99, 33.99, 113.24, 15.76);
  heading(pagGeneral, "lblHelp", QStringLiteral("Help tips"), 6.01, 54.99, 36.00, 13.97);
  separatorRule(pagGeneral, "lblLine2", 42.01, 58.99, 198.00);
  chkHelp = named(new QCheckBox(QStringLiteral("Display help &tips on practice keyboard"), pagGeneral),
                  "chkHelp");
  place(chkHelp, 11.99, 68.00, 207.01, 15.76);
  heading(pagGeneral, "lblRWords", QStringLiteral("Practice text"), 6.01, 90.00, 54.00, 13.97);
  separatorRule(pagGeneral, "lblLine3", 54.00, 93.00, 186.01);
  wrappedLabel(pagGeneral, "lblContentHelp",
               QStringLiteral("You can change when text is displayed in the practice keyboard."), 11.99,
               104.00, 204.01, 22.00);
  optRetrieveAuto = named(new QRadioButton(QStringLiteral("A&utomatically"), pagGeneral), "optRetrieveAuto");
  place(optRetrieveAuto, 11.99, 126.00, 78.75, 15.99);
  optUseEnterKey = named(new QRadioButton(QStringLiteral("Use &Enter key"), pagGeneral), "optUseEnterKey");
  place(optUseEnterKey, 11.99, 140.00, 82.49, 15.99);
  grpGetContent = new QButtonGroup(this);
  grpGetContent->setObjectName(QStringLiteral("GetContent"));
  grpGetContent->addButton(optRetrieveAuto);
  grpGetContent->addButton(optUseEnterKey);
  optRetrieveAuto->setChecked(true);
  return pagGeneral;
}

// The five themes and a miniature of the practice keyboard's text area in the chosen one.
QWidget* frmOptions2::buildThemePage() {
  auto* pagThemes = named(new QWidget, "pagThemes");
  heading(pagThemes, "lblDisplayTheme", QStringLiteral("Theme"), 6.01, 6.01, 29.99, 11.99);
  separatorRule(pagThemes, "lblLine6", 36.00, 10.01, 209.99);
  optThemeDefault = named(new QRadioButton(QStringLiteral("De&fault"), pagThemes), "optThemeDefault");
  place(optThemeDefault, 6.01, 18.03, 47.25, 15.76);
  optThemeWhite = named(new QRadioButton(QStringLiteral("&White"), pagThemes), "optThemeWhite");
  place(optThemeWhite, 6.01, 36.00, 42.01, 15.76);
  optThemeGreen = named(new QRadioButton(QStringLiteral("&Evergreen"), pagThemes), "optThemeGreen");
  place(optThemeGreen, 6.01, 54.00, 83.25, 15.76);
  optThemeIce = named(new QRadioButton(QStringLiteral("&Mountain ice"), pagThemes), "optThemeIce");
  place(optThemeIce, 6.01, 72.00, 77.24, 15.76);
  optThemeSystem = named(new QRadioButton(QStringLiteral("Use sys&tem colors"), pagThemes), "optThemeSystem");
  place(optThemeSystem, 6.01, 90.00, 90.00, 15.76);
  grpDisplayTheme = new QButtonGroup(this);
  grpDisplayTheme->setObjectName(QStringLiteral("DisplayTheme"));
  QRadioButton* const themeOptions[] = {optThemeDefault, optThemeWhite, optThemeGreen, optThemeIce,
                                        optThemeSystem};
  for (int theme = 1; theme <= kThemeCount; ++theme) grpDisplayTheme->addButton(themeOptions[theme - 1], theme);
  optThemeDefault->setChecked(true);  // the design's choice, before any repaint is wired
  for (int theme = 1; theme <= kThemeCount; ++theme) {
    QRadioButton* option = themeOptions[theme - 1];
    // A click repaints the preview even on the option already selected; selecting by code or with
    // the arrow keys repaints it through the change of state.
    connect(option, &QRadioButton::clicked, this, [this, theme] { ShowThemePreview(theme); });
    connect(option, &QRadioButton::toggled, this, [this, theme](bool on) {
      if (on) ShowThemePreview(theme);
    });
  }

  // The practice keyboard's text area in miniature: the indicator strip to the left of the panel,
  // the practice line and the input line on the panel.
  lblIndicatorHolder = previewLabel(pagThemes, "lblIndicatorHolder", true);
  place(lblIndicatorHolder, 108.00, 54.00, 11.99, 47.99);
  lblWindowBack = previewLabel(pagThemes, "lblWindowBack", true);
  place(lblWindowBack, 119.99, 54.00, 96.01, 47.99);
  const QFont courier = designFont(QStringLiteral("Courier New"), 9.75, false);
  lblPhrase = previewLabel(pagThemes, "lblPhrase");
  lblPhrase->setText(QStringLiteral("text display"));
  lblPhrase->setFont(courier);
  place(lblPhrase, 126.00, 60.01, 83.00, 15.00);
  lblInput = previewLabel(pagThemes, "lblInput");
  lblInput->setText(QStringLiteral("text display"));
  lblInput->setFont(courier);
  place(lblInput, 126.00, 78.01, 83.00, 15.00);
  // The colours of the design, shown until a theme option repaints them.
  paintLabel(lblIndicatorHolder, colors::kGrey, colors::kYellow);
  paintBack(lblWindowBack, colors::kBlack);
  paintLabel(lblPhrase, colors::kBlack, colors::kWhite);
  paintLabel(lblInput, colors::kBlack, colors::kYellow);
  return pagThemes;
}

// The list of the user's own keys with the buttons that change it.
QWidget* frmOptions2::buildCustomKeysPage() {
  auto* pagProbKeys = named(new QWidget, "pagProbKeys");
  wrappedLabel(pagProbKeys, "lblProbKeys",
               QStringLiteral("The My Custom Keys option allows you to practice with your own set of "
                              "custom keys. To use, select My Custom Keys from the Practice Keyboard."),
               6.01, 6.01, 216.00, 29.99);
  lstProbKeys = named(new QListWidget(pagProbKeys), "lstProbKeys");
  place(lstProbKeys, 6.01, 42.01, 177.99, 119.99);
  lstProbKeys->setSelectionMode(QAbstractItemView::SingleSelection);
  lstProbKeys->setUniformItemSizes(true);  // a list of thousands of entries stays quick to fill
  lstProbKeys->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lstProbKeys->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lstProbKeys->viewport()->installEventFilter(this);
  cmdAdd = button(pagProbKeys, "cmdAdd", QStringLiteral("&Add..."), 190.01, 42.01);
  cmdModify = button(pagProbKeys, "cmdModify", QStringLiteral("&Modify..."), 190.01, 64.01);
  cmdModify->setEnabled(false);
  cmdRemove = button(pagProbKeys, "cmdRemove", QStringLiteral("&Remove"), 190.01, 86.00);
  cmdRemove->setEnabled(false);
  return pagProbKeys;
}

// The user's own practice text with the buttons that fill and empty it.
QWidget* frmOptions2::buildCustomTextPage() {
  auto* pagText = named(new QWidget, "pagText");
  wrappedLabel(pagText, "lblMyTextHelp",
               QStringLiteral("The My Custom Text option allows you to practice with any text you "
                              "want. To use, select My Custom Text from the Practice Keyboard."),
               6.01, 6.01, 216.00, 36.00);
  txtMyText = named(new QPlainTextEdit(pagText), "txtMyText");
  place(txtMyText, 6.01, 42.01, 236.01, 142.50);
  txtMyText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  txtMyText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  txtMyText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtMyText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtMyText->setTabChangesFocus(true);  // Tab leaves the box; Enter stays in it as a line break
  {
    QPalette p = txtMyText->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    txtMyText->setPalette(p);
  }
  cmdPaste = button(pagText, "cmdPaste", QStringLiteral("&Paste"), 6.01, 186.01);
  cmdClear = button(pagText, "cmdClear", QStringLiteral("&Clear"), 64.01, 186.01);
  cmdClear->setEnabled(false);
  return pagText;
}

// The page tabs, the controls of the page shown, then OK and Cancel.
void frmOptions2::setControlTabOrder() {
  QWidget* const order[] = {tabOptions->tabBar(), chkColor, chkSound, chkHelp, optRetrieveAuto,
                            optUseEnterKey, optThemeDefault, optThemeWhite, optThemeGreen,
                            optThemeIce, optThemeSystem, lstProbKeys, cmdAdd, cmdModify, cmdRemove,
                            txtMyText, cmdPaste, cmdClear, cmdOK, cmdCancel};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void frmOptions2::Initialise() {
  {
    COptions options(app_, state_);
    options.setReader(reader_);
    options.Load();
    chkSound->setChecked(state_.soundEnabled);
    chkColor->setChecked(state_.colorEnabled);
    chkHelp->setChecked(state_.helpEnabled);
    (state_.autoRetrieveEnabled ? optRetrieveAuto : optUseEnterKey)->setChecked(true);
    // Any other number keeps the design's choice, Default, and the design's preview colours.
    if (QAbstractButton* theme = grpDisplayTheme->button(state_.themeNumber)) theme->setChecked(true);
    const std::string folder = options.AppPath();
    // Stamped before reading: a change made while the dialog reads counts as a change too.
    shown_.textFile = textfile::stamp(folder + kCustomTextFile);
    shown_.keysFile = textfile::stamp(folder + kCustomKeysFile);
    bool textWhole = true, keysWhole = true;
    txtMyText->setPlainText(customTextForBox(options.ReadMyText(&textWhole)));
    std::vector<std::string> keys;
    options.ReadMyProbKeys(keys, &keysWhole);
    if (!textWhole) unreadFiles_ << QString::fromLatin1(kCustomTextFile);
    if (!keysWhole) unreadFiles_ << QString::fromLatin1(kCustomKeysFile);
    // One batch: a file of thousands of lines fills the list without a visible wait.
    QStringList items;
    items.reserve(static_cast<qsizetype>(keys.size()));
    for (const auto& key : keys) items.push_back(fromCp1252(key));
    lstProbKeys->addItems(items);
  }
  shown_.sound = chkSound->isChecked();
  shown_.color = chkColor->isChecked();
  shown_.help = chkHelp->isChecked();
  shown_.automatic = optRetrieveAuto->isChecked();
  shown_.theme = checkedTheme();
  shown_.text = txtMyText->toPlainText();
  shown_.keys = keyItems();
  UpdateKeyButtons();
  chkColor->setFocus();
  formChanger_ = applyStandardFrame(this);
}

void frmOptions2::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The first activation only: coming back from the input dialog or from another application must
  // not throw the focus back to the first page's first check box.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_) {
    activated_ = true;
    Activate();
  }
}

void frmOptions2::Activate() {
  chkColor->setFocus();
  lstProbKeys->resize(lstProbKeys->width(), px(120));
  if (!unreadFiles_.isEmpty()) {
    // Told once the dialog is on screen, so that the message stands over what it is about.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const QString text =
              QStringLiteral("Quillow could not read %1 completely. The dialog shows what could be "
                             "read.\n\nThe file is left as it is unless you change its page here.")
                  .arg(unreadFiles_.join(QStringLiteral(" and ")));
          messages_.showMessage("Quillow", text.toStdString(), MessageIcon::warning);
        },
        Qt::QueuedConnection);
  }
}

bool frmOptions2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstProbKeys->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    if (lstProbKeys->count() > 0) Modify();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmOptions2::ShowThemePreview(int theme) {
  ThemeColors c;
  if (!GetThemeColors(theme, c)) return;
  paintBack(lblIndicatorHolder, c.strip);
  paintBack(lblWindowBack, c.panel);
  paintLabel(lblPhrase, c.phraseBack, c.phraseText);
  paintLabel(lblInput, c.inputBack, c.inputText);
}

int frmOptions2::selectedKeyIndex() const {
  const QList<QListWidgetItem*> selected = lstProbKeys->selectedItems();
  return selected.isEmpty() ? -1 : lstProbKeys->row(selected.front());
}

void frmOptions2::UpdateKeyButtons() {
  lstProbKeys->setEnabled(lstProbKeys->count() > 0);
  const bool selected = selectedKeyIndex() >= 0;
  cmdModify->setEnabled(selected);
  cmdRemove->setEnabled(selected);
}

void frmOptions2::Add() {
  modAddIn::setInputTitle("Quillow");
  modAddIn::setInputPrompt("Add a list of keys to practice:");
  modAddIn::setInputBeep(false);
  modAddIn::setInputValue(std::string());
  {
    frmGenInput input(this);
    input.exec();
  }
  if (!modAddIn::InputAccepted()) return;
  lstProbKeys->addItem(fromCp1252(modAddIn::InputValue()));
  const int last = lstProbKeys->count() - 1;
  lstProbKeys->setCurrentRow(last, QItemSelectionModel::ClearAndSelect);
  lstProbKeys->scrollToItem(lstProbKeys->item(last));
  UpdateKeyButtons();
}

void frmOptions2::Modify() {
  // A double click below the last item reaches here with nothing selected: there is no entry to
  // edit, and a value typed then would have nowhere to go, so nothing is asked.
  const int index = selectedKeyIndex();
  if (index < 0) return;
  modAddIn::setInputTitle("Quillow");
  modAddIn::setInputPrompt("Modify keys:");
  modAddIn::setInputBeep(false);
  modAddIn::setInputValue(toCp1252(lstProbKeys->item(index)->text()));
  {
    frmGenInput input(this);
    input.exec();
  }
  if (!modAddIn::InputAccepted()) return;
  if (QListWidgetItem* item = lstProbKeys->item(index)) item->setText(fromCp1252(modAddIn::InputValue()));
}

void frmOptions2::Remove() {
  const int index = selectedKeyIndex();
  if (index >= 0) delete lstProbKeys->takeItem(index);
  // No entry is selected afterwards, so Modify and Remove wait for the next choice.
  lstProbKeys->clearSelection();
  UpdateKeyButtons();
}

void frmOptions2::Paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return;
  QString text = data->text();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Always at the end, wherever the caret or the selection is; the caret stays where it was.
  QTextCursor end(txtMyText->document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
}

QStringList frmOptions2::keyItems() const {
  QStringList keys;
  keys.reserve(lstProbKeys->count());
  for (int i = 0; i < lstProbKeys->count(); ++i) keys << lstProbKeys->item(i)->text();
  return keys;
}

int frmOptions2::checkedTheme() const {
  const int id = grpDisplayTheme->checkedId();
  return id >= 1 && id <= kThemeCount ? id : 0;
}

bool frmOptions2::mayReplace(const std::string& path, const textfile::Stamp& read) const {
  if (textfile::stamp(path) == read) return true;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  return messages_.askYesNo(
      "Quillow", name + " was changed by another program after this dialog opened it.\n\n"
                        "Replace it with what you entered here? If you choose No, the file keeps "
                        "the other program's changes and this dialog stays open.");
}

void frmOptions2::SaveAndClose() {
  COptions options(app_, state_);
  // The switches first, each only when the user changed it.
  const auto storeTruth = [&options](QCheckBox* box, bool& shown, void (COptions::*store)(bool)) {
    if (box->isChecked() == shown) return;
    (options.*store)(box->isChecked());
    shown = box->isChecked();
  };
  storeTruth(chkSound, shown_.sound, &COptions::OUseSound);
  storeTruth(chkColor, shown_.color, &COptions::OUseColor);
  storeTruth(chkHelp, shown_.help, &COptions::OUseHelp);
  if (optRetrieveAuto->isChecked() != shown_.automatic) {
    options.OAutoRetrieve(optRetrieveAuto->isChecked());
    shown_.automatic = optRetrieveAuto->isChecked();
  }
  if (const int theme = checkedTheme(); theme != 0 && theme != shown_.theme) {
    options.OKBTheme(static_cast<std::int16_t>(theme));
    shown_.theme = theme;
  }

  // A file that cannot be written keeps its old content (the writer swaps files whole, or puts
  // the old content back). The rest is saved all the same, but the dialog stays open with what the
  // user typed, so that nothing is lost: OK tries again, Cancel gives up.
  const std::string folder = options.AppPath();
  QStringList failed;
  bool declined = false;
  const QString text = txtMyText->toPlainText();
  const std::string textPath = folder + kCustomTextFile;
  // A text typed while the file is missing creates it: the user asked for it to be saved.
  if (text != shown_.text) {
    const std::string fileText = customTextForFile(text);
    if (customTextIsCut(fileText)) {
      messages_.showMessage("Quillow",
                            "Your custom text is longer than " + groupedDigits(kCustomTextLimit) +
                                " characters. Only its first " + groupedDigits(kCustomTextLimit) +
                                " characters are saved; the rest is left out.",
                            MessageIcon::information);
    }
    if (!mayReplace(textPath, shown_.textFile)) {
      declined = true;
    } else if (!options.SaveMyText(fileText, true)) {
      failed << QStringLiteral("your custom text (%1)").arg(QString::fromLatin1(kCustomTextFile));
    } else {
      shown_.text = text;
      shown_.textFile = textfile::stamp(textPath);
    }
  }
  const QStringList keyList = keyItems();
  const std::string keysPath = folder + kCustomKeysFile;
  if (keyList != shown_.keys && textfile::exists(keysPath)) {
    std::string keys;
    for (const QString& key : keyList) {
      keys += toFileText(key);
      keys += "\r\n";
    }
    if (!mayReplace(keysPath, shown_.keysFile)) {
      declined = true;
    } else if (!options.SaveMyProbKeys(keys, false)) {
      failed << QStringLiteral("your custom keys (%1)").arg(QString::fromLatin1(kCustomKeysFile));
    } else {
      shown_.keys = keyList;
      shown_.keysFile = textfile::stamp(keysPath);
    }
  }
  if (!failed.isEmpty()) {
    const QString message =
        QStringLiteral("Quillow could not save %1 in the folder %2.\n\nThe file keeps what it held "
                       "before. What you typed is still here: press OK to try again, or copy it "
                       "elsewhere before you press Cancel.")
            .arg(failed.join(QStringLiteral(" and ")), QString::fromStdString(folder));
    messages_.showMessage("Quillow", message.toStdString(), MessageIcon::warning);
    return;
  }
  if (declined) return;
  accept();
}

void frmOptions2::done(int result) {
  formChanger_.reset();
  QDialog::done(result);
}

}  // namespace quillow
