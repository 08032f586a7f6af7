// The measurement tick's cost while it serves a TCP client, against the same tick with no link:
// BM_TickServingTcp/client:0 no client, 1 a client that reads every block, 2 a client that has
// stopped reading (its socket and the send queue full, so every block is dropped). The goal is no
// rise beyond 10 % in either case: the tick only hands its values to the link's thread.

#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/Modules.h"
#include "bench/TCPLink.h"
#include "bench/TickSample.h"
#include "bench/panels/vermb1.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/ui/frontend.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"
#include "tests/bench/tcp/tcp_peer.h"
#include "tests/support/simbench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace stdfs = std::filesystem;

std::string freshProgramFolder(int port) {
    char tmpl[] = "/tmp/benchtcp-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::error_code ec;
    stdfs::copy(stdfs::path(BENCH_PROGRAM_DIR) / "panels", stdfs::path(dir) / "panels",
                stdfs::copy_options::recursive, ec);
    ini::Store store;
    store.putInt(kConfigSection, "TCPonof", 1);
    store.putInt(kInstallationSection, kTCPPortKey, port);
    store.writeFile(dir + "/tolv.cfg");
    return dir;
}

bool waitFor(bool (*ok)()) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ok()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ui::processSystemEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void BM_TickServingTcp(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    auto frontEnd = std::make_shared<ui::ScriptedFrontEnd>();
    ui::setFrontEnd(frontEnd);
    const int port = tcptest::FreePort();
    const std::string dir = freshProgramFolder(port);
    fs::setProgramFolder(dir);
    ui::setPanelFolder(dir + "/panels");
    RegisterBenchCallbacks();
    vermbpanl = ui::loadPanel(0, "vermb1.uir", kMainPanel);
    statuspanelhandle = vermbpanl > 0 ? ui::loadPanel(vermbpanl, "vermb1.uir", kStatusPanel) : 0;
    testsupport::UseSimulatorBench();
    Daq.TorqueVolts = 0.9;

    tcptest::Peer client;
    if (mode > 0) {
        TCPonof = 1;
        TCPregisterServer();
        if (ServerConnected != 1 || !client.connect(port) ||
            !waitFor([] { return TCPonof == 2; })) {
            state.SkipWithError("the client did not connect");
            return;
        }
        if (mode == 2) client.stopReading();
        // Fill what a stalled client's socket and the send queue hold before timing.
        for (int k = 0; k < 20000; ++k)
            MeasurementTick();
    }
    // Ticks a millisecond apart, each timed alone: back to back they would outrun any client
    // and make the tick and the link's thread fight over one cache line, which the program's
    // ticks 100 ms apart never do.
    std::size_t n = 0;
    for (auto _ : state) {
        Daq.FrameRpm = 3000.0 + static_cast<double>(n++ % 16);
        const auto start = std::chrono::steady_clock::now();
        MeasurementTick();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const TCPLinkCounts c = TCPCounts();
    state.counters["sent"] = static_cast<double>(c.blocksSent);
    state.counters["dropped"] = static_cast<double>(c.blocksDropped);

    client.close();
    ResetTCPLink();
    TCPonof = 0;
    ui::discardEverything();
    vermbpanl = statuspanelhandle = 0;
    ui::setFrontEnd(nullptr);
    stdfs::remove_all(dir);
}
BENCHMARK(BM_TickServingTcp)
    ->ArgName("client")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
