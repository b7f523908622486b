// keypix: keystroke to first changed pixel, measured from outside through the X server.
//
// A key is sent with XTEST; the window's pixels are read with XShmGetImage until they differ from
// what they were before the key, then until they have stayed the same for a while (the window's
// feedback pause is over), and only then is the next key sent, so that no keystroke falls into the
// pause that drops keystrokes. The time from sending the key to the first poll that sees a change is
// the figure. The pixels are polled in two ways: flat out (one XShmGetImage after another, as much
// load on the server as a client can make) and every 0.5 ms.
//
//   keypix selftest [--delay MS]... [--keys N] [--tolerance MS]
//       A window of its own (in a child process, on its own connection) changes colour MS ms after
//       each key and tells the tool when it sent each change. Exits 1 unless, for every delay and in
//       both polling modes, the tool sees the changes within the tolerance (default 0.5 ms, median).
//   keypix host --host BIN [--keys N] [--lists drill,text] [--json FILE] [--xtrace] [--keep DIR] [--no-sound]
//       Installs the add-in in a fresh HOME and host profile, starts BIN, opens the practice keyboard
//       from its toolbar on a drill and on a text list, measures each, and reports the host's CPU time
//       per keystroke (feedback pauses included; thread by thread as well) and while idle. The feedback
//       sound is on, as a newcomer has it, unless --no-sound. --xtrace runs the host through xtrace
//       (its log is kept in DIR); --keep DIR works in DIR and leaves it.
//
//   keypix start --host BIN [--runs N] [--still MS] [--json FILE]
//       Host start to the toolbar drawn, as a user sees it: installs the add-in in a fresh HOME,
//       then N times (default 10) starts BIN and reads the pixels of its window through the server
//       from the moment it is mapped until they have stayed the same for MS ms (default 100). The
//       figure is the time from exec to the last change; the window is then watched a second longer,
//       and a run whose pixels changed again is reported as late (its toolbar was not drawn yet).
//
// Without DISPLAY, an Xvfb of its own is started (there is no window manager then: the tool gives
// the practice window the keyboard focus itself).
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <sys/ipc.h>
#include <sys/select.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void sleepUntil(Clock::time_point t) {
  // nanosleep's slack is ~50 µs, well under the 0.5 ms interval.
  std::this_thread::sleep_until(t);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "keypix: %s\n", what.c_str());
  std::exit(2);
}

int xErrors = 0;
int countError(Display*, XErrorEvent*) {
  ++xErrors;
  return 0;
}

// ---- Reading a window's pixels -----------------------------------------------------------------------

class Grabber {
 public:
  Grabber(Display* dpy, Window win) : dpy_(dpy), win_(win) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, win, &a)) fail("the window is gone");
    img_ = XShmCreateImage(dpy, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &shm_,
                           static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    if (!img_) fail("XShmCreateImage failed");
    bytes_ = static_cast<std::size_t>(img_->bytes_per_line) * static_cast<std::size_t>(img_->height);
    shm_.shmid = shmget(IPC_PRIVATE, bytes_, IPC_CREAT | 0600);
    if (shm_.shmid < 0) fail("shmget failed");
    shm_.shmaddr = img_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    if (!XShmAttach(dpy, &shm_)) fail("XShmAttach failed");
    XSync(dpy, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  }
  ~Grabber() {
    XShmDetach(dpy_, &shm_);
    XSync(dpy_, False);
    shmdt(shm_.shmaddr);
    img_->data = nullptr;
    XDestroyImage(img_);
  }
  Grabber(const Grabber&) = delete;
  Grabber& operator=(const Grabber&) = delete;

  // One round trip: the window's pixels into shared memory.
  bool grab() { return XShmGetImage(dpy_, win_, img_, 0, 0, AllPlanes) != 0; }
  const char* data() const { return img_->data; }
  std::size_t size() const { return bytes_; }

 private:
  Display* dpy_;
  Window win_;
  XShmSegmentInfo shm_{};
  XImage* img_ = nullptr;
  std::size_t bytes_ = 0;
};

// ---- One keystroke -------------------------------------------------------------------------------------

struct Options {
  double intervalMs = 0;     // 0: flat out
  double stillMs = 150;      // quiet this long after the last change: the keystroke is over
  double timeoutMs = 1000;   // no change by then: the keystroke was dropped
};

