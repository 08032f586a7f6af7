// The duration-load test, not built yet: see the header.

#include "testprograms/DurationLoadTest.h"

#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "platform/ui/ui.h"

DurationLoadState DurationLoad;
DurationLoadRow DLV_Active;

void PI_Throttle_for_Torque() {}

bool DurationLoadSpeedSetpoint(double, double* rpm) {
    if (Panel[PanelDurationLoadTest] == 0) return false;
    ui::setCtrlVal(vermbpanl, kMainTorqueSetpoint, DLV_Active.RowTorque.load());
    if (DurationLoad.Running != 1) return false;
    *rpm = DLV_Active.RowRpm;
    return true;
}

void HaltDurationLoadTest() {
    DurationLoad.Running = 0;
}

void ResetDurationLoadTest() {
    ResetRecord(DurationLoad);
    ResetRecord(DLV_Active);
}
