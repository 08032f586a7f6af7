#pragma once
// The PC side of the link to the bench micro-controller: opens and identifies it on port A, runs
// the communication thread whose panel timers poll the controller and drive the measurement
// tick, decodes every measurement frame into Daq, and lets the main thread pause polling around
// its own exchanges on the same port. One object, PICLink, owns the port, the thread, the link's
// state and the poll handshake; the routines below keep their names as thin calls on it.

#include "bench/PICFrame.h"
#include "platform/link/link.h"
#include "platform/serial/serial.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// ---- the decoded frame and the outgoing command words ----

// Both threads touch this record (the communication thread decodes into it, builders on either
// thread queue command words), so every field is atomic. A 16-bit command word is one atomic
// value: a poll never sends the low byte of one request with the high byte of another.
struct DaqValues {
    std::atomic<double> Ch192[8];   // volts of board 192, channels 0..7
    std::atomic<double> Ch1112A[8]; // volts of board 1112A (8-bit converter)
    std::atomic<double> Ch1112B[8]; // volts of board 1112B (8-bit converter)
    std::atomic<double> SpeedCount{0.0};
    std::atomic<double> FrameRpm{0.0};
    std::atomic<double> Speed2{0.0};
    std::atomic<double> TorqueVolts{0.0};
    std::atomic<double> PressureVolts{0.0};
    std::atomic<double> FuelScaleVolts{0.0};
    std::atomic<double> PotVolts{0.0};
    std::atomic<double> FlowFreq{0.0};
    std::atomic<double> FuelFreq{0.0};
    std::atomic<double> BrakeVolts{0.0};
    std::atomic<int> DigitalInputs{0}; // bit 0x40 remote close input, bit 0x20 remote open input
    std::atomic<double> SpeedScale{0.0};
    std::atomic<char> CmdPrefix{'0'};
    std::atomic<std::uint16_t> SetpointWord{0}; // speed or brake-voltage word
    std::atomic<std::uint16_t> ThrottleWord{0};
    std::atomic<std::uint16_t> RelayWord{0};
    std::atomic<int> ThrottleMotion{0}; // 0 idle, 1 opening, 2 closing
    std::atomic<int> RunningRelay{0};   // 1 after the tick sent relay code 2, 0 after code 6

    // Odd while a frame is being written into the record. A copy waits out an odd count and
    // takes the fields again when the count moved meanwhile, so its frame fields all come from
    // one frame; the writer never waits for a reader.
    std::atomic<std::uint32_t> FrameVersion{0};

    DaqValues();
    DaqValues(const DaqValues& other);
    // A copy whose frame fields come from one decoded frame. The command words are each whole,
    // as they stood during the copy.
    DaqValues& operator=(const DaqValues& other);
};

// Brackets the writing of one frame into a record (communication thread, one writer at a time):
// a copy taken meanwhile takes the fields again once the frame is complete.
class DaqFrameWrite {
  public:
    explicit DaqFrameWrite(DaqValues& values);
    ~DaqFrameWrite();
    DaqFrameWrite(const DaqFrameWrite&) = delete;
    DaqFrameWrite& operator=(const DaqFrameWrite&) = delete;
    // The frame is complete (before the record is itself copied: a copy of a record being
    // written waits for its frame).
    void finish();

  private:
    DaqValues& values_;
    bool open_ = true;
};

constexpr std::uint8_t LowByte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
constexpr std::uint8_t HighByte(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}

extern DaqValues Daq;  // the live decoded frame and the command words
extern DaqValues Daq2; // whole copy of Daq, taken at the end of every decoded frame

// ---- link state ----

extern std::atomic<int> ComStatus;          // 1 while port A is in use (open or being reopened)
extern std::atomic<double> FirmwareVersion; // first number of the identification text
extern std::string GetFirmWare;             // identification text as received (main thread)
extern std::atomic<int> datateller;         // decoded frames since start, up to 50

// ---- wire format ----

constexpr std::size_t kThrottleBlockSize = 7;
constexpr int kPICBaud = 38400;
// The wait between 'V' and reading the controller's '>'.
constexpr double kPollAckWait = 0.01;
// The bytes of a poll with one command word: 'V', '>', the word and the frame.
constexpr std::size_t kPollBytes = 1 + 1 + 2 + kPICFrameSize;

