#pragma once
// What the window benchmarks share: a keystroke sent to a window as the window system delivers it,
// and the CPU time this process has used.
#include <sys/resource.h>

#include <QChar>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace quillow::bench {

// A key pressed and released on `frame`, with the character `ch` as its text.
inline void press(QWidget* frame, char ch) {
  const QString text(QChar::fromLatin1(ch));
  const int key = QChar::fromLatin1(ch).toUpper().unicode();
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(frame, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(frame, &up);
}

// User plus system CPU seconds of this process so far.
inline double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace quillow::bench
