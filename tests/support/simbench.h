#pragma once
// The simulated controller on a pseudo-terminal as the program's controller port, and the
// settings under which the program reads the simulator's load cell and drives its brake as the
// delivered files do. Header only: the benchmarks use it without the test framework.

#include "bench/Calibration.h"
#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/PIDSettings.h"
#include "bench/TorqueControl.h"
#include "sim/simulator.h"

#include <memory>
#include <string>

namespace testsupport {

// A one-weight calibration of 125 Nm per volt above 0.5 V: the simulator's own load-cell scaling
// (0.008 V/Nm, 0 Nm at 0.5 V).
inline void UseSimulatorLoadCell() {
    Index_Calibration_Set = 0;
    Nm_zero = 0.5;
    NmCalVolts_W3 = 1.3; // the third point, 100 Nm
    NmCalibTorque3 = 100.0;
}

// The fixtures' bench counts one speed pulse a turn, so that speed words read as rpm.
constexpr double kBenchNoks = 1.0;

// The configuration as loaded, then a 1:1 bench on controller port A with its dial ranges and a
// load cell the simulator matches.
inline void UseSimulatorBench() {
    ResetConfigVariablesToLoadValues();
    RS232onoffA = 1;
    TCPonof = 0;
    Total_Noks = kBenchNoks;
    RPMDial = 8000.0;
    NmDial = 200.0;
    kWDial = 100.0;
    gearBoxEfficiency = 100.0;
    Program.Ratio = 1.0;
    UseSimulatorLoadCell();
}

// The torque controller's settings as pid.bck delivers them, for benches built without start-up.
inline void UseDeliveredTorquePid() {
    PID_Nm.PFactor = 5.0;
    PID_Nm.DFactor = 2.0;
    PID_Nm.IFactor = 1.0;
    PID_Nm.Tolerance = 2.0;
    PID_Nm.Deler = 1000.0;
    PID_Nm.StartVoltage = 0.3;
}

// The simulator serving the controller port, with serialports.ini written into the program
// folder so that the program's own port opening finds it.
class SimBench {
  public:
    // The simulator answers within milliseconds; a short time-out keeps the fault cases quick.
    static constexpr double kReadTimeout = 0.5;
    static constexpr double kProgramReadTimeout = 3.0; // the link's own, which stop() puts back

    // Starts the simulator and sets the link's read time-out.
    bool start(const std::string& programFolder, int port, std::string& error,
               double readTimeout = kReadTimeout) {
        benchsim::Options options;
        options.programFolder = programFolder;
        options.port = port;
        options.deviceLink = deviceLink_;
        options.baud = baud_;
        sim_ = std::make_unique<benchsim::Simulator>(options);
        if (!sim_->start(error)) return false;
        sim_->command("set noks " + std::to_string(kBenchNoks));
        PICLink.setReadTimeout(readTimeout);
        return true;
    }

    // Ends the program's side of the link first, so that no poll meets a vanished simulator.
    void stop() {
        StopCommunicationThread();
        ClosePortController();
        if (sim_) sim_->stop();
        PICLink.setReadTimeout(kProgramReadTimeout);
    }

    // A stable device name for the simulators started after this (empty: the pseudo-terminal).
    void useDeviceLink(const std::string& path) { deviceLink_ = path; }
    // Bytes paced at a real line's baud rate for the simulators started after this (0: none).
    void paceAt(int baud) { baud_ = baud; }
    // The simulator alone ends, as a controller that is switched off; the program's link stays.
    void stopSimulator() {
        if (sim_) sim_->stop();
    }

    std::string command(const std::string& line) { return sim_->command(line); }
    benchsim::Simulator& simulator() { return *sim_; }

  private:
    std::unique_ptr<benchsim::Simulator> sim_;
    std::string deviceLink_;
    int baud_ = 0;
};

} // namespace testsupport
