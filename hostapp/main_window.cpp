/*
 * The host's main window: a stacked centre that shows either a start page or a tabbed area of
 * read-only document views, a menu bar, and a status bar that collects problems. The constructor
 * builds the widgets and a BarDock, then a HostApplication wired to this window's open, activate
 * and status-line callbacks, then an AddInManager over that application; start() must follow to
 * load the normal template and connect add-ins. Dock clicks go to the add-in manager, and a close
 * asked for while an add-in is busy waits for the next click that finds it idle. finish() runs
 * once, from closing or from destruction.
 */
#include "hostapp/main_window.h"

#include <unistd.h>

#include <cstdio>

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "host/des_quillow.h"
#include "hostapp/face_icons.h"
#include "platform/qt/file_names.h"
#include "platform/textfile.h"

namespace quillow::hostapp {
namespace {

// A viewer, not an editor: anything larger is not a document anybody reads here.
constexpr qint64 kMaxDocumentBytes = 32 * 1024 * 1024;

// Stateless, so one call decodes the whole buffer and hasError covers all of it; any invalid byte
// makes the whole text fall back to Latin-1, which maps each byte to one character, so nothing is
// dropped. Example: the bytes "caf" plus 0xE9 are not UTF-8 and come back as "café".
QString decode(const QByteArray& data) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(data);
  // Not UTF-8: the documents of this system's add-ins are otherwise in a single-byte code page.
  if (utf8.hasError()) text = QString::fromLatin1(data);
  return text;
}

// HTML by its name or by how it begins; anything else is shown as the plain text it is, tags and all.
bool isHtml(const QFileInfo& info, const QString& text) {
  // Lowercased, so "Notes.HTM" counts as HTML.
  const QString suffix = info.suffix().toLower();
  if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) return true;
  // Only the first 512 characters are looked at, trimmed so leading blank lines do not hide a
  // doctype; a file that starts with "<?xml" is shown as plain text.
  const QString start = text.left(512).trimmed().toLower();
  return start.startsWith(QLatin1String("<!doctype html")) || start.startsWith(QLatin1String("<html"));
}

// The start page: what Quillow is and how to begin, in a few lines. The toolbar buttons are named by
// their place and shown with their faces, since their tooltips only appear on hovering. The host
// has no help key of its own, so the page names where the typing guide is found.
QString startPageHtml(bool quillowConnected) {
  QString begin;
  if (quillowConnected) {
    begin = QObject::tr(
        "<p><img src=\"face:keyboard\" width=\"24\" height=\"24\" style=\"vertical-align: middle\"> <b>Click the keyboard button to start "
        "practising.</b> It is the first button on the Quillow toolbar above. Tools &gt; Quillow "
        "Progress... shows how your practice is going.</p>");
  } else {
    begin = QObject::tr(
        "<p><b>The Quillow toolbar is not loaded.</b> To set Quillow up again, run "
        "<code>quillow-install-addin</code> and start the host once more.</p>");
  }
  // %1 is the paragraph chosen above, so only the first paragraph depends on whether Quillow is
  // connected.
  return QObject::tr(
             "<table width=\"100%\" cellpadding=\"16\"><tr><td>"
             "<h2>Quillow: learn to type without looking</h2>"
             "<p>Quillow is a touch-typing tutor. It drills the keys one at a time, then has you copy "
             "lines of words and short stories, and tells you which keys you miss most, until your "
             "fingers find the keys by themselves.</p>"
             "%1"
             "<h3>Keys on the practice keyboard</h3>"
             "<table cellspacing=\"0\" cellpadding=\"3\">"
             "<tr><td><b>Esc</b></td><td>closes the practice keyboard; your list and your place in it are kept</td></tr>"
             "<tr><td><b>Alt</b></td><td>shows your statistics: hits, misses, accuracy, speed and "
             "your problem keys</td></tr>"
             "<tr><td><b>Enter</b></td><td>fetches the next line (in the text lists)</td></tr>"
             "<tr><td><b>Backspace</b></td><td>goes back to the previous line (in the text lists)</td></tr>"
             "<tr><td><b>F1</b></td><td>opens the typing guide</td></tr>"
             "<tr><td><b>F2</b></td><td>shows your progress over every session: speed, accuracy and "
             "the keys you miss most, with a button to practise them</td></tr>"
             "</table>"
             "<p><img src=\"face:gear\" width=\"24\" height=\"24\" style=\"vertical-align: middle\"> The options button (second on the "
             "toolbar) sets sound, colours, finger hints, the colour theme, your custom keys and your own "
             "practice text.</p>"
             "<p><img src=\"face:guide\" width=\"24\" height=\"24\" style=\"vertical-align: middle\"> The about button (third on the "
             "toolbar) opens the typing guide.</p>"
             "<p><i>File &gt; Open Read-Only shows a document here; this page comes back when the last "
             "document is closed.</i></p>"
             "</td></tr></table>")
      .arg(begin);
}

}  // namespace

