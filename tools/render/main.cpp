// quillow-render: draws the practice keyboard and the statistics window in a few typical states and
// saves them as PNG files, so their look can be checked without a desktop.
//
//   QT_QPA_PLATFORM=offscreen quillow-render OUTPUT_FOLDER [DATA_FOLDER]
//
// The windows run on the tests' in-memory host and engine fakes, with a temporary add-in folder
// holding copies of the shipped list and sound files.
#include <cstdio>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>

#include "engine/practice.h"
#include "engine/services.h"
#include "keyboard/frm_analyze2.h"
#include "keyboard/frm_keys.h"
#include "keyboard/key_widgets.h"
#include "settings/options.h"
#include "tests/support/addin_folder.h"
#include "tests/support/engine_fakes.h"

using namespace quillow;

namespace {

#ifndef QUILLOW_DATA_DIR
#define QUILLOW_DATA_DIR "data"
#endif

// The random number that makes drill list `list` draw key `key` first.
double drawFor(int key, int count, int base) { return (key - base + 0.5) / count; }

void type(frmKeys& window, const QString& text) {
  for (const QChar ch : text) {
    const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(window.keyboardFrame(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(window.keyboardFrame(), &release);
  }
}

bool save(QWidget& widget, const QString& folder, const QString& name) {
  QCoreApplication::processEvents();
  const QString path = QDir(folder).filePath(name);
  const bool ok = widget.grab().save(path, "PNG");
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: quillow-render OUTPUT_FOLDER [DATA_FOLDER]\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString data = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QUILLOW_DATA_DIR);
  QDir().mkpath(out);

  testing::AddInFolder addIn;
  addIn.dir.copyShippedFiles(data.toStdString());
  testing::FakeHost& host = addIn.host;
  host.setValue("UseSound", "False");
  host.setValue("UseColor", "True");
  host.setValue("UseHelp", "True");
  host.setValue("AutoRetrieve", "True");

  // The clock stands still unless told to move, so the statistics show a fixed elapsed time.
  testing::FakeClock clock;
  clock.timeOfDay = 10 * 3600;
  clock.monotonic = 10 * 3600.0;
  testing::ScriptedRandom random;
  // The feedback pause runs `during` instead: the flash is on screen exactly then.
  testing::FakeWaiter waiter;
  testing::FakeSound silence;
  ModuleState module;
  bool ok = true;
  const KeysWindowServices services{clock, random, &waiter, &silence};

  // A drill of every key with the percent sign as the target: the key and the right Shift marked
  // yellow, the hint box beside it. Then a miss on D while it flashes red.
  {
    host.setValue("Theme", "1");
    host.setValue("CurrentList", "10");
    for (const double v : {drawFor(63, 72, 1), drawFor(63, 72, 1), drawFor(20, 72, 1)}) random.push(v);
    frmKeys window(module, host, services);
    window.show();
    ok &= save(window, out, QStringLiteral("practice-drill.png"));
    waiter.during = [&] { ok &= save(window, out, QStringLiteral("practice-drill-miss.png")); };
    type(window, QStringLiteral("d"));
    waiter.during = nullptr;
    window.close();
  }

  // A text list in the middle of a line, once per theme.
  for (int theme = 1; theme <= 5; ++theme) {
    host.setValue("Theme", std::to_string(theme));
    host.setValue("CurrentList", "19");
    host.setValue("BkmList19", "2");
    frmKeys window(module, host, services);
    window.show();
    const QString line = QString::fromStdString(window.phraseText());
    type(window, line.left(line.size() / 2));
    const QString name = theme == 1 ? QStringLiteral("practice-text.png")
                                    : QStringLiteral("practice-text-theme%1.png").arg(theme);
    ok &= save(window, out, name);
    window.close();
  }

  // The statistics after a short text session with a few misses: problem keys listed.
  {
    host.setValue("Theme", "1");
    host.setValue("CurrentList", "19");
    host.setValue("BkmList19", "0");
    frmKeys window(module, host, services);
    window.show();
    const QString line = QString::fromStdString(window.phraseText());
    // Three misses on the second character make its key a problem key (3 of 4 attempts).
    type(window, line.left(1));
    type(window, QStringLiteral("###"));
    type(window, line.mid(1, 19));
    clock.advance(42);
    frmAnalyze2 statistics(module, host, clock, &window);
    statistics.show();
    ok &= save(statistics, out, QStringLiteral("statistics.png"));
    statistics.close();
    window.close();
  }

  // A drill list's statistics with nothing practised yet.
  {
    host.setValue("CurrentList", "1");
    frmKeys window(module, host, services);
    window.show();
    frmAnalyze2 statistics(module, host, clock, &window);
    statistics.show();
    ok &= save(statistics, out, QStringLiteral("statistics-empty.png"));
    statistics.close();
    window.close();
  }
  return ok ? 0 : 1;
}
