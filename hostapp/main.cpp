// quillow-host: the stand-in host program.
//
//   quillow-host [documents...]        start the host, open the documents read-only
//   quillow-host --install-addin [--library FILE] [--data DIR] [--to DIR]
//                                      install the Quillow add-in for the current user
//   quillow-host --exit-after-startup  start, report how long start-up took, and close again
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "hostapp/installer.h"
#include "hostapp/main_window.h"
#include "hostapp/profile.h"

using namespace quillow::hostapp;

namespace {

// The first of `candidates` that exists, else the last one (to name in the error).
QString firstExisting(const QStringList& candidates) {
  for (const QString& c : candidates) {
    if (QFileInfo::exists(c)) return c;
  }
  return candidates.isEmpty() ? QString() : candidates.last();
}

int install(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Installs the Quillow add-in for the current user."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("install-addin"), QStringLiteral("Install the add-in.")});
  parser.addOption({QStringLiteral("library"), QStringLiteral("The add-in library to install."), QStringLiteral("file")});
  parser.addOption({QStringLiteral("data"), QStringLiteral("The folder of the shipped data files."), QStringLiteral("dir")});
  parser.addOption({QStringLiteral("to"), QStringLiteral("The add-in folder (default ~/.local/share/quillow)."), QStringLiteral("dir")});
  parser.process(app);

  // Installed beside the program (bin/, lib/quillow/, share/quillow/data/), or run from the build tree.
  const QString here = QCoreApplication::applicationDirPath();
  InstallRequest request;
  request.library = parser.isSet(QStringLiteral("library"))
                        ? parser.value(QStringLiteral("library"))
                        : firstExisting({here + QStringLiteral("/../lib/quillow/quillow.so"),
                                         QStringLiteral(QUILLOW_BUILD_LIBRARY)});
  request.dataFolder = parser.isSet(QStringLiteral("data"))
                           ? parser.value(QStringLiteral("data"))
                           : firstExisting({here + QStringLiteral("/../share/quillow/data"),
                                            QStringLiteral(QUILLOW_SOURCE_DATA)});
  request.addInFolder = parser.isSet(QStringLiteral("to")) ? parser.value(QStringLiteral("to")) : defaultAddInFolder();

  const HostProfile profile = HostProfile::fromEnvironment();
  QDir().mkpath(profile.folder);
  SettingsStore store(profile.settingsFile());
  const InstallReport report = installQuillow(request, store);
  for (const QString& p : report.problems) std::fprintf(stderr, "quillow-host: %s\n", p.toLocal8Bit().constData());
  if (!report.ok) return 1;
  std::printf("Quillow is installed in %s and registered in %s.\n", QDir(request.addInFolder).absolutePath().toLocal8Bit().constData(),
              store.fileName().toLocal8Bit().constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--install-addin") == 0) return install(argc, argv);
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("quillow-host"));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("A small host for the Quillow add-in."));
  parser.addHelpOption();
  parser.addOption({QStringLiteral("install-addin"), QStringLiteral("Install the Quillow add-in (see --install-addin --help).")});
  parser.addOption({QStringLiteral("exit-after-startup"),
                    QStringLiteral("Close as soon as start-up has finished and print how long it took.")});
  parser.addPositionalArgument(QStringLiteral("documents"), QStringLiteral("Documents to open read-only."));
  parser.process(app);

  HostWindow window(HostProfile::fromEnvironment());
  window.start();
  window.show();
  for (const QString& doc : parser.positionalArguments()) window.openDocument(doc, true);

  if (parser.isSet(QStringLiteral("exit-after-startup"))) {
    // Start-up ends when the window is on screen with its toolbars laid out.
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    int shown = 0;
    for (const auto* tb : window.findChildren<QToolBar*>()) shown += tb->isVisible() ? 1 : 0;
    std::printf("startup-ms %.2f toolbars %d\n", static_cast<double>(sinceStart.nsecsElapsed()) / 1e6, shown);
    std::fflush(stdout);
    QTimer::singleShot(0, &window, &QWidget::close);
  }
  return QApplication::exec();
}
