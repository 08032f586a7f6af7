#pragma once
// Sensor characteristics that several channel readers share: the two NTC curves, the PT100
// transmitter scalings, the exhaust (second manifold) pressure with its standstill zero, and
// the hot-film air-mass sensors with their reader.

// ---- temperatures ----

// degC of the brake NTC sensor.
double Calculate_NTC(double volts);
// degC of the general temperature sensor by TypeOfGenTempSensor: 0 the NTC curve, 1 a 4-20 mA
// transmitter across 250 ohms, anything else 0.
double CalculateBOSCH_NTC(double volts);
// degC of a PT100 transmitter through its configured range (PT100[0] 0-5 V, PT100[1] 1-5 V).
double Calc_PT100_0_5V(double volts);
double Calc_PT100_1_5V(double volts);

// ---- pressures ----

// The manifold-sensor law by TypeOfManifoldSensor (1 and 3 linear, any other the two-slope
// law of type 0), in mbar relative to the standstill volts zeroVolts. Shared with the manifold
// reader, which has its own zero.
double ManifoldPressureLaw(int sensorType, double volts, double zeroVolts);
// Exhaust pressure in mbar against InitManifoldPressureExhaust; 0 until InitPassed is set.
double CalculateManifoldPressure(double volts);

// ---- air mass ----

// kg/h of the three hot-film sensor types, from their tables, with their floors.
double Calculate_AirFlow_Type_0_280_217_106(double volts);
double Calculate_AirFlow_Type_0_280_217_503(double volts);
double Calculate_AirFlow_Type_0_280_218_440(double volts);
// The air-mass reader: board 192 channel 7 by TypeOfAirFlowSensor, one smoothing step;
// writes Engine.AirFlow and *out. Always reads the controller frame, whatever the mode.
void GetAirFlow(double* out);
// Puts the air-mass smoothing state back to 0 (for tests, with ResetSensorStates).
void ResetAirFlowState();