// Order matters: the dock exists before the HostApplication that is given it, the application
// before the AddInManager that holds a reference to it, and both before updateDocumentArea, which
// asks the manager what is connected.
HostWindow::HostWindow(const HostProfile& profile, QWidget* parent)
    : QMainWindow(parent), profile_(profile), store_(profile.settingsFile()) {
  QDir().mkpath(profile_.folder);
  setWindowTitle(QStringLiteral("Quillow Host"));
  resize(900, 640);
  documents_ = new QMdiArea(this);
  documents_->setViewMode(QMdiArea::TabbedView);
  documents_->setDocumentMode(true);
  documents_->setTabsClosable(true);
  startPage_ = new QTextBrowser(this);
  startPage_->setObjectName(QStringLiteral("startPage"));
  startPage_->setFrameShape(QFrame::NoFrame);
  startPage_->setOpenLinks(false);
  // Each face: URL used in the start page's HTML is served from the document's resources; the
  // pixmaps are made at 48 pixels while the page draws them at 24.
  const std::pair<const char*, int> faces[] = {{"face:keyboard", kFaceKeyboard}, {"face:gear", kFaceGear}, {"face:guide", kFaceGuide}};
  for (const auto& [name, face] : faces) {
    startPage_->document()->addResource(QTextDocument::ImageResource, QUrl(QLatin1String(name)),
                                        faceIcon(face).pixmap(48, 48).toImage());
  }
  centre_ = new QStackedWidget(this);
  centre_->addWidget(startPage_);
  centre_->addWidget(documents_);
  setCentralWidget(centre_);
  // QMainWindow creates its status bar on this first call, so it is there before any message is
  // shown.
  statusBar();

  dock_ = new BarDock(this);
  dock_->onClick = [this](const std::shared_ptr<HostButton>& b) { buttonClicked(b); };
  HostApplication::Documents documents;
  // The read-only flag is not passed on: every view this window makes is read-only.
  documents.open = [this](const QString& file, bool, bool addToRecent) { return openDocument(file, addToRecent); };
  documents.activate = [this] { return activateDocument(); };
  app_ = std::make_shared<HostApplication>(store_, dock_, std::move(documents));
  // An add-in's notice stays until the next message replaces it: it may come while the user looks
  // elsewhere, at a window of the add-in.
  app_->setStatusLine([this](const QString& text) { statusBar()->showMessage(text); });
  addIns_ = std::make_unique<AddInManager>(*app_);
  buildMenus();
  updateDocumentArea();
}

// finish() returns at once if closing already ran it, so add-ins are not disconnected twice.
HostWindow::~HostWindow() {
  finish();
  // The documents go with the window; none of them should bring the start page back then.
  for (QMdiSubWindow* sub : documents_->subWindowList()) disconnect(sub, nullptr, this, nullptr);
}

// The settings store's notice, the normal template's problem and each add-in's connection problem
// are gathered into one report. The normal template is loaded before add-ins connect, so it is in
// place when they add their bars.
void HostWindow::start() {
  QStringList problems;
  if (!store_.notice().isEmpty()) problems << store_.notice();
  const QString normal = app_->loadNormalTemplate(profile_.normalTemplate());
  if (!normal.isEmpty()) problems << normal;
  problems << addIns_->connectAtStartup();
  report(problems);
  updateDocumentArea();
}

// connected is true only when an add-in with Quillow's ProgID is connected. The page is rebuilt
// only when that changes or on the first call, when the page is still empty.
void HostWindow::updateDocumentArea() {
  bool connected = false;
  for (const auto& c : addIns_->connected()) connected = connected || c.entry.progId == QLatin1String(kProgId);
  if (startPage_->property("quillowConnected") != connected || startPage_->toPlainText().isEmpty()) {
    startPage_->setHtml(startPageHtml(connected));
    startPage_->setProperty("quillowConnected", connected);
  }
  centre_->setCurrentWidget(documents_->subWindowList().isEmpty() ? static_cast<QWidget*>(startPage_) : documents_);
}

// Problems pile up: the status bar shows every one reported so far, joined by two spaces, and each
// also goes to stderr. An empty list leaves the status bar as it is.
void HostWindow::report(const QStringList& messages) {
  if (messages.isEmpty()) return;
  problems_ << messages;
  for (const QString& m : messages) std::fprintf(stderr, "quillow-host: %s\n", m.toLocal8Bit().constData());
  statusBar()->showMessage(problems_.join(QStringLiteral("  ")));
}

void HostWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open Read-Only..."), QKeySequence::Open, this, &HostWindow::openFromDialog);
  recentMenu_ = file->addMenu(tr("&Recent Files"));
  // Filled on each opening, so the menu shows what the store holds at that moment.
  connect(recentMenu_, &QMenu::aboutToShow, this, &HostWindow::fillRecentMenu);
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  toolbarsMenu_ = view->addMenu(tr("&Toolbars"));
  connect(toolbarsMenu_, &QMenu::aboutToShow, this, &HostWindow::fillToolbarsMenu);

  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  tools->addAction(tr("&Add-ins..."), this, &HostWindow::showAddInsDialog);
}

void HostWindow::buttonClicked(const std::shared_ptr<HostButton>& button) {
  if (!addIns_->click(button)) {
    const ButtonState& s = button->state();
    // The caption names the command unless it is missing or empty; then the tooltip does.
    const std::string& name = s.caption && !s.caption->empty() ? *s.caption : s.tooltip;
    statusBar()->showMessage(tr("No add-in answers to the command \"%1\".").arg(QString::fromStdString(name)), 5000);
  }
  // A close asked for while the add-in had its window open happens now.
  if (closePending_ && !addIns_->busy()) QTimer::singleShot(0, this, &QWidget::close);
}

// While an add-in is busy the close is refused and remembered; buttonClicked closes later, through
// the event loop, once the click that ends the add-in's work has returned.
void HostWindow::closeEvent(QCloseEvent* event) {
  if (addIns_->busy()) {
    closePending_ = true;
    event->ignore();
    return;
  }
  finish();
  event->accept();
}

void HostWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  dock_->windowShown();
}

// Add-ins are disconnected first, with the shutdown reason, so whatever they change while
// disconnecting is in the templates written next; shutDown comes last because it lets go of every
// template.
void HostWindow::finish() {
  if (finished_) return;
  finished_ = true;
  addIns_->disconnectAll(host::kHostShutdown);
  const QStringList failed = app_->saveChangedTemplates();
  for (const QString& f : failed) {
    std::fprintf(stderr, "quillow-host: the template %s could not be written.\n", f.toLocal8Bit().constData());
  }
  app_->shutDown();
}

// Removing Quillow switches the start page to its "not loaded" text, so the area is refreshed
// after each removal.
bool HostWindow::removeAddIn(const QString& progId) {
  const bool removed = addIns_->remove(progId);
  updateDocumentArea();
  return removed;
}

void HostWindow::showAddInsDialog() {
  QDialog dialog(this);
  dialog.setWindowTitle(tr("Add-ins"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(tr("Add-ins connected to the host:"), &dialog));
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("addInList"));
  layout->addWidget(list);
  auto* details = new QLabel(&dialog);
  details->setWordWrap(true);
  layout->addWidget(details);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QPushButton* remove = buttons->addButton(tr("&Remove"), QDialogButtonBox::ActionRole);
  remove->setObjectName(QStringLiteral("removeAddIn"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  // Each item carries its ProgID in Qt::UserRole, and shows the friendly name or, when that is
  // empty, the ProgID.
  const auto fill = [this, list] {
    list->clear();
    for (const auto& c : addIns_->connected()) {
      auto* item = new QListWidgetItem(c.entry.friendlyName.isEmpty() ? c.entry.progId : c.entry.friendlyName, list);
      item->setData(Qt::UserRole, c.entry.progId);
      item->setToolTip(c.entry.description);
    }
    if (list->count() > 0) list->setCurrentRow(0);
  };
  // Remove is enabled only while an item is selected; details are found again by ProgID in the
  // current connection list.
  const auto describe = [this, list, details, remove] {
    const QListWidgetItem* item = list->currentItem();
    remove->setEnabled(item != nullptr);
    details->clear();
    if (!item) return;
    for (const auto& c : addIns_->connected()) {
      if (c.entry.progId == item->data(Qt::UserRole).toString()) {
        details->setText(tr("%1\nLibrary: %2").arg(c.entry.description, c.entry.library));
      }
    }
  };
  connect(list, &QListWidget::currentItemChanged, &dialog, describe);
  // fill() selects row 0, which fires currentItemChanged and so describe(); the explicit
  // describe() covers an emptied list, where no item is selected and the button must be disabled.
  connect(remove, &QPushButton::clicked, &dialog, [this, list, fill, describe] {
    if (const QListWidgetItem* item = list->currentItem()) removeAddIn(item->data(Qt::UserRole).toString());
    fill();
    describe();
  });
  fill();
  describe();
  dialog.exec();
}

// Returns false, adding nothing, for a file that is not a regular file, cannot be opened or is
// over 32 MiB (33,554,432 bytes); the size is checked before anything is read.
bool HostWindow::openDocument(const QString& file, bool addToRecentFiles) {
  const QFileInfo info(file);
  // Only a regular file: a FIFO or terminal in a document's place would hold the host.
  const int fd = textfile::openRegularFile(platform::nativeFileName(info.absoluteFilePath()).toStdString());
  if (fd < 0) return false;
  QFile f;
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  if (f.size() > kMaxDocumentBytes) return false;
  const QString text = decode(f.readAll());

  // Made without a parent; addSubWindow below gives it one.
  auto* view = new QTextBrowser;
  view->setReadOnly(true);
  view->setOpenExternalLinks(true);
  if (isHtml(info, text)) view->setHtml(text);
  else view->setPlainText(text);
  // Relative links and images of an HTML document resolve against its folder.
  view->document()->setBaseUrl(QUrl::fromLocalFile(info.absolutePath() + QLatin1Char('/')));

  centre_->setCurrentWidget(documents_);
  QMdiSubWindow* sub = documents_->addSubWindow(view);
  // Closing the tab destroys the sub-window, which fires the destroyed connection below.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The start page comes back once the last document is gone from the area.
  connect(sub, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &HostWindow::updateDocumentArea); });
  sub->setWindowTitle(tr("%1 (Read-Only)").arg(info.fileName()));
  // Absolute paths are kept, so one file opened under two relative names is one entry in the
  // recent list.
  sub->setProperty("documentPath", info.absoluteFilePath());
  sub->showMaximized();
  documents_->setActiveSubWindow(sub);
  if (addToRecentFiles) rememberRecent(info.absoluteFilePath());
  return true;
}

