// The PID records; PID.ini is read and written by the PID dialog's module.

#include "bench/PIDSettings.h"

PIDSettings PID;
PIDSettings PID_Nm;
