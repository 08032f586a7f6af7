// Arbitrary bytes as an energy log: the reader must never crash, must keep every column as long
// as the measure times, and the balance of what it read must never fault, however odd the
// numbers (empty cells, infinities, no fuel burnt).

#include "analysis/EnergyCalc.h"
#include "tests/fuzz/scratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = fuzzscratch::makeFolder("fuzz_energy_log");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in = folder + "/in.csv";
    fuzzscratch::writeFile(in, data, size);
    EnergyLogData log;
    if (ReadEnergyLog(in.c_str(), log) != 0) {
        if (size != 0 || log.Count != -1) std::abort();
        return 0;
    }
    const std::size_t n = log.TimeSec.size();
    if (log.Count != static_cast<int>(n) - 1) std::abort();
    for (const auto* column : {&log.FuelWeightG, &log.TorqueNm, &log.RpmLog, &log.RadInC,
                               &log.RadOutC, &log.CoolantFlowLpm, &log.AirFlowKgh, &log.IntakeAirC,
                               &log.FuelTempC, &log.ExhaustTempC, &log.ExhaustPressMbar})
        if (column->size() != n) std::abort();
    EnergyCalcInputs cc;
    cc.Lhv = 42.7;
    cc.CpAir = 1.005;
    cc.CFuel = 2.0;
    cc.CpExhaust = 1.1;
    EnergyCalcResults calc;
    ComputeEnergyBalance(log, cc, calc);
    if (log.Count >= 1 && calc.TempDiff.size() != static_cast<std::size_t>(log.Count)) std::abort();
    return 0;
}
