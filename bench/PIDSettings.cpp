// The PID records and PID.ini, their file; the PID dialog and its exchanges with the controller.

#include "bench/PIDSettings.h"

#include "bench/MicroProcessor.h"
#include "bench/Record.h"
#include "bench/panels/pid.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"
#include "settings/PasswordFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

PIDSettings PID;
PIDSettings PID_Nm;

namespace {

constexpr const char* kTorqueSection = "PID CONTROL NM";
constexpr const char* kSpeedSection = "PID CONTROL";

// One key of PID.ini and the field it fills, in the file's order.
struct DoubleKey {
    const char* section;
    const char* key;
    PIDSettings* record;
    // A pointer to member: record says which of the two records, field which value in it, so
    // k.record->*k.field with &PID_Nm and &PIDSettings::Deler is PID_Nm.Deler.
    std::atomic<double> PIDSettings::*field;
};
struct IntKey {
    const char* section;
    const char* key;
    PIDSettings* record;
    std::atomic<int> PIDSettings::*field;
};

// Reading, writing and checking PID.ini all walk these rows, so a key added here is loaded, saved
// and required at once. A PID.ini without the new key is then reported by PIDFileProblem.
const DoubleKey kTorqueDoubles[] = {
    {kTorqueSection, "P-FACTOR", &PID_Nm, &PIDSettings::PFactor},
    {kTorqueSection, "D-FACTOR", &PID_Nm, &PIDSettings::DFactor},
    {kTorqueSection, "I-FACTOR", &PID_Nm, &PIDSettings::IFactor},
    {kTorqueSection, "TOLERANCE", &PID_Nm, &PIDSettings::Tolerance},
    {kTorqueSection, "DELER", &PID_Nm, &PIDSettings::Deler},
    {kTorqueSection, "START VOLTAGE", &PID_Nm, &PIDSettings::StartVoltage},
};
const IntKey kTorqueTime = {kTorqueSection, "TIME", &PID_Nm, &PIDSettings::TimeSetting};
const IntKey kSpeedDisable = {kSpeedSection, "PID DISABLE", &PID, &PIDSettings::Disable};
const DoubleKey kSpeedOutputRatio = {kSpeedSection, "Output Ratio", &PID,
                                     &PIDSettings::OutputRatio};

// The current value goes in as v and the field is stored only when the store reports success, so a
// key that is absent leaves the record as it was.
void Read(const ini::Store& store, const DoubleKey& k) {
    double v = (k.record->*k.field).load();
    if (store.getDouble(k.section, k.key, v)) (k.record->*k.field) = v;
}

void Read(const ini::Store& store, const IntKey& k) {
    int v = (k.record->*k.field).load();
    if (store.getInt(k.section, k.key, v)) (k.record->*k.field) = v;
}

void Put(ini::Store& store, const DoubleKey& k) {
    store.putDouble(k.section, k.key, (k.record->*k.field).load());
}

void Put(ini::Store& store, const IntKey& k) {
    store.putInt(k.section, k.key, (k.record->*k.field).load());
}

} // namespace

void ReadPIDSettings() {
    ini::Store store;
    // A file cut short still gives the keys it holds; a missing one changes nothing.
    if (store.readFile(kPIDFile) == ini::Read::Missing) return;
    for (const DoubleKey& k : kTorqueDoubles)
        Read(store, k);
    Read(store, kTorqueTime);
    Read(store, kSpeedDisable);
    Read(store, kSpeedOutputRatio);
}

// The store starts empty and receives only the keys of the tables above, so anything else that
// stood in PID.ini is gone after a save.
bool WritePIDSettings() {
    ini::Store store;
    for (const DoubleKey& k : kTorqueDoubles)
        Put(store, k);
    Put(store, kTorqueTime);
    Put(store, kSpeedDisable);
    Put(store, kSpeedOutputRatio);
    return store.writeFile(kPIDFile);
}

