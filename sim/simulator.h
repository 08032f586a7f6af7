#pragma once
// The simulator process around the firmware: a pseudo-terminal the program opens as its
// controller port, an optional second one for port B and one for the ModBus sensor slave, the
// serialports.ini that points the program at them, and a line-based command channel (Unix
// socket or loopback TCP) through which tests set values, inject faults and read the logs.
// One thread serves all ports; command() gives in-process callers the same commands.

#include "sim/controller.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace benchsim {

class ModbusSlave;

struct Options {
    std::uint64_t seed = 1;
    std::string ident = "BENCHSIM V1.7";
    std::string programFolder; // where serialports.ini is written; empty: not written
    int port = 1;              // port number of the controller in serialports.ini
    int portB = 0;             // port number of a second, silent port (0: none)
    int modbusPort = 0;        // port number of the ModBus slave (0: no slave)
    int modbusSlaveId = 1;
    std::string control; // Unix socket path, or a TCP port number on 127.0.0.1 ("0": any free)
    // Simulated seconds per poll. The program polls about 50 to 60 times a second, so the
    // bench moves at about its real pace.
    double pollPeriod = 0.02;
    // Bytes travel at this many baud, 10 bits each, both ways (0: at memory speed, as a
    // pseudo-terminal carries them).
    int baud = 0;
    // A stable device name: a symbolic link to the pseudo-terminal, named in serialports.ini
    // instead of it, that goes with a vanished port and comes back when the port does.
    std::string deviceLink;
};

// The six ModBus sensors, in the order of the program's component.
enum class MbValue { CoolTemp, OilTemp, OilPress, Map, IntakeTemp, ExhaustTemp };
constexpr int kMbValues = 6;

class Simulator {
  public:
    explicit Simulator(Options options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool start(std::string& error);
    void stop();
    // Blocks until a "quit" command or stop().
    void wait();

    // Runs one command line, as the command channel does; returns the reply lines, each ending
    // in '\n'.
    std::string command(const std::string& line);

    // The controller's device as serialports.ini names it: the stable link when there is one.
    std::string devicePath() const;
    std::string portBPath() const;
    std::string modbusPath() const;
    int controlPort() const { return controlPort_; } // the TCP port chosen, 0 for a Unix socket

    // ModBus register values as served (for the slave thread).
    std::uint16_t modbusRegister(int address);

  private:
    struct Pty {
        int master = -1;
        int slave = -1; // kept open so that the master never sees a hang-up between openers
        std::string path;
    };
    static bool openPty(Pty& pty, std::string& error);
    static void closePty(Pty& pty);
    bool writeIni(std::string& error);
    bool openControl(std::string& error);
    void run();
    void serveController(double now);
    void serveClient(std::size_t index);
    void sendToController(const std::string& bytes, double from);
    void writeDue(double now);
    bool linkDevice(std::string& error);
    void unlinkDevice();
    double byteTime() const { return options_.baud > 0 ? 10.0 / options_.baud : 0.0; }
    std::string execute(const std::string& line);
    std::uint16_t modbusRegisterLocked(int index) const;
    std::string modbusCommand(const std::string& name, const std::string& value, bool set);
    double realNow() const;
    void readBenchSetup();

    Options options_;
    mutable std::mutex mutex_;
    Controller controller_;
    Pty pty_, ptyB_, ptyMb_;
    int listen_ = -1;
    int controlPort_ = 0;
    std::string socketPath_;
    std::vector<int> clients_;
    std::vector<std::string> clientInput_;
    int wake_[2] = {-1, -1};
    // Pacing at the line's baud rate: when the last byte in each direction is through, and the
    // bytes still on their way to the program with the time each one arrives.
    double inputFree_ = 0.0;
    double outputFree_ = 0.0;
    std::deque<std::pair<double, char>> outQueue_;
    bool quit_ = false;
    bool running_ = false;
    std::thread thread_;
    std::unique_ptr<ModbusSlave> modbus_;
    double mbOverride_[kMbValues];
    // The brake's settings that a command set: the program folder's configuration no longer
    // changes them.
    std::set<std::string> pinned_;
    std::uint64_t identifications_ = 0; // the controller's count when the set-up was last read
    int mbAddress_[kMbValues] = {1, 2, 3, 4, 5, 6};
};

} // namespace benchsim
