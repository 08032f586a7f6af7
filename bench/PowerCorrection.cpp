#include "bench/PowerCorrection.h"

#include "bench/Ambient.h"
#include "bench/ConfigSettings.h"
#include "bench/EngineValues.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "platform/ui/ui.h"

#include <atomic>
#include <cmath>

namespace {

// The factor last computed from a plausible reading; the tick and the semi-automatic test both
// compute it, on different threads.
std::atomic<double> lastValidFactor{1.0};

} // namespace

double SaturationVapourPressure(double T) {
    return 6.1078 * std::pow(10.0, 7.5 * T / (T + 237.3));
}

bool CorrectionFactorFor(int standard, double T, double p, double* factor) {
    if (standard == 0) {
        *factor = 1.0;
        return true;
    }
    if (standard < 0 || standard > 6) return false;
    const double pw = SaturationVapourPressure(T);
    // Written so that a pressure that is not a number fails too.
    if (!(p >= kLowestPlausiblePressure) || !(p - pw > 0.0)) return false;

    // Each formula keeps its own constants, so that curves stay comparable with those measured
    // before.
    double f = 0.0;
    switch (standard) {
    case 1: // DIN 70020
        f = (1013.25 / p) * std::sqrt((T + 273.0) / 293.0);
        break;
    case 2: // JIS D 1001
    case 3: // ISO 1585
    case 5: // SAE J1940
        f = std::pow(990.0 / (p - pw), 1.2) * std::pow((T + 273.0) / 298.0, 0.6);
        break;
    case 4: // SAE J1349
        f = (1003.0 / p) * std::sqrt((T + 273.2) / 298.2);
        break;
    case 6: // SAE J1995
        f = 1.18 * (990.0 / (p - pw)) * std::sqrt((T + 273.15) / 298.15) - 0.18;
        break;
    }
    if (!std::isfinite(f)) return false;
    *factor = f;
    return true;
}

double Calc_CF() {
    if (AuxTempCorr == 1) RoomTemp = Engine.IntakeAirTemp.load();
    double f = lastValidFactor;
    if (CorrectionFactorFor(CorFact, RoomTemp, BaroMetPress, &f)) lastValidFactor = f;
    Engine.CF = f;
    return f;
}

void PowerCorrectionNaming(const char* name) {
    ui::setCtrlVal(vermbpanl, kMainTorqueCaption, name);
    ui::setCtrlVal(vermbpanl, kMainPowerCaption, name);
    ui::setCtrlAttribute(vermbpanl, kMainCorrectionFactor, ui::ATTR_LABEL_TEXT, name);
}

void ResetCorrectionFactor() {
    lastValidFactor = 1.0;
}
