// Minimal stand-ins for routines and records of modules that are not written yet.

#include "bench/later.h"

#include "bench/EngineValues.h"
#include "testprograms/autotest.h"

#include "platform/ui/ui.h"

HydraulicData Hydr;
WaterFlowSensorSettings WaterFlow;

int ServerConnected = 0;
int Clientconnected = 0;

void TCPregisterServer()
{
    // Filled in later.
    ServerConnected = 1;
}

void TCPregisterClient()
{
    // Filled in later.
    Clientconnected = 1;
}

void TCPunregisterServer()
{
    // Filled in later.
    ServerConnected = 0;
}

void TCPdisconnectClient()
{
    // Filled in later.
    Clientconnected = 0;
}

EngineLoadTable EngineLoad;
std::atomic<int> TableTestRun{0};
DurationLoadState DurationLoad;
std::atomic<int> GeneralPanelHandle{0};

// The ranges a missing PT100Config.ini leaves: 0..5 V = 0..200 degC, 1..5 V = 0..150 degC.
PT100Range PT100[2] = {{0.0, 5.0, 0.0, 200.0}, {1.0, 5.0, 0.0, 150.0}};


void Read_Hydraulic_Settings()
{
    // Filled in later.
}

void CheckTCPreg()
{
    // Filled in later.
}

void ReadInductiveWaterFlowSettings()
{
    // Filled in later.
}

int ViewTemperatures1(int, int, void*, int)
{
    // Filled in later.
    return 0;
}

int ReadPT100Settings()
{
    // Filled in later.
    return 0;
}

void CalcAVRgrsec()
{
    // Filled in later.
}

void Get_Druk(double* out)
{
    // Filled in later.
    *out = 0.0;
}

void Get_OilT(double* out)
{
    // Filled in later.
    *out = 0.0;
}

void Get_Flow(double* out)
{
    // Filled in later.
    *out = 0.0;
}

double SuperViseTableTest(double)
{
    // Filled in later.
    return RPM.Setpoint;
}

DurationLoadRow DLV_Active;

void PI_Throttle_for_Torque()
{
    // Filled in later.
}

void SuperViseEngineLoadTableTest()
{
    // Filled in later.
}

int GetRPMcontrolValues(double*)
{
    // Filled in later.
    return 0;
}

void ProcessEnergyBalance()
{
    // Filled in later.
}

std::atomic<int> panelFuelConsumption{0};
std::atomic<double> Fuelweight{0.0};

std::atomic<int> Temp1Meas{0};
std::atomic<int> TMPPlaying{0};
std::atomic<int> TMPPause{0};
std::atomic<int> F1TempPrn{0};

void DisplayPltValues(double, double, double, double, double, double, double, double, double,
                      double, double, double, double)
{
    // Filled in later.
}

void PrintPltValues(double, double, double, double, double, double, double, double, double,
                    double)
{
    // Filled in later.
}

void TCPSendToClientString(EngineValues*)
{
    // Filled in later.
}

void TCPSendString(double, double, double, double, double, double)
{
    // Filled in later.
}