// Collects the same nine keys that WritePIDSettings puts: six torque factors, TIME, PID DISABLE
// and Output Ratio. The second argument is not used.
std::string PIDFileProblem(std::string_view bytes, std::string_view) {
    std::vector<RequiredKey> required;
    for (const DoubleKey& k : kTorqueDoubles)
        required.push_back({k.section, k.key});
    for (const IntKey* k : {&kTorqueTime, &kSpeedDisable})
        required.push_back({k->section, k->key});
    required.push_back({kSpeedOutputRatio.section, kSpeedOutputRatio.key});
    return IniFileProblem(bytes, required);
}

bool TorquePidUsable() {
    // Loaded once, so both tests judge the same value even if the dialog stores a new divisor in
    // between. A freshly reset record has 0 here and is therefore not usable.
    const double deler = PID_Nm.Deler;
    return std::isfinite(deler) && deler != 0.0 && std::isfinite(PID_Nm.PFactor.load()) &&
           std::isfinite(PID_Nm.IFactor.load()) && std::isfinite(PID_Nm.DFactor.load());
}

namespace {

// The dialog's status texts in the chosen language. Filled on the main thread; an exchange
// takes its own copy before it goes to the communication thread.
struct PidTexts {
    std::string programming = "Programming...", chars = "chars", done = "Programming done!";
    std::string reading = "Reading Settings...";
    std::string replyTooLong = "The controller's reply is longer than",
                notRead = "characters: not read";
    std::string sendTooLong = "The parameters make a text longer than 79 characters: not sent";
};
PidTexts pidTexts;

} // namespace

void ResetPIDSettings() {
    ResetRecord(PID);
    ResetRecord(PID_Nm);
    pid_ph = 0;
    pidTexts = PidTexts{};
}

// ---- the controller's own parameters ----

int ParsePIDReply(std::string_view reply, PIDParameters& values) {
    static constexpr const char* kTags[kPidParameterCount] = {"",   "P",   "I",   "D", "N", "DB",
                                                              "CR", "ICR", "DCR", "F", "M"};
    // An empty reply has no first character to skip; data() + 1 would point past its end.
    if (reply.empty()) return 0;
    const char* pos = reply.data() + 1;
    const char* end = reply.data() + reply.size();
    for (int k = 0; k < kPidParameterCount; ++k) {
        const std::string_view tag = kTags[k];
        // The remaining length is tested before the view is made, so a reply cut off inside a tag
        // is not read beyond its end.
        if (static_cast<std::size_t>(end - pos) < tag.size() ||
            std::string_view(pos, tag.size()) != tag)
            return k;
        pos += tag.size();
        // std::from_chars accepts a minus sign but no plus, so a plus has to be stepped over by
        // hand.
        if (pos < end && *pos == '+') ++pos;
        int v = 0;
        const auto r = std::from_chars(pos, end, v);
        // Covers both a missing number and one too large for int; the value at k stays untouched.
        if (r.ec != std::errc()) return k;
        values[k] = v;
        pos = r.ptr;
    }
    return kPidParameterCount;
}

bool BuildPIDSendText(const PIDParameters& v, char (&text)[kPidSendTextSize]) {
    // Each letter stands before its value, except that the lead value opens the text. Lead 1, P
    // 20, I 40, N 1, DB 2 and the rest 0 give "1p20i40d0n1b2c0f0t0s0m0#". The arguments follow
    // this format and not the enum, so the two orders must not be made alike.
    const int n = std::snprintf(text, sizeof text, "%dp%di%dd%dn%db%dc%df%dt%ds%dm%d#",
                                v[kPidLeadValue], v[kPidPValue], v[kPidIValue], v[kPidDValue],
                                v[kPidNValue], v[kPidDBValue], v[kPidCRValue], v[kPidFValue],
                                v[kPidICRValue], v[kPidDCRValue], v[kPidMValue]);
    // snprintf returns the length the full text needs: 79 still fits with its terminating zero, 80
    // is refused. The buffer is then emptied so that no shortened text is left in it.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) {
        text[0] = '\0';
        return false;
    }
    return true;
}

