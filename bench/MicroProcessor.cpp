// The controller link. Two threads use port A: the communication thread polls on its panel's
// timer, the main thread opens and closes the port and runs its own exchanges ('T', 't', 'p',
// 'P') after PauseRS232Timer. The pause is a handshake on two flags rather than a lock, because
// under the tests' virtual clock a poll waits for the main thread to move time on.

#include "bench/MicroProcessor.h"

#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/MeasurementTick.h"
#include "bench/Throttle.h"
#include "bench/later.h"
#include "bench/vermban1.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/ui/ui.h"
#include "bench/panels/popups.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

DaqValues Daq;
DaqValues Daq2;

std::atomic<int> ComStatus{0};
std::atomic<double> FirmwareVersion{0.0};
std::string GetFirmWare;
std::atomic<int> datateller{0};
serial::Port PICPort;
std::atomic<double> PICReadTimeout{3.0};

DaqValues::DaqValues() {
    for (int k = 0; k < 8; ++k) {
        Ch192[k] = 0.0;
        Ch1112A[k] = 0.0;
        Ch1112B[k] = 0.0;
    }
}

DaqValues::DaqValues(const DaqValues& other) : DaqValues() {
    *this = other;
}

DaqValues& DaqValues::operator=(const DaqValues& o) {
    if (this == &o) return *this;
    for (int k = 0; k < 8; ++k) {
        Ch192[k] = o.Ch192[k].load();
        Ch1112A[k] = o.Ch1112A[k].load();
        Ch1112B[k] = o.Ch1112B[k].load();
    }
    SpeedCount = o.SpeedCount.load();
    FrameRpm = o.FrameRpm.load();
    Speed2 = o.Speed2.load();
    TorqueVolts = o.TorqueVolts.load();
    PressureVolts = o.PressureVolts.load();
    FuelScaleVolts = o.FuelScaleVolts.load();
    PotVolts = o.PotVolts.load();
    FlowFreq = o.FlowFreq.load();
    FuelFreq = o.FuelFreq.load();
    BrakeVolts = o.BrakeVolts.load();
    DigitalInputs = o.DigitalInputs.load();
    SpeedScale = o.SpeedScale.load();
    CmdPrefix = o.CmdPrefix.load();
    SetpointWord = o.SetpointWord.load();
    ThrottleWord = o.ThrottleWord.load();
    RelayWord = o.RelayWord.load();
    ThrottleMotion = o.ThrottleMotion.load();
    RunningRelay = o.RunningRelay.load();
    return *this;
}

namespace {

constexpr const char* kPanelFile = "popups.uir";
constexpr int kFirstPolls = 10;
// How long opening waits for the communication thread to load its panel. Loading takes
// milliseconds; this only guards against a thread that never reports.
constexpr std::chrono::seconds kPanelWait{5};

// General tab of the settings dialog.
constexpr int kGenDeadBand = 15;
constexpr int kGenMinWord = 16;
constexpr int kGenMaxWord = 17;
constexpr int kGenEnables = 26;
constexpr int kGenStatusLamp = 37;

// Polling handshake: a poll raises pollBusy before it looks at pollingEnabled; the pause lowers
// pollingEnabled before it looks at pollBusy. With sequentially consistent atomics one of the
// two always sees the other, so a poll that started is always waited for.
std::atomic<bool> pollingEnabled{false};
std::atomic<bool> pollBusy{false};
std::atomic<int> acknowledgedPolls{0}; // counts to kFirstPolls

// The communication thread.
std::mutex threadMutex;
std::condition_variable threadCv;
enum class ThreadState { None, Starting, Running, Failed, Ended };
ThreadState threadState = ThreadState::None;
std::thread comThread;
std::atomic<int> comLoopId{0};
std::atomic<bool> stopRequested{false};

// The status popup, main thread only. It stays loaded after a failed port open so the next
// attempt reuses it.
int statusPopup = 0;

void showStatus(const char* title, const std::string& text) {
    if (statusPopup <= 0 || ui::setPanelAttribute(statusPopup, ui::ATTR_TITLE, title) < 0) {
        statusPopup = ui::loadPanel(0, kPanelFile, kStatusPanelNumber);
        if (statusPopup <= 0) {
            statusPopup = 0;
            return;
        }
        ResizePanel(statusPopup, 1);
    }
    ui::setPanelAttribute(statusPopup, ui::ATTR_TITLE, title);
    ui::setCtrlVal(statusPopup, kStatusPopupText, text);
    ui::installPopup(statusPopup);
}

void discardStatus() {
    if (statusPopup <= 0) return;
    ui::removePopup(statusPopup);
    ui::discardPanel(statusPopup);
    statusPopup = 0;
}

std::uint16_t wordAt(const unsigned char* f, int k) {
    return static_cast<std::uint16_t>(f[2 * k] | (f[2 * k + 1] << 8));
}

double volts12(std::uint16_t w) {
    return w / 4095.0 * 5.0;
}

void lamp(int panel, bool good) {
    ui::setCtrlAttribute(panel, kGenStatusLamp, ui::ATTR_ON_COLOR,
                         good ? ui::COLOR_GREEN : ui::COLOR_RED);
    ui::setCtrlVal(panel, kGenStatusLamp, 1);
}

std::uint16_t clampWord(int v) {
    return static_cast<std::uint16_t>(std::clamp(v, 0, 65535));
}

// The actuator limits travel as 12-bit words of 0..5 V.
std::uint16_t actuatorWord(double volts) {
    return static_cast<std::uint16_t>(
        std::clamp(conv::toInt<int>(std::clamp(volts, 0.0, 5.0) * kActuatorBitsPerVolt), 0, 4095));
}

bool readAck() {
    unsigned char b = 0;
    return PICPort.read(&b, 1) == 1 && b == '>';
}

} // namespace

