// The controller link. Two threads use port A: the communication thread polls on its panel's
// timer, the main thread opens and closes the port and runs its own exchanges ('T', 't', 'p',
// 'P') after PauseRS232Timer. Each poll keeps the measurement tick on time: it waits for the
// controller at most until just before the tick's next deadline, and one that would not end by
// then is left for after the tick.

#include "bench/MicroProcessor.h"

#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/MeasurementTick.h"
#include "bench/ScreenPanels.h"
#include "bench/Throttle.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/core/realtime.h"
#include "platform/ui/frontend.h"
#include "platform/ui/ui.h"
#include "settings/ver1sett.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <pthread.h>

DaqValues Daq;
DaqValues Daq2;

std::atomic<int> ComStatus{0};
std::atomic<double> FirmwareVersion{0.0};
std::string GetFirmWare;
std::atomic<int> datateller{0};
ControllerLink PICLink;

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

namespace {

void CopyFields(DaqValues& to, const DaqValues& o) {
    for (int k = 0; k < 8; ++k) {
        to.Ch192[k] = o.Ch192[k].load();
        to.Ch1112A[k] = o.Ch1112A[k].load();
        to.Ch1112B[k] = o.Ch1112B[k].load();
    }
    to.SpeedCount = o.SpeedCount.load();
    to.FrameRpm = o.FrameRpm.load();
    to.Speed2 = o.Speed2.load();
    to.TorqueVolts = o.TorqueVolts.load();
    to.PressureVolts = o.PressureVolts.load();
    to.FuelScaleVolts = o.FuelScaleVolts.load();
    to.PotVolts = o.PotVolts.load();
    to.FlowFreq = o.FlowFreq.load();
    to.FuelFreq = o.FuelFreq.load();
    to.BrakeVolts = o.BrakeVolts.load();
    to.DigitalInputs = o.DigitalInputs.load();
    to.SpeedScale = o.SpeedScale.load();
    to.CmdPrefix = o.CmdPrefix.load();
    to.SetpointWord = o.SetpointWord.load();
    to.ThrottleWord = o.ThrottleWord.load();
    to.RelayWord = o.RelayWord.load();
    to.ThrottleMotion = o.ThrottleMotion.load();
    to.RunningRelay = o.RunningRelay.load();
}

} // namespace

DaqFrameWrite::DaqFrameWrite(DaqValues& values) : values_(values) {
    values_.FrameVersion.fetch_add(1);
}

DaqFrameWrite::~DaqFrameWrite() {
    finish();
}

void DaqFrameWrite::finish() {
    if (open_) values_.FrameVersion.fetch_add(1);
    open_ = false;
}

DaqValues& DaqValues::operator=(const DaqValues& o) {
    if (this == &o) return *this;
    const DaqFrameWrite writing(*this);
    for (;;) {
        const std::uint32_t before = o.FrameVersion.load();
        if (before % 2 != 0) {
            std::this_thread::yield(); // a frame is being written: it takes microseconds
            continue;
        }
        CopyFields(*this, o);
        if (o.FrameVersion.load() == before) return *this;
    }
}

