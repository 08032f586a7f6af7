#pragma once
// The sensor channel readers: one function per measured quantity that turns the controller's
// volts and counts into an engineering value, smooths and clamps it, hands it to the caller and
// stores it in its field of Engine. Below them sit the channel accessors and FilterInput.
//
// Source rule of the readers marked "link, TCP or 0": with controller port A in use
// (RS232onoffA 1) the value comes from the controller frame; else, as TCP client (TCPonof 3),
// the caller gets the Engine field the client filled; else the caller and the field get 0.
// The readers marked "frame" always read the controller frame.

#include <atomic>

// Moves previous toward input by the difference divided by n, but always by at least 0.001
// (also when they are equal); n of 0 returns input.
double FilterInput(double input, double previous, int n);

// The smoothing states of all readers. The tick steps them on the communication thread, and
// some panels call readers from the main thread; every reader holds this lock while it steps
// its states. It is recursive because readers call the stateful accessors, which lock too.
// Never held across a call that waits for the other thread.
class SensorStateGuard {
  public:
    SensorStateGuard();
    ~SensorStateGuard();
    SensorStateGuard(const SensorStateGuard&) = delete;
    SensorStateGuard& operator=(const SensorStateGuard&) = delete;
};

// ---- channel accessors: volts of one controller channel, always 1 ----

int Get192Ch0(double* out);
int Get192Ch1(double* out);
int Get192Ch2(double* out);
int Get192Ch3(double* out); // barometric pressure in mbar by TypeOfBarometricPressureSensor
int Get192Ch4(double* out); // air/fuel ratio
int Get192Ch5(double* out);
int Get192Ch6(double* out);
int Get192Ch7(double* out);
int Get1112ACh0(double* out); // ambient NTC in degC (one smoothing state for all callers)
int Get1112ACh1(double* out);
int Get1112ACh2(double* out);
int Get1112ACh3(double* out);
int Get1112ACh4(double* out);
int Get1112ACh5(double* out);
int Get1112ACh6(double* out);
int Get1112ACh7(double* out);
int Get1112BCh0(double* out);
int Get1112BCh1(double* out);
int Get1112BCh2(double* out);
int Get1112BCh3(double* out);
int Get1112BCh4(double* out);
int Get1112BCh5(double* out);
int Get1112BCh6(double* out);
int Get1112BCh7(double* out); // relative humidity in % (from Daq2)
double GetRPM2();             // second speed input / 1000, smoothed
double GetVoltToBrake();      // brake volts reported back, smoothed; below 0.1 V reads 0

// ---- readers: link, TCP or 0 ----

// Engine.RPMreal, RPMslow. While "Simulate engine speed" is checked (Simulation) the display
// and the test programs see kSimulatedRpm, smoothed as a reading is.
void RPMin(double* raw, double* speed);
constexpr double kSimulatedRpm = 1000.0;
// 1 while the menu's speed simulation item is checked; the item switches it here.
extern std::atomic<int> Simulation;
void SetSpeedSimulation(int on);
// The engine speed of the last RPMin as the bench measured it, simulated or not: what the
// protections act on.
double MeasuredRPM();
void Nmin(double* torque);             // Engine.Nm (calibrated, corrected)
void GetCoolanttemp(double* out);      // Engine.CoollantTemp, CoollantIn
void GetOiltemp(double* out);          // Engine.OilTemp
void GetPressureOil(double* out);      // Engine.OilPressure
void GetManifoldPressure(double* out); // Engine.ManifoldPress; volts until InitPassed
void GetAuxtemp(double* out);          // Engine.AuxTemp
void GetExhaust1Temp(double* out);     // Engine.Exhaust1
void GetExhaust2Temp(double* out);     // Engine.Exhaust2
void GetBrakeTemp(double* out);        // Engine.BrakeTemp
// Engine.ThrottlePos, 0..10. rawMode 1 (sensor calibration) gives the sensor volts and leaves
// Engine alone.
void GetThrottlepos(double* out, int rawMode);
void GetTempAmbient(double* out);  // Engine.AmbientTemp
void GetRemotepot(double* out);    // Engine.RemotePot
void FFin(double* out);            // Engine.FuelWeight, and the fuel flow meter's live values
void GetBaroPressure(double* out); // Engine.BarPress
void GetRHU_Humidity(double* out); // Engine.Humidity
void GetRoomTemp(double* out);     // Engine.RoomTemp

// ---- readers: frame ----

void GetCoolanttemp_OUT(double* out); // Engine.CoollantOut
void GetFuelTemp(double* out);        // Engine.FuelTemp
void GetIntakeAirTemp(double* out);   // Engine.IntakeAirTemp
void GetWaterFlow(double* out);       // Engine.WaterFlowRate
void GetExhaustPressure(double* out); // Engine.ExhaustPress
void GetBrakeTemp2(double* out);      // Engine.BrakeTemp2
// GetAirFlow (Engine.AirFlow) is with the air-mass characteristics in SensorCurves.h.

// Puts every smoothing state and history back to its start value of 0, as at program start.
// For tests; the program itself never clears them.
void ResetSensorStates();
