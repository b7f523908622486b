/*
 * Converts between cp1252 bytes and QString by passing through UTF-8 with the codepage helpers.
 */
#include "platform/qt/qt_text.h"

#include "platform/codepage.h"

namespace quillow {

QString fromCp1252(std::string_view text) { return QString::fromStdString(cp1252::toUtf8(text)); }

std::string toCp1252(const QString& text, char replacement) {
  return cp1252::fromUtf8(text.toStdString(), replacement);
}

}  // namespace quillow
