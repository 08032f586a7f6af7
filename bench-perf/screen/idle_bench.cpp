// Idle cost of the running program: the main screen shown on the offscreen display, the
// simulator on the controller port, nobody touching anything. Goal: under 3 % of one core,
// that is under 1.8 CPU seconds per minute (the screen repaints only what changed, at most 25
// times a second). The program runs from a fresh program folder made of the delivered files;
// its CPU time is read from /proc after start-up has settled.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace stdfs = std::filesystem;

constexpr double kGoalPercent = 3.0;

std::string programFolder() {
    char tmpl[] = "/tmp/benchidle-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    for (const auto& entry : stdfs::directory_iterator(BENCH_PROGRAM_DIR)) {
        const std::string name = entry.path().filename().string();
        const bool wanted = name == "panels" || name == "lbs" || name == "bmp" ||
                            name == "pervalintor" || entry.path().extension() == ".bck";
        std::error_code ec;
        if (wanted)
            stdfs::copy(entry.path(), stdfs::path(dir) / name, stdfs::copy_options::recursive, ec);
    }
    return dir;
}

pid_t spawn(const std::string& dir, const std::vector<std::string>& args, const char* log) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (std::FILE* f = std::freopen(log, "w", stdout)) (void)f;
        if (std::FILE* f = std::freopen(log, "a", stderr)) (void)f;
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

// User and system CPU seconds the process has used so far.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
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

void stop(pid_t pid) {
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

void IdleMainScreenCpu(benchmark::State& state) {
    const double window = static_cast<double>(state.range(0));
    const std::string dir = programFolder();
    const pid_t sim = spawn(
        dir, {std::string(BENCH_PROGRAM_DIR) + "/benchsim", "--program-folder", dir, "--port", "1"},
        (dir + "/benchsim.log").c_str());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const pid_t prog = spawn(dir, {dir + "/pervalintor"}, (dir + "/program.log").c_str());
    // Start-up waits two seconds of its own; the temperature screen opens last.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double percent = 0;
    for (auto _ : state) {
        const double before = cpuSeconds(prog);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        const double used = cpuSeconds(prog) - before;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (before < 0 || used < 0) {
            state.SkipWithError("the program did not keep running");
            break;
        }
        percent = 100.0 * used / wall;
        state.SetIterationTime(wall);
    }
    stop(prog);
    stop(sim);
    std::error_code ec;
    stdfs::remove_all(dir, ec);
    state.counters["cpu_s_per_min"] = percent * 0.6;
    state.counters["percent_of_core"] = percent;
    state.counters["goal_percent"] = kGoalPercent;
    state.counters["within_goal"] = percent < kGoalPercent ? 1 : 0;
}

} // namespace

BENCHMARK(IdleMainScreenCpu)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