namespace {

constexpr const char* kPanelFile = "popups.uir";
constexpr int kFirstPolls = 10;
// How long opening waits for the communication thread to load its panel. Loading takes
// milliseconds; this only guards against a thread that never reports.
constexpr std::chrono::seconds kPanelWait{5};

// A poll ends this long before the tick's deadline, so the tick starts on time.
constexpr double kTickMargin = 0.001;
// The longest a poll is expected to take: a slower line still gets one poll after each tick.
constexpr double kPollEstimateCap = 0.05;
// The link counts as not answering after this many failed polls spanning at least this long.
constexpr int kLostAfterMisses = 3;
constexpr double kLostAfterSeconds = 0.5;
// A vanished device is looked for again this often.
constexpr double kReopenEvery = 1.0;
// Identifying a reopened controller must fit before the tick; the text ends when the line has
// been quiet this long.
constexpr double kIdentifyRoom = 0.03;
constexpr double kIdentifyQuiet = 0.02;
// Under a virtual clock a poll's answer gets at least this much real time.
constexpr double kVirtualAnswerAllowance = 0.25;
// SCHED_FIFO priority the communication thread asks for: above ordinary work, below the
// kernel's own threads.
constexpr int kLinkPriority = 20;

// General tab of the settings dialog.
constexpr int kGenDeadBand = 15;
constexpr int kGenMinWord = 16;
constexpr int kGenMaxWord = 17;
constexpr int kGenEnables = 26;
constexpr int kGenStatusLamp = 37;

// The main screen's live displays: dimmed while the values they show are not live.
constexpr int kLiveDisplays[] = {kMainSpeedMeter,      kMainTorqueMeter,      kMainPowerMeter,
                                 kMainSpeedDisplay,    kMainCorrectionFactor, kMainTorqueDisplay,
                                 kMainPowerDisplay,    kMainAmbientTemp,      kMainCoolantTemp,
                                 kMainExhaustTemp,     kMainBrakeTempGauge,   kMainBrakeSlider,
                                 kMainThrottlePosition};

// The status popup, main thread only. It stays loaded after a failed port open so the next
// attempt reuses it.
int statusPopup = 0;

// What the status popup says while the port opens and closes, in the chosen language.
struct StatusTexts {
    std::string title = "Communication Status...";
    std::string opening = "Opening Communication Port";
    std::string establishing = "Establishing Communications With...";
    std::string closing = "Closing Communications Port...";
};

StatusTexts LinkStatusTexts() {
    StatusTexts t;
    const LanguageText texts[] = {
        LangBuffer("COMM_StatusTitle", t.title), LangBuffer("COMM_OpeningPort", t.opening),
        LangBuffer("COMM_Establishing", t.establishing), LangBuffer("COMM_ClosingPort", t.closing)};
    FillLabels(kLangLimit109, texts);
    return t;
}

void ShowStatus(const std::string& title, const std::string& text) {
    if (statusPopup <= 0 || ui::setPanelAttribute(statusPopup, ui::ATTR_TITLE, title) < 0) {
        statusPopup = ui::loadPanel(0, kPanelFile, kStatusPanelNumber);
        if (statusPopup <= 0) {
            statusPopup = 0;
            return;
        }
        ResizePanel(statusPopup, 1);
        ApplyLanguageLabels({.panels = {statusPopup}});
    }
    ui::setPanelAttribute(statusPopup, ui::ATTR_TITLE, title);
    ui::setCtrlVal(statusPopup, kStatusPopupText, text);
    ui::installPopup(statusPopup);
}

void DiscardStatus() {
    if (statusPopup <= 0) return;
    ui::removePopup(statusPopup);
    ui::discardPanel(statusPopup);
    statusPopup = 0;
}

// What the link and the operator's modes have to say on the status line; both threads write
// it. Held while the line is set so that two writers never leave the older text standing; the
// screen's calls never wait for the thread that owns the panel.
std::mutex statusLineMutex;
std::string statusLink;
std::string statusNote;

void ShowStatusLineLocked() {
    const int panel = vermbpanl;
    if (panel <= 0) return;
    const char* between = statusLink.empty() || statusNote.empty() ? "" : "; ";
    ui::setCtrlVal(panel, kMainStatusLine, statusLink + between + statusNote);
}

void ShowStatusLine(const std::string& text) {
    std::lock_guard lock(statusLineMutex);
    statusLink = text;
    ShowStatusLineLocked();
}

void ShowStale(bool stale) {
    const int panel = vermbpanl;
    if (panel <= 0) return;
    for (int ctrl : kLiveDisplays)
        ui::setCtrlAttribute(panel, ctrl, ui::ATTR_DIMMED, stale ? 1 : 0);
}

std::string PortName() {
    return conv::format("port %d", comportA.load());
}

void Lamp(int panel, bool good) {
    ui::setCtrlAttribute(panel, kGenStatusLamp, ui::ATTR_ON_COLOR,
                         good ? ui::COLOR_GREEN : ui::COLOR_RED);
    ui::setCtrlVal(panel, kGenStatusLamp, 1);
}

std::uint16_t ClampWord(int v) {
    return static_cast<std::uint16_t>(std::clamp(v, 0, 65535));
}

// The actuator limits travel as 12-bit words of 0..5 V.
std::uint16_t ActuatorWord(double volts) {
    return static_cast<std::uint16_t>(
        std::clamp(conv::toInt<int>(std::clamp(volts, 0.0, 5.0) * kActuatorBitsPerVolt), 0, 4095));
}

bool ReadAck(lnk::ByteLink& port) {
    unsigned char b = 0;
    return port.read(&b, 1) == 1 && b == '>';
}

// A poll on a real line: the wait after 'V' and the bytes at 10 bits each.
double WirePollSeconds() {
    return kPollAckWait + static_cast<double>(kPollBytes) * 10.0 / kPICBaud;
}

} // namespace

