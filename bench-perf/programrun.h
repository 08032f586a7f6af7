#pragma once
// The program as scripts/run.sh runs it, for the benchmarks whose figures stand for the program:
// a fresh program folder made of the delivered files beside the built program, the simulator as
// its own process on a paced 38400-baud line with run.sh's options, and the processes' CPU
// time. Header only, without the program's code: bench-perf/qtprogram.h runs the program itself.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace programrun {

namespace stdfs = std::filesystem;

// A program folder of the delivered panels, language files, bitmaps and configuration backups,
// with the built program itself when `withProgram`.
inline std::string makeProgramFolder(const std::string& prefix, bool withProgram) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    const std::string dir = mkdtemp(tmpl.data());
    for (const auto& entry : stdfs::directory_iterator(BENCH_PROGRAM_DIR)) {
        const std::string name = entry.path().filename().string();
        const bool wanted = name == "panels" || name == "lbs" || name == "bmp" ||
                            (withProgram && name == "pervalintor") ||
                            entry.path().extension() == ".bck";
        std::error_code ec;
        if (wanted)
            stdfs::copy(entry.path(), stdfs::path(dir) / name, stdfs::copy_options::recursive, ec);
    }
    return dir;
}

// The simulator's command line in scripts/run.sh: a stable device name, the line paced at
// 38400 baud, the bench moving 17 ms a poll, and a command channel.
inline std::vector<std::string> simulatorArgs(const std::string& dir) {
    return {std::string(BENCH_PROGRAM_DIR) + "/benchsim",
            "--program-folder",
            dir,
            "--port",
            "1",
            "--device-link",
            dir + "/ttyBENCH0",
            "--baud",
            "38400",
            "--poll-period",
            "0.017",
            "--control",
            dir + "/benchsim.sock"};
}

// Starts a process in `dir` with its output in `log`, the screen offscreen.
inline pid_t spawn(const std::string& dir, const std::vector<std::string>& args,
                   const std::string& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (std::FILE* f = std::freopen(log.c_str(), "w", stdout)) (void)f;
        if (std::FILE* f = std::freopen(log.c_str(), "a", stderr)) (void)f;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits until `file` holds a line that starts with `prefix`, as run.sh waits for the
// simulator's "device" line.
inline bool waitForLine(const std::string& file, const std::string& prefix, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(prefix, 0) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The simulator started as run.sh starts it, once it has said which device it serves.
inline pid_t startSimulator(const std::string& dir) {
    const std::string log = dir + "/benchsim.log";
    const pid_t pid = spawn(dir, simulatorArgs(dir), log);
    return waitForLine(log, "device ", 5.0) ? pid : -pid;
}

// User and system CPU seconds of a process or of one of its threads so far, from its stat file.
inline double cpuSecondsOfStat(const std::string& statPath) {
    std::ifstream in(statPath);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    const auto close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The process's own.
inline double cpuSeconds(pid_t pid) {
    return cpuSecondsOfStat("/proc/" + std::to_string(pid) + "/stat");
}

// The stat file of the process's thread with this name, "" when there is none.
inline std::string threadStat(pid_t pid, const std::string& name) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& t : stdfs::directory_iterator(tasks, ec)) {
        std::ifstream comm(t.path() / "comm");
        std::string n;
        std::getline(comm, n);
        if (n == name) return (t.path() / "stat").string();
    }
    return {};
}

// Ends a process we started: politely, then for good after five seconds.
inline void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// While it lives, a spinning thread on every processor: at normal priority, a full load beside
// the program; at idle priority, threads that give way at once to any other and only keep the
// processors from halting. In a virtual machine a processor with nothing to do is halted and
// its host runs other work meanwhile, so each wake-up of the program finds caches, TLBs and
// clock cold at a cost a bench PC does not have; a figure taken with the processors kept
// awake shows the program's own cost without that.
class SpinningThreads {
  public:
    enum class Kind { Off, FullLoad, KeepAwake };
    explicit SpinningThreads(Kind kind) {
        if (kind == Kind::Off) return;
        const unsigned cpus = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned k = 0; k < cpus; ++k)
            threads_.emplace_back([this, k, kind] {
                if (kind == Kind::KeepAwake) {
                    cpu_set_t set;
                    CPU_ZERO(&set);
                    CPU_SET(k, &set);
                    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
                    sched_param none{};
                    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none);
                }
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~SpinningThreads() {
        stop_ = true;
        for (std::thread& t : threads_)
            t.join();
    }
    SpinningThreads(const SpinningThreads&) = delete;
    SpinningThreads& operator=(const SpinningThreads&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

inline SpinningThreads::Kind fullLoadIf(bool on) {
    return on ? SpinningThreads::Kind::FullLoad : SpinningThreads::Kind::Off;
}
inline SpinningThreads::Kind keepAwakeIf(bool on) {
    return on ? SpinningThreads::Kind::KeepAwake : SpinningThreads::Kind::Off;
}

} // namespace programrun
