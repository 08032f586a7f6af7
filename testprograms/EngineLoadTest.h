#pragma once
// The engine-load test: up to ten stages, each a percentage of the engine's maximum power held
// for some minutes at one test speed. The brake runs in torque control and the torque controller
// follows the stage's torque; the tick moves from stage to stage and writes the log lines. The
// panel keeps its values in EngineLoadSettings.cfg between sessions.

#include <atomic>

struct EngineLoadRow {
    std::atomic<int> Index{0};
    std::atomic<double> LoadPercent{0.0}; // of MaxPower
    std::atomic<double> Power{0.0};       // kW
    std::atomic<double> Torque{0.0};      // Nm at the test speed: the stage's torque set point
    std::atomic<int> Minutes{0};          // the stage's length; 0 ends the test
};
struct EngineLoadTable {
    std::atomic<double> MaxPower{0.0}; // kW
    std::atomic<double> Rpm{0.0};      // test speed
    EngineLoadRow Row[11];             // stages 1..10; 0 is a work record
    std::atomic<int> Running{0};       // 1 while the test runs
    std::atomic<int> CurrentRow{0};    // stage being run, 1..10
};
extern EngineLoadTable EngineLoad;

constexpr int kEngineLoadStages = 10;
constexpr const char* kEngineLoadSettingsFile = "EngineLoadSettings.cfg";

// A stage's power and torque at `rpm` from the maximum power; a speed of 0 gives no torque.
double EngineLoadPower(double maxPower, double loadPercent);
double EngineLoadTorque(double power, double rpm);

// The wall-clock time of day `minutes` after h:m:s, wrapped at midnight.
struct ClockTime {
    int h = 0, m = 0, s = 0;
};
ClockTime EL_EndTime(int minutes, int h, int m, int s);
// The log interval of a stage of `minutes`; `previous` for a length the table leaves unchanged.
double EL_LogTimeStep(int minutes, double previous);

// ---- the tick ----

// One supervision step while the test runs.
void SuperViseEngineLoadTableTest();
// The stage's torque for the torque controller while the test runs (0 for a stage outside the
// table); false while it does not run.
bool EngineLoadTorqueSetpoint(double* nm);
// An engine warning stops the run as the Stop button does; the log keeps what it has, closed by
// its end line.
void HaltEngineLoadTest();

// ---- the panel (main thread) ----

int ENGINELOADTEST(int menuBar, int menuItem, void* callbackData, int panel);
void LoadEngineLoadPanel();
// The panel's texts in the chosen language; nothing while the panel is closed.
void BenamingenEngineLoadTest();
int SAVE_AND_CLOSE(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int RELOAD_TABLE(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int TABLE_ENGINE_LOAD(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int SAVE_LOG_FILE(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int START_ENGINELOADTEST(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
int STOP_ENGINELOADTEST(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);

void RegisterEngineLoadTestCallbacks();
// The table emptied, the test not running, no log.
void ResetEngineLoadTest();
