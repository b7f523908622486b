#pragma once
// What the fault suites share: a mount table of the test process's own, small file systems that
// can be filled up or made read-only under the product's feet, byte-exact file snapshots, and the
// test executable started again as a helper process.
#include <functional>
#include <map>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/bytes.h"

namespace quillow::faults {

using testing::readBytes;
using testing::writeBytes;

// Gives the process a mount table of its own (as root, or as root of a user namespace of its own),
// so that what the tests mount is seen by nobody else and goes away with the process. Must run
// before the process starts any thread. Returns false when neither is allowed; whyNoPrivateMounts()
// then tells why.
bool enterPrivateMounts();
// Whether enterPrivateMounts succeeded in this process (or in the parent a helper inherited from).
bool privateMounts();
QString whyNoPrivateMounts();

// A tmpfs of `sizeKiB` mounted on a fresh temporary folder. Everything on it goes with it.
class Tmpfs {
 public:
  explicit Tmpfs(int sizeKiB);
  ~Tmpfs();
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;

  bool mounted() const { return mounted_; }
  QString path() const { return dir_.path(); }
  QString filePath(const QString& name) const { return dir_.filePath(name); }

  // Makes the whole file system read-only, for root as well, and back.
  bool remountReadOnly();
  bool remountWritable();
  // Fills the file system with a file of its own until only `leaveBytes` (rounded up to whole
  // pages) are free; 0 leaves no room for a single new byte. unfill() frees it again.
  bool fill(qint64 leaveBytes = 0);
  bool unfill();
  qint64 freeBytes() const;
  // The names of the files in the root of the file system other than the filler.
  QStringList files() const;

 private:
  bool remount(bool readOnly);
  QTemporaryDir dir_;
  bool mounted_ = false;
};

// Every regular file of a folder (not recursive) with its exact content.
std::map<QString, QByteArray> snapshot(const QString& folder);

// Helper processes: the test executable started again with `--helper <role> args...`. A suite's
// main() hands such a start to runHelper() before anything else.
using HelperRole = std::function<int(const QStringList& args)>;
void registerHelper(const QString& role, HelperRole run);
// Returns -1 when the arguments do not ask for a helper, else the helper's exit code.
int runHelper(int argc, char** argv);

// Starts a helper role; the process is killed, if still running, when the object goes.
class Helper {
 public:
  Helper(const QString& role, const QStringList& args,
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
  ~Helper();
  QProcess& process() { return process_; }
  // Sends one line and waits (at most `ms`) for one line of answer; empty on timeout.
  QByteArray ask(const QByteArray& line, int ms = 10000);
  // Reads one line of output (at most `ms`); empty on timeout.
  QByteArray readLine(int ms = 10000);
  // Closes its input and waits (at most `ms`) for it to end. True when it ended with exit code 0.
  bool finish(int ms = 20000);

 private:
  QProcess process_;
};

// Starts `program` and waits at most `ms` for it; kills it past that. The result holds the exit
// code (-1 when it crashed or was killed) and everything it wrote.
struct RunResult {
  int exitCode = -1;
  bool timedOut = false;
  QByteArray out, err;
};
RunResult runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env, int ms);

}  // namespace quillow::faults

// main() of a fault suite: helper roles first, then the private mount table, then the QtTest run.
#define QUILLOW_FAULTS_MAIN(TestObject)                                                      \
  int main(int argc, char** argv) {                                                          \
    if (const int helper = quillow::faults::runHelper(argc, argv); helper >= 0) return helper; \
    quillow::faults::enterPrivateMounts();                                                   \
    QApplication app(argc, argv);                                                            \
    TestObject test;                                                                         \
    return QTest::qExec(&test, argc, argv);                                                  \
  }
