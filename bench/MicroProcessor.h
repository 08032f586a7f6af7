#pragma once
// The PC side of the link to the bench micro-controller: opens and identifies it on port A, runs
// the communication thread whose panel timers poll the controller and drive the measurement
// tick, decodes every measurement frame into Daq, and lets the main thread pause polling around
// its own exchanges on the same port.

#include "platform/serial/serial.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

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

    DaqValues();
    DaqValues(const DaqValues& other);
    // A field-by-field copy; a reader on another thread may see a mix of two frames, never a
    // torn value.
    DaqValues& operator=(const DaqValues& other);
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

extern std::atomic<int> ComStatus;          // 1 while port A is open
extern std::atomic<double> FirmwareVersion; // first number of the identification text
extern std::string GetFirmWare;             // identification text as received (main thread)
extern std::atomic<int> datateller;         // decoded frames since start, up to 50

// The controller port. The main thread uses it only between PauseRS232Timer and
// ResumeRS232Timer (open and close pause first themselves).
extern serial::Port PICPort;

// Read time-out of the controller port in seconds (3 s). Tests of the fault paths shorten it.
extern std::atomic<double> PICReadTimeout;

// ---- wire format ----

constexpr std::size_t kPICFrameSize = 19;
constexpr std::size_t kThrottleBlockSize = 7;
constexpr int kPICBaud = 38400;

// A frame counts when all 19 bytes came and byte 18 is the sum of bytes 0..17 modulo 256.
bool PICFrameAccepted(const unsigned char* bytes, std::size_t n);
// The first number of an identification text, everything before its first digit skipped;
// false (version untouched) when the text holds no digit.
bool FirmwareVersionFromText(const std::string& text, double* version);
// A controller whose identification ends in R then B is not a bench controller.
bool IsWrongProcessor(const std::string& text);

// ---- operations ----

// Opens port A, identifies the controller and starts polling. 1: open and polling (also when
// already open); 0: failure, the port is closed; -1: the controller answered but sent no
// identification, the port is closed again so that a later call identifies anew.
int OpenPortController();
// Pauses polling and closes port A with a status popup. The communication thread stays.
void ClosePortController();
// Stops polling and returns once no poll is under way, at least 0.1 s later. Nothing happens
// while the communication panel does not exist.
void PauseRS232Timer();
// Enables polling again (only while port A is open).
void ResumeRS232Timer();

// Starts the communication thread, which loads the communication panel (and with it the
// measurement-tick timer) and runs its own event loop, and waits for the panel. Returns the
// panel handle, or 0 when the thread could not load it. Start-up calls it whether or not port A
// is used; a second call returns the existing panel.
int StartCommunicationThread();
// Ends the communication thread's loop and joins the thread (shut-down). The panel goes with it.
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
// The frame count and the first-polls count back to program start (tests).
void ResetLinkCounters();

// Sends the throttle-actuator settings block ('T'); 1 when the controller acknowledged.
// fromStoredWords 0: the words come from the actuator voltages; 1: from the stored words.
int SendThrottleControlSettings(int fromStoredWords);
// Commit callbacks of the settings dialog's general tab: read back ('t') and send ('T').
int GET_THROTTLECONTROL(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
int SET_THROTTLECONTROL(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
