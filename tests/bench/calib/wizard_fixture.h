#pragma once
// The calibration wizard opened and driven as the operator drives it.

#include "bench/panels/vermb3.h"
#include "calib_fixture.h"

namespace calibtest {

class WizardFixture : public CalibFixture {
  protected:
    int panel() const { return CalibrationPanel; }

    void open() {
        displayCallibrpan();
        ASSERT_GT(CalibrationPanel, 0);
        ASSERT_TRUE(shown(CalibrationPanel));
    }
    void next() { press(panel(), kCalNextButton); }
    void calibrate() { press(panel(), kCalCalibrateButton); }
    void enterTorque(int field, double nm) { commit(panel(), field, nm); }
    // Long enough for the live display to settle on a new load.
    void waitSteady() { advance(8.0); }
    bool dimmed(int ctrl) { return attr(panel(), ctrl, ui::ATTR_DIMMED) != 0; }
    int step() { return static_cast<int>(num(panel(), kCalStepIndicator)); }
};

} // namespace calibtest
