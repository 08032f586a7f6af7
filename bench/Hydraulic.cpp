// Hydraulic pump test mode, not built yet: see the header.

#include "bench/Hydraulic.h"

#include "bench/Record.h"

HydraulicData Hydr;

void Read_Hydraulic_Settings() {}

void Get_Druk(double* out) {
    *out = 0.0;
}

void Get_OilT(double* out) {
    *out = 0.0;
}

void Get_Flow(double* out) {
    *out = 0.0;
}

void ResetHydraulic() {
    ResetRecord(Hydr);
}
