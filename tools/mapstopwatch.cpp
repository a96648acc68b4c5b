// Starts a program on the X display of $DISPLAY and times it: from just before
// its exec to the mapping of its first top-level window, and to the mapping of
// the top-level window with the given name. Then, after a short settling time,
// reads the program's resident memory and ends it.
//
//   map_stopwatch [--settle MS] [--timeout MS] NAME PROGRAM [ARGS...]
//
// Prints one line: "first_ms=... named_ms=... cpu_ms=... rss_kb=...", cpu_ms
// being the CPU time the program had used when the named window was mapped.
// Exit code 1 when the window did not appear in time or the program ended before.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The window's title as the toolkit set it: _NET_WM_NAME, else WM_NAME, of any type.
std::string windowName(Display *display, Window window)
{
    const Atom names[] = {XInternAtom(display, "_NET_WM_NAME", False), XA_WM_NAME};
    for (Atom property : names) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success && data) {
            std::string name(reinterpret_cast<char *>(data), count);
            XFree(data);
            if (format == 8 && !name.empty())
                return name;
        }
    }
    return {};
}

long residentKb(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE *status = std::fopen(path.c_str(), "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
    return kb;
}

// A window may be gone before its name is asked for; that is no reason to stop.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

// CPU time of all the program's threads so far, in ms: unlike the time to the
// window, hardly changed by other work on a shared machine.
double cpuMs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    double ns = 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        FILE *stat = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "r");
        if (!stat)
            continue;
        unsigned long long run = 0;
        if (std::fscanf(stat, "%llu", &run) == 1)
            ns += double(run);
        std::fclose(stat);
    }
    closedir(dir);
    return ns / 1e6;
}

void endProgram(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    int settleMs = 300;
    int timeoutMs = 30000;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        if (std::strcmp(argv[arg], "--settle") == 0)
            settleMs = std::atoi(argv[arg + 1]);
        else if (std::strcmp(argv[arg], "--timeout") == 0)
            timeoutMs = std::atoi(argv[arg + 1]);
    }
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: %s [--settle MS] [--timeout MS] NAME PROGRAM [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    const std::string wanted = argv[arg];
    char **program = argv + arg + 1;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreError);
    // Top-level windows are children of the root window; without a window
    // manager their mapping is reported here directly.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0)
        return 2;
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(program[0], program);
        std::perror(program[0]);
        _exit(127);
    }

    double firstMs = -1;
    double namedMs = -1;
    double namedCpuMs = -1;
    const int fd = ConnectionNumber(display);
    while (namedMs < 0) {
        const double left = start + timeoutMs - nowMs();
        if (left <= 0 || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "no window \"%s\" from %s\n", wanted.c_str(), program[0]);
            endProgram(pid);
            return 1;
        }
        if (!XPending(display)) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            timeval wait{0, 20000};
            select(fd + 1, &readable, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display))
            continue;
        const double at = nowMs() - start;
        if (firstMs < 0)
            firstMs = at;
        if (windowName(display, event.xmap.window) == wanted) {
            namedMs = at;
            namedCpuMs = cpuMs(pid);
        }
    }

    usleep(useconds_t(settleMs) * 1000);
    const long rss = residentKb(pid);
    endProgram(pid);
    XCloseDisplay(display);
    std::printf("first_ms=%.1f named_ms=%.1f cpu_ms=%.1f rss_kb=%ld\n", firstMs, namedMs, namedCpuMs,
                rss);
    return 0;
}
