// The auxiliary windows in the operator's language, after the program's own start-up against the
// simulated bench: the temperature screen with its print screen and motor report, the load-cell
// calibration, the humidity panel, the energy recorder and flow diagram, the communication panel
// and a warning panel that the communication thread raises; a language switch relabels the open
// temperature screen, print screen and flow diagram, and the screen's state line keeps telling
// its state. The four language files (and their delivered copies) hold the same keys.

#include "analysis/EnergyCalc.h"
#include "analysis/HumBaro.h"
#include "analysis/TempPrint.h"
#include "analysis/ViewTmp1.h"
#include "bench/CalibrationWizard.h"
#include "bench/ScreenPanels.h"
#include "bench/Warnings.h"
#include "bench/panels/Warnings.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

class AuxTexts : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
        sim("set noise 0");
    }

    // The delivered configuration in `language`, with the humidity panel allowed.
    void configureIn(const char* language) {
        ini::Store store;
        ASSERT_TRUE(store.readFile("tolv.bck"));
        store.putString(kConfigSection, "AllowHumidityPress", "1");
        store.putString(kLanguageSection, kLanguageKey, language);
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
    }

    int bar() const { return MainMenuBarHandle; }
    std::string label(int panel, int ctrl) { return attrText(panel, ctrl, ui::ATTR_LABEL_TEXT); }
    std::string traceName(int panel, int chart, int trace) {
        return ui::read::stripChart(panel, chart).traces.at(trace - 1).label;
    }
    std::vector<std::string> drawn(int panel, int canvas) {
        std::vector<std::string> out;
        for (const auto& c : ui::read::canvas(panel, canvas).commands)
            if (c.op == ui::read::CanvasCommand::Text) out.push_back(c.text);
        return out;
    }
    std::string cell(int panel, int table, int row, int column) {
        return this->table(panel, table).rows.at(row - 1).at(column - 1).text;
    }
};

// What one window shows, read as the operator sees it, against its German text.
struct Shown {
    std::string what;
    std::function<std::string()> read;
    std::string german;
};

TEST_F(AuxTexts, StartedInGermanTheAuxiliaryWindowsShowGermanTexts) {
    configureIn("lbs\\Duits.lbs");
    std::vector<std::string> shown, german, what;
    auto take = [&](const std::vector<Shown>& texts) {
        for (const Shown& t : texts) {
            what.push_back(t.what);
            shown.push_back(t.read());
            german.push_back(t.german);
        }
    };
    const int rc = runProgram([&] {
        pickMenu(bar(), kMenuTemperatures);
        const int screen = panelPLTTempScrn;
        ASSERT_GT(screen, 0);
        take({{"screen: title", [&] { return title(screen); },
               "Temperaturen und Dr\xFC"
               "cke"},
              {"screen: play button", [&] { return label(screen, kTmpPlay); }, "Abspielen"},
              {"screen: fast lamp", [&] { return label(screen, kTmpForwardLamp); }, "Schnell"},
              {"screen: interval", [&] { return label(screen, kTmpInterval); },
               "Logintervall (Schritte zu 0,1 s)"},
              {"screen: state", [&] { return text(screen, kTmpStatus); }, "Echtzeit"},
              {"screen: trace 1", [&] { return traceName(screen, kTmpChart, 1); },
               "K\xFChlmittel (degC)"},
              {"screen: trace 14", [&] { return traceName(screen, kTmpChart, 14); },
               "Drehzahl (U/min)"}});

        press(screen, kTmpF1);
        const int print = panelPRNTTempScrn;
        ASSERT_GT(print, 0);
        take({{"print screen: speed", [&] { return label(print, kTprSpeed); }, "Drehzahl (U/min)"},
              {"print screen: load", [&] { return label(print, kTprLoadButton); }, "Laden"}});
        // What Print fills before it prints and discards the report.
        const int report = ui::loadPanel(0, "vermb3.uir", kMotorReportPanel);
        ASSERT_GT(report, 0);
        FillMotorReport(report, TmpSnapshotOfScreen(print));
        take({{"report: phone", [&] { return cell(report, kRepContactTable, 1, 1); }, "Telefon"},
              {"report: speed unit", [&] { return cell(report, kRepMeasuredTable, 1, 3); },
               "U/min"}});
        ui::discardPanel(report);
        press(print, kTprCloseButton);
        press(screen, kTmpExitButton);

        pickMenu(bar(), kMenuCalibrate);
        const int cal = CalibrationPanel;
        ASSERT_GT(cal, 0);
        take({{"calibration: one weight", [&] { return label(cal, kCalOneWeight); }, "Ein Gewicht"},
              {"calibration: zero lamp", [&] { return label(cal, kCalZeroLamp); }, "Nullpunkt"},
              {"calibration: cancel", [&] { return label(cal, kCalCancelButton); }, "Abbrechen"}});
        press(cal, kCalCancelButton);

        pickMenu(bar(), kMenuHumidity);
        take({{"humidity: close", [&] { return label(Hum_BaroPanel, kHumCloseButton); },
               "Schlie\xDF"
               "en"}});
        press(Hum_BaroPanel, kHumCloseButton);

        pickMenu(bar(), kMenuEnergyRecorder);
        const int rec = Panel[PanelEnergyRecorder];
        ASSERT_GT(rec, 0);
        take({{"recorder: fuel used", [&] { return label(rec, kErFuelUsed); }, "Verbrauch (g)"},
              {"recorder: calculator", [&] { return label(rec, kErJump); }, "Rechner"},
              {"recorder: trace 6", [&] { return traceName(rec, kErChart, 6); },
               "K\xFChlmittelstrom"}});
        press(rec, kErClose);

        pickMenu(bar(), kMenuEnergyFlow);
        const int flow = EnergyFlowPnl;
        ASSERT_GT(flow, 0);
        take({{"flow diagram: title", [&] { return title(flow); }, "Energieflussdiagramm"},
              {"flow diagram: shaft", [&] { return drawn(flow, kEfCanvas).at(2); },
               "Nutzleistung (Welle)"}});
        press(flow, kEfClose);

        // The communication thread labels its own panels from the language start-up read.
        const int com = Panel[PanelController];
        ASSERT_GT(com, 0);
        take({{"communication panel: title", [&] { return title(com); }, "Kommunikationsmonitor"},
              {"communication panel: frame", [&] { return label(com, kComPanelFrameMonitor); },
               "Telegramm"}});
        sim("set rpm 3000");
        sim("set coolant_in 125");
        for (int guard = 0; cooltemphighpanel == 0 && guard < 100; ++guard)
            advance(0.1);
        const int warning = cooltemphighpanel;
        ASSERT_GT(warning, 0);
        take({{"coolant warning: close", [&] { return label(warning, kWarnCloseButton); },
               "Schlie\xDF"
               "en"}});
        press(warning, kWarnCloseButton);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(shown.size(), german.size());
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], german[i]) << what[i];
}