struct Key {
  KeyCode code = 0;
  bool shift = false;
};

Key keyFor(Display* dpy, KeySym sym) {
  Key k;
  k.code = XKeysymToKeycode(dpy, sym);
  if (!k.code) fail("no key code for keysym " + std::to_string(sym));
  k.shift = XkbKeycodeToKeysym(dpy, k.code, 0, 0) != sym;
  return k;
}

void sendKey(Display* dpy, const Key& k) {
  static const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
  if (k.shift) XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
  XTestFakeKeyEvent(dpy, k.code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, k.code, False, CurrentTime);
  if (k.shift) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
  XFlush(dpy);
}

// Milliseconds from sending the key to the first poll that sees changed pixels; nullopt if nothing
// changed within the timeout. Returns once the window has been still for opts.stillMs.
std::optional<double> measureKey(Display* dpy, Grabber& g, const Key& key, const Options& opts,
                                 Clock::time_point* sent = nullptr) {
  if (!g.grab()) fail("XShmGetImage failed (the window closed?)");
  std::vector<char> before(g.data(), g.data() + g.size());
  const auto t0 = Clock::now();
  if (sent) *sent = t0;
  sendKey(dpy, key);
  std::optional<double> first;
  const auto tick = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(opts.intervalMs));
  for (long i = 1;; ++i) {
    if (!g.grab()) fail("XShmGetImage failed (the window closed?)");
    const double t = msSince(t0);
    if (std::memcmp(g.data(), before.data(), g.size()) != 0) {
      first = t;
      break;
    }
    if (t > opts.timeoutMs) break;
    if (opts.intervalMs > 0) sleepUntil(t0 + i * tick);
  }
  // Wait for stillness, polling gently (every millisecond).
  std::vector<char> last(g.data(), g.data() + g.size());
  auto lastChange = Clock::now();
  while (msSince(lastChange) < opts.stillMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!g.grab()) fail("XShmGetImage failed (the window closed?)");
    if (std::memcmp(g.data(), last.data(), g.size()) != 0) {
      last.assign(g.data(), g.data() + g.size());
      lastChange = Clock::now();
    }
  }
  return first;
}

struct Stats {
  std::size_t n = 0, dropped = 0;
  double median = 0, p90 = 0, max = 0, mean = 0;
};

Stats summarise(std::vector<double> v, std::size_t dropped) {
  Stats s;
  s.n = v.size();
  s.dropped = dropped;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const auto rank = [&](double q) { return v[std::min(v.size() - 1, static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1)]; };
  s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  s.p90 = rank(0.9);
  s.max = v.back();
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  return s;
}

struct Sample {
  Clock::time_point sent;
  std::optional<double> firstChangeMs;
};

Stats runKeys(Display* dpy, Window win, const std::vector<Key>& keys, const Options& opts,
              std::vector<Sample>* samples = nullptr) {
  Grabber g(dpy, win);
  std::vector<double> times;
  std::size_t dropped = 0;
  for (const Key& k : keys) {
    Sample sample;
    sample.firstChangeMs = measureKey(dpy, g, k, opts, &sample.sent);
    if (sample.firstChangeMs) times.push_back(*sample.firstChangeMs);
    else ++dropped;
    if (samples) samples->push_back(sample);
  }
  return summarise(std::move(times), dropped);
}

// ---- X helpers --------------------------------------------------------------------------------------

std::string windowName(Display* dpy, Window w) {
  char* name = nullptr;
  std::string result;
  if (XFetchName(dpy, w, &name) && name) result = name;
  if (name) XFree(name);
  return result;
}

bool viewable(Display* dpy, Window w) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

// Every viewable window in the tree named `name` (the window manager's frames hold the clients).
void findNamed(Display* dpy, Window w, const std::string& name, std::vector<Window>& out) {
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; ++i) {
    if (windowName(dpy, children[i]) == name && viewable(dpy, children[i])) out.push_back(children[i]);
    findNamed(dpy, children[i], name, out);
  }
  if (children) XFree(children);
}

std::vector<Window> named(Display* dpy, const std::string& name) {
  std::vector<Window> out;
  XGrabServer(dpy);  // a consistent tree while walking it
  findNamed(dpy, DefaultRootWindow(dpy), name, out);
  XUngrabServer(dpy);
  XSync(dpy, False);
  return out;
}