// ---- frame and identification ----

bool PICFrameAccepted(const unsigned char* bytes, std::size_t n) {
    if (n != kPICFrameSize) return false;
    unsigned sum = 0;
    for (std::size_t k = 0; k < kPICFrameSize - 1; ++k)
        sum += bytes[k];
    return static_cast<unsigned char>(sum & 0xFF) == bytes[kPICFrameSize - 1];
}

bool FirmwareVersionFromText(const std::string& text, double* version) {
    const auto digit =
        std::find_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digit == text.end()) return false;
    const auto scan = conv::scanDouble(std::string_view(&*digit, text.end() - digit));
    if (scan.length == 0) return false;
    *version = scan.value;
    return true;
}

bool IsWrongProcessor(const std::string& text) {
    const std::size_t n = text.size();
    return n >= 2 && text[n - 2] == 'R' && text[n - 1] == 'B';
}

void splitdata(const unsigned char* f) {
    std::uint16_t w[7];
    for (int k = 0; k < 7; ++k)
        w[k] = wordAt(f, k);
    const char channel = static_cast<char>(f[16]);

    const int panel = Panel[PanelController];
    if (panel > 0)
        ui::setCtrlVal(
            panel, kComPanelFrameMonitor,
            conv::format("%05d;%05d;%05d;%05d;%05d;%05d;%05d;%05d%c;%03d%c;%03d%c;%03d;%03d", w[0],
                         w[1], conv::toInt<int>(Daq.FlowFreq.load()), w[2], w[3], w[4], w[5], w[6],
                         channel, f[14], channel, f[15], channel, f[17], f[18]));

    Daq.SpeedCount = w[0] > 65000 ? 0.0 : static_cast<double>(w[0]);
    Daq.SpeedScale = 455000.0;
    // A pulse count of 0 is a configuration still being typed; it must not put infinity into
    // every speed reader. The ratio is the tick's, so an unusable one reads 1:1 here as there.
    const double noks = Total_Noks;
    Daq.FrameRpm = noks != 0.0 ? Daq.SpeedCount * TickRatio() / noks : 0.0;
    Daq.Speed2 = w[1] * (Daq.SpeedScale / 455000.0) * 4.0;

    Daq.TorqueVolts = volts12(w[2]);
    Daq.Ch192[0] = Daq.TorqueVolts.load();
    Daq.PressureVolts = volts12(w[3]);
    Daq.FuelScaleVolts = volts12(w[3]);
    Daq.Ch192[1] = volts12(w[3]);
    Daq.PotVolts = volts12(w[4]);
    Daq.Ch192[2] = Daq.PotVolts.load();
    Daq.Ch192[6] = volts12(w[5]);

    const bool newFirmware = FirmwareVersion >= 1.7;
    switch (channel) {
    case '0':
        Daq.BrakeVolts = w[6] / 1023.0 * 5.0;
        break;
    case '1':
        Daq.FlowFreq = newFirmware ? w[6] / 100.0 : static_cast<double>(w[6]);
        break;
    case '2':
        Daq.FuelFreq = newFirmware ? w[6] / 100.0 : 0.0;
        break;
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
        Daq.Ch192[channel - '0'] = volts12(w[6]);
        break;
    default:
        break;
    }
    if (channel >= '0' && channel <= '7') {
        Daq.Ch1112A[channel - '0'] = f[14] / 255.0 * 5.0;
        Daq.Ch1112B[channel - '0'] = f[15] / 255.0 * 5.0;
    }

    Daq.DigitalInputs = f[17];
    if (datateller < 50) ++datateller;

    if (Program.TesterType == 5) {
        if (HeatbOnOff != 0) {
            Daq.Ch1112B[4] = 5.0;
            Daq.Ch1112A[4] = 1.0;
        }
        const bool settled = datateller == 50;
        Program.CoverOpen = Daq.Ch1112B[4] < 1.0 && settled ? 1 : 0;
        Program.BrakeSwitchOpen = Daq.Ch1112A[4] > 2.5 && settled ? 1 : 0;
    }

    Daq2 = Daq;
}

