#pragma once
// The main screen and the print copy of the curve graph in a temporary program folder, with
// every global of the curve in memory, its graph and its units back at the start value; and
// curve files written as the program writes them, to feed the reader.

#include "bench/BrakeCommand.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/Hydraulic.h"
#include "bench/modes/modes_fixture.h"
#include "bench/vermban1.h"
#include "support/harness.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/CurveGraph.h"
#include "testprograms/autotest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace curvetest {

// The default graph ranges these tests are written for.
inline void UseCurveDefaults() {
    DefaultCrvRPM = 8000.0;
    DefaultCrvNm = 700.0;
    DefaultCrvKw = 250.0;
}

// Between the cases of one test: the curve, its graph and its test settings as a fresh program
// holds them.
inline void ResetCurveGlobals() {
    ResetCurveRecord();
    ResetCurveGraphState();
    ResetAutoPowerTestState();
    Hydr.TestFlowSet = Hydr.TestDrukSet = Hydr.TestOlieTSet = Hydr.TestWerkRPMSet = 0;
    Hydr.TestOliesoortSet[0] = '\0';
}

class CurveFixture : public modestest::ModesFixture {
  protected:
    void SetUp() override {
        ModesFixture::SetUp();
        UseCurveDefaults();
    }
};

// A curve file: header lines 1-21 as the program writes them, then the column header, the
// units line, "startofmeas", the rows, and the comment trailer.
struct CurveFileSpec {
    std::string eol = "\r\n";
    std::string line1 = "Test engine 1.6";
    std::string line2 = "Customer";
    std::string line3 = "Third line";
    std::string date = "05-03-2024  14:07:09";
    bool settings = true; // line 11 "AutoTest Settings"
    std::vector<std::string> rows;
    bool trailer = true;
    std::vector<std::string> comments;
};

inline std::string CurveFileText(const CurveFileSpec& s) {
    std::vector<std::string> lines = {"",
                                      "",
                                      "\t\tbanner",
                                      "",
                                      "",
                                      s.line1,
                                      s.line2,
                                      s.line3,
                                      s.date,
                                      "",
                                      s.settings ? "AutoTest Settings" : "Something",
                                      "Start RPM ",
                                      "2000",
                                      "Stop RPM ",
                                      "6000",
                                      "Step RPM ",
                                      "250",
                                      "Deviation ",
                                      "50",
                                      "TimeStable in seconds ",
                                      "1.5",
                                      "Index;Revolutions;Torque",
                                      "#;(RPM);(Nm)",
                                      "startofmeas"};
    lines.insert(lines.end(), s.rows.begin(), s.rows.end());
    if (s.trailer) {
        lines.insert(lines.end(), {"", "", "#Comments:"});
        lines.insert(lines.end(), s.comments.begin(), s.comments.end());
    }
    std::string out;
    for (const std::string& l : lines)
        out += l + s.eol;
    return out;
}

// A full data row as the writer formats it; `cf` is the correction-factor field.
inline std::string Row(int index, double rpm, double nm, double kw, double cf = 1.05,
                       double time = 12.5) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "%d;%.1f;%.1f;%.1f;%.3f;%.1f;%.1f;1.5;90.0;85.0;30.0;650.0;640.0;8.0;1013.0;"
                  "21.0;%.1f;950.0",
                  index, rpm, nm, kw, cf, nm * cf, kw * cf, time);
    return buf;
}

// The data rows of a written file: from the line after "startofmeas" to the first empty one.
inline std::vector<std::string> DataRows(const std::string& file) {
    std::vector<std::string> rows;
    const std::string start = "(sec.)\r\nstartofmeas\r\n"; // an engine line may read so too
    std::size_t at = file.find(start);
    if (at == std::string::npos) return rows;
    at += start.size();
    while (at < file.size()) {
        const std::size_t end = file.find("\r\n", at);
        if (end == std::string::npos || end == at) break;
        rows.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    return rows;
}

} // namespace curvetest
