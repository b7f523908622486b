#pragma once
// Texts crossing into Qt. The engine, the settings and the add-in keep their texts as cp1252 bytes;
// Qt's widgets take QString. Every window converts here, so that a character reads the same on
// every screen and comes back as the same byte.
#include <string>
#include <string_view>

#include <QString>

namespace quillow {

// cp1252 bytes as a QString.
QString fromCp1252(std::string_view text);

// A QString as cp1252 bytes; a character cp1252 cannot hold becomes `replacement`.
std::string toCp1252(const QString& text, char replacement = '?');

}  // namespace quillow