// ---- identification ----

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

// ---- decoding ----

void splitdata(const unsigned char* f) {
    PICFrameSettings settings;
    settings.firmwareVersion = FirmwareVersion;
    // The ratio is the tick's, so an unusable one reads 1:1 here as there.
    settings.ratio = TickRatio();
    settings.pulsesPerTurn = Total_Noks;
    const PICFrameValues v = DecodePICFrame(f, settings);
    DaqFrameWrite writing(Daq);

    const int panel = Panel[PanelController];
    if (panel > 0)
        ui::setCtrlVal(
            panel, kComPanelFrameMonitor,
            conv::format("%05d;%05d;%05d;%05d;%05d;%05d;%05d;%05d%c;%03d%c;%03d%c;%03d;%03d",
                         v.words[0], v.words[1], conv::toInt<int>(Daq.FlowFreq.load()), v.words[2],
                         v.words[3], v.words[4], v.words[5], v.words[6], v.channel, f[14],
                         v.channel, f[15], v.channel, f[17], f[18]));

    Daq.SpeedCount = v.speedCount;
    Daq.SpeedScale = 455000.0;
    Daq.FrameRpm = v.frameRpm;
    Daq.Speed2 = v.speed2;
    Daq.TorqueVolts = v.torqueVolts;
    Daq.Ch192[0] = v.torqueVolts;
    Daq.PressureVolts = v.pressureVolts;
    Daq.FuelScaleVolts = v.pressureVolts;
    Daq.Ch192[1] = v.pressureVolts;
    Daq.PotVolts = v.potVolts;
    Daq.Ch192[2] = v.potVolts;
    Daq.Ch192[6] = v.throttleVolts;
    switch (v.mux) {
    case PICMux::BrakeVolts:
        Daq.BrakeVolts = v.muxValue;
        break;
    case PICMux::FlowFreq:
        Daq.FlowFreq = v.muxValue;
        break;
    case PICMux::FuelFreq:
        Daq.FuelFreq = v.muxValue;
        break;
    case PICMux::Board192:
        Daq.Ch192[v.muxChannel] = v.muxValue;
        break;
    case PICMux::None:
        break;
    }
    if (v.boardChannel >= 0) {
        Daq.Ch1112A[v.boardChannel] = v.board1112A;
        Daq.Ch1112B[v.boardChannel] = v.board1112B;
    }

    Daq.DigitalInputs = v.digitalInputs;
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

    writing.finish();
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

// ---- the link's own bookkeeping ----

// Waits until pred holds, without spinning. Under the tests' virtual clock the thread that drives
// the clock must move time on for the communication thread to get there, so it steps time
// instead of blocking.
template <class Pred> void ControllerLink::waitUntil(std::unique_lock<std::mutex>& lk, Pred pred) {
    if (!clk::isDrivingThread()) {
        cv_.wait(lk, pred);
        return;
    }
    while (!pred()) {
        lk.unlock();
        clk::delay(0.001);
        lk.lock();
    }
}

LinkHealth ControllerLink::health() const {
    LinkHealth h;
    h.goodFrames = goodFrames_;
    h.badChecksum = badChecksum_;
    h.shortFrames = shortFrames_;
    h.noAcknowledge = noAck_;
    h.timeouts = timeouts_;
    h.reopenAttempts = reopenAttempts_;
    return h;
}

void ControllerLink::resetCounters() {
    acknowledgedPolls_ = 0;
    for (auto* c :
         {&goodFrames_, &badChecksum_, &shortFrames_, &noAck_, &timeouts_, &reopenAttempts_})
        *c = 0;
}

void ControllerLink::setReadTimeout(double seconds) {
    readTimeout_ = seconds > 0 ? seconds : 0.0;
    link_->setTimeout(readTimeout_);
}

void ControllerLink::useLink(std::unique_ptr<lnk::ByteLink> link) {
    link_->close();
    givenLink_ = std::move(link);
    link_ = givenLink_ ? givenLink_.get() : &serialPort_;
    link_->setTimeout(readTimeout_);
}

// Port A is the one the settings name at the time of opening.
bool ControllerLink::openLink() {
    if (link_ == &serialPort_) serialPort_.setPort(comportA, kPICBaud);
    if (!link_->open()) return false;
    link_->setTimeout(readTimeout_);
    return true;
}

void ControllerLink::showHealth() {
    const int panel = Panel[PanelController];
    if (panel <= 0) return;
    const LinkHealth h = health();
    auto n = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
    ui::setCtrlVal(panel, kComPanelHealth,
                   conv::format("%llu frames; %llu bad check byte; %llu short; %llu no "
                                "acknowledge; %llu time-outs; %llu reopen attempts",
                                n(h.goodFrames), n(h.badChecksum), n(h.shortFrames),
                                n(h.noAcknowledge), n(h.timeouts), n(h.reopenAttempts)));
}

void ControllerLink::setState(LinkState s) {
    if (state_.exchange(s) == s) return;
    switch (s) {
    case LinkState::Online:
        ShowStatusLine("");
        ShowStale(false);
        break;
    case LinkState::NotAnswering:
        ShowStatusLine("The controller does not answer: the values shown are not live");
        ShowStale(true);
        break;
    case LinkState::Vanished:
        ShowStatusLine(std::string("The controller does not answer: ") + PortName() + " failed (" +
                       goneText_ + "); reopening it every second");
        ShowStale(true);
        break;
    case LinkState::Closed:
        break;
    }
}

// ---- polling ----

// Clock time of the measurement tick's next deadline, -1 while it is off.
double ControllerLink::nextTick() const {
    const int panel = Panel[PanelController];
    double next = -1.0;
    if (panel <= 0 || ui::getCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_NEXT_TICK, next) < 0)
        return -1.0;
    return next;
}

