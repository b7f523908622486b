// quillow-host: the stand-in host program.
//
//   quillow-host [documents...]        start the host, open the documents read-only
//   quillow-host --install-addin [--library FILE] [--data DIR] [--to DIR]
//                                      install the Quillow add-in for the current user
//   quillow-host --exit-after-startup  start, report how long start-up took, and close again
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <optional>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "hostapp/installer.h"
#include "hostapp/main_window.h"
#include "hostapp/profile.h"
#include "platform/qt/file_names.h"

using namespace quillow::hostapp;
namespace platform = quillow::platform;

namespace {

// The first of `candidates` that exists, else the last one (to name in the error).
QString firstExisting(const QStringList& candidates) {
  for (const QString& c : candidates) {
    if (QFileInfo::exists(c)) return c;
  }
  return candidates.isEmpty() ? QString() : candidates.last();
}

// The value of "--name VALUE" or "--name=VALUE" as the bytes the system passed: Qt's own parser
// hands out decoded text, which changes a path that is not valid UTF-8.
std::optional<QByteArray> rawOption(int argc, char** argv, const char* name) {
  const std::size_t n = std::strlen(name);
  std::optional<QByteArray> value;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], name, n) != 0) continue;
    if (argv[i][n] == '=') value = QByteArray(argv[i] + n + 1);
    else if (argv[i][n] == '\0' && i + 1 < argc) value = QByteArray(argv[++i]);
  }
  return value;
}

QByteArray absolutePath(QByteArray path) {
  if (!path.startsWith('/')) path = QFile::encodeName(QDir::currentPath()) + '/' + path;
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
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
  const auto library = rawOption(argc, argv, "--library");
  const auto data = rawOption(argc, argv, "--data");
  const auto to = rawOption(argc, argv, "--to");
  request.library = library ? platform::qtFileName(absolutePath(*library))
                        : firstExisting({here + QStringLiteral("/../lib/quillow/quillow.so"),
                                         QStringLiteral(QUILLOW_BUILD_LIBRARY)});
  request.dataFolder = data ? platform::qtFileName(absolutePath(*data))
                           : firstExisting({here + QStringLiteral("/../share/quillow/data"),
                                            QStringLiteral(QUILLOW_SOURCE_DATA)});
  // The folder above the add-in folder is made first, so that Qt can reach the add-in folder
  // whatever bytes its path holds.
  const QByteArray folder = absolutePath(to ? *to : defaultAddInFolder());
  platform::makeFolders(folder.left(std::max<qsizetype>(folder.lastIndexOf('/'), 1)));
  request.addInFolder = platform::qtFileName(folder);

  const HostProfile profile = HostProfile::fromEnvironment();
  SettingsStore store(profile.settingsFile());
  if (!store.notice().isEmpty()) std::fprintf(stderr, "quillow-host: %s\n", store.notice().toLocal8Bit().constData());
  const InstallReport report = installQuillow(request, store);
  for (const QString& p : report.problems) std::fprintf(stderr, "quillow-host: %s\n", p.toLocal8Bit().constData());
  if (!report.ok) return 1;
  // The folder's own bytes, the same ones the registration holds.
  std::printf("Quillow is installed in %s and registered in %s.\n", folder.constData(),
              platform::nativeFileName(store.fileName()).constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--install-addin") == 0) return install(argc, argv);
  }

  // On X11, Qt shares its window images with the server through MIT-SHM; before it paints over a
  // region it has already handed to the server it waits for a reply (a GetInputFocus round trip), so
  // that the server is done reading that memory. A keystroke's feedback repaints the key it painted
  // last, so every keystroke waited behind whatever else the server was doing. Plain PutImage of the
  // few changed rectangles needs no reply: the pixels are the same, only the way they travel differs.
  // Must be decided before the connection opens; a value the user set is left alone.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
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