void ResetAllDaqValues() {
    Daq.FrameRpm = 0.0;
    Daq.Speed2 = 0.0;
    for (int k = 0; k < 8; ++k) {
        Daq.Ch192[k] = 0.0;
        Daq.Ch1112A[k] = 5.0;
        Daq.Ch1112B[k] = 0.0;
    }
    Daq.Ch1112B[4] = 5.0;
    Daq.FlowFreq = 0.0;
    Daq.DigitalInputs = 0;
    Daq2.Ch192[2] = 0.0;
    Daq.ThrottleMotion = 0;
    Program.LastSetpointKind = 0;
    Daq.CmdPrefix = '0';
    Daq.SetpointWord = kMaxSpeedWord;
    SplitInt.Int = kMaxSpeedWord;
}

void ResetLinkCounters() {
    datateller = 0;
    acknowledgedPolls = 0;
}

// ---- polling ----

void ServiceRS232toPIC() {
    PICPort.flushInput();
    PICPort.writeByte('V');
    clk::delay(0.01);
    if (!readAck()) return;
    PICPort.flushOutput();

    if (acknowledgedPolls < kFirstPolls) {
        // The first polls after start-up send the dial's full scale as the speed word, whatever
        // was queued.
        ++acknowledgedPolls;
        Program.LastSetpointKind = 0;
        Daq.CmdPrefix = '0';
        Daq.SetpointWord = static_cast<std::uint16_t>(
            std::clamp(conv::toInt<int>(RPMDial.load()), 0, kMaxSpeedWord));
    }

    unsigned char out[4];
    std::size_t n = 0;
    auto put = [&](std::uint16_t word) {
        out[n++] = LowByte(word);
        out[n++] = HighByte(word);
    };
    // Taking a flag and clearing it is one step, so a word queued by the tick while this poll
    // runs goes out with the next poll instead of being lost.
    int relayFlag = 2;
    if (Program.RelayPending.compare_exchange_strong(relayFlag, 0)) {
        put(Daq.RelayWord);
        Program.LastSetpointKind = 0;
    }
    int throttleFlag = 3;
    if (Program.ThrottlePending.compare_exchange_strong(throttleFlag, 0)) {
        put(Daq.ThrottleWord);
        Throttle.SentFlag = 1;
        Throttle.PendingFlag = 0;
    } else if (Program.LastSetpointKind == 0 || Program.LastSetpointKind == 1) {
        put(Daq.SetpointWord);
    }
    if (n > 0) PICPort.write(out, n);

    unsigned char frame[kPICFrameSize];
    const std::size_t got = PICPort.read(frame, kPICFrameSize);
    if (PICFrameAccepted(frame, got)) splitdata(frame);

    const int panel = Panel[PanelController];
    if (panel > 0)
        ui::setCtrlVal(panel, kComPanelCommandMonitor,
                       conv::format("%05d;%05d;%05d;%.4f", Daq.SetpointWord.load(),
                                    Daq.ThrottleWord.load(), Daq.RelayWord.load(),
                                    Daq.BrakeVolts.load()));
}

int RS232TIMER(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_TIMER_TICK) return 0;
    pollBusy = true;
    if (pollingEnabled) ServiceRS232toPIC();
    pollBusy = false;
    return 0;
}

void PauseRS232Timer() {
    const int panel = Panel[PanelController];
    if (panel <= 0) return;
    pollingEnabled = false;
    ui::setCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_ENABLED, 0);
    ui::processSystemEvents();
    const double start = clk::timer();
    while (pollBusy)
        clk::delay(0.001);
    const double waited = clk::timer() - start;
    if (waited < 0.1) clk::delay(0.1 - waited);
}

void ResumeRS232Timer() {
    const int panel = Panel[PanelController];
    if (panel <= 0) return;
    // A closed port is never polled: the thread and its panel outlive the port.
    if (ComStatus == 1) {
        pollingEnabled = true;
        ui::setCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_ENABLED, 1);
    }
    ui::processSystemEvents();
}

