#pragma once
// A program folder made from res/ with the main screen loaded, metric units, engine mode, and a
// curve put into memory the way a finished test or a loaded curve file leaves it.

#include "analysis/HumBaro.h"
#include "analysis/TestReports.h"
#include "bench/BenchState.h"
#include "bench/BrakeCommand.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "support/harness.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace reporttest {

// The curve file of a known three-point test, in the curve file's own layout, with two comments.
inline std::string
CurveFile(const std::string& comments = "#Comments:\r\nFirst run\r\nSecond\r\n") {
    return "\r\n\r\n\t\tBench maker\r\n\r\n\r\nV8 4.2\r\nType B\r\nJ. Doe\r\n2026-03-05 "
           "10:00\r\n\r\n"
           "AutoTest Settings\r\nStart RPM \r\n2000\r\nStop RPM \r\n4000\r\nStep RPM \r\n1000\r\n"
           "Deviation \r\n50\r\nTimeStable in seconds \r\n2.5\r\n"
           "#;RPM;Torque;Power\r\n#;(RPM);(Nm);(kW);(\xB0"
           "C)\r\nstartofmeas\r\n"
           "0;2000.0;300.0;62.8;1.012;303.6;63.6;12.3;90.0;85.0;40.0;500.0;510.0;10.4;1013.0;"
           "20.0;1.0;1013.0\r\n\r\n\r\n" +
           comments;
}

class ReportFixture : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        fs::setProgramFolder(programFolder());
        ResetBenchState();
        DefaultLang.set("lbs\\Engels.lbs");
        vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
        ASSERT_GT(vermbpanl, 0) << ui::lastError();
        ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_X, ui::SCALE_MANUAL, 0, 8000);
        ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_LEFT_Y, ui::SCALE_MANUAL, 0, 600);
        ui::setAxisScalingMode(vermbpanl, kMainGraph, ui::AXIS_RIGHT_Y, ui::SCALE_MANUAL, 0, 400);
        ui::setCtrlVal(vermbpanl, kMainTorqueUnit, "Nm");
        ui::setCtrlVal(vermbpanl, kMainPowerUnit, "kW");
        SetCurve(0);
    }

    void TearDown() override {
        EXITREPORT(0, 0, nullptr, 0);
        ResetBenchState();
        UiTest::TearDown();
    }

  public:
    // A curve of n points from 1000 rpm in steps of 10, torque peaking at point n/3 and power
    // at point 2n/3, every other field a known function of the index; the curve file `file`.
    static void SetCurve(int n, const std::string& file = "") {
        {
            const std::lock_guard lock(CurveLock);
            for (int i = 0; i < kAutoTestPoints; ++i)
                AutoTest[i] = i < n ? Point(i, n) : TestPoint();
            ArrayEnd = n;
            CurvePath = file;
            std::snprintf(MottxtLine1, sizeof MottxtLine1, "%s", n ? "V8 4.2" : "");
            std::snprintf(MottxtLine2, sizeof MottxtLine2, "%s", n ? "Type B" : "");
            std::snprintf(MottxtLine3, sizeof MottxtLine3, "%s", n ? "J. Doe" : "");
            std::snprintf(datum, sizeof datum, "%s", n ? "2026-03-05 10:00" : "");
        }
        // The plotted columns as the main graph holds them.
        const std::lock_guard lock(CurveLock);
        for (int i = 0; i < kAutoTestPoints; ++i) {
            const TestPoint p = i < n ? Point(i, n) : TestPoint();
            rpmreading[i] = p.Revolutions;
            hlp2[i] = p.Torque;
            hlp3[i] = p.Power;
        }
    }

    static TestPoint Point(int i, int n) {
        TestPoint p;
        p.Revolutions = 1000.0 + 10.0 * i;
        p.Torque = 300.0 - std::abs(i - n / 3) * 0.1;
        p.Power = 100.0 - std::abs(i - 2 * n / 3) * 0.05;
        p.CorrectionFactor = 1.012;
        p.DinTorque = p.Torque * 1.012;
        p.DinPower = p.Power * 1.012;
        p.OilPressure = 4.5;
        p.OilTemp = 90.0;
        p.CoollantTemp = 85.0;
        p.AuxTemp = 40.0;
        p.Exhaust1 = 600.0;
        p.Exhaust2 = 610.0;
        p.ThrottlePos = 8.0;
        p.BarPress = 1013.0;
        p.RoomTemp = 20.0;
        p.ManifoldPress = 1200.0;
        return p;
    }

  protected:
    std::string cell(int panel, int table, int row, int col) {
        std::string t;
        EXPECT_GE(ui::getTableCellVal(panel, table, {row, col}, t), 0) << row << "," << col;
        return t;
    }
    int rows(int panel, int table) {
        int n = -1;
        ui::getNumTableRows(panel, table, n);
        return n;
    }
    std::vector<std::string> boxLines(int panel, int ctrl) {
        int n = 0;
        ui::getNumTextBoxLines(panel, ctrl, n);
        std::vector<std::string> out(n);
        for (int i = 0; i < n; ++i)
            ui::getTextBoxLine(panel, ctrl, i, out[i]);
        return out;
    }
    void openReport() {
        TESTREPORTS(0, 0, nullptr, 0);
        ASSERT_GT(ReportPanelHandle, 0) << ui::lastError();
        settle();
    }
};

} // namespace reporttest