// ---- the PID dialog ----

std::atomic<int> pid_ph{0};

namespace {

constexpr const char* kPidPanelFile = "pid.uir";

// The parameters' controls in the reply's order.
constexpr int kParameterControls[kPidParameterCount] = {
    kPidLead, kPidP, kPidI, kPidD, kPidN, kPidDB, kPidCR, kPidICR, kPidDCR, kPidF, kPidM};
// The controller group, dimmed while the controller's own loop is off.
constexpr int kControllerGroup[] = {kPidP,  kPidD,        kPidI,          kPidN,         kPidDB,
                                    kPidCR, kPidICR,      kPidDCR,        kPidLead,      kPidF,
                                    kPidM,  kPidReadLamp, kPidReadButton, kPidSendButton};

// Set by RunExchange on the calling thread and cleared on the communication thread when the
// exchange ends. SEND_PID and CLOSEPIDSET look at it too.
std::atomic<bool> exchangeRunning{false};

void Status(const std::string& text) {
    ui::setCtrlVal(pid_ph, kPidStatus, text);
}

// Communication thread, polling paused: 'p' and the reply into the dialog.
void ReadBack(lnk::ByteLink& port, const PidTexts& texts) {
    clk::delay(0.5);
    port.flushOutput();
    // Bytes already waiting would otherwise be taken for the start of the reply.
    port.flushInput();
    port.writeByte('p');
    clk::delay(0.5);
    // The reply has no end mark: what has come once the line stays quiet is the reply. Its
    // first byte gets a second (a pseudo-terminal or a busy machine may lag behind the wait).
    char reply[kPidReplyMax + 1] = {};
    // The buffer has one place more than the longest reply accepted. A 101st byte goes into that
    // place and shows that the reply is too long, without writing outside the array.
    std::size_t got = port.read(reply, 1, 1.0);
    while (got > 0 && got <= kPidReplyMax && port.read(reply + got, 1, 0.05) == 1)
        ++got;
    if (got > kPidReplyMax) {
        port.flushInput();
        Status(conv::format("%s %d %s", texts.replyTooLong.c_str(), kPidReplyMax,
                            texts.notRead.c_str()));
        return;
    }
    const std::string text(reply, got);
    const int panel = pid_ph;
    ui::setCtrlVal(panel, kPidReply, text);
    PIDParameters values = {};
    // With an incomplete reply only the controls of the parsed values change; the others keep what
    // they showed. No reply at all gives 0 and changes none of them.
    const int parsed = ParsePIDReply(text, values);
    for (int k = 0; k < parsed; ++k)
        ui::setCtrlVal(panel, kParameterControls[k], values[k]);
    ui::setCtrlVal(panel, kPidChanged, 0);
}

// Runs an exchange on the communication thread; one at a time, only with the port in use.
bool RunExchange(std::function<void(lnk::ByteLink&)> exchange) {
    // exchange(true) tests and claims the flag in one step, so two callers cannot both get
    // through. ComStatus is tested first because a return after the claim would leave the flag set
    // with no exchange to clear it.
    if (ComStatus == 0 || exchangeRunning.exchange(true)) return false;
    const bool posted = PICLink.post([exchange = std::move(exchange)] {
        {
            // The inner braces end ex before exchangeRunning is cleared, so whoever sees the flag
            // false finds the PICExchange already destroyed.
            PICExchange ex;
            exchange(ex.port());
        }
        exchangeRunning = false;
    });
    // A refused post never runs the lambda that clears the flag; left set, it would block later
    // exchanges and the closing of the dialog.
    if (!posted) exchangeRunning = false;
    return posted;
}

void ShowTorqueSettings(int p) {
    ui::setCtrlVal(p, kPidPFactor, PID_Nm.PFactor.load());
    ui::setCtrlVal(p, kPidDFactor, PID_Nm.DFactor.load());
    ui::setCtrlVal(p, kPidIFactor, PID_Nm.IFactor.load());
    ui::setCtrlVal(p, kPidTolerance, PID_Nm.Tolerance.load());
    ui::setCtrlVal(p, kPidDeler, PID_Nm.Deler.load());
    ui::setCtrlVal(p, kPidStartVoltage, PID_Nm.StartVoltage.load());
    ui::setCtrlVal(p, kPidTime, PID_Nm.TimeSetting.load());
    ui::setCtrlVal(p, kPidDisable, PID.Disable != 0 ? 1 : 0);
    ui::setCtrlVal(p, kPidOutputRatio, PID.OutputRatio.load());
}

double Number(int panel, int control) {
    double v = 0.0;
    ui::getCtrlVal(panel, control, v);
    return v;
}

// The records change before the file is written, so new values are in effect for the running
// controller even when the write fails. The result tells CLOSEPIDSET whether it may close.
bool SaveTorqueSettings(int p) {
    PID_Nm.PFactor = Number(p, kPidPFactor);
    PID_Nm.DFactor = Number(p, kPidDFactor);
    PID_Nm.IFactor = Number(p, kPidIFactor);
    PID_Nm.Tolerance = Number(p, kPidTolerance);
    PID_Nm.Deler = Number(p, kPidDeler);
    PID_Nm.StartVoltage = Number(p, kPidStartVoltage);
    PID_Nm.TimeSetting = conv::toInt<int>(Number(p, kPidTime));
    if (WritePIDSettings()) return true;
    ReportNotSaved(kPIDFile, "The PID settings are");
    return false;
}

void OpenPidDialog() {
    if (pid_ph <= 0) {
        const int p = ui::loadPanel(0, kPidPanelFile, kPidPanel);
        if (p <= 0) {
            ui::messagePopup("", "Cannot find panel or file to load!");
            return;
        }
        // Must be set before BenamingenPidDialog, which returns at once while pid_ph is 0.
        pid_ph = p;
        BenamingenPidDialog();
    }
    // Also done when the dialog is already open: values in the records that never reached PID.ini
    // are replaced by those of the file.
    ReadPIDSettings();
    // Acts as a press of the read button. It only posts the exchange, so the lines below do not
    // wait for the reply; the reply fills the parameter controls, which ShowTorqueSettings leaves
    // alone. Without a port in use nothing is posted.
    GET_PID(pid_ph, kPidReadButton, ui::EVENT_COMMIT, nullptr, 0, 0);
    ShowTorqueSettings(pid_ph);
    PID.Disable != 0 ? PID_Controls_Dimmed() : PID_Controls_Enabled();
    ui::displayPanel(pid_ph);
}

} // namespace

