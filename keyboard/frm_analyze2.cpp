/*
 * Builds a fixed-size modal dialog of labels and two buttons placed in design units, fills its
 * value labels once from a statistics report, and lets the learner save the report's problem keys
 * to the custom keys. The constructor creates every widget and records it by name in elements_. It
 * then calls fill(), which computes report_ from the module's session state and the clock and
 * writes each text into the label found by name. The problem-keys button is shown only when the
 * report asks for it; clicking it saves the keys once and disables the button. done() releases the
 * form changer before the dialog finishes.
 */
#include "keyboard/frm_analyze2.h"

#include <cmath>

#include <QLabel>
#include <QPushButton>

#include "platform/qt/form_changer.h"
#include "keyboard/key_widgets.h"
#include "platform/codepage.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/units.h"
#include "settings/options.h"

namespace quillow {
namespace {

// The statistics window is drawn at its designed size, not magnified.
constexpr double kZoom = 1.0;
// Client size in design units; px converts it to pixels at zoom 1.0.
constexpr double kClientWidth = 197.25;
constexpr double kClientHeight = 173.25;

}  // namespace

frmAnalyze2::frmAnalyze2(ModuleState& module, host::Application& app, const Clock& clock, QWidget* parent)
    : QDialog(parent), module_(module), app_(app), clock_(clock) {
  setWindowTitle(QStringLiteral("Analysis"));
  setFont(windowFont(QStringLiteral("Tahoma"), 8.25, false, kZoom));
  setFixedSize(px(kClientWidth, kZoom), px(kClientHeight, kZoom));

  addLabel("lblStats", "Statistics", 6.01, 6.01, 36.00, 14.00);
  // An empty label with a filled silver background serves as the horizontal rule beside the
  // heading.
  QLabel* rule = addLabel("lblLine1", "", 42.01, 10.01, 149.98, 1.50);
  rule->setAutoFillBackground(true);
  QPalette silver = rule->palette();
  silver.setColor(QPalette::Window, QColor(192, 192, 192));
  silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
  rule->setPalette(silver);
  addLabel("lblSessionMsg", "Session:", 11.99, 24.01, 47.99, 11.99);
  addLabel("lblSession", "", 65.99, 24.01, 123.99, 11.99);
  addLabel("lblTimeMsg", "Elapsed time:", 11.99, 36.00, 54.00, 11.99);
  addLabel("lblTime", "", 65.99, 36.00, 123.99, 11.99);
  addLabel("lblHitsMsg", "Hits:", 11.99, 47.99, 29.99, 11.99);
  addLabel("lblHits", "", 65.99, 47.99, 123.99, 11.99);
  addLabel("lblMissesMsg", "Misses:", 11.99, 60.01, 41.98, 11.99);
  addLabel("lblMisses", "", 65.99, 60.01, 123.99, 11.99);
  addLabel("lblAccuracyMsg", "Accuracy:", 11.99, 72.00, 41.98, 11.99);
  addLabel("lblAccuracy", "", 65.99, 72.00, 123.99, 11.99);
  addLabel("lblSummaryMsg", "Summary:", 11.99, 83.99, 47.99, 11.99);
  QLabel* summary = addLabel("lblSummary", "", 65.99, 83.99, 123.99, 41.98);
  summary->setWordWrap(true);

  probKeys_ = new QPushButton(QStringLiteral("Add to My Custom Keys"), this);
  probKeys_->setObjectName(QStringLiteral("cmdProbKeys"));
  probKeys_->setGeometry(designRect(83.99, 126.00, 108.00, 18.00, kZoom));
  // Enter presses the button that has the focus, as in any dialog; Close stays the default otherwise.
  probKeys_->setAutoDefault(true);
  elements_.emplace("cmdProbKeys", probKeys_);
  ok_ = new QPushButton(QStringLiteral("Close"), this);
  ok_->setObjectName(QStringLiteral("cmdOK"));
  ok_->setGeometry(designRect(137.99, 151.99, 54.00, 18.00, kZoom));
  ok_->setDefault(true);
  elements_.emplace("cmdOK", ok_);
  setTabOrder(probKeys_, ok_);
  connect(probKeys_, &QPushButton::clicked, this, [this] { addProblemKeys(); });
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });

  // fill() must run before the focus is chosen, because it decides whether the problem-keys button
  // is hidden.
  fill();
  // The first button in the tab order takes the focus; when it is hidden, Close does.
  (probKeys_->isHidden() ? ok_ : probKeys_)->setFocus(Qt::OtherFocusReason);
  formChanger_ = applyStandardFrame(this);
}

frmAnalyze2::~frmAnalyze2() = default;

// Every label is plain text, aligned top-left and recorded under its name; on a duplicate name,
// emplace keeps the first widget recorded.
QLabel* frmAnalyze2::addLabel(const char* name, const char* caption, double left, double top,
                              double width, double height) {
  auto* label = new QLabel(QString::fromLatin1(caption), this);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(designRect(left, top, width, height, kZoom));
  elements_.emplace(name, label);
  return label;
}

// Unknown names give null. In fill(), qobject_cast then yields null too, so the text is skipped,
// as it is for a name that belongs to a button.
QWidget* frmAnalyze2::element(std::string_view name) const {
  const auto it = elements_.find(name);
  return it == elements_.end() ? nullptr : it->second;
}

void frmAnalyze2::fill() {
  const SessionState& s = module_.session;
  // The clock is read once, so the report shows the session as it stood when the window opened.
  const SessionClock now{clock_.secondsOfDay(), clock_.monotonicSeconds()};
  report_ = FillStatistics(s.keyStats, s.listNumber, module_.keyTable, s.sessionStart, now);

  auto show = [this](const char* name, const std::string& text) {
    // The report's strings are Windows-1252 bytes and are converted before display.
    if (auto* label = qobject_cast<QLabel*>(element(name))) label->setText(fromCp1252(text));
  };
  show("lblSession", report_.session);
  show("lblTime", report_.elapsed);
  show("lblHits", report_.hits);
  show("lblMisses", report_.misses);
  show("lblAccuracy", report_.accuracy);
  // The verdict separates its heading from the key names with carriage returns.
  std::string summary = report_.summary;
  for (char& c : summary) {
    if (c == '\r') c = '\n';
  }
  show("lblSummary", summary);
  probKeys_->setVisible(report_.showProblemKeysButton);
}

void frmAnalyze2::addProblemKeys() {
  // The keys are lowercased as a QString, so letters outside ASCII fold as well; they are
  // converted back to Windows-1252 for saving.
  const QString lower = fromCp1252(report_.problemKeyChars).toLower();
  COptions options(app_, module_.session);
  options.SaveMyProbKeys(toCp1252(lower), true);
  // Moving the focus first keeps the keyboard usable: a disabled button cannot hold it.
  ok_->setFocus(Qt::OtherFocusReason);
  probKeys_->setEnabled(false);
}

void frmAnalyze2::done(int result) {
  // The form changer is released before QDialog::done, whichever button or key closes the window.
  formChanger_.reset();
  QDialog::done(result);
}

}  // namespace quillow
