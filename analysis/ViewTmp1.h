#pragma once
// The temperature and pressure screen with its print screen. Not built yet: the screen never
// opens (its menu item stays dimmed), so it shows and prints nothing.

#include <atomic>

extern std::atomic<int> Temp1Meas;  // 1 while the screen is open
extern std::atomic<int> TMPPlaying; // 1 while it replays a log
extern std::atomic<int> TMPPause;   // 1 while a replay is paused
extern std::atomic<int> F1TempPrn;  // 1: print the next tick's values

int ViewTemperatures1(int menuBar, int menuItem, void* callbackData, int panel);
void DisplayPltValues(double rpm, double torque, double power, double coolant, double oilTemp,
                      double auxTemp, double manifold, double manifold2, double oilPressure,
                      double throttle, double remotePot, double exhaust1, double exhaust2);
void PrintPltValues(double rpm, double torque, double power, double coolant, double oilTemp,
                    double auxTemp, double manifold, double manifold2, double oilPressure,
                    double throttle);

// The screen closed, nothing replayed or printed.
void ResetTemperatureScreen();