// Waits for a viewable window named `name` that is not in `except`.
Window waitForWindow(Display* dpy, const std::string& name, const std::vector<Window>& except, double ms) {
  const auto t0 = Clock::now();
  while (msSince(t0) < ms) {
    for (Window w : named(dpy, name)) {
      if (std::find(except.begin(), except.end(), w) == except.end()) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

void giveFocus(Display* dpy, Window w) {
  XRaiseWindow(dpy, w);
  XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
  XSync(dpy, False);
}

// Waits until the window's pixels have not changed for `stillMs`.
void waitStill(Display* dpy, Window w, double stillMs, double maxMs) {
  Grabber g(dpy, w);
  g.grab();
  std::vector<char> last(g.data(), g.data() + g.size());
  const auto t0 = Clock::now();
  auto lastChange = t0;
  while (msSince(lastChange) < stillMs && msSince(t0) < maxMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    g.grab();
    if (std::memcmp(g.data(), last.data(), g.size()) != 0) {
      last.assign(g.data(), g.data() + g.size());
      lastChange = Clock::now();
    }
  }
}

// An Xvfb of our own when no display is given; stopped when the tool ends.
pid_t startXvfb() {
  int fds[2];
  if (pipe(fds) != 0) fail("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) fail("Xvfb did not start");
  setenv("DISPLAY", (":" + number).c_str(), 1);
  return pid;
}

// Run time in nanoseconds and times switched to, summed over a process's live threads, from the
// scheduler's own accounts: exact where the clock-tick figures of the stat files round a light load
// down to nothing.
std::pair<double, long long> schedMsAndWakeUps(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(tasks.c_str()), closedir);
  double ms = 0;
  long long wakeUps = 0;
  while (const dirent* e = dir ? readdir(dir.get()) : nullptr) {
    if (e->d_name[0] == '.') continue;
    std::ifstream f(tasks + "/" + e->d_name + "/schedstat");
    unsigned long long ranNs = 0, waitedNs = 0, slices = 0;
    if (f >> ranNs >> waitedNs >> slices) {
      ms += static_cast<double>(ranNs) / 1e6;
      wakeUps += static_cast<long long>(slices);
    }
  }
  return {ms, wakeUps};
}

// CPU time of each thread of a process (from the scheduler's accounts), by thread id, with the
// thread's name.
std::vector<std::tuple<int, std::string, double>> threadCpuMs(pid_t pid) {
  std::vector<std::tuple<int, std::string, double>> result;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(tasks.c_str()), closedir);
  if (!dir) return result;
  while (const dirent* e = readdir(dir.get())) {
    if (e->d_name[0] == '.') continue;
    const int tid = std::atoi(e->d_name);
    std::ifstream comm(tasks + "/" + e->d_name + "/comm");
    std::string name;
    std::getline(comm, name);
    std::ifstream sched(tasks + "/" + e->d_name + "/schedstat");
    unsigned long long ranNs = 0;
    sched >> ranNs;
    result.emplace_back(tid, name, static_cast<double>(ranNs) / 1e6);
  }
  return result;
}

// ---- The self-test window -----------------------------------------------------------------------------

// Runs in a child on its own connection: a window that turns to the next colour `delayMs` after each
// key press (counted from the moment the key event is read). For each change it writes to `report`
// when it sent the drawing, so that the tool can be checked against what really happened on a busy
// machine, where the child may be scheduled late.
[[noreturn]] void testWindow(double delayMs, int report) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) _exit(3);
  const int screen = DefaultScreen(dpy);
  const Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, 300, 200, 0, 0, 0x202020);
  XStoreName(dpy, w, "keypix test window");
  XSelectInput(dpy, w, KeyPressMask | ExposureMask | StructureNotifyMask);
  XMapRaised(dpy, w);
  GC gc = XCreateGC(dpy, w, 0, nullptr);
  const unsigned long colours[] = {0x202020, 0x20a040, 0xc03030, 0x3050c0};
  int colour = 0;
  bool announced = false;
  bool pending = false;
  Clock::time_point due{};
  const auto paint = [&] {
    XSetForeground(dpy, gc, colours[colour]);
    XFillRectangle(dpy, w, gc, 0, 0, 300, 200);
    XFlush(dpy);
  };
  const int fd = ConnectionNumber(dpy);
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify && !announced) {
        announced = true;
        const std::int64_t id = static_cast<std::int64_t>(w);
        if (write(report, &id, sizeof id) != sizeof id) _exit(4);
      } else if (e.type == KeyPress) {
        pending = true;
        due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(delayMs));
      } else if (e.type == Expose && e.xexpose.count == 0) {
        paint();
      } else if (e.type == DestroyNotify) {
        _exit(0);
      }
    }
    if (pending && Clock::now() >= due) {
      pending = false;
      colour = (colour + 1) % 4;
      paint();
      const std::int64_t at = Clock::now().time_since_epoch().count();
      if (write(report, &at, sizeof at) != sizeof at) _exit(4);
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{1, 0};
    if (pending) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now()).count();
      tv = {0, std::max<long>(0, static_cast<long>(left))};
    }
    if (select(fd + 1, &set, nullptr, nullptr, &tv) < 0 && errno != EINTR) _exit(5);
  }
}

