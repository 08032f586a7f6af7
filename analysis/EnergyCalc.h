#pragma once
// The energy-balance calculator: reads an energy log back, splits the chemical power of the
// fuel burnt during it into effective power, heat to the coolant, exhaust power and the rest,
// and shows them as numbers and pies; a second pie sets the effective power against a
// reference power. The energy-flow diagram has a window of its own. Main thread only.

#include <string>
#include <vector>

// One energy log read back: entry i belongs to the i-th data line of the file. Any number of
// lines fits.
struct EnergyLogData {
    int Count = -1; // data lines - 1: the measuring time in seconds
    std::vector<int> TimeSec;
    std::vector<double> FuelWeightG, TorqueNm, RpmLog, RadInC, RadOutC, CoolantFlowLpm, AirFlowKgh,
        IntakeAirC, FuelTempC, ExhaustTempC, ExhaustPressMbar;
};
extern EnergyLogData Var;

// The calculation's inputs: the coolant's fixed properties and what the operator enters.
struct EnergyCalcInputs {
    double FuelRate = 0.0;                            // g/s, then kg/s
    double Lhv = 0.0;                                 // lower heating value, MJ/kg
    double CoolantMassFlow = 0.0;                     // kg/s
    double CoolantSpecificWeight = 1.014;             // kg/l
    double CoolantSpecificHeat = 3.97;                // kJ/kg K
    double AirMassFlow = 0.0;                         // kg/s
    double CpAir = 0.0, CFuel = 0.0, CpExhaust = 0.0; // kJ/kg K
};
extern EnergyCalcInputs CC;

struct EnergyCalcResults {
    double FuelUsed = 0.0;      // g
    double ChemicalPower = 0.0; // kW
    double MeanTorque = 0.0;    // Nm
    double MeanRpm = 0.0;
    double EffectivePower = 0.0;  // kW
    std::vector<double> TempDiff; // radiator in - out, per line
    double MeanTempDiff = 0.0;
    double MaxCoolantFlow = 0.0, MinCoolantFlow = 0.0; // l/min
    double MaxCoolantFlowLps = 0.0;
    double CoolantPower = 0.0; // kW
    double MeanAirFlow = 0.0;  // kg/h
    double MeanIntakeAir = 0.0;
    double AirEnthalpy = 0.0; // kW
    double MeanFuelTemp = 0.0;
    double FuelEnthalpy = 0.0; // kW
    double MeanExhaustTemp = 0.0;
    double ExhaustPower = 0.0;    // kW
    double ExhaustEnthalpy = 0.0; // kW
    double RemainingPower = 0.0;  // kW
    double AirFuelRatio = 0.0;
    // The chemical pie's shares, percent: effective, coolant, exhaust, others.
    int Share[4] = {};
};
extern EnergyCalcResults Calc;

// Reads a log into `out`; -1 (and `out` unchanged) when the file is empty or cannot be opened.
int ReadEnergyLog(const char* path, EnergyLogData& out);
// The balance of a log with Count >= 1 for the given fuel and gas properties (in `cc`).
void ComputeEnergyBalance(const EnergyLogData& log, EnergyCalcInputs& cc, EnergyCalcResults& calc);

// ---- the calculator ("vermb3.uir" panel 6) ----

int ENRGY_CALCULATOR(int menuBar, int menuItem, void* callbackData, int panel);
// The calculator's texts and the pies' captions in the chosen language; a drawn pie is drawn
// again. Nothing while the calculator is closed.
void BenamingenEnergyCalculator();
int CLOSE_ENERGY_CALC(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int LOAD_FILE(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
// Reads the log into Var and draws its chemical pie; -1 when the file is empty.
int ReadEnergyLogFile(const char* path);
int RING_FUEL(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
// The balance of Var with the panel's properties, shown on the panel. Returns 0.
int Calculations();
int InitPieChart(int chemical);
int PIE_CHART_CHEM(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int PIE_CHART_MECH(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int MECHANICAL_ENERGY(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int SAVE_CHEM_AS_BMP(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int SAVE_MECH_AS_BMP(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int SAVE_CHART(int menuBar, int menuItem, void* callbackData, int panel);
int COPY_CLIP(int menuBar, int menuItem, void* callbackData, int panel);
int HELP_INFO_PIE_CHART(int panel, int control, int event, void* callbackData, int eventData1,
                        int eventData2);
// The calculator with its pies as a printed page (print dialog first).
int PRINT_ENERGY_BALANCE(int panel, int control, int event, void* callbackData, int eventData1,
                         int eventData2);
// The drawn pies' canvases, 0 while none is drawn.
int ChemicalPieCanvas();
int MechanicalPieCanvas();

// ---- the energy-flow diagram ("vermb3.uir" panel 8) ----

extern int EnergyFlowPnl; // 0 while closed
int ENERGY_FLOW(int menuBar, int menuItem, void* callbackData, int panel);
int EXIT_FLOW_DIAGRAM(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
// Draws the diagram on a canvas of the given size, with its captions in the chosen language.
void DrawEnergyFlowDiagram(int panel, int canvas);
// The diagram's title, button and captions in the chosen language, the diagram drawn again with
// them. Nothing while the diagram is closed.
void BenamingenEnergyFlowDiagram();

void ResetEnergyCalc();
void RegisterEnergyCalcCallbacks();