// Seconds this poll may take: up to just before the tick's next deadline. While the tick is
// off it may be switched on at any moment, so a poll waits no longer than one tick period then.
double ControllerLink::pollRoom(double now) const {
    const double next = nextTick();
    if (next >= 0) return std::min<double>(readTimeout_, next - now - kTickMargin);
    const int panel = Panel[PanelController];
    double period = 0.0;
    if (panel <= 0 ||
        ui::getCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_INTERVAL, period) < 0)
        return readTimeout_;
    return std::min<double>(readTimeout_, period - kTickMargin);
}

// The poll left for after the tick goes right after it, not at the polling timer's next step:
// on a line that carries six polls between two ticks, a step lost is a poll lost.
void ControllerLink::followTick(double now) {
    const double next = nextTick();
    const int panel = Panel[PanelController];
    if (next < 0 || panel <= 0) return;
    rephased_ = true;
    ui::setCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_INTERVAL,
                         std::max(next - now, 0.0) + kTickMargin / 2);
}

void ControllerLink::restorePollInterval() {
    const int panel = Panel[PanelController];
    if (rephased_.exchange(false) && panel > 0)
        ui::setCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_INTERVAL, pollInterval_.load());
}

// Under a virtual clock no real time passes in the program's waits and the clock stands still
// while this thread reads, so the controller, which runs apart, gets real time of its own to
// answer a poll. An answer that came after its poll had given up would put the two out of step:
// a late acknowledge leaves the controller waiting for words, and it takes the next 'V' for half
// of one; a late frame's bytes are read in place of the next acknowledge.
double ControllerLink::answerDeadline(double until) {
    return clk::isVirtual() ? std::max(until, clk::timer() + kVirtualAnswerAllowance) : until;
}

std::size_t ControllerLink::readWithin(void* buffer, std::size_t n, double until) {
    return link_->read(buffer, n, std::max(0.0, until - clk::timer()));
}

void ControllerLink::onPollTimer() {
    {
        std::lock_guard lk(m_);
        if (!pollingEnabled_) return;
        pollBusy_ = true;
    }
    poll();
    {
        std::lock_guard lk(m_);
        pollBusy_ = false;
    }
    cv_.notify_all();
}

void ControllerLink::poll() {
    if (state_ == LinkState::Vanished) {
        tryReopen();
        return;
    }
    restorePollInterval();
    if (!link_->isOpen()) return;
    const double started = clk::timer();
    const double room = pollRoom(started);
    // One that would not end before the tick goes after it.
    if (room < pollEstimate_) {
        followTick(started);
        return;
    }
    account(exchangePoll(started + room), started);
}

