// The simulator as the program and a test harness meet it: its controller port opened by port
// number through serialports.ini, its command channel on a socket, a vanishing port, and the
// ModBus sensor slave read by a real ModBus master.
#include "platform/files/files.h"
#include "platform/serial/serial.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace benchsim;

// A Simulator runs inside the test process and is met from two sides: as the program meets it,
// through a serial port opened by number, and as a test harness does, through a socket or
// sim_->command(). The fixture's startWith() must come first, since it makes the temporary folder,
// starts the simulator there and points the program's file functions at the same folder, which is
// how a port number leads to the simulator's device. Values and faults set on the command side are
// then looked for in the frames that poll() reads on the serial side. TearDown() stops the
// simulator and removes the folder.
std::string tempFolder(const std::string& name) {
    std::string dir = ::testing::TempDir() + "benchsim_" + name + "_" + std::to_string(::getpid());
    // The process id in the name keeps parallel runs apart, but ids come round again: a leftover
    // folder could bring old configuration files into the test.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A line client of the command channel.
class ControlClient {
  public:
    // Use one connect per client: fd_ holds a single socket, and the destructor closes that one,
    // also after a failed connect.
    bool connectUnix(const std::string& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    bool connectTcp(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~ControlClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Sends a line; returns the reply, list replies with all their lines.
    std::string ask(const std::string& line) {
        std::string out = line + "\n";
        EXPECT_EQ(::send(fd_, out.data(), out.size(), 0), static_cast<ssize_t>(out.size()));
        std::string first = readLine();
        // "ok lines=" is nine characters long, so the count starts at position 9: "ok lines=3"
        // means three more lines. They have to be read here, or the next ask() would take them for
        // its own reply.
        if (first.rfind("ok lines=", 0) != 0) return first;
        int n = std::stoi(first.substr(9));
        for (int k = 0; k < n; ++k)
            first += "\n" + readLine();
        return first;
    }

  private:
    std::string readLine() {
        std::size_t eol;
        // A stream socket keeps no line limits, so one recv may bring half a line or several. With
        // "ok\nok 3" in the buffer the first call returns "ok" and leaves "ok 3" to be completed
        // by the next.
        while ((eol = buffer_.find('\n')) == std::string::npos) {
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            // Both a closed connection and an error end the wait with a text that matches no
            // expected reply.
            if (n <= 0) return "<closed>";
            buffer_.append(buf, static_cast<std::size_t>(n));
        }
        std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        return line;
    }
    int fd_ = -1;
    std::string buffer_;
};

class SimulatorOnPty : public ::testing::Test {
  protected:
    void startWith(Options o) {
        folder_ = tempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        o.programFolder = folder_;
        // An empty control option becomes a Unix socket in the test's folder; a test that wants
        // TCP passes its own value, such as "0".
        if (o.control.empty()) o.control = folder_ + "/control.sock";
        sim_ = std::make_unique<Simulator>(o);
        std::string error;
        ASSERT_TRUE(sim_->start(error)) << error;
        fs::setProgramFolder(folder_);
    }
    void TearDown() override {
        // The simulator stops before its folder goes, because its socket and the files it reads
        // lie there. The error_code form keeps a failed removal from throwing out of the teardown.
        if (sim_) sim_->stop();
        if (!folder_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
    }
    // One poll as the program runs it.
    std::string poll(serial::Port& port, std::uint16_t word) {
        // Bytes left from an exchange that was cut short would otherwise be read as the
        // acknowledgement of this one.
        port.flushInput();
        port.writeByte('V');
        char ack = 0;
        if (port.read(&ack, 1) != 1 || ack != '>') return std::string("no ack");
        // The word goes out low byte first: 4000 is 0x0FA0 and is sent as A0, then 0F.
        unsigned char w[2] = {static_cast<unsigned char>(word & 0xFF),
                              static_cast<unsigned char>(word >> 8)};
        port.write(w, 2);
        std::string frame(19, '\0');
        // Cut to what arrived before the timeout, so that sumRight() can tell a short frame by its
        // length.
        frame.resize(port.read(frame.data(), 19));
        return frame;
    }
    // The last of the 19 bytes is the sum of the 18 before it, modulo 256: a sum of 600 gives 88.
    // Writing k + 1 < size keeps an empty string from wrapping round, and the length is tested
    // before f[18] is read.
    static bool sumRight(const std::string& f) {
        unsigned sum = 0;
        for (std::size_t k = 0; k + 1 < f.size(); ++k)
            sum += static_cast<unsigned char>(f[k]);
        return f.size() == 19 && static_cast<unsigned char>(f[18]) == sum % 256;
    }
    static unsigned word0(const std::string& f) {
        // Without the casts a byte such as 0xA0 would be negative where char is signed, and would
        // spoil the high byte.
        return static_cast<unsigned char>(f[0]) | static_cast<unsigned char>(f[1]) << 8;
    }

    std::string folder_;
    std::unique_ptr<Simulator> sim_;
};

TEST_F(SimulatorOnPty, TheProgramFindsItByPortNumberAndIsAnswered) {
    Options o;
    o.port = 2;
    o.portB = 4;
    o.ident = "SIM 1.72";
    startWith(o);
    EXPECT_EQ(serial::devicePath(2), sim_->devicePath());
    EXPECT_EQ(serial::devicePath(4), sim_->portBPath());

    serial::Port port;
    ASSERT_EQ(port.open(2, 38400), serial::Error::None);
    port.setTimeout(1.0);
    port.writeByte('R');
    char reply[9] = {};
    // Nine bytes are the '>' and the eight characters of the identity set above.
    EXPECT_EQ(port.read(reply, 9), 9u);
    EXPECT_EQ(std::string(reply, 9), ">SIM 1.72");

    for (int k = 0; k < 3; ++k) {
        std::string f = poll(port, 2500);
        EXPECT_TRUE(sumRight(f));
        // Byte 16 is a digit that moves on with each poll, starting at '0'; the identification
        // before the loop must not advance it.
        EXPECT_EQ(f[16], '0' + k);
    }
    // Port B opens and swallows what it is sent.
    serial::Port b;
    ASSERT_EQ(b.open(4, 9600), serial::Error::None);
    EXPECT_EQ(b.write("anything"), 8u);
}

TEST_F(SimulatorOnPty, CommandChannelSetsValuesInjectsFaultsAndShowsTheLog) {
    startWith(Options{});
    ControlClient ctl;
    ASSERT_TRUE(ctl.connectUnix(folder_ + "/control.sock"));
    serial::Port port;
    ASSERT_EQ(port.open(1, 38400), serial::Error::None);
    // Kept short because the polls with noack and silence wait this time out.
    port.setTimeout(0.3);

    EXPECT_EQ(ctl.ask("set rpm 3000"), "ok");
    EXPECT_EQ(ctl.ask("set noise 0"), "ok");
    // The speed set by command wins over the 4000 the poll asks for, and without noise the word
    // can be compared exactly.
    EXPECT_EQ(word0(poll(port, 4000)), static_cast<unsigned>(3000 * kDefaultNoks));
    EXPECT_EQ(ctl.ask("get rpm"), "ok 3000 held");
    // Simulated time moves with polls and steps, not with the clock on the wall. This needs
    // exactly one poll so far: 0.02, and 1.52 after the step of 1.5. Another poll put in above
    // would change both replies.
    EXPECT_EQ(ctl.ask("get time"), "ok 0.02"); // one poll period
    EXPECT_EQ(ctl.ask("step 1.5"), "ok 1.52");

    EXPECT_EQ(ctl.ask("fault badsum"), "ok");
    EXPECT_FALSE(sumRight(poll(port, 4000)));
    // The fault spoils one frame only; the next is right without a clear.
    EXPECT_TRUE(sumRight(poll(port, 4000)));
    EXPECT_EQ(ctl.ask("fault noack"), "ok");
    EXPECT_EQ(poll(port, 4000), "no ack");
    EXPECT_EQ(ctl.ask("fault silence"), "ok");
    EXPECT_EQ(poll(port, 4000), "no ack");
    EXPECT_EQ(ctl.ask("fault clear"), "ok");
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past the stray bytes
    EXPECT_TRUE(sumRight(poll(port, 4000)));

    std::string words = ctl.ask("words");
    EXPECT_EQ(words.rfind("ok lines=", 0), 0u);
    EXPECT_NE(words.find("poll=1 sim=0.020 4000:speed"), std::string::npos);
    std::string log = ctl.ask("log");
    EXPECT_NE(log.find("exchange=1 cmd=V pos=0 byte=0x56"), std::string::npos);
    // Position 0 is the command byte 'V', so position 2 is the high byte of the word 4000.
    EXPECT_NE(log.find("exchange=1 cmd=V pos=2 byte=0x0F"), std::string::npos);

    // The identity is the whole rest of the line, spaces included.
    EXPECT_EQ(ctl.ask("ident wrong processor RB"), "ok");
    EXPECT_EQ(ctl.ask("get ident"), "ok wrong processor RB");
    EXPECT_EQ(ctl.ask("set nothing 1").rfind("err ", 0), 0u);
    EXPECT_EQ(ctl.ask("set rpm fast").rfind("err ", 0), 0u);
    EXPECT_EQ(ctl.ask("dance").rfind("err ", 0), 0u);
    // The same commands work in-process.
    EXPECT_EQ(sim_->command("get ident"), "ok wrong processor RB\n");
}

TEST_F(SimulatorOnPty, CommandChannelOnLoopbackTcp) {
    Options o;
    // Port 0 lets the system choose a free port, so the number is known only after the start, from
    // controlPort().
    o.control = "0";
    startWith(o);
    ASSERT_GT(sim_->controlPort(), 0);
    ControlClient ctl;
    ASSERT_TRUE(ctl.connectTcp(sim_->controlPort()));
    EXPECT_EQ(ctl.ask("get ident"), "ok BENCHSIM V1.7");
    EXPECT_EQ(ctl.ask("get device"), "ok " + sim_->devicePath());
}

TEST_F(SimulatorOnPty, AVanishedPortFailsTheProgramAndReopenOffersANewOne) {
    startWith(Options{});
    serial::Port port;
    ASSERT_EQ(port.open(1, 38400), serial::Error::None);
    // Far longer than the one second allowed below, so a read that merely timed out would fail the
    // test: the lost port has to be noticed as an error.
    port.setTimeout(3.0);
    EXPECT_TRUE(sumRight(poll(port, 3000)));

    EXPECT_EQ(sim_->command("fault vanish"), "ok\n");
    // The command may return before the port is gone, so its path is watched until it is empty,
    // for at most about half a second.
    for (int k = 0; k < 100 && sim_->devicePath() != ""; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto t0 = std::chrono::steady_clock::now();
    char c;
    EXPECT_EQ(port.read(&c, 1), 0u);
    EXPECT_EQ(port.lastError(), serial::Error::Io);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    port.close();

    std::string reply = sim_->command("reopen");
    ASSERT_EQ(reply.rfind("ok /dev/", 0), 0u) << reply;
    // The new device may have another path, but port number 1 must lead to it, as the program
    // knows only the number.
    EXPECT_EQ(serial::devicePath(1), sim_->devicePath());
    ASSERT_EQ(port.open(1, 38400), serial::Error::None);
    EXPECT_TRUE(sumRight(poll(port, 3000)));
}

// The simulated brake is the one the program folder's configuration names, read again each time
// the program identifies the controller (its backup while there is no tolv.cfg); a value set on
// the command channel stays until reset.
TEST_F(SimulatorOnPty, TheBrakeIsTheTypeTheProgramFolderIsConfiguredFor) {
    startWith(Options{});
    serial::Port port;
    ASSERT_EQ(port.open(1, 38400), serial::Error::None);
    port.setTimeout(1.0);
    // Each call replaces the whole file, so a key left out is really absent and falls back to its
    // default.
    auto configure = [&](const char* file, const std::string& keys) {
        std::ofstream(folder_ + "/" + file) << "[Configuration Settings]\r\n" << keys;
    };
    auto identify = [&] {
        port.writeByte('R');
        // Fourteen bytes: the '>' and the thirteen characters of the default identity. Reading
        // them all leaves nothing over for the next reply.
        char reply[14] = {};
        ASSERT_EQ(port.read(reply, sizeof reply), sizeof reply);
    };
    auto brake = [&] {
        return sim_->command("get tester_type") + sim_->command("get change_layout1") +
               sim_->command("get torque_offset");
    };
    EXPECT_EQ(brake(), "ok 0\nok 0\nok 110\n");

    configure("tolv.bck", "TypeOfTesterIndex = 4\r\nTolvTorqueOffset = 90\r\n");
    EXPECT_EQ(brake(), "ok 0\nok 0\nok 110\n"); // not before the program asks
    identify();
    EXPECT_EQ(brake(), "ok 4\nok 0\nok 90\n");

    // Both files exist now and tolv.cfg wins: type 1 instead of the backup's 4. An offset that is
    // no number gives the default 110, not the 90 still in the backup.
    configure("tolv.cfg", "TypeOfTesterIndex = 1\r\nChangeLayout1 = 1\r\nTolvTorqueOffset = x\r\n");
    identify();
    EXPECT_EQ(brake(), "ok 1\nok 1\nok 110\n");

    EXPECT_EQ(sim_->command("set tester_type 2"), "ok\n");
    configure("tolv.cfg", "TypeOfTesterIndex = 7\r\nChangeLayout1 = 0\r\n");
    identify();
    // Only the value set by command is held: the type stays 2 although the file says 7, while the
    // layout follows the file to 0. The reset then shows the 7 without a new identification.
    EXPECT_EQ(brake(), "ok 2\nok 0\nok 110\n");
    EXPECT_EQ(sim_->command("reset"), "ok\n");
    EXPECT_EQ(brake(), "ok 7\nok 0\nok 110\n");
}

TEST_F(SimulatorOnPty, ModbusSlaveServesTheSixSensors) {
    Options o;
    o.modbusPort = 3;
    startWith(o);
    ASSERT_EQ(serial::devicePath(3), sim_->modbusPath());
    // Temperatures are served as whole degrees, rounded, so 104.6 reads as 105; the two pressures
    // are served in thousandths, so 3.5 reads as 3500. The last command moves the exhaust
    // temperature to register 40, where it is read as an input register.
    for (const char* cmd :
         {"set mb.cooltemp 95", "set mb.oiltemp 104.6", "set mb.oilpress 3.5", "set mb.map 1.013",
          "set mb.intaketemp -5", "set mb.exhausttemp 812", "set mb.addr.exhausttemp 40"})
        ASSERT_EQ(sim_->command(cmd), "ok\n") << cmd;

    modbus_t* ctx = modbus_new_rtu(sim_->modbusPath().c_str(), 9600, 'N', 8, 1);
    ASSERT_NE(ctx, nullptr);
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 1, 0);
    ASSERT_EQ(modbus_connect(ctx), 0);
    std::uint16_t regs[5] = {};
    EXPECT_EQ(modbus_read_registers(ctx, 1, 5, regs), 5);
    EXPECT_EQ(regs[0], 95);
    EXPECT_EQ(regs[1], 105);
    EXPECT_EQ(regs[2], 3500);
    EXPECT_EQ(regs[3], 1013);
    // A register is an unsigned 16-bit word; -5 travels as 65531 and needs the cast to become
    // negative again.
    EXPECT_EQ(static_cast<std::int16_t>(regs[4]), -5);
    std::uint16_t egt = 0;
    EXPECT_EQ(modbus_read_input_registers(ctx, 40, 1, &egt), 1);
    EXPECT_EQ(egt, 812);

    // Released values come from the bench model again.
    ASSERT_EQ(sim_->command("set mb.cooltemp auto"), "ok\n");
    ASSERT_EQ(sim_->command("set coolant_in 61"), "ok\n");
    EXPECT_EQ(modbus_read_registers(ctx, 1, 1, regs), 1);
    EXPECT_EQ(regs[0], 61);
    // modbus_free() releases the context but does not close the line, so the close comes first.
    modbus_close(ctx);
    modbus_free(ctx);
}

} // namespace
