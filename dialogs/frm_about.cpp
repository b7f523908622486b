#include "dialogs/frm_about.h"

#include <cmath>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/form_changer.h"
#include "engine/colors.h"
#include "host/mod_addin.h"
#include "platform/qt/qt_colors.h"
#include "platform/qt/units.h"
#include "settings/options.h"

namespace quillow {
namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QLabel* makeLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

frmAbout::frmAbout(SessionState& state, host::Application& app, MessageBoxService& messages,
                   UrlOpener& browser, QWidget* parent)
    : QDialog(parent), state_(state), app_(app), messages_(messages), browser_(browser) {
  setFont(designFont(QStringLiteral("Tahoma"), 8.25, false));
  resize(px(255.75), px(242.25));

  lblVersion = makeLabel(this, "lblVersion");
  place(lblVersion, 6.01, 6.01, 221.98, 14.00);
  lblCopyright = makeLabel(this, "lblCopyright");
  place(lblCopyright, 6.01, 24.01, 221.98, 14.00);

  cmdOK = makeButton(this, "cmdOK", QStringLiteral("OK"));
  place(cmdOK, 183.00, 177.00, 68.00, 18.51);
  cmdOK->setDefault(true);
  cmdHelp = makeButton(this, "cmdHelp", QStringLiteral("Typing &Guide"));
  place(cmdHelp, 183.00, 198.99, 68.00, 18.51);
  cmdProductPage = makeButton(this, "cmdProductPage", QStringLiteral("Web &Site"));
  place(cmdProductPage, 183.00, 220.99, 68.00, 18.51);
  setTabOrder(cmdOK, cmdHelp);
  setTabOrder(cmdHelp, cmdProductPage);

  // Below the client area, so never seen; kept so that the dialog carries every text it owns.
  lblLine1 = makeLabel(this, "lblLine1");
  place(lblLine1, 11.99, 330.01, 245.99, 1.50);
  lblLine1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  {
    QPalette p = lblLine1->palette();
    p.setColor(QPalette::Window, resolveColor(colors::kSilver, p));
    p.setColor(QPalette::WindowText, resolveColor(colors::kSilver, p));
    lblLine1->setPalette(p);
  }
  lblVisitOnline = makeLabel(this, "lblVisitOnline");
  place(lblVisitOnline, 24.01, 348.01, 245.99, 20.01);

  connect(cmdOK, &QPushButton::clicked, this, &frmAbout::accept);
  connect(cmdHelp, &QPushButton::clicked, this, &frmAbout::cmdHelp_Click);
  connect(cmdProductPage, &QPushButton::clicked, this, &frmAbout::cmdProductPage_Click);
  cmdOK->installEventFilter(this);

  // Initialise.
  {
    COptions options(app_, state_);
    setWindowTitle(QStringLiteral("About ") + QStringLiteral("Quillow"));
    // The stored version is free text from the store (UTF-8); an empty one leaves two spaces.
    lblVersion->setText(QStringLiteral("Lakemoor! ") + QStringLiteral("Quillow") + QLatin1Char(' ') +
                        QString::fromStdString(options.VersionNumber()) +
                        QStringLiteral(" for Microsoft Word"));
    lblCopyright->setText(QString::fromUtf8(kCopyrightLine));
    lblVisitOnline->setText(QStringLiteral("Visit the ") + QStringLiteral("Quillow") +
                            QStringLiteral(" Web site for product updates") + QStringLiteral(" and support."));
  }
  formChanger_ = applyStandardFrame(this);
  cmdOK->setFocus();
}

frmAbout::~frmAbout() = default;

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  // Any character typed on OK closes the dialog. Tab and Backtab still move the focus, and keys
  // that type nothing (arrows, Shift alone) do nothing.
  if (watched == cmdOK && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && !key->text().isEmpty()) {
      if (key->key() == Qt::Key_Escape)
        reject();
      else
        accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void frmAbout::cmdHelp_Click() {
  // The dialog goes first, so that a message about a missing guide stands on its own.
  accept();
  modAddIn::OpenGuideDocument(app_, state_, messages_);
}

void frmAbout::cmdProductPage_Click() {
  modAddIn::OpenWebPage(modAddIn::kProductPageAddress, true, &browser_, messages_);
}

void frmAbout::done(int result) {
  formChanger_.reset();
  QDialog::done(result);
}

}  // namespace quillow
