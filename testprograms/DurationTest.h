#pragma once
// The duration test: the program of speed, throttle and time steps with loops, edited on its
// panel and kept in ".dtf" files; the run that the measurement tick supervises (the throttle
// held at each step's opening, the step's speed as the brake's set point, steps ended by
// elapsed time, loops walked, a log line per interval); and the end of every run, which closes
// the throttle step by step from the tick without ever holding it.

#include "testprograms/DurationProgram.h"

#include <atomic>
#include <string>

extern std::atomic<int> TableTestRun;            // 1 while a duration (table) test runs
extern std::atomic<int> LoggerTableTestOnOff;    // 1 while the run's log is on
extern std::atomic<int> DurationPanelHandle;     // the duration panel, 0 while closed
extern std::atomic<int> DurationStepPanelHandle; // its step entry, loaded with it once
// The program as the panel shows it (main thread).
extern DurationProgram DuurTest;
extern int DurationProgramChanged;
extern std::string DurationTestPath;

// ---- the tick ----

// One supervision step; throttlePos on the 0..10 scale. Returns the speed set point, rpm.
double SuperViseTableTest(double throttlePos);
// The brake's speed set point while a run is active; false while none is.
bool DurationTestSpeedSetpoint(double throttlePos, double* rpm);
// The throttle being closed after a run, one step per tick.
void DurationTestTickStep();
// A run, or the throttle still being closed after one.
bool DurationTestActive();
// An engine warning ends the run at once; its log is closed by its end line.
void HaltDurationTest();

// Ends the run: reason 0 operator stop, 1 program finished, 2 speed out of tolerance (rpm of
// the step). Either thread; the message goes to the screen's thread.
void StopDuurTest(int reason, double rpm);
// Starts closing the throttle: from the next tick one step per tick until it reads 10 % or
// less, or for at most 10 s. Returns at once.
void GasTerug();

// The log interval of a step of `seconds`; `previous` where the table keeps it.
double DurationLogTimeStep(long seconds, double previous);

// ---- the panel ----

int DurationTest();
void BenamingenDuurTest();
void ReadTestFileLoc();
bool WriteDurationFile(const std::string& path);
int EDITRUNDUURTEST(int menuBar, int menuItem, void* callbackData, int panel);
int LOADTESTFILE(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int SAVETESTFILE(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int INSERTCOMMAND(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int INSERTBUTTON(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CANCELINSERTBUTT(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int CUTCOMMAND(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int INSERTLOOP(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int ENDOFTEST(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int LOGGERONOFF(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int RUNTEST(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int CLOSEDUURTEST(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// The texts the log viewer shares with the duration test's dialogs.
std::string DurationLoadFileTitle();
std::string DurationLogFileTitle();

void RegisterDurationTestCallbacks();
// The test not running, no log, the program empty.
void ResetDurationTest();
