// quillow-host: the stand-in host program.
//
//   quillow-host [documents...]        start the host, open the documents read-only
//   quillow-host --install-addin [--library FILE] [--data DIR] [--to DIR]
//                                      install the Quillow add-in for the current user
//   quillow-host --exit-after-startup  start, report how long start-up took, and close again
//   quillow-host --help | --version
//
// Installed (bin/quillow-host beside lib/quillow/ and share/quillow/data/), the host installs the
// add-in shipped with it for the user when it starts; see hostapp/bundled_addin.h.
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

#include "hostapp/bundled_addin.h"
#include "hostapp/installer.h"
#include "hostapp/main_window.h"
#include "hostapp/profile.h"
#include "platform/qt/file_names.h"
#include "settings/options.h"

using namespace quillow::hostapp;
namespace platform = quillow::platform;

namespace {

std::optional<BundledAddIn> installedAddIn() {
  return findBundledAddIn(QCoreApplication::applicationDirPath(), QStringLiteral(QUILLOW_ADDIN_DIR),
                          QStringLiteral(QUILLOW_DATA_DIR));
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

// The add-in folder as Qt's file classes can reach it. The folder above it is made first, so that
// Qt can reach the add-in folder whatever bytes its path holds.
QString addInFolderForQt(const QByteArray& folder) {
  platform::makeFolders(folder.left(std::max<qsizetype>(folder.lastIndexOf('/'), 1)));
  return platform::qtFileName(folder);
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

  // Installed with the program (bin/, lib/<arch>/quillow/, share/quillow/data/), or run from the build tree.
  const auto bundle = installedAddIn();
  InstallRequest request;
  const auto library = rawOption(argc, argv, "--library");
  const auto data = rawOption(argc, argv, "--data");
  const auto to = rawOption(argc, argv, "--to");
  request.library = library ? platform::qtFileName(absolutePath(*library))
                            : bundle ? bundle->library : QStringLiteral(QUILLOW_BUILD_LIBRARY);
  request.dataFolder = data ? platform::qtFileName(absolutePath(*data))
                            : bundle ? bundle->dataFolder : QStringLiteral(QUILLOW_SOURCE_DATA);
  const QByteArray folder = to ? absolutePath(*to) : defaultAddInFolder();
  request.addInFolder = addInFolderForQt(folder);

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

// The options of the host program, for its parser and for --help.
void describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "A small document host with the Quillow touch-typing tutor. An installed host sets the Quillow "
      "add-in up for the user when it starts; the Quillow toolbar's keyboard button opens the practice "
      "keyboard."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption({QStringLiteral("install-addin"), QStringLiteral("Install the Quillow add-in (see --install-addin --help).")});
  parser.addOption({QStringLiteral("exit-after-startup"),
                    QStringLiteral("Close as soon as start-up has finished and print how long it took.")});
  parser.addPositionalArgument(QStringLiteral("documents"), QStringLiteral("Documents to open read-only."), QStringLiteral("[documents...]"));
}

// --help and --version answer without a display.
bool onlyDescribes(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--") == 0) return false;
    if (std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help") == 0 || std::strcmp(a, "--help-all") == 0 ||
        std::strcmp(a, "-v") == 0 || std::strcmp(a, "--version") == 0) {
      return true;
    }
  }
  return false;
}

void setNames() {
  QCoreApplication::setApplicationName(QStringLiteral("quillow-host"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUILLOW_VERSION));
}

// The add-in shipped beside an installed host, set up for the user when it is due.
QStringList setUpBundledAddIn(SettingsStore& store) {
  const auto bundle = installedAddIn();
  if (!bundle) return {};
  const BundledResult result = installBundledAddIn(*bundle, store, addInFolderForQt(defaultAddInFolder()));
  if (result.report.ok && (result.action == BundledAction::Installed || result.action == BundledAction::Upgraded ||
                           result.action == BundledAction::Refreshed || result.action == BundledAction::Repaired)) {
    std::printf("quillow-host: the Quillow add-in is installed in %s.\n",
                store.read(quillow::kSettingsSection, "InstallPath").c_str());
    std::fflush(stdout);
  }
  return result.report.problems;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceStart;
  sinceStart.start();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--install-addin") == 0) return install(argc, argv);
  }
  if (onlyDescribes(argc, argv)) {
    QCoreApplication app(argc, argv);
    setNames();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);  // prints and exits
    return 0;
  }

  // On X11, Qt shares its window images with the server through MIT-SHM; before it paints over a
  // region it has already handed to the server it waits for a reply (a GetInputFocus round trip), so
  // that the server is done reading that memory. A keystroke's feedback repaints the key it painted
  // last, so every keystroke waited behind whatever else the server was doing. Plain PutImage of the
  // few changed rectangles needs no reply: the pixels are the same, only the way they travel differs.
  // Must be decided before the connection opens; a value the user set is left alone.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication app(argc, argv);
  setNames();
  QCommandLineParser parser;
  describe(parser);
  parser.process(app);

  HostWindow window(HostProfile::fromEnvironment());
  window.report(setUpBundledAddIn(window.store()));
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