// Measures the test window with each delay, polling flat out and every 0.5 ms. The figure checked is
// the one the tool reports (key sent to change seen) against the window's own record of when it sent
// the change: the tool must see it within `tolerance` (median over the keys). The nominal delay is
// printed beside it; on an idle machine the two agree, on a busy one the child may draw late.
int selftest(const std::vector<double>& delays, int keys, double tolerance) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) fail("cannot open the display");
  int ok = 1;
  for (double delay : delays) {
    int fds[2];
    if (pipe(fds) != 0) fail("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      testWindow(delay, fds[1]);
    }
    close(fds[1]);
    std::int64_t id = 0;
    if (read(fds[0], &id, sizeof id) != sizeof id) fail("the test window did not start");
    const Window w = static_cast<Window>(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the window manager's frame settles
    giveFocus(dpy, w);
    const std::vector<Key> keyList(static_cast<std::size_t>(keys), keyFor(dpy, XK_a));
    for (double interval : {0.0, 0.5}) {
      // A busy machine can hold up the server or the window for a while: a mode passes if one of
      // three attempts is within the tolerance. A tool that is off by itself fails all three.
      bool good = false;
      for (int attempt = 1; attempt <= 3 && !good; ++attempt) {
        Options opts;
        opts.intervalMs = interval;
        opts.stillMs = 30;
        std::vector<Sample> samples;
        const Stats s = runKeys(dpy, w, keyList, opts, &samples);
        std::vector<double> drawn, late;
        for (const Sample& sample : samples) {
          std::int64_t at = 0;
          if (read(fds[0], &at, sizeof at) != sizeof at) fail("the test window stopped reporting");
          const double drawnMs = std::chrono::duration<double, std::milli>(Clock::time_point(Clock::duration(at)) - sample.sent).count();
          drawn.push_back(drawnMs);
          if (sample.firstChangeMs) late.push_back(*sample.firstChangeMs - drawnMs);
        }
        const Stats d = summarise(drawn, 0);
        const Stats l = summarise(late, 0);
        good = s.dropped == 0 && std::fabs(l.median) <= tolerance;
        std::printf("test window, %.1f ms delay (drawn after %.3f ms), polled %-10s measured median %.3f ms, "
                    "p90 %.3f, max %.3f; seen %.3f ms after the drawing (median): %s\n",
                    delay, d.median, interval > 0 ? "every 0.5:" : "flat out:", s.median, s.p90, s.max, l.median,
                    good ? "ok" : "OFF");
      }
      if (!good) ok = 0;
    }
    close(fds[0]);
    XDestroyWindow(dpy, w);
    XSync(dpy, False);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  XCloseDisplay(dpy);
  return ok ? 0 : 1;
}

// ---- The host ----------------------------------------------------------------------------------------

int run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
  std::ifstream f(path);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Presets the practice list the keyboard opens on, at its first line, and the feedback sound. The store keeps the add-in's
// values as "Software\\Norvale%20Software\\Quillow\\Name=value" under one group.
void presetList(const std::string& settings, int list, bool sound) {
  std::istringstream in(readFile(settings));
  std::ostringstream out;
  std::string line;
  bool placed = false;
  const std::string section = "\\Quillow\\";
  while (std::getline(in, line)) {
    const auto at = line.find(section + "UseSound=");
    if (line.find(section + "CurrentList=") != std::string::npos || line.find(section + "BkmList") != std::string::npos) continue;
    if (at != std::string::npos) {
      const std::string prefix = line.substr(0, at + section.size());
      out << prefix << "UseSound=" << (sound ? "True" : "False") << '\n' << prefix << "CurrentList=" << list << '\n';
      placed = true;
    } else {
      out << line << '\n';
    }
  }
  if (!placed) fail("no add-in settings in " + settings);
  std::ofstream(settings) << out.str();
}

// The words of the text list, in the order the practice window shows them.
std::vector<KeySym> textKeys(const std::string& listFile, std::size_t count) {
  std::vector<KeySym> syms;
  std::istringstream in(readFile(listFile));
  std::string line;
  while (syms.size() < count && std::getline(in, line)) {
    const auto b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos) continue;
    const auto e = line.find_last_not_of(" \t\r");
    for (char c : line.substr(b, e - b + 1)) syms.push_back(c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c)));
  }
  if (syms.size() < count) fail("the text list " + listFile + " is too short");
  syms.resize(count);
  return syms;
}