ControllerLink::Outcome ControllerLink::exchangePoll(double until) {
    lnk::ByteLink& port = *link_;
    if (!port.flushInput() && gone()) return Outcome::PortGone;
    if (!port.writeByte('V') && gone()) return Outcome::PortGone;
    clk::delay(kPollAckWait);
    unsigned char ack = 0;
    if (readWithin(&ack, 1, answerDeadline(until)) != 1) {
        if (gone()) return Outcome::PortGone;
        ++timeouts_;
        return Outcome::NoAck;
    }
    if (ack != '>') return Outcome::NoAck;
    port.flushOutput();

    if (acknowledgedPolls_ < kFirstPolls) {
        // The first polls after start-up send the dial's full scale as the speed word, whatever
        // was queued.
        ++acknowledgedPolls_;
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
    if (n > 0 && port.write(out, n) != n && gone()) return Outcome::PortGone;

    unsigned char frame[kPICFrameSize];
    const std::size_t got = readWithin(frame, kPICFrameSize, answerDeadline(until));
    Outcome result = Outcome::Good;
    if (got == kPICFrameSize) {
        if (PICFrameAccepted(frame, got))
            splitdata(frame);
        else
            result = Outcome::BadSum;
    } else if (gone()) {
        return Outcome::PortGone;
    } else {
        ++timeouts_;
        result = got == 0 ? Outcome::NoFrame : Outcome::Short;
    }

    const int panel = Panel[PanelController];
    if (panel > 0)
        ui::setCtrlVal(panel, kComPanelCommandMonitor,
                       conv::format("%05d;%05d;%05d;%.4f", Daq.SetpointWord.load(),
                                    Daq.ThrottleWord.load(), Daq.RelayWord.load(),
                                    Daq.BrakeVolts.load()));
    return result;
}

void ControllerLink::account(Outcome outcome, double started) {
    const double now = clk::timer();
    switch (outcome) {
    case Outcome::Good: {
        ++goodFrames_;
        misses_ = 0;
        lastGood_ = now;
        // Learnt from good polls only: a failed one lasts as long as it was let.
        const double took = std::min(now - started, kPollEstimateCap);
        pollEstimate_ = std::max(WirePollSeconds(), 0.75 * pollEstimate_ + 0.25 * took);
        setState(LinkState::Online);
        break;
    }
    case Outcome::PortGone:
        portGone();
        break;
    case Outcome::NoAck:
    case Outcome::NoFrame:
    case Outcome::Short:
    case Outcome::BadSum:
        if (outcome == Outcome::NoAck) ++noAck_;
        if (outcome == Outcome::Short) ++shortFrames_;
        if (outcome == Outcome::BadSum) ++badChecksum_;
        if (++misses_ >= kLostAfterMisses && now - lastGood_ >= kLostAfterSeconds &&
            state_ == LinkState::Online)
            setState(LinkState::NotAnswering);
        break;
    }
    showHealth();
}

void ControllerLink::portGone() {
    goneText_ = link_->errorText();
    link_->close();
    lastReopen_ = clk::timer();
    setState(LinkState::Vanished);
}

void ControllerLink::tryReopen() {
    const double now = clk::timer();
    if (now - lastReopen_ < kReopenEvery) return;
    const double room = pollRoom(now);
    if (room < kIdentifyRoom) return; // after the tick
    lastReopen_ = now;
    ++reopenAttempts_;
    if (openLink()) {
        if (identifyWithin(now + room)) {
            misses_ = 0;
            lastGood_ = clk::timer();
            setState(LinkState::Online);
            // A controller that was away may have lost or kept any throttle.
            SendThrottleAsShown();
        } else {
            link_->close();
        }
    }
    showHealth();
}

// 'R' on a reopened port: the controller must acknowledge and send its identification again.
bool ControllerLink::identifyWithin(double until) {
    link_->flushOutput();
    link_->flushInput();
    link_->writeByte('R');
    unsigned char ack = 0;
    if (readWithin(&ack, 1, until) != 1 || ack != '>') return false;
    std::string text;
    char c = 0;
    // The text has no length of its own: it ends when the line goes quiet.
    while (text.size() < serial::Port::kDefaultQueue &&
           readWithin(&c, 1, std::min(until, clk::timer() + kIdentifyQuiet)) == 1)
        text += c;
    text.resize(std::strlen(text.c_str()));
    if (text.empty() || IsWrongProcessor(text)) return false;
    double version = FirmwareVersion;
    if (FirmwareVersionFromText(text, &version)) FirmwareVersion = version;
    return true;
}

void ControllerLink::pause() {
    const int panel = Panel[PanelController];
    if (panel <= 0) return;
    {
        std::lock_guard lk(m_);
        pollingEnabled_ = false;
    }
    ui::setCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_ENABLED, 0);
    ui::processSystemEvents();
    const double start = clk::timer();
    {
        std::unique_lock lk(m_);
        waitUntil(lk, [this] { return !pollBusy_; });
    }
    const double waited = clk::timer() - start;
    if (waited < 0.1) clk::delay(0.1 - waited);
}

