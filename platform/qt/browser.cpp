#include "platform/qt/browser.h"

#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quillow {

DesktopUrlOpener::DesktopUrlOpener(QString program) : program_(std::move(program)) {}

bool DesktopUrlOpener::openUrl(const std::string& address, std::function<void()> failed) {
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || url.isRelative()) return false;
  const QString opener = QStandardPaths::findExecutable(program_);
  if (opener.isEmpty()) return false;

  // Owned by the application, so that an opener still running when the host quits is ended then.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // Finished, crashed or never started: the first of them decides, once.
  struct Run {
    std::function<void()> failed;
    bool settled = false;
  };
  const auto run = std::make_shared<Run>(Run{std::move(failed)});
  const auto settle = [process, run](bool ok) {
    if (run->settled) return;
    run->settled = true;
    process->deleteLater();
    if (!ok && run->failed) run->failed();
  };
  QObject::connect(process, &QProcess::finished, process, [settle](int code, QProcess::ExitStatus status) {
    settle(status == QProcess::NormalExit && code == 0);
  });
  // A crash is followed by finished(); a program that cannot be run has nothing to follow.
  QObject::connect(process, &QProcess::errorOccurred, process, [settle](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) settle(false);
  });
  process->start();
  return true;
}

UrlOpener& desktopUrlOpener() {
  static DesktopUrlOpener opener;
  return opener;
}

}  // namespace quillow
