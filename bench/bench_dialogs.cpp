// Opening the options dialog on a custom keys file of 10,000 entries, and saving a custom text of
// 300,000 characters with OK. Runs on the offscreen platform unless another is chosen.
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include "dialogs/frm_options2.h"
#include "engine/session.h"
#include "tests/support/addin_folder.h"
#include "tests/support/dialog_rig.h"

namespace {

void ensureApplication() {
  static int argc = 1;
  static char name[] = "bench_dialogs";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
}

struct Folder : quillow::testing::AddInFolder {
  quillow::SessionState state;
  explicit Folder(const QByteArray& keys, const QByteArray& text = {}) : AddInFolder(false) {
    dir.write("list22.txt", text.toStdString());
    dir.write("list23.txt", keys.toStdString());
  }
};

void BM_OpenOptionsWithTenThousandKeys(benchmark::State& state) {
  ensureApplication();
  QByteArray keys;
  for (int i = 0; i < 10000; ++i) keys += "asdf jkl; " + QByteArray::number(i) + "\r\n";
  Folder folder(keys);
  for (auto _ : state) {
    // From the click to the dialog on screen: build, read the files, fill the list, show, paint.
    auto dialog = std::make_unique<quillow::frmOptions2>(folder.state, folder.host);
    dialog->show();
    dialog->findChild<QTabWidget*>("tabOptions")->setCurrentIndex(2);  // the list itself drawn
    QApplication::processEvents();
    benchmark::DoNotOptimize(dialog.get());
    dialog->reject();
  }
}
BENCHMARK(BM_OpenOptionsWithTenThousandKeys)->Unit(benchmark::kMillisecond);

void BM_PasteAndSaveLongText(benchmark::State& state) {
  ensureApplication();
  QString text;
  for (int i = 0; text.size() < 300000; ++i) text += QChar('a' + i % 26) + QStringLiteral("bcd ");
  text.truncate(300000);
  Folder folder("asdf\r\n", "old\r\n");
  // The text is longer than a custom text may be: the notice that it is cut is answered at once.
  quillow::testing::MessageLog messages;
  for (auto _ : state) {
    QGuiApplication::clipboard()->setText(text);
    auto dialog = std::make_unique<quillow::frmOptions2>(folder.state, folder.host, messages);
    dialog->show();
    dialog->findChild<QTabWidget*>("tabOptions")->setCurrentIndex(3);
    dialog->findChild<QPushButton*>("cmdPaste")->click();
    QApplication::processEvents();
    dialog->findChild<QPushButton*>("cmdOK")->click();
    folder.dir.write("list22.txt", "old\r\n");
  }
}
BENCHMARK(BM_PasteAndSaveLongText)->Unit(benchmark::kMillisecond);

}  // namespace