void ControllerLink::resume() {
    const int panel = Panel[PanelController];
    if (panel <= 0) return;
    // A closed port is never polled: the thread and its panel outlive the port.
    if (ComStatus == 1) {
        {
            std::lock_guard lk(m_);
            pollingEnabled_ = true;
        }
        restorePollInterval();
        ui::setCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_ENABLED, 1);
    }
    ui::processSystemEvents();
}

// ---- the communication thread ----

void ControllerLink::threadMain() {
    // Named, so that the thread's own share of the CPU can be told apart (top -H, benchmarks).
    pthread_setname_np(pthread_self(), "comlink");
    UseLanguageCopyOnThisThread();
    realtimeGranted_ = false;
    if (realtimeWanted_) {
        const rt::Grant grant = rt::requestForThisThread(kLinkPriority);
        realtimeGranted_ = grant.granted;
        static std::once_flag told;
        if (!grant.granted)
            std::call_once(told, [&] {
                std::printf("Communication thread: real-time scheduling not granted (%s); it "
                            "runs at normal priority\n",
                            grant.why.c_str());
                std::fflush(stdout);
            });
    }
    const int loop = ui::currentLoopId();
    const int panel = ui::loadPanel(0, kPanelFile, kComPanelNumber);
    // From the language copy the main thread took: this thread reads no settings file.
    if (panel > 0) ApplyLanguageLabels({.panels = {panel}});
    {
        std::lock_guard lk(m_);
        if (panel <= 0) {
            threadState_ = ThreadState::Failed;
        } else {
            ui::setPanelAttribute(panel, ui::ATTR_TOP, 10);
            ui::setPanelAttribute(panel, ui::ATTR_LEFT, 10);
            loopId_ = loop;
            double interval = 0.0;
            if (ui::getCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_INTERVAL, interval) >= 0)
                pollInterval_ = interval;
            rephased_ = false;
            SetPanelSlot(PanelController, panel);
            threadState_ = ThreadState::Running;
        }
    }
    cv_.notify_all();
    if (panel <= 0) return;

    // A stop asked before the loop runs is a queued quit, which the loop takes first.
    ui::runUserInterface();

    int expected = panel;
    Panel[PanelController].compare_exchange_strong(expected, 0);
    ui::discardPanel(panel);
    {
        std::lock_guard lk(m_);
        threadState_ = ThreadState::Ended;
        loopId_ = 0;
    }
    cv_.notify_all();
}

int ControllerLink::startThread() {
    std::unique_lock lk(m_);
    if (threadState_ == ThreadState::Running) return Panel[PanelController];
    if (threadState_ == ThreadState::Starting) return 0; // a thread that never reported
    if (thread_.joinable()) {
        lk.unlock();
        thread_.join();
        lk.lock();
    }
    threadState_ = ThreadState::Starting;
    thread_ = std::thread([this] { threadMain(); });
    cv_.wait_for(lk, kPanelWait, [this] { return threadState_ != ThreadState::Starting; });
    return threadState_ == ThreadState::Running ? Panel[PanelController].load() : 0;
}

bool ControllerLink::post(std::function<void()> fn) {
    std::lock_guard lk(m_);
    return threadState_ == ThreadState::Running && ui::loop::postCall(loopId_, std::move(fn));
}

void ControllerLink::stopThread() {
    std::unique_lock lk(m_);
    pollingEnabled_ = false;
    if (threadState_ == ThreadState::Running) {
        ui::loop::postCall(loopId_, [] { ui::quitUserInterface(0); });
        waitUntil(lk, [this] { return threadState_ != ThreadState::Running; });
    }
    if (thread_.joinable()) {
        lk.unlock();
        thread_.join();
        lk.lock();
    }
    threadState_ = ThreadState::None;
}

