#pragma once
// The program itself as app/main.cpp runs it (the Qt front end, here offscreen, and the real
// clock), in a child process started from a program folder, with a watcher thread beside it
// that reads the screen's model as the operator would see it, reports what it measured on a
// pipe and ends the program with the Quit button. Each run is a fresh process, so nothing of
// one run is left for the next.

#include "bench/BenchState.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/qt/qtui.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qtprogram {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// The main screen's handle once the program shows it, else 0.
inline int shownMainScreen() {
    for (int h : ui::read::panels()) {
        const ui::read::PanelState p = ui::read::panel(h);
        if (p.valid && p.shown && p.parent == 0 && p.number == kMainPanel &&
            p.file.find("vermb1") != std::string::npos)
            return h;
    }
    return 0;
}

// Waits up to `seconds` for the main screen; 0 when it did not come.
inline int waitForMainScreen(double seconds) {
    const auto start = Clock::now();
    int panel = 0;
    while ((panel = shownMainScreen()) == 0 && secondsSince(start) < seconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return panel;
}

// Waits up to `seconds` for the engine speed of the running simulator on the main screen: the
// first value the bench sends that the screen shows.
inline bool waitForLiveSpeed(int panel, double seconds) {
    const auto start = Clock::now();
    double rpm = 0.0;
    while (secondsSince(start) < seconds) {
        if (ui::getCtrlVal(panel, kMainSpeedDisplay, rpm) >= 0 && rpm > 10.0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// What the watcher gets: when the child started (before Qt came up) and where to write.
using Watch = std::function<void(Clock::time_point started, std::FILE* out)>;

// Runs the program from `dir` (its serialports.ini names the controller) in a child process with
// `watch` on a thread beside it; `beforeStart` runs in the child first (callbacks to register).
// Returns the lines the child wrote, "exit N" last when the program ended by itself; a child
// still running after `timeout` seconds is killed.
inline std::vector<std::string> runInChild(const std::string& dir, const Watch& watch,
                                           double timeout,
                                           const std::function<void()>& beforeStart = {}) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        const auto started = Clock::now();
        std::FILE* out = fdopen(fds[1], "w");
        if (!out || chdir(dir.c_str()) != 0) _exit(127);
        // What the program and Qt say goes to the folder, as run.sh's log does, not between
        // the benchmark's figures.
        if (std::FILE* f = std::freopen("program.log", "w", stdout)) (void)f;
        if (std::FILE* f = std::freopen("program.log", "a", stderr)) (void)f;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ResetBenchState();
        fs::setProgramFolder(dir);
        ui::setPanelFolder(dir + "/panels");
        if (beforeStart) beforeStart();
        static char name[] = "pervalintor";
        char* argv[] = {name, nullptr};
        int argc = 1;
        if (ui::qt::start(argc, argv) != 0) _exit(126);
        std::thread watcher([&] { watch(started, out); });
        const int rc = VermbankMain();
        ui::qt::stop();
        watcher.join();
        std::fprintf(out, "exit %d\n", rc);
        std::fflush(out);
        _exit(0); // the benchmark's own statics belong to the parent
    }
    close(fds[1]);
    std::string text;
    const auto start = Clock::now();
    for (;;) {
        const double left = timeout - secondsSince(start);
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left * 1000.0) + 1) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::vector<std::string> lines;
    std::size_t at = 0, eol;
    while ((eol = text.find('\n', at)) != std::string::npos) {
        lines.push_back(text.substr(at, eol - at));
        at = eol + 1;
    }
    return lines;
}

// The value of the first line "NAME VALUE", or `otherwise`.
inline double valueOf(const std::vector<std::string>& lines, const std::string& name,
                      double otherwise = -1.0) {
    for (const std::string& l : lines)
        if (l.rfind(name + " ", 0) == 0) return std::atof(l.c_str() + name.size() + 1);
    return otherwise;
}

} // namespace qtprogram