// Falls back to the last sub-window when none is active, for example while the host window has no
// focus; false only when no document is open.
bool HostWindow::activateDocument() {
  QMdiSubWindow* sub = documents_->activeSubWindow();
  if (!sub && !documents_->subWindowList().isEmpty()) sub = documents_->subWindowList().constLast();
  if (!sub) return false;
  documents_->setActiveSubWindow(sub);
  raise();
  activateWindow();
  return true;
}

void HostWindow::openFromDialog() {
  const QString file = QFileDialog::getOpenFileName(this, tr("Open Read-Only"));
  if (file.isEmpty()) return;
  if (!openDocument(file, true)) statusBar()->showMessage(tr("%1 could not be opened.").arg(file), 5000);
}

QStringList HostWindow::recentFiles() {
  const QString stored = QString::fromStdString(store_.read(kHostKey, "Recent Files"));
  // An unset or empty value gives an empty list, since empty parts are skipped.
  return stored.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Most recent first, without duplicates. Example: with a, b, c stored, opening b gives b, a, c;
// the list is then cut to kRecentFilesKept entries.
void HostWindow::rememberRecent(const QString& file) {
  QStringList files = recentFiles();
  files.removeAll(file);
  files.prepend(file);
  while (files.size() > kRecentFilesKept) files.removeLast();
  // A store that cannot be written keeps the old list; the document is open all the same.
  store_.write(kHostKey, "Recent Files", files.join(QLatin1Char('\n')).toStdString());
}

void HostWindow::fillRecentMenu() {
  recentMenu_->clear();
  const QStringList files = recentFiles();
  if (files.isEmpty()) {
    recentMenu_->addAction(tr("(none)"))->setEnabled(false);
    return;
  }
  int n = 0;
  for (const QString& f : files) {
    // Entries are numbered from 1 with an & mnemonic; choosing one reopens the file read-only and
    // moves it to the top again.
    QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(f));
    connect(a, &QAction::triggered, this, [this, f] {
      if (!openDocument(f, true)) statusBar()->showMessage(tr("%1 could not be opened.").arg(f), 5000);
    });
  }
}

// Rebuilt each time the menu opens, from the bars reachable then.
void HostWindow::fillToolbarsMenu() {
  toolbarsMenu_->clear();
  for (const auto& bar : app_->liveBars()) {
    QAction* a = toolbarsMenu_->addAction(QString::fromStdString(bar->name()));
    a->setCheckable(true);
    a->setChecked(bar->visible().value_or(false));
    // Held weakly, so the menu keeps no bar alive; a bar gone or no longer live since the menu was
    // built is left alone.
    std::weak_ptr<HostCommandBar> weak = bar;
    // The user's own choice: shown or hidden, without marking the template as changed.
    connect(a, &QAction::toggled, this, [this, weak](bool on) {
      if (const auto b = weak.lock(); b && b->live()) dock_->setVisible(*b, on);
    });
  }
  if (toolbarsMenu_->isEmpty()) toolbarsMenu_->addAction(tr("(none)"))->setEnabled(false);
}

}  // namespace quillow::hostapp