// The first number of an identification text, everything before its first digit skipped;
// false (version untouched) when the text holds no digit.
bool FirmwareVersionFromText(const std::string& text, double* version);
// A controller whose identification ends in R then B is not a bench controller.
bool IsWrongProcessor(const std::string& text);

// ---- the link ----

// Counts since program start (or ResetLinkCounters). A poll that fails is counted once by what
// went wrong, and once more as a time-out when a read ran out of time.
struct LinkHealth {
    std::uint64_t goodFrames = 0;
    std::uint64_t badChecksum = 0;    // 19 bytes with a wrong check byte
    std::uint64_t shortFrames = 0;    // some of the frame, not all of it
    std::uint64_t noAcknowledge = 0;  // no '>' to 'V'
    std::uint64_t timeouts = 0;       // a '>' or a frame that did not come in time
    std::uint64_t reopenAttempts = 0; // tries to open a vanished port again
};

enum class LinkState {
    Closed,       // port A not in use
    Online,       // the controller answers
    NotAnswering, // the port is there but the last polls went unanswered
    Vanished      // the device failed or went away; reopened once a second
};

class ControllerLink {
  public:
    ControllerLink() = default;
    ControllerLink(const ControllerLink&) = delete;
    ControllerLink& operator=(const ControllerLink&) = delete;

    // ---- the communication thread ----
    // Starts the thread, which loads the communication panel (with the measurement-tick timer)
    // and runs its own event loop, and waits for the panel. Returns its handle, or 0 when the
    // thread could not load it. A second call returns the existing panel.
    int startThread();
    // Ends the thread's loop and joins it. The panel goes with it.
    void stopThread();
    // The thread's function.
    void threadMain();
    // Runs fn in the thread's loop, after what is queued there; false (fn dropped) while the
    // thread is not running. The main thread's longer exchanges go this way so that the
    // screen never waits on the controller.
    bool post(std::function<void()> fn);
    // Whether the thread asks for real-time scheduling (on unless a benchmark compares).
    void setRealtimeWanted(bool wanted) { realtimeWanted_ = wanted; }
    bool realtimeGranted() const { return realtimeGranted_; }

    // ---- the port (main thread) ----
    int open();
    void close();
    void pause();
    void resume();
    // The port, for the main thread's own exchanges between pause() and resume().
    lnk::ByteLink& port() { return *link_; }
    // The link the controller is reached through: serial port A (comportA at 38400 baud) unless
    // a test gives another (nullptr: port A again). Only while the port is closed.
    void useLink(std::unique_ptr<lnk::ByteLink> link);
    // Read time-out of the port in seconds (3 s). Tests of the fault paths shorten it.
    void setReadTimeout(double seconds);
    double readTimeout() const { return readTimeout_; }

    // ---- polling (communication thread) ----
    void onPollTimer();
    // One poll: 'V', the pending command words, the frame; or, with the device gone, one
    // attempt a second to open and identify it again.
    void poll();

    // ---- what the link knows (any thread) ----
    LinkState state() const { return state_; }
    LinkHealth health() const;
    void resetCounters();

  private:
    enum class Outcome { Good, NoAck, NoFrame, Short, BadSum, PortGone };

    template <class Pred> void waitUntil(std::unique_lock<std::mutex>& lk, Pred pred);
    double pollRoom(double now) const;
    double nextTick() const;
    void followTick(double now);
    void restorePollInterval();
    bool openLink();
    bool gone() const { return link_->result() == lnk::Result::Gone; }
    std::size_t readWithin(void* buffer, std::size_t n, double until);
    static double answerDeadline(double until);
    Outcome exchangePoll(double until);
    void account(Outcome outcome, double started);
    void portGone();
    void tryReopen();
    bool identifyWithin(double until);
    void showHealth();
    void setState(LinkState s);

    serial::Port serialPort_;
    std::unique_ptr<lnk::ByteLink> givenLink_;
    lnk::ByteLink* link_ = &serialPort_;
    std::string goneText_; // why the device went (communication thread)
    std::atomic<double> readTimeout_{3.0};
    std::atomic<LinkState> state_{LinkState::Closed};