// ---- opening and closing ----

int ControllerLink::open() {
    if (ComStatus == 1) return 1;
    const StatusTexts texts = LinkStatusTexts();
    ShowStatus(texts.title, texts.opening);

    lnk::ByteLink& port = *link_;
    if (!openLink()) {
        if (statusPopup > 0) ui::removePopup(statusPopup);
        // The port's own reason, so that a busy or missing device is not a silent failure.
        ShowStatusLine("The controller cannot be reached: " + PortName() + " (" + port.name() +
                       "): " + port.errorText() + "; no measurement");
        return 0;
    }
    ComStatus = 1;

    port.flushOutput();
    port.flushInput();
    port.writeByte('R');
    clk::delay(0.5);
    if (!ReadAck(port)) {
        DiscardStatus();
        ui::messagePopup("Error", "No Controller Found!");
        close();
        ShowStatusLine("The controller does not answer on " + PortName() + ": no measurement");
        return 0;
    }

    clk::delay(0.5);
    const int waiting = port.bytesWaiting();
    if (waiting <= 0) {
        // An acknowledged but silent controller is no working link: close the port so that the
        // next attempt identifies it again instead of finding the port "open".
        DiscardStatus();
        port.close();
        ComStatus = 0;
        ShowStatusLine("The controller on " + PortName() +
                       " acknowledges but sends no identification: no measurement");
        return -1;
    }
    std::string text(static_cast<std::size_t>(std::min<int>(waiting, serial::Port::kDefaultQueue)),
                     '\0');
    text.resize(port.read(text.data(), text.size()));
    text.resize(std::strlen(text.c_str())); // the identification is text: it ends at a zero byte
    GetFirmWare = text;
    if (statusPopup > 0) ui::setCtrlVal(statusPopup, kStatusPopupText, GetFirmWare);

    double version = FirmwareVersion;
    if (FirmwareVersionFromText(GetFirmWare, &version)) FirmwareVersion = version;

    if (statusPopup > 0) ui::setPanelAttribute(statusPopup, ui::ATTR_TITLE, texts.establishing);
    clk::delay(1.0);
    DiscardStatus();

    if (IsWrongProcessor(GetFirmWare)) {
        ui::messagePopup("Pervalintor", "You are using the wrong processor!");
        close();
        ShowStatusLine("The controller on " + PortName() + " is not a bench controller (" +
                       GetFirmWare + "): no measurement");
        return 0;
    }

    const int panel = startThread();
    if (panel <= 0) {
        ui::messagePopup("Error", "The communication panel could not be loaded!");
        close();
        return 0;
    }
    misses_ = 0;
    lastGood_ = clk::timer();
    pollEstimate_ = WirePollSeconds();
    state_ = LinkState::Closed;
    setState(LinkState::Online);
    {
        std::lock_guard lk(m_);
        pollingEnabled_ = true;
    }
    ui::setCtrlAttribute(panel, kComPanelPollTimer, ui::ATTR_ENABLED, 1);
    SendThrottleAsShown();
    return 1;
}

void ControllerLink::close() {
    pause();
    {
        std::lock_guard lk(m_);
        pollingEnabled_ = false;
    }
    // Whatever the link said no longer holds once it is closed.
    if (state_.exchange(LinkState::Closed) != LinkState::Closed) {
        ShowStatusLine("");
        ShowStale(false);
    }
    if (ComStatus == 0) return;
    const StatusTexts texts = LinkStatusTexts();
    ShowStatus(texts.title, texts.closing);
    link_->close();
    clk::delay(0.2);
    DiscardStatus();
    ComStatus = 0;
}

// ---- the routines by their own names ----

int OpenPortController() {
    return PICLink.open();
}

void ClosePortController() {
    PICLink.close();
}

void PauseRS232Timer() {
    PICLink.pause();
}

void ResumeRS232Timer() {
    PICLink.resume();
}

int StartCommunicationThread() {
    return PICLink.startThread();
}

void StopCommunicationThread() {
    PICLink.stopThread();
}

void ComPanelMain() {
    PICLink.threadMain();
}

int RS232TIMER(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_TIMER_TICK) PICLink.onPollTimer();
    return 0;
}

void ServiceRS232toPIC() {
    PICLink.poll();
}

void ResetLinkCounters() {
    datateller = 0;
    PICLink.resetCounters();
}

// ---- throttle-actuator settings ----

int SendThrottleControlSettings(int fromStoredWords) {
    PICExchange exchange;
    lnk::ByteLink& port = exchange.port();
    port.flushOutput();
    port.flushInput();
    port.writeByte('T');
    clk::delay(0.1);
    if (!ReadAck(port)) return 0;

    const int general = GeneralPanelHandle;
    std::uint16_t maxWord, minWord;
    if (fromStoredWords == 0) {
        maxWord = ActuatorWord(Throttle.CtrlMaxVoltage);
        ui::setCtrlVal(general, kGenMaxWord, maxWord);
        // A minimum of 0 V is a valid limit: it stays 0 V (the words cover 0..5 V only).
        minWord = ActuatorWord(Throttle.CtrlMinVoltage);
        ui::setCtrlVal(general, kGenMinWord, minWord);
    } else {
        maxWord = ClampWord(Throttle.UPCtrlMaxValue);
        minWord = ClampWord(Throttle.UPCtrlMinValue);
    }

    unsigned char block[kThrottleBlockSize];
    block[0] =
        static_cast<unsigned char>(Throttle.ControlUnit == 2 ? Throttle.UPEnables & 0xFF : 0);
    block[1] = static_cast<unsigned char>(Throttle.UPDeadBand & 0xFF);
    block[2] = LowByte(maxWord);
    block[3] = HighByte(maxWord);
    block[4] = LowByte(minWord);
    block[5] = HighByte(minWord);
    block[6] = PICByteSum(block, 6);
    for (unsigned char b : block)
        port.writeByte(b);
    clk::delay(0.1);
    return 1;
}

int GET_THROTTLECONTROL(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    PICExchange exchange;
    lnk::ByteLink& port = exchange.port();
    clk::delay(0.5);
    port.flushInput();
    port.writeByte('t');
    clk::delay(0.1);
    if (!ReadAck(port)) return 0;
    const int waiting = port.bytesWaiting();
    if (waiting <= 0) return 0;
    unsigned char block[kThrottleBlockSize] = {};
    const std::size_t got = port.read(block, std::min<std::size_t>(waiting, kThrottleBlockSize));
    const int general = GeneralPanelHandle;
    if (got != kThrottleBlockSize || PICByteSum(block, 6) != block[6]) {
        Lamp(general, false);
        return 0;
    }
    Throttle.UPEnables = block[0];
    Throttle.UPDeadBand = block[1];
    Throttle.UPCtrlMaxValue = block[2] | (block[3] << 8);
    Throttle.UPCtrlMinValue = block[4] | (block[5] << 8);
    ui::setCtrlVal(general, kGenEnables, Throttle.UPEnables.load());
    ui::setCtrlVal(general, kGenDeadBand, Throttle.UPDeadBand.load());
    ui::setCtrlVal(general, kGenMaxWord, Throttle.UPCtrlMaxValue.load());
    ui::setCtrlVal(general, kGenMinWord, Throttle.UPCtrlMinValue.load());
    Lamp(general, true);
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
    Lamp(general, SendThrottleControlSettings(1) == 1);
    return 0;
}

void ShowStatusNote(const std::string& note) {
    std::lock_guard lock(statusLineMutex);
    statusNote = note;
    ShowStatusLineLocked();
}

void ShowLinkStatusLine(const std::string& text) {
    ShowStatusLine(text);
}

void ShowLiveDisplaysStale(bool stale) {
    ShowStale(stale);
}

void RegisterMicroProcessorCallbacks() {
    ui::registerCallback("RS232TIMER", RS232TIMER);
    ui::registerCallback("GET_THROTTLECONTROL", GET_THROTTLECONTROL);
    ui::registerCallback("SET_THROTTLECONTROL", SET_THROTTLECONTROL);
}

void ResetMicroProcessor() {
    {
        std::lock_guard lock(statusLineMutex);
        statusLink.clear();
        statusNote.clear();
    }
    Daq = DaqValues();
    Daq2 = DaqValues();
    ComStatus = 0;
    FirmwareVersion = 0.0;
    GetFirmWare.clear();
    ResetLinkCounters();
}