struct ModeResult {
  std::string list, poll;
  Stats s;
  double cpuPerKey = 0;
};

struct HostRun {
  std::vector<ModeResult> modes;
  std::vector<std::pair<std::string, double>> idleCpuMsPerS;
  std::vector<std::pair<std::string, double>> idleWakeUpsPerS;
};

void measureHost(const std::string& host, const std::string& list, int keys, const std::string& dir,
                 bool xtrace, HostRun& result) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) fail("cannot open the display");
  const std::vector<Window> before = named(dpy, "Quillow");

  std::vector<std::string> env = {"HOME=" + dir + "/home", "QUILLOW_HOST_PROFILE=" + dir + "/profile",
                                  "XDG_CONFIG_HOME=" + dir + "/home/.config", "QT_QPA_PLATFORM=xcb"};
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& e : env) putenv(strdup(e.c_str()));
    if (xtrace) {
      // The host talks to the server through xtrace, which writes every request and reply.
      const std::string log = dir + "/xtrace-" + list + ".log";
      execlp("xtrace", "xtrace", "-n", "-o", log.c_str(), "--", host.c_str(), static_cast<char*>(nullptr));
    } else {
      execl(host.c_str(), host.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  const auto stop = [&] {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  };
  const Window main = waitForWindow(dpy, "Quillow Host", {}, 20000);
  if (!main) {
    stop();
    fail("the host window did not appear");
  }
  waitStill(dpy, main, 300, 5000);

  // The first button of the Quillow toolbar: found by pressing candidates along the toolbar rows.
  XWindowAttributes a;
  XGetWindowAttributes(dpy, main, &a);
  Window keysWin = 0;
  for (int y : {45, 40, 50, 35, 55, 30, 60, 70, 25}) {
    for (int x : {20, 14, 26, 40, 50, 60}) {
      Window child;
      int rx = 0, ry = 0;
      XTranslateCoordinates(dpy, main, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
      XTestFakeMotionEvent(dpy, -1, rx, ry, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
      XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
      XFlush(dpy);
      keysWin = waitForWindow(dpy, "Quillow", before, 400);
      if (keysWin) break;
    }
    if (keysWin) break;
  }
  if (!keysWin) {
    stop();
    fail("the practice keyboard did not open from the toolbar");
  }
  XTestFakeMotionEvent(dpy, -1, 0, 0, CurrentTime);  // the pointer off the window: no hover changes
  giveFocus(dpy, keysWin);
  waitStill(dpy, keysWin, 500, 5000);

  std::vector<Key> keyList;
  if (list == "text") {
    for (KeySym s : textKeys(dir + "/addin/list11.txt", static_cast<std::size_t>(2 * keys + 1))) keyList.push_back(keyFor(dpy, s));
  } else {
    const KeySym home[] = {XK_a, XK_s, XK_d, XK_f, XK_j, XK_k, XK_l, XK_semicolon};
    for (int i = 0; i < 2 * keys + 1; ++i) keyList.push_back(keyFor(dpy, home[i % 8]));
  }
  // One keystroke first: the window's first feedback loads the sounds and warms the caches.
  runKeys(dpy, keysWin, {keyList[0]}, Options{});
  std::size_t at = 1;
  for (double interval : {0.0, 0.5}) {
    Options opts;
    opts.intervalMs = interval;
    const std::vector<Key> part(keyList.begin() + static_cast<long>(at), keyList.begin() + static_cast<long>(at + static_cast<std::size_t>(keys)));
    at += static_cast<std::size_t>(keys);
    const double cpu0 = schedMsAndWakeUps(pid).first;
    const auto threads0 = threadCpuMs(pid);
    const Stats s = runKeys(dpy, keysWin, part, opts);
    const double cpu = schedMsAndWakeUps(pid).first - cpu0;
    const std::string poll = interval > 0 ? "every 0.5 ms" : "flat out";
    result.modes.push_back({list, poll, s, cpu / keys});
    // Where the keystroke's CPU went, thread by thread.
    for (const auto& [tid, name, ms] : threadCpuMs(pid)) {
      double ms0 = 0;
      for (const auto& [tid0, name0, m0] : threads0) {
        if (tid0 == tid) ms0 = m0;
      }
      if (ms > ms0) std::printf("%s, %s: thread \"%s\" %.3f ms per keystroke\n", list.c_str(), poll.c_str(), name.c_str(), (ms - ms0) / keys);
    }
  }
  // Idle: the window open, nothing happening.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto [idle0, woken0] = schedMsAndWakeUps(pid);
  const auto threads0 = threadCpuMs(pid);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const auto [idle1, woken1] = schedMsAndWakeUps(pid);
  result.idleCpuMsPerS.push_back({list, (idle1 - idle0) / 5.0});
  result.idleWakeUpsPerS.push_back({list, static_cast<double>(woken1 - woken0) / 5.0});
  // Which threads woke while idle: the place to look when the figure is not 0.
  for (const auto& [tid, name, ms] : threadCpuMs(pid)) {
    for (const auto& [tid0, name0, ms0] : threads0) {
      if (tid0 == tid && ms > ms0) std::printf("idle with the %s open: thread %d \"%s\" used %.3f ms in 5 s\n", list.c_str(), tid, name.c_str(), ms - ms0);
    }
  }
  stop();
  XCloseDisplay(dpy);
}

std::string jsonEscape(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r;
}

// Google Benchmark's JSON layout, so that bench/report.py reads these figures like the others.
void writeJson(const std::string& file, const HostRun& r) {
  std::ofstream f(file);
  f << "{\"context\": {}, \"benchmarks\": [\n";
  bool firstRow = true;
  const auto row = [&](const std::string& name, double real, double cpu, const std::string& counters) {
    f << (firstRow ? "" : ",\n") << "{\"name\": \"" << jsonEscape(name) << "\", \"run_name\": \"" << jsonEscape(name)
      << "\", \"run_type\": \"iteration\", \"real_time\": " << real << ", \"cpu_time\": " << cpu
      << ", \"time_unit\": \"ms\"" << counters << "}";
    firstRow = false;
  };
  for (const auto& m : r.modes) {
    std::ostringstream c;
    c << ", \"iterations\": " << m.s.n << ", \"median_ms\": " << m.s.median << ", \"p90_ms\": " << m.s.p90
      << ", \"max_ms\": " << m.s.max << ", \"dropped\": " << m.s.dropped << ", \"cpu_ms_per_keystroke\": " << m.cpuPerKey;
    row("KeyToPixel/" + m.list + "/" + (m.poll == "flat out" ? "flat_out" : "every_0.5ms"), m.s.median, m.cpuPerKey, c.str());
  }
  for (const auto& [list, idle] : r.idleCpuMsPerS) {
    std::ostringstream c;
    c << ", \"iterations\": 1, \"idle_cpu_ms_per_s\": " << idle;
    row("HostIdle/" + list, 0, idle, c.str());
  }
  f << "\n]}\n";
}

int hostBench(const std::string& host, int keys, const std::vector<std::string>& lists, const std::string& json, bool xtrace,
              const std::string& keepDir, bool sound) {
  char tmpl[] = "/tmp/keypix.XXXXXX";
  const std::string dir = keepDir.empty() ? std::string(mkdtemp(tmpl)) : keepDir;
  if (dir.empty()) fail("no temporary folder");
  mkdir((dir + "/home").c_str(), 0700);
  mkdir((dir + "/profile").c_str(), 0700);
  const std::vector<std::string> env = {"HOME=" + dir + "/home", "QUILLOW_HOST_PROFILE=" + dir + "/profile"};
  if (run({host, "--install-addin", "--to", dir + "/addin"}, env) != 0) fail("installing the add-in failed");

  HostRun result;
  for (const auto& list : lists) {
    presetList(dir + "/profile/settings.ini", list == "text" ? 11 : 1, sound);
    measureHost(host, list, keys, dir, xtrace, result);
  }
  std::printf("%-6s %-13s %5s %7s %9s %8s %8s %8s %10s\n", "list", "polled", "keys", "dropped", "median", "p90", "max",
              "mean", "cpu/key");
  for (const auto& m : result.modes) {
    std::printf("%-6s %-13s %5zu %7zu %6.3f ms %5.3f ms %5.2f ms %5.3f ms %7.3f ms\n", m.list.c_str(), m.poll.c_str(), m.s.n,
                m.s.dropped, m.s.median, m.s.p90, m.s.max, m.s.mean, m.cpuPerKey);
  }
  for (std::size_t i = 0; i < result.idleCpuMsPerS.size(); ++i) {
    std::printf("idle with the %s open: %.3f ms CPU per second, %.1f wake-ups per second\n",
                result.idleCpuMsPerS[i].first.c_str(), result.idleCpuMsPerS[i].second, result.idleWakeUpsPerS[i].second);
  }
  if (!json.empty()) writeJson(json, result);
  if (keepDir.empty() && !xtrace) run({"rm", "-rf", dir});
  else std::printf("kept %s\n", dir.c_str());
  return 0;
}


// ---- Host start --------------------------------------------------------------------------------------

struct StartRun {
  double mappedMs = 0;   // exec to the window mapped
  double drawnMs = 0;    // exec to the last change before the pixels stayed still
  bool late = false;     // the pixels changed again after they had been still
};

// Starts the host and follows its window's pixels until they have been still for `stillMs`.
StartRun measureStart(const std::string& host, const std::string& dir, double stillMs) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) fail("cannot open the display");
  const Window root = DefaultRootWindow(dpy);
  // Map events of the root's children arrive at once, without polling the tree.
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSync(dpy, False);
  const std::vector<std::string> env = {"HOME=" + dir + "/home", "QUILLOW_HOST_PROFILE=" + dir + "/profile",
                                        "XDG_CONFIG_HOME=" + dir + "/home/.config", "QT_QPA_PLATFORM=xcb"};
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& e : env) putenv(strdup(e.c_str()));
    execl(host.c_str(), host.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto stop = [&] {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  };
  StartRun run;
  Window main = 0;
  while (!main) {
    if (msSince(t0) > 20000) {
      stop();
      fail("the host window did not appear");
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(ConnectionNumber(dpy), &set);
    timeval tv{0, 20000};
    if (!XPending(dpy)) select(ConnectionNumber(dpy) + 1, &set, nullptr, nullptr, &tv);
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type != MapNotify || main) continue;
      // The host's own window, or a window manager's frame around it.
      if (windowName(dpy, e.xmap.window) == "Quillow Host") {
        main = e.xmap.window;
      } else if (const auto inside = named(dpy, "Quillow Host"); !inside.empty()) {
        main = inside.front();
      }
    }
  }
  run.mappedMs = msSince(t0);
  XSelectInput(dpy, root, NoEventMask);
  // The pixels as mapped, then every poll until still. A change of size makes a new grabber.
  auto g = std::make_unique<Grabber>(dpy, main);
  g->grab();
  std::vector<char> last(g->data(), g->data() + g->size());
  auto lastChange = Clock::now();
  const auto poll = [&] {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (!g->grab()) {
      XSync(dpy, False);
      g = std::make_unique<Grabber>(dpy, main);
      if (!g->grab()) fail("XShmGetImage failed (the window closed?)");
    }
    if (g->size() == last.size() && std::memcmp(g->data(), last.data(), g->size()) == 0) return false;
    last.assign(g->data(), g->data() + g->size());
    lastChange = Clock::now();
    return true;
  };
  // Stillness only counts once something has been drawn: a window mapped before its first paint
  // shows what was under it.
  while (!poll()) {
    if (msSince(t0) > 20000) {
      stop();
      fail("the host window was never drawn");
    }
  }
  while (msSince(lastChange) < stillMs) poll();
  run.drawnMs = std::chrono::duration<double, std::milli>(lastChange - t0).count();
  const auto still = Clock::now();
  while (msSince(still) < 1000 && !run.late) run.late = poll();
  stop();
  g.reset();
  XCloseDisplay(dpy);
  return run;
}