    // The poll handshake and the thread's life, under one lock. A poll marks itself busy only
    // while polling is enabled; a pause disables it, then waits until no poll is busy.
    std::mutex m_;
    std::condition_variable cv_;
    bool pollingEnabled_ = false;
    bool pollBusy_ = false;
    enum class ThreadState { None, Starting, Running, Failed, Ended };
    ThreadState threadState_ = ThreadState::None;
    std::thread thread_;
    int loopId_ = 0;
    bool realtimeWanted_ = true;
    std::atomic<bool> realtimeGranted_{false};

    // Communication thread, apart from resets while polling is off.
    std::atomic<int> acknowledgedPolls_{0}; // counts to the first polls' number
    std::atomic<double> pollEstimate_{0.0}; // seconds a poll takes, learnt from good polls
    std::atomic<int> misses_{0};            // failed polls since the last good frame
    std::atomic<double> lastGood_{0.0};     // clock time of the last good frame
    std::atomic<double> lastReopen_{0.0};
    // The polling timer's interval from the panel file, and whether a poll left for after the
    // tick has moved the timer's next tick to just after it.
    std::atomic<double> pollInterval_{0.01};
    std::atomic<bool> rephased_{false};

    std::atomic<std::uint64_t> goodFrames_{0}, badChecksum_{0}, shortFrames_{0}, noAck_{0},
        timeouts_{0}, reopenAttempts_{0};
};

extern ControllerLink PICLink;

// The main thread's own exchange with the controller: polling paused for as long as it lives.
class PICExchange {
  public:
    PICExchange() { PICLink.pause(); }
    ~PICExchange() { PICLink.resume(); }
    PICExchange(const PICExchange&) = delete;
    PICExchange& operator=(const PICExchange&) = delete;
    lnk::ByteLink& port() { return PICLink.port(); }
};

// ---- operations ----

// Opens port A, identifies the controller and starts polling. 1: open and polling (also when
// already open); 0: failure, the port is closed; -1: the controller answered but sent no
// identification, the port is closed again so that a later call identifies anew. Every failure
// is also told on the status line.
int OpenPortController();
// Pauses polling and closes port A with a status popup. The communication thread stays.
void ClosePortController();
// Stops polling and returns once no poll is under way, at least 0.1 s later. Nothing happens
// while the communication panel does not exist.
void PauseRS232Timer();
// Enables polling again (only while port A is in use).
void ResumeRS232Timer();

// Starts the communication thread (see ControllerLink::startThread). Start-up calls it whether
// or not port A is used.
int StartCommunicationThread();
// Ends the communication thread's loop and joins the thread (shut-down).
void StopCommunicationThread();
// The communication thread's function: loads the panel and runs the loop.
void ComPanelMain();

// Timer callback of the polling timer: one poll on each tick.
int RS232TIMER(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
// One poll: 'V', the pending command words, the frame.
void ServiceRS232toPIC();
// Decodes one accepted 19-byte frame into Daq and copies Daq into Daq2.
void splitdata(const unsigned char* frame);
// Start-up values of Daq and of the command words.
void ResetAllDaqValues();
// The frame count, the first-polls count and the link's health back to program start (tests).
void ResetLinkCounters();

// Sends the throttle-actuator settings block ('T'); 1 when the controller acknowledged.
// fromStoredWords 0: the words come from the actuator voltages; 1: from the stored words.
int SendThrottleControlSettings(int fromStoredWords);
// Commit callbacks of the settings dialog's general tab: read back ('t') and send ('T').
int GET_THROTTLECONTROL(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int SET_THROTTLECONTROL(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);

// A note after what the link says on the main screen's status line, "" for none: a mode that
// makes the screen show other values than the bench's (the simulated engine speed).
void ShowStatusNote(const std::string& note);

// What another source of live values (the TCP client) says on the status line in place of the
// controller link, and its dimming of the live displays while its values are not live.
void ShowLinkStatusLine(const std::string& text);
void ShowLiveDisplaysStale(bool stale);

// The decoded frames, the link status, the firmware identification, the status line's texts and
// the counters back to their start-up values. Only while the communication thread is stopped.
void ResetMicroProcessor();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterMicroProcessorCallbacks();
