#pragma once
// Whole files as bytes, for the Qt suites that check what the product wrote, byte for byte.
#include <QByteArray>
#include <QString>

namespace quillow::testing {

// The content of `path`; empty when it cannot be read.
QByteArray readBytes(const QString& path);
// Replaces (or creates) `path` with exactly `bytes`; false when that fails.
bool writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace quillow::testing
