// The practice keyboard's look, guarded two ways. The keyboard draws its keys itself and repaints
// only what a keystroke changes, so what is on screen after a flash and its restore must equal a
// full repaint of the same state, pixel for pixel. And every state the render tool draws must equal
// the reference pictures in reference/, drawn before the keys stopped being widgets of their own.
#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "engine/key_layout.h"
#include "keyboard/frm_keys.h"
#include "keyboard/key_widgets.h"
#include "tests/support/keys_rig.h"

using namespace quillow;
using namespace quillow::testing;

namespace {

QImage rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// What the window shows now: its backing store, which repaints only update what they touch.
QImage onScreen(frmKeys& w) {
  QCoreApplication::processEvents();
  auto* image = dynamic_cast<QImage*>(w.backingStore()->paintDevice());
  if (image == nullptr) return {};
  const qreal dpr = image->devicePixelRatio();
  return rgb(image->copy(QRect(QPoint(0, 0), w.size() * dpr)));
}

// The same state drawn from scratch.
QImage repaintedWhole(frmKeys& w) { return rgb(w.grab().toImage()); }

// Where two pictures differ, for the failure message.
QString firstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y))
        return QStringLiteral("pixel %1,%2: %3 against %4")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y), 8, 16)
            .arg(b.pixel(x, y), 8, 16);
    }
  }
  return {};
}

void type(frmKeys& w, QChar ch) {
  const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
  QCoreApplication::sendEvent(w.keyboardFrame(), &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
  QCoreApplication::sendEvent(w.keyboardFrame(), &release);
}

}  // namespace

class LookTest : public QObject {
  Q_OBJECT

 private slots:
  void partialRepaintsEqualAFullRepaint_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("typed");
    // A drill of every key: hits and misses move the target and its hint box across the keyboard,
    // over symbols, the home-key marks and the right edge. A text list: the lines and the marker.
    QTest::newRow("drill") << 10 << QStringLiteral("d%]q ~5/");
    // In the text list, "*" stands for the next character of the line.
    QTest::newRow("text") << 11 << QStringLiteral("***#**");
  }
  void partialRepaintsEqualAFullRepaint() {
    QFETCH(int, list);
    QFETCH(QString, typed);
    KeysRig rig;
    rig.dir.copyShippedFiles(QUILLOW_DATA);
    rig.host.setValue("UseColor", "True");
    rig.host.setValue("UseHelp", "True");
    rig.host.setValue("Theme", "2");
    // The drill draws its keys in the order typed, then the rest as they come.
    for (const double v : {0.87, 0.87, 0.05, 0.45, 0.99, 0.62, 0.31, 0.71, 0.15, 0.55, 0.25}) rig.random.push(v);
    auto w = rig.open(list);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(onScreen(*w), repaintedWhole(*w));
    int flashes = 0;
    QString during;
    rig.waiter.during = [&] {
      // The flash is on screen now: only the flashed key and what the keystroke changed were repainted.
      ++flashes;
      const QImage shown = onScreen(*w);
      const QImage whole = repaintedWhole(*w);
      if (during.isEmpty() && shown != whole) during = firstDifference(shown, whole);
    };
    for (QChar ch : typed) {
      if (ch == QLatin1Char('*')) {
        const std::string& phrase = w->phraseText();
        const std::size_t next = w->inputText().size();
        QVERIFY(next < phrase.size());
        ch = QChar::fromLatin1(phrase[next]);
      }
      type(*w, ch);
      QVERIFY2(during.isEmpty(), qPrintable(QStringLiteral("during the flash of '%1': %2").arg(ch).arg(during)));
      // And after the flash is restored and the next target marked.
      const QImage shown = onScreen(*w);
      const QImage whole = repaintedWhole(*w);
      QVERIFY2(shown == whole, qPrintable(QStringLiteral("after '%1': %2").arg(ch).arg(firstDifference(shown, whole))));
    }
    // A miss flashes in every list.
    QVERIFY(flashes > 0);
  }

  void aChangeOfTheDesktopColoursRedrawsEveryKey() {
    // The keys are copied from pictures kept between repaints; new desktop colours must not leave
    // the old ones on screen.
    KeysRig rig;
    rig.dir.copyShippedFiles(QUILLOW_DATA);
    auto w = rig.open(1);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const KeyCap* key = w->keyLabel("lblQ");
    QVERIFY(key != nullptr);
    QCOMPARE(key->backColor(), colors::kButtonFace);
    // Inside the key's border, clear of its caption.
    const QPoint inside = w->keyboardFrame()->mapTo(w.get(), key->rect().topLeft() + QPoint(2, 2));
    const QColor face(12, 34, 56);
    QVERIFY(onScreen(*w).pixelColor(inside) != face);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Button, face);
    w->setPalette(palette);
    const QImage shown = onScreen(*w);
    QCOMPARE(shown.pixelColor(inside), face);
    QVERIFY2(shown == repaintedWhole(*w), qPrintable(firstDifference(shown, repaintedWhole(*w))));
  }

  void renderedStatesEqualTheReferencePictures() {
    QTemporaryDir out;
    QVERIFY(out.isValid());
    QProcess render;
    render.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The reference pictures were drawn without a desktop.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    render.setProcessEnvironment(env);
    render.start(QStringLiteral(QUILLOW_RENDER), {out.path(), QStringLiteral(QUILLOW_DATA)});
    QVERIFY(render.waitForFinished(120000));
    QCOMPARE(render.exitCode(), 0);
    const QDir reference(QStringLiteral(QUILLOW_REFERENCE));
    const QStringList names = reference.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), names);
    for (const QString& name : names) {
      const QImage expected(reference.filePath(name));
      const QImage drawn(QDir(out.path()).filePath(name));
      QVERIFY2(!expected.isNull() && !drawn.isNull(), qPrintable(name));
      QVERIFY2(rgb(drawn) == rgb(expected),
               qPrintable(name + QStringLiteral(": ") + firstDifference(rgb(drawn), rgb(expected))));
    }
  }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