// ---- the communication thread ----

void ComPanelMain() {
    ui::registerCallback("RS232TIMER", RS232TIMER);
    // The tick's own module may have bound its routine already.
    if (!ui::findCtrlCallback("Measure")) ui::registerCallback("Measure", Measure);
    const int loop = ui::currentLoopId();
    const int panel = ui::loadPanel(0, kPanelFile, kComPanelNumber);
    {
        std::lock_guard lk(threadMutex);
        if (panel <= 0) {
            threadState = ThreadState::Failed;
        } else {
            ui::setPanelAttribute(panel, ui::ATTR_TOP, 10);
            ui::setPanelAttribute(panel, ui::ATTR_LEFT, 10);
            comLoopId = loop;
            Panel[PanelController] = panel;
            threadState = ThreadState::Running;
        }
    }
    threadCv.notify_all();
    if (panel <= 0) return;

    if (!stopRequested) ui::runUserInterface();

    int expected = panel;
    Panel[PanelController].compare_exchange_strong(expected, 0);
    ui::discardPanel(panel);
    {
        std::lock_guard lk(threadMutex);
        threadState = ThreadState::Ended;
        comLoopId = 0;
    }
    threadCv.notify_all();
}

int StartCommunicationThread() {
    std::unique_lock lk(threadMutex);
    if (threadState == ThreadState::Running) return Panel[PanelController];
    if (threadState == ThreadState::Starting) return 0; // a thread that never reported
    if (comThread.joinable()) {
        lk.unlock();
        comThread.join();
        lk.lock();
    }
    stopRequested = false;
    threadState = ThreadState::Starting;
    comThread = std::thread(ComPanelMain);
    threadCv.wait_for(lk, kPanelWait, [] { return threadState != ThreadState::Starting; });
    return threadState == ThreadState::Running ? Panel[PanelController].load() : 0;
}

void StopCommunicationThread() {
    pollingEnabled = false;
    stopRequested = true;
    for (;;) {
        {
            std::lock_guard lk(threadMutex);
            if (threadState != ThreadState::Running) break;
        }
        // The loop may not have started yet when the first quit arrives; ask again until the
        // thread has ended. A delay (not a plain sleep) lets a poll waiting on virtual time go on.
        ui::quitLoop(comLoopId);
        clk::delay(0.005);
    }
    if (comThread.joinable()) comThread.join();
    std::lock_guard lk(threadMutex);
    threadState = ThreadState::None;
}

// ---- opening and closing ----

int OpenPortController() {
    if (ComStatus == 1) return 1;
    showStatus("Communication Status...", "Opening Communication Port");

    if (PICPort.open(comportA, kPICBaud, serial::Port::kDefaultQueue,
                     serial::Port::kDefaultQueue) != serial::Error::None) {
        if (statusPopup > 0) ui::removePopup(statusPopup);
        return 0;
    }
    ComStatus = 1;
    PICPort.setTimeout(PICReadTimeout);

    PICPort.flushOutput();
    PICPort.flushInput();
    PICPort.writeByte('R');
    clk::delay(0.5);
    if (!readAck()) {
        discardStatus();
        ui::messagePopup("Error", "No Controller Found!");
        ClosePortController();
        return 0;
    }

    clk::delay(0.5);
    const int waiting = PICPort.bytesWaiting();
    if (waiting <= 0) {
        // An acknowledged but silent controller is no working link: close the port so that the
        // next attempt identifies it again instead of finding the port "open".
        discardStatus();
        PICPort.close();
        ComStatus = 0;
        return -1;
    }
    std::string text(static_cast<std::size_t>(std::min<int>(waiting, serial::Port::kDefaultQueue)),
                     '\0');
    text.resize(PICPort.read(text.data(), text.size()));
    text.resize(std::strlen(text.c_str())); // the identification is text: it ends at a zero byte
    GetFirmWare = text;
    if (statusPopup > 0) ui::setCtrlVal(statusPopup, kStatusPopupText, GetFirmWare);

    double version = FirmwareVersion;
    if (FirmwareVersionFromText(GetFirmWare, &version)) FirmwareVersion = version;

    if (statusPopup > 0)
        ui::setPanelAttribute(statusPopup, ui::ATTR_TITLE, "Establishing Communications With...");
    clk::delay(1.0);
    discardStatus();

    if (IsWrongProcessor(GetFirmWare)) {
        ui::messagePopup("Pervalintor", "You are using the wrong processor!");
        ClosePortController();
        return 0;
    }

    const int panel = StartCommunicationThread();
    if (panel <= 0) {
        ui::messagePopup("Error", "The communication panel could not be loaded!");
        ClosePortController();
        return 0;
    }
    pollingEnabled = true;
    ui::setCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_ENABLED, 1);
    return 1;
}

