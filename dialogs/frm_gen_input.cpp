/*
 * Builds the one-line prompt dialog, fills it from modAddIn's input parameters and writes the
 * result back there. The constructor clears InputAccepted before the dialog is shown, and accept()
 * is the only place that sets it again, so a run closed any way but OK leaves it false. done()
 * drops the frame changer before the base class ends the dialog.
 */
#include "dialogs/frm_gen_input.h"

#include <cmath>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/form_changer.h"
#include "host/mod_addin.h"
#include "platform/codepage.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/units.h"

namespace quillow {
namespace {

}  // namespace

frmGenInput::frmGenInput(QWidget* parent, std::function<void()> beep) : QDialog(parent) {
  setFont(designFont(QStringLiteral("Tahoma"), 8.25, false));
  resize(px(213.75), px(83.25));

  lblInput = new QLabel(QStringLiteral("Label value:"), this);
  lblInput->setObjectName(QStringLiteral("lblInput"));
  place(lblInput, 6.01, 6.01, 203.98, 12.02);

  txtInputValue = new QLineEdit(this);
  txtInputValue->setObjectName(QStringLiteral("txtInputValue"));
  place(txtInputValue, 6.01, 18.00, 203.98, 15.99);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  place(cmdOK, 79.99, 61.99, 61.99, 18.51);
  cmdOK->setDefault(true);
  // OK starts disabled. Because the value is set after the textChanged handler is connected, a
  // non-empty InputValue enables OK straight away.
  cmdOK->setEnabled(false);

  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  place(cmdCancel, 147.00, 61.99, 61.99, 18.51);

  setTabOrder(txtInputValue, cmdOK);
  setTabOrder(cmdOK, cmdCancel);

  // Any text, blanks included, can be confirmed; only an empty one cannot.
  connect(txtInputValue, &QLineEdit::textChanged, this,
          [this](const QString& text) { cmdOK->setEnabled(!text.isEmpty()); });
  connect(cmdOK, &QPushButton::clicked, this, &frmGenInput::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &frmGenInput::reject);

  // Opening, in order: title, prompt, value, outcome reset, frame, beep, focus.
  setWindowTitle(fromCp1252(modAddIn::InputTitle()));
  lblInput->setText(fromCp1252(modAddIn::InputPrompt()));
  txtInputValue->setText(fromCp1252(modAddIn::InputValue()));
  // Cleared on every opening, so a true left over from an earlier run cannot survive a Cancel.
  modAddIn::setInputAccepted(false);
  formChanger_ = applyStandardFrame(this);
  if (modAddIn::InputBeep()) {
    if (beep)
      beep();
    else
      QApplication::beep();
  }
  txtInputValue->setFocus();
}

frmGenInput::~frmGenInput() = default;

void frmGenInput::accept() {
  // Esc, Cancel and the close button all end in reject(): only OK gets here.
  modAddIn::setInputAccepted(true);
  modAddIn::setInputValue(toCp1252(txtInputValue->text()));
  QDialog::accept();
}

void frmGenInput::done(int result) {
  // Every way of closing passes through done(), so the frame changer is always released before the
  // base class ends the dialog.
  formChanger_.reset();
  QDialog::done(result);
}

}  // namespace quillow
