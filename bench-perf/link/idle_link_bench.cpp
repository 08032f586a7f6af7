// The idle program's CPU against the simulated controller paced at 38400 baud, as a real line
// carries the bytes: the program and the simulator run as the separate processes they are,
// the main screen on the offscreen display, nobody touching anything. Reported: the program's
// share of one core, the communication thread's share (the thread named "comlink"), the polls
// a second the simulator answered and the communication thread's CPU per poll, tick included.
// Goals: under 1.5 % of a core in all, under 0.5 % for the communication thread. With awake:1
// the processors are kept from halting meanwhile (programrun::SpinningThreads), which takes a
// virtual machine's wake-up cost out of the figures.

#include "bench-perf/programrun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace stdfs = std::filesystem;

constexpr double kGoalPercent = 1.5;
constexpr double kGoalLinkPercent = 0.5;

// The simulator's answer to one command on its command channel.
std::string simCommand(const std::string& socketPath, const std::string& line) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return {};
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, socketPath.c_str(), sizeof a.sun_path - 1);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const std::string out = line + "\n";
        if (write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size())) {
            char buf[256];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) reply.assign(buf, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return reply;
}

long long simPolls(const std::string& socketPath) {
    const std::string reply = simCommand(socketPath, "get polls");
    return reply.size() > 3 ? std::atoll(reply.c_str() + 3) : -1;
}

void IdleProgramAgainstThePacedController(benchmark::State& state) {
    const double window = static_cast<double>(state.range(0));
    const programrun::SpinningThreads awake(programrun::keepAwakeIf(state.range(1) != 0));
    const std::string dir = programrun::makeProgramFolder("benchidlelink", true);
    const std::string control = dir + "/benchsim.sock";
    const pid_t sim =
        programrun::spawn(dir,
                          {std::string(BENCH_PROGRAM_DIR) + "/benchsim", "--program-folder", dir,
                           "--port", "1", "--baud", "38400", "--control", control},
                          dir + "/benchsim.log");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const pid_t prog = programrun::spawn(dir, {dir + "/pervalintor"}, dir + "/program.log");
    // Start-up waits two seconds of its own; the temperature screen opens last.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const std::string programStat = "/proc/" + std::to_string(prog) + "/stat";
    const std::string linkStat = programrun::threadStat(prog, "comlink");
    double percent = 0, linkPercent = 0, pollsPerSecond = 0, usPerPoll = 0;
    for (auto _ : state) {
        const double before = programrun::cpuSecondsOfStat(programStat);
        const double linkBefore = programrun::cpuSecondsOfStat(linkStat);
        const long long polls0 = simPolls(control);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(window));
        const double used = programrun::cpuSecondsOfStat(programStat) - before;
        const double linkUsed = programrun::cpuSecondsOfStat(linkStat) - linkBefore;
        const long long polls = simPolls(control) - polls0;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (before < 0 || used < 0 || linkStat.empty() || linkUsed < 0) {
            state.SkipWithError("the program or its communication thread did not keep running");
            break;
        }
        percent = 100.0 * used / wall;
        linkPercent = 100.0 * linkUsed / wall;
        pollsPerSecond = polls0 >= 0 ? static_cast<double>(polls) / wall : 0.0;
        usPerPoll = polls > 0 ? linkUsed * 1e6 / static_cast<double>(polls) : 0.0;
        state.SetIterationTime(wall);
    }
    programrun::stop(prog);
    programrun::stop(sim);
    std::error_code ec;
    stdfs::remove_all(dir, ec);
    state.counters["percent_of_core"] = percent;
    state.counters["link_thread_percent"] = linkPercent;
    state.counters["polls_per_s"] = pollsPerSecond;
    state.counters["link_us_per_poll"] = usPerPoll;
    state.counters["goal_percent"] = kGoalPercent;
    state.counters["goal_link_percent"] = kGoalLinkPercent;
    state.counters["within_goal"] = percent < kGoalPercent && linkPercent < kGoalLinkPercent;
}

} // namespace

BENCHMARK(IdleProgramAgainstThePacedController)
    ->Args({20, 0})
    ->Args({20, 1})
    ->ArgNames({"seconds", "awake"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