void ClosePortController() {
    PauseRS232Timer();
    pollingEnabled = false;
    if (ComStatus == 0) return;
    showStatus("Communication Status...", "Closing Communications Port...");
    PICPort.close();
    clk::delay(0.2);
    discardStatus();
    ComStatus = 0;
}

// ---- throttle-actuator settings ----

int SendThrottleControlSettings(int fromStoredWords) {
    PauseRS232Timer();
    PICPort.flushOutput();
    PICPort.flushInput();
    PICPort.writeByte('T');
    clk::delay(0.1);
    if (!readAck()) {
        ResumeRS232Timer();
        return 0;
    }

    const int general = GeneralPanelHandle;
    std::uint16_t maxWord, minWord;
    if (fromStoredWords == 0) {
        maxWord = actuatorWord(Throttle.CtrlMaxVoltage);
        ui::setCtrlVal(general, kGenMaxWord, maxWord);
        // A minimum of 0 V is a valid limit: it stays 0 V (the words cover 0..5 V only).
        minWord = actuatorWord(Throttle.CtrlMinVoltage);
        ui::setCtrlVal(general, kGenMinWord, minWord);
    } else {
        maxWord = clampWord(Throttle.UPCtrlMaxValue);
        minWord = clampWord(Throttle.UPCtrlMinValue);
    }

    unsigned char block[kThrottleBlockSize];
    block[0] =
        static_cast<unsigned char>(Throttle.ControlUnit == 2 ? Throttle.UPEnables & 0xFF : 0);
    block[1] = static_cast<unsigned char>(Throttle.UPDeadBand & 0xFF);
    block[2] = LowByte(maxWord);
    block[3] = HighByte(maxWord);
    block[4] = LowByte(minWord);
    block[5] = HighByte(minWord);
    unsigned sum = 0;
    for (int k = 0; k < 6; ++k)
        sum += block[k];
    block[6] = static_cast<unsigned char>(sum & 0xFF);
    for (unsigned char b : block)
        PICPort.writeByte(b);
    clk::delay(0.1);
    ResumeRS232Timer();
    return 1;
}

int GET_THROTTLECONTROL(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    PauseRS232Timer();
    clk::delay(0.5);
    PICPort.flushInput();
    PICPort.writeByte('t');
    clk::delay(0.1);
    if (readAck()) {
        const int waiting = PICPort.bytesWaiting();
        if (waiting > 0) {
            unsigned char block[kThrottleBlockSize] = {};
            const std::size_t got =
                PICPort.read(block, std::min<std::size_t>(waiting, kThrottleBlockSize));
            unsigned sum = 0;
            for (int k = 0; k < 6; ++k)
                sum += block[k];
            const int general = GeneralPanelHandle;
            if (got == kThrottleBlockSize && static_cast<unsigned char>(sum & 0xFF) == block[6]) {
                Throttle.UPEnables = block[0];
                Throttle.UPDeadBand = block[1];
                Throttle.UPCtrlMaxValue = block[2] | (block[3] << 8);
                Throttle.UPCtrlMinValue = block[4] | (block[5] << 8);
                ui::setCtrlVal(general, kGenEnables, Throttle.UPEnables.load());
                ui::setCtrlVal(general, kGenDeadBand, Throttle.UPDeadBand.load());
                ui::setCtrlVal(general, kGenMaxWord, Throttle.UPCtrlMaxValue.load());
                ui::setCtrlVal(general, kGenMinWord, Throttle.UPCtrlMinValue.load());
                lamp(general, true);
            } else {
                lamp(general, false);
            }
        }
    }
    ResumeRS232Timer();
    return 0;
}

int SET_THROTTLECONTROL(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    const int general = GeneralPanelHandle;
    int v = 0;
    if (ui::getCtrlVal(general, kGenEnables, v) >= 0) Throttle.UPEnables = v;
    if (ui::getCtrlVal(general, kGenDeadBand, v) >= 0) Throttle.UPDeadBand = v;
    if (ui::getCtrlVal(general, kGenMaxWord, v) >= 0) Throttle.UPCtrlMaxValue = v;
    if (ui::getCtrlVal(general, kGenMinWord, v) >= 0) Throttle.UPCtrlMinValue = v;
    lamp(general, SendThrottleControlSettings(1) == 1);
    return 0;
}
