#pragma once
// The power correction factor: the torque reader multiplies every reading by the factor of the
// standard chosen in the settings (CorFact), computed from the barometric pressure and the air
// temperature of the previous tick, so torque and power are given at reference conditions.

// Barometric pressures below this are no reading (the barometric reader's floor stands for an
// unplugged or still ramping sensor): the factor is then not computed.
constexpr double kLowestPlausiblePressure = 200.0; // mbar

// The factor of the chosen standard from RoomTemp and BaroMetPress (with AuxTempCorr 1,
// RoomTemp is first overwritten by the intake-air temperature). It is stored in Engine.CF and
// returned. An implausible pressure, a result that is not a finite number or a CorFact outside
// 0..6 gives the last valid factor again (1.0 before the first), so the torque reader never
// multiplies by NaN or infinity.
double Calc_CF();

// The formula of one standard (0..6) at T degC and p mbar. False, with *factor untouched, when
// the standard is unknown, the pressure is implausible (p below 200 mbar, or not above the
// saturation vapour pressure) or the result is not a finite number.
bool CorrectionFactorFor(int standard, double T, double p, double* factor);

// Saturation water-vapour pressure in mbar at T degC.
double SaturationVapourPressure(double T);

// Shows `name` under the torque and power meters and as the label of the factor display.
void PowerCorrectionNaming(const char* name);

// Forgets the last valid factor (back to 1.0), as at program start. For tests.
void ResetCorrectionFactor();
