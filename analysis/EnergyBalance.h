#pragma once
// The energy balance. Not built yet: it has no speed set point to give and records nothing.

int GetRPMcontrolValues(double* rpmSetpoint); // 1 when it gives a set point
void ProcessEnergyBalance();
