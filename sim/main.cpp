// benchsim: a simulator of the bench micro-controller and the bench it measures, on a
// pseudo-terminal, for running and testing the program without the hardware.
#include "sim/simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kUsage[] =
    "usage: benchsim [options]\n"
    "  --program-folder DIR  write serialports.ini into DIR ([Ports] N = /dev/pts/M)\n"
    "  --port N              port number of the controller in serialports.ini (1)\n"
    "  --port-b N            also a silent second port under number N\n"
    "  --modbus N            ModBus RTU sensor slave on its own pseudo-terminal, port number N\n"
    "  --modbus-slave ID     its slave address (1)\n"
    "  --control PATH|PORT   command channel: Unix socket PATH, or TCP PORT on 127.0.0.1\n"
    "                        (0 picks a free port)\n"
    "  --ident TEXT          identification text answered to 'R' (\"BENCHSIM V1.7\")\n"
    "  --seed N              seed of the measurement noise (1)\n"
    "  --poll-period S       simulated seconds per poll (0.02; 0 = only 'step' moves time)\n"
    "  --baud N              pace the bytes at N baud, 10 bits a byte, as a real line does\n"
    "                        (0 = as fast as the pseudo-terminal carries them)\n"
    "  --device-link PATH    a stable device name: a symbolic link to the pseudo-terminal,\n"
    "                        named in serialports.ini; it goes when the port vanishes and\n"
    "                        comes back with it, or with a simulator started again\n"
    "  --set NAME=VALUE      start with this bench quantity set, as the \"set\" command does\n"
    "                        (repeatable; e.g. --set noks=4 for 4 speed pulses a turn)\n"
    "  --help                this text\n"
    "On start it prints \"device PATH\", \"control ...\" and, with --modbus, \"modbus PATH\".\n";

// Accepts a whole decimal number and nothing after it: "12" passes, "12x" and an empty text fail.
// Text too large for the type comes out as the largest or smallest value, which the options with
// an upper and a lower limit then refuse. On failure out may still have been written, so callers
// must test the result first.
bool number(const char* text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return *text != '\0' && *end == '\0';
}

} // namespace

// Reads the options, starts the simulator, applies the --set values, prints the paths and then
// waits for the end. Exit code 2 means a bad option or setting, 1 a failed start and 0 a normal
// end or --help.
int main(int argc, char** argv) {
    benchsim::Options opt;
    std::vector<std::string> settings;
    for (int k = 1; k < argc; ++k) {
        std::string a = argv[k];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Tested before the name is looked up, because everything except --help takes a value. An
        // unknown option in last place is therefore reported as one that needs a value.
        if (k + 1 >= argc) {
            std::fprintf(stderr, "benchsim: %s needs a value\n%s", a.c_str(), kUsage);
            return 2;
        }
        const char* v = argv[++k];
        long long n = 0;
        // The numeric options chain their tests with && and assign in a final (assignment, true),
        // so the option is stored only when the tests before it passed. For --port 300 the chain
        // stops at n <= 255 and opt.port keeps its default.
        bool good = true;
        if (a == "--program-folder")
            opt.programFolder = v;
        else if (a == "--control")
            opt.control = v;
        else if (a == "--ident")
            opt.ident = v;
        else if (a == "--device-link")
            good = *v != '\0' && (opt.deviceLink = v, true);
        else if (a == "--baud")
            good = number(v, n) && n >= 0 && n <= 1000000 && (opt.baud = static_cast<int>(n), true);
        else if (a == "--seed")
            good = number(v, n) && n >= 0 && (opt.seed = static_cast<std::uint64_t>(n), true);
        else if (a == "--port")
            good = number(v, n) && n >= 1 && n <= 255 && (opt.port = static_cast<int>(n), true);
        else if (a == "--port-b")
            good = number(v, n) && n >= 1 && n <= 255 && (opt.portB = static_cast<int>(n), true);
        else if (a == "--modbus")
            good =
                number(v, n) && n >= 1 && n <= 255 && (opt.modbusPort = static_cast<int>(n), true);
        else if (a == "--modbus-slave")
            good = number(v, n) && n >= 1 && n <= 247 &&
                   (opt.modbusSlaveId = static_cast<int>(n), true);
        else if (a == "--set") {
            const char* eq = std::strchr(v, '=');
            // The name must not be empty, but the value may be; it is judged later by the set
            // command.
            good = eq != nullptr && eq != v;
            // Turns "noks=4" into "noks 4", the form the set command reads. Splitting at the first
            // '=' leaves a later one in the value.
            if (good) settings.push_back(std::string(v, eq) + " " + (eq + 1));
        } else if (a == "--poll-period") {
            char* end = nullptr;
            double s = std::strtod(v, &end);
            // NaN fails both comparisons, so it is refused along with negative values and values
            // above 10.
            good = *v != '\0' && *end == '\0' && s >= 0 && s <= 10;
            opt.pollPeriod = s;
        } else {
            std::fprintf(stderr, "benchsim: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
        if (!good) {
            std::fprintf(stderr, "benchsim: bad value for %s: %s\n", a.c_str(), v);
            return 2;
        }
    }

    // A command client that goes away must not end the simulator; an interrupt or a kill
    // ends it like "quit", so the socket file goes away with it.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    // Must come before the simulator is built and started, because new threads inherit the mask. A
    // thread that left these signals open could take one, and the process would end without its
    // orderly stop.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    benchsim::Simulator sim(opt);
    std::string error;
    if (!sim.start(error)) {
        std::fprintf(stderr, "benchsim: %s\n", error.c_str());
        return 1;
    }
    // The settings go through the running simulator's own command, so they obey the same rules as
    // those from a command client and are applied in the order given.
    for (const std::string& setting : settings) {
        const std::string answer = sim.command("set " + setting);
        if (answer.rfind("ok", 0) != 0) {
            std::fprintf(stderr, "benchsim: --set %s: %s\n", setting.c_str(), answer.c_str());
            return 2;
        }
    }
    // Printed after the settings were accepted, so a script that reads this line knows that they
    // are in force.
    std::printf("device %s\n", sim.devicePath().c_str());
    if (!sim.portBPath().empty()) std::printf("port-b %s\n", sim.portBPath().c_str());
    if (!sim.modbusPath().empty()) std::printf("modbus %s\n", sim.modbusPath().c_str());
    if (sim.controlPort() > 0)
        std::printf("control 127.0.0.1:%d\n", sim.controlPort());
    else if (!opt.control.empty())
        std::printf("control %s\n", opt.control.c_str());
    // Output into a pipe is held back in a buffer, and a script waiting for the device path would
    // otherwise wait as long as the simulator runs.
    std::fflush(stdout);
    // Turns a blocked signal into an ordinary "quit" outside any signal handler, where locks and
    // memory may be used freely. It is detached because after a quit from a command client no
    // signal may ever come, and a join would hang.
    std::thread([&sim, ending] {
        int sig = 0;
        sigwait(&ending, &sig);
        sim.command("quit");
    }).detach();
    sim.wait();
    sim.stop();
    return 0;
}