// Switched to Dutch while the temperature screen stands paused with its print screen and the
// flow diagram open: all three take the new texts, and the state line still says paused.
TEST_F(AuxTexts, LanguageSwitchRelabelsTheOpenScreensAndKeepsTheRecorderState) {
    configureIn("lbs\\Engels.lbs");
    std::string stateBefore, stateAfter, play, trace, speed, shaft;
    const int rc = runProgram([&] {
        pickMenu(bar(), kMenuTemperatures);
        const int screen = panelPLTTempScrn;
        ASSERT_GT(screen, 0);
        press(screen, kTmpPause);
        stateBefore = text(screen, kTmpStatus);
        press(screen, kTmpF1);
        pickMenu(bar(), kMenuEnergyFlow);
        ASSERT_GT(panelPRNTTempScrn, 0);
        ASSERT_GT(EnergyFlowPnl, 0);

        pickMenu(bar(), kMenuLangDutch);
        stateAfter = text(screen, kTmpStatus);
        play = attrText(screen, kTmpPlay, ui::ATTR_LABEL_TEXT);
        trace = ui::read::stripChart(screen, kTmpChart).traces.at(0).label;
        speed = attrText(panelPRNTTempScrn, kTprSpeed, ui::ATTR_LABEL_TEXT);
        shaft = drawn(EnergyFlowPnl, kEfCanvas).at(2);
        press(vermbpanl, kMainQuitButton);
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(stateBefore, "Pause");
    EXPECT_EQ(stateAfter, "Pauze");
    EXPECT_EQ(play, "Afspelen");
    EXPECT_EQ(trace, "Koelvloeistof (degC)");
    EXPECT_EQ(speed, "Toerental (rpm)");
    EXPECT_EQ(shaft, "Nuttig vermogen (as)");
}

// A key that one language lacks leaves that language showing English, and nothing else tells;
// the delivered copies restore a damaged file, so they must hold the same lines.
TEST(LanguageFiles, HoldTheSameKeysInTheSameOrderAndEqualTheirCopies) {
    auto read = [](const std::string& name) {
        std::ifstream in(std::string(BENCH_SOURCE_DIR) + "/res/lbs/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto keys = [](const std::string& bytes) {
        std::vector<std::string> out;
        for (const std::string& line : testsupport::TextLines(bytes))
            out.push_back(line.substr(0, line.find_first_of(" *")));
        return out;
    };
    const std::vector<std::string> english = keys(read("Engels.lbs"));
    EXPECT_GT(english.size(), 700u);
    for (const char* language : {"Engels", "Duits", "Frans", "Neder"}) {
        SCOPED_TRACE(language);
        const std::string lbs = read(std::string(language) + ".lbs");
        EXPECT_EQ(read(std::string(language) + ".bck"), lbs);
        EXPECT_EQ(keys(lbs), english);
    }
}

} // namespace