int startBench(const std::string& host, int runs, double stillMs, const std::string& json) {
  char tmpl[] = "/tmp/keypix.XXXXXX";
  const char* made = mkdtemp(tmpl);
  if (!made) fail("no temporary folder");
  const std::string dir = made;
  mkdir((dir + "/home").c_str(), 0700);
  mkdir((dir + "/profile").c_str(), 0700);
  const std::vector<std::string> env = {"HOME=" + dir + "/home", "QUILLOW_HOST_PROFILE=" + dir + "/profile"};
  if (run({host, "--install-addin", "--to", dir + "/addin"}, env) != 0) fail("installing the add-in failed");
  std::vector<double> mapped, drawn;
  int late = 0;
  for (int i = 0; i < runs; ++i) {
    const StartRun r = measureStart(host, dir, stillMs);
    std::printf("run %2d: mapped after %7.2f ms, drawn after %7.2f ms%s\n", i + 1, r.mappedMs, r.drawnMs,
                r.late ? " (changed again later)" : "");
    mapped.push_back(r.mappedMs);
    drawn.push_back(r.drawnMs);
    late += r.late ? 1 : 0;
  }
  const Stats m = summarise(mapped, 0), d = summarise(drawn, 0);
  std::printf("host start, %d runs: window mapped median %.2f ms (max %.2f); toolbar drawn and still median %.2f ms, "
              "p90 %.2f, max %.2f; %d runs changed again after being still\n",
              runs, m.median, m.max, d.median, d.p90, d.max, late);
  if (!json.empty()) {
    std::ofstream f(json);
    f << "{\"context\": {}, \"benchmarks\": [\n{\"name\": \"HostStartToToolbar\", \"run_name\": \"HostStartToToolbar\", "
      << "\"run_type\": \"iteration\", \"real_time\": " << d.median << ", \"cpu_time\": " << d.median
      << ", \"time_unit\": \"ms\", \"iterations\": " << runs << ", \"p90_ms\": " << d.p90 << ", \"max_ms\": " << d.max
      << ", \"mapped_ms\": " << m.median << ", \"late_runs\": " << late << "}\n]}\n";
  }
  run({"rm", "-rf", dir});
  return late == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: keypix selftest [--delay MS]... [--keys N] [--tolerance MS]\n"
                         "       keypix host --host BIN [--keys N] [--lists drill,text] [--json FILE] [--xtrace] [--keep DIR] [--no-sound]\n"
                         "       keypix start --host BIN [--runs N] [--still MS] [--json FILE]\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::vector<double> delays;
  int keys = mode == "selftest" ? 40 : 200;
  double tolerance = 0.5;
  std::string host, json, keep;
  std::vector<std::string> lists = {"drill", "text"};
  bool xtrace = false;
  bool sound = true;
  int runs = 10;
  double stillMs = 100;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const auto next = [&]() -> std::string {
      if (i + 1 >= argc) fail(a + " needs a value");
      return argv[++i];
    };
    if (a == "--delay") delays.push_back(std::stod(next()));
    else if (a == "--keys") keys = std::stoi(next());
    else if (a == "--tolerance") tolerance = std::stod(next());
    else if (a == "--host") host = next();
    else if (a == "--json") json = next();
    else if (a == "--keep") keep = next();
    else if (a == "--xtrace") xtrace = true;
    else if (a == "--no-sound") sound = false;
    else if (a == "--runs") runs = std::stoi(next());
    else if (a == "--still") stillMs = std::stod(next());
    else if (a == "--lists") {
      lists.clear();
      std::istringstream in(next());
      for (std::string l; std::getline(in, l, ',');) lists.push_back(l);
    } else fail("unknown argument " + a);
  }
  pid_t xvfb = 0;
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) xvfb = startXvfb();
  XSetErrorHandler(countError);
  int status = 2;
  if (mode == "selftest") {
    if (delays.empty()) delays = {2, 8};
    status = selftest(delays, keys, tolerance);
  } else if (mode == "host") {
    if (host.empty()) fail("--host BIN is needed");
    status = hostBench(host, keys, lists, json, xtrace, keep, sound);
  } else if (mode == "start") {
    if (host.empty()) fail("--host BIN is needed");
    status = startBench(host, runs, stillMs, json);
  } else {
    fail("unknown mode " + mode);
  }
  if (xvfb) {
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
  }
  return status;
}