bool PIDExchangeRunning() {
    return exchangeRunning;
}

void BenamingenPidDialog() {
    const int p = pid_ph;
    if (p <= 0) return;
    // The parameters' own names (Lead, P, I, D, ...) are the controller's and stay as they are.
    const LanguageText texts[] = {
        LangBuffer("PIDD_Programming", pidTexts.programming),
        LangBuffer("PIDD_Chars", pidTexts.chars),
        LangBuffer("PIDD_Done", pidTexts.done),
        LangBuffer("PIDD_Reading", pidTexts.reading),
        LangBuffer("PIDD_ReplyTooLong", pidTexts.replyTooLong),
        LangBuffer("PIDD_NotRead", pidTexts.notRead),
        LangBuffer("PIDD_SendTooLong", pidTexts.sendTooLong),
    };
    ApplyLanguageLabels({.panels = {p}, .more = texts});
}

int PIDSETT(int, int, void*, int) {
    SettingsPasswordCheck(OpenPidDialog);
    return 0;
}

// The result of RunExchange is dropped: a press while another exchange runs or the port is not in
// use has no effect.
int GET_PID(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT)
        RunExchange([texts = pidTexts](lnk::ByteLink& port) { ReadBack(port, texts); });
    return 0;
}

int SEND_PID(int panel, int, int event, void*, int, int) {
    // The same conditions as in RunExchange, tested up front so that a press that cannot be sent
    // leaves the start voltage unchanged.
    if (event != ui::EVENT_COMMIT || ComStatus == 0 || exchangeRunning) return 0;
    PIDParameters values = {};
    for (int k = 0; k < kPidParameterCount; ++k)
        ui::getCtrlVal(panel, kParameterControls[k], values[k]);
    char text[kPidSendTextSize];
    if (!BuildPIDSendText(values, text)) {
        Status(pidTexts.sendTooLong);
        return 0;
    }
    // The M parameter also sets the least brake voltage of the torque controller: 1023 gives 5.0
    // V, 205 about 1.0 V. It reaches PID.ini only with the next save.
    PID_Nm.StartVoltage = values[kPidMValue] * 5.0 / 1023.0;
    ui::setCtrlVal(panel, kPidStartVoltage, PID_Nm.StartVoltage.load());
    // The text is captured as a string of its own, because the local buffer is gone by the time
    // the communication thread runs this.
    RunExchange([sent = std::string(text), texts = pidTexts](lnk::ByteLink& port) {
        clk::delay(0.1);
        port.flushOutput();
        port.flushInput();
        port.writeByte('P');
        clk::delay(0.1);
        Status(conv::format("%s %d %s", texts.programming.c_str(), static_cast<int>(sent.size()),
                            texts.chars.c_str()));
        for (char c : sent) {
            port.writeByte(static_cast<unsigned char>(c));
            clk::delay(0.03);
        }
        Status(texts.done);
        clk::delay(0.1);
        Status(texts.reading);
        // Called directly: this exchange already holds the flag, so going through GET_PID would be
        // refused.
        ReadBack(port, texts);
        Status("");
    });
    return 0;
}

