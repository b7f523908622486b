/*
 * Shows the add-in's messages and yes/no questions as application-modal QMessageBox dialogs over
 * the active window, with CR LF turned into LF; standardMessageBoxes hands out one shared service.
 */
#include "platform/qt/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace quillow {

void QtMessageBoxService::showMessage(const std::string& title, const std::string& text,
                                      MessageIcon icon) {
  // The texts keep the CR LF line breaks of the add-in's messages; a label wants plain LF.
  QString body = QString::fromStdString(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(icon == MessageIcon::warning ? QMessageBox::Warning : QMessageBox::Information,
                  QString::fromStdString(title), body, QMessageBox::Ok, QApplication::activeWindow());
  // Plain text keeps characters such as < and & from being read as rich-text markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

bool QtMessageBoxService::askYesNo(const std::string& title, const std::string& text) {
  QString body = QString::fromStdString(text);
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title), body,
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  // Enter without choosing a button answers No.
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // Anything but Yes counts as No.
  return box.exec() == QMessageBox::Yes;
}

MessageBoxService& standardMessageBoxes() {
  // Built on the first call, thread-safely since C++11, and kept until the program exits.
  static QtMessageBoxService service;
  return service;
}

}  // namespace quillow
