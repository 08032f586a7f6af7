#pragma once
// The main screen's strip-chart recorder: the samples the tick records, the tape buttons that
// record, pause, stop, rewind and play them back on the chart and meters, and the recording
// files ("*.PLT" of the main screen, "*.SFC" of the fuel panel) in one line format.

#include <atomic>

// ---- samples ----
// Index = sample number. Slots 0..kRecorderSamples-1 hold a recording (made here or loaded);
// the tick writes there only while it records. Otherwise it writes the live slot after them,
// so a live value never lands on a recorded one; the fuel panel reads the live sample there.
constexpr int kRecorderSamples = 2000;
constexpr int kLiveSample = kRecorderSamples;
constexpr int kRecorderSlots = kRecorderSamples + 1;
extern std::atomic<double> RPMdat[kRecorderSlots];   // engine speed, rpm
extern std::atomic<double> Nmdat[kRecorderSlots];    // engine torque, Nm, never unit-converted
extern std::atomic<double> kWdat[kRecorderSlots];    // power, kW
extern std::atomic<double> Fgramsec[kRecorderSlots]; // fuel flow, g/s (fuel panel)
extern std::atomic<double> FgrkW[kRecorderSlots];    // specific consumption, g/kWh (fuel panel)
extern std::atomic<double> Weight[kRecorderSlots];   // fuel weight, g (fuel panel)
extern std::atomic<double> Brakedat[kRecorderSlots]; // brake output, percent
extern std::atomic<double> Throtdat[kRecorderSlots]; // throttle position, 0..10
extern std::atomic<double> UserRPM[kRecorderSlots];  // user speed value; the tick records 0

extern std::atomic<int> SmplIndx; // the next sample to record or play, 0..kRecorderSamples
extern std::atomic<int> SmplEnd;  // samples held, 0..kRecorderSamples
extern std::atomic<int> Rec;      // 1 while recording (not while paused)
// 1 from Record until the recording is ended (Stop, Play, rewind, loading a file), also while
// it is paused: Stop keeps a paused recording as it keeps a running one.
extern std::atomic<int> RecordingOpen;
// 1 while a recording plays back. The tick goes on measuring, protecting and commanding the
// bench meanwhile; only the main screen's meters and chart show the recording, so the tick
// leaves them to the playback.
extern std::atomic<int> RecPlaying;
// True while the playback shows its brake samples on the brake slider: not while the slider is
// the brake's set point (no speed or torque control), for a replayed value there would brake
// the engine.
bool PlaybackOwnsBrakeSlider();

// Start of the message that a save failed, filled by the main screen's label filler.
extern char RecSaveFailed[84];

// Path chosen in the last file dialog; shared with the curve dialogs. Main thread only.
extern char PATHname[260];

// ---- the tick's side (communication thread) ----
// Each store and every change of the recording state on the main thread take one short lock,
// so a sample is never stored after the recording it belongs to has ended or been replaced.

// Stores the tick's samples: at the sample index while recording (moving it on until the
// recording is full), else in the live slot. Returns the new index when it moved, else -1.
int RecordTickSamples(double nm, double rpm, double kw, double throttle);
// Stores a brake sample in the slot the tick's samples go to.
void RecordBrakeSample(double value);
// The chart draws the throttle position (0..10) times 8 and the brake at 16 x its volts, which
// is 0.8 x the recorded brake sample (20 x volts): live and in a replay alike.
constexpr double kChartThrottleScale = 8.0;
constexpr double kChartBrakePerSample = 0.8;

// Stores the fuel samples of this tick in the slot its other samples go to; the tick's first
// step, before RecordTickSamples moves the index on.
void RecordFuelSamples(double gramsPerSecond, double gramsPerKWh, double weight);

// ---- the fuel panel's recorder: the same samples, its own buttons and playback ----

// A new recording from sample 0, as the main screen's Record starts one.
void BeginRecording();
// The recording stops moving on; Stop keeps it as it stands.
void PauseRecording();
// A running or paused recording ends with every sample it took; a playback changes nothing.
void EndRecording();
// Hands the main screen's meters to a playback of the fuel panel (1) or gives them back (0);
// the main screen's own playback timer stays off. The tick goes on measuring and protecting.
void SetFuelPlayback(int on);
// Shows sample `i` (checked against the arrays) on the main screen's chart and meters.
void ShowRecordedSample(int i);

// ---- operations ----

// Writes samples 0..SmplEnd-1 (while a recording is open, the samples it has so far) to `path`,
// replacing the file only once every line is written;
// on failure a message names the file, the old file stays and 0 is returned. 1 on success.
int WriteStripchDataToFile(const char* path);
// Stops playback and any recording, clears the recording and reads up to kRecorderSamples
// lines from `path` (LF or CR LF, lines of any length; an unreadable file leaves it empty).
// Returns the number of samples read.
int ReadStripchDataFromFile(const char* path);
// Percent of a dial's full scale; a dial of 0 is no dial.
double PercentOfDial(double value, double dial);
// The recorder back to program start: no recording, live state (tests).
void ResetStripChart();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterStripChartCallbacks();

// ---- callbacks (commit unless stated) ----
int Recording(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int PausePlaying(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int StopPlaying(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int Play(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int FastForward(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int FastBackward(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
// Timer ticks of the playback timer (main-panel control 51): one sample per tick.
int PlayStrip(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
// Timer ticks: plots the tick's current chart values once more.
int RECTIMER(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Main screen's save and open buttons ("*.PLT" in "Logger").
int SaveStripchDataPLT(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
int OpenStripchDataPLT(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);
// Fuel panel's save and open buttons ("*.SFC" in "Fuel_Cons Logs").
int SaveStripchData(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int OpenStripchData(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
// Trace check boxes: torque, power, speed, throttle.
int NmLine(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int KwLine(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int RPMline(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int ThrottleLine(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