// Both controls are read from the panel, whichever one raised the event. The records change at
// once, for the running program; PID.ini does not.
int PID_DISABLE(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    int disable = 0;
    ui::getCtrlVal(panel, kPidDisable, disable);
    PID.Disable = disable;
    PID.OutputRatio = Number(panel, kPidOutputRatio);
    disable == 0 ? PID_Controls_Enabled() : PID_Controls_Dimmed();
    return 0;
}

void PID_Controls_Dimmed() {
    for (int c : kControllerGroup)
        ui::setCtrlAttribute(pid_ph, c, ui::ATTR_DIMMED, 1);
    // Dimmed the other way round from the group: the output ratio can be set only while the
    // controller's own loop is off.
    ui::setCtrlAttribute(pid_ph, kPidOutputRatio, ui::ATTR_DIMMED, 0);
}

void PID_Controls_Enabled() {
    for (int c : kControllerGroup)
        ui::setCtrlAttribute(pid_ph, c, ui::ATTR_DIMMED, 0);
    ui::setCtrlAttribute(pid_ph, kPidOutputRatio, ui::ATTR_DIMMED, 1);
}

int APPLY_BUTTON(int panel, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) SaveTorqueSettings(panel);
    return 0;
}

int CLOSEPIDSET(int panel, int, int event, void*, int, int) {
    // A running exchange still writes its status and reply to this panel, so it must end before
    // the panel is discarded.
    if (event != ui::EVENT_COMMIT || exchangeRunning) return 0;
    // Saving comes first because the values are read from the panel's controls. After a failed
    // write the dialog stays open with the entries in it.
    if (!SaveTorqueSettings(panel)) return 0;
    ui::discardPanel(panel);
    pid_ph = 0;
    return 0;
}

// The strings are what a panel file is matched against. A function can be renamed freely, but its
// string has to change together with the file that names it.
void RegisterPIDSettingsCallbacks() {
    ui::registerCallback("PIDSETT", PIDSETT);
    ui::registerCallback("GET_PID", GET_PID);
    ui::registerCallback("SEND_PID", SEND_PID);
    ui::registerCallback("PID_DISABLE", PID_DISABLE);
    ui::registerCallback("APPLY_BUTTON", APPLY_BUTTON);
    ui::registerCallback("CLOSEPIDSET", CLOSEPIDSET);
}
