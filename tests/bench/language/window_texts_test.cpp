// The windows of the semi-automatic test, the curve editor and its preview, the duration test
// and its log viewer, the report window and its print settings, the fuel consumption and the
// PID dialog, in the language the program was started in or switched to: their titles, labels,
// captions, column titles, legend names and the texts their code sets at run time.

#include "analysis/TestReports.h"
#include "analysis/fuelcon.h"
#include "bench/MainMenu.h"
#include "bench/PIDSettings.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/fuelcons.h"
#include "bench/panels/pid.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/panels/vermb5.h"
#include "bench/panels/vermb6.h"
#include "bench/panels/vermb7.h"
#include "bench/vermFIO.h"
#include "support/program_run.h"
#include "testprograms/CurveEditor.h"
#include "testprograms/DurationTest.h"
#include "testprograms/ManualTest.h"
#include "testprograms/TableViewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

namespace {

// The first torque heading of the semi-automatic test's log; the headings have no names in code.
constexpr int kSemiFirstTorqueHeading = 7;

class WindowTexts : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
        sim("set noise 0");
    }

    // The delivered configuration, started in `language` ("lbs\Duits.lbs").
    void startIn(const char* language) {
        ini::Store store;
        ASSERT_TRUE(store.readFile("tolv.bck"));
        store.putString(kConfigSection, "RPMcontroller", "1");
        store.putString(kLanguageSection, kLanguageKey, language);
        ASSERT_TRUE(store.writeFile("tolv.cfg"));
    }

    int bar() const { return MainMenuBarHandle; }
    std::string label(int panel, int ctrl) { return attrText(panel, ctrl, ui::ATTR_LABEL_TEXT); }
    std::string column(int panel, int table, int col) {
        std::string t;
        ui::getTableColumnAttribute(panel, table, col, ui::ATTR_COLUMN_TITLE, t);
        return t;
    }
    std::string traceName(int panel, int chart, int trace) {
        std::string t;
        ui::getTraceAttribute(panel, chart, trace, ui::ATTR_TRACE_LABEL, t);
        return t;
    }
    // The title of the file dialog that opened last.
    std::string lastFileDialog() {
        std::string t;
        for (const auto& r : popups())
            if (r.kind == ui::ScriptedFrontEnd::PopupKind::FileSelect) t = r.fileRequest.title;
        return t;
    }
    // The PID exchange runs on the communication thread, on real time on a slow machine.
    void waitForPidExchange() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (PIDExchangeRunning() && std::chrono::steady_clock::now() < until)
            advance(0.05);
        ASSERT_FALSE(PIDExchangeRunning()) << "the PID exchange did not end";
    }
    // Parameters whose text is too long for the controller: the dialog says so in its status.
    std::string refusedSendStatus() {
        for (int c :
             {kPidLead, kPidP, kPidI, kPidD, kPidN, kPidDB, kPidCR, kPidICR, kPidDCR, kPidF, kPidM})
            commit(pid_ph, c, -2000000000.0);
        press(pid_ph, kPidSendButton);
        return text(pid_ph, kPidStatus);
    }
};

// Started in German, each window opened from the menu as the operator opens it reads German,
// also where its code sets the text: the gauge label that names the log's size, the file
// dialog's title, the results table's titles, the fuel chart's legend, the PID dialog's status.
TEST_F(WindowTexts, StartedInGermanTheWindowsReadGerman) {
    startIn("lbs\\Duits.lbs");
    std::map<std::string, std::string> shown;
    runProgram([&] {
        // The curve editor, its file dialog and its preview; the curve typed there goes to the
        // report below.
        pickMenu(bar(), kMenuCurveEditor);
        const int editor = Panel[PanelCurveEditor];
        ASSERT_GT(editor, 0);
        shown["editor title"] = title(editor);
        shown["editor table"] = label(editor, kEditTable);
        shown["editor new row"] = label(editor, kEditNewRow);
        shown["editor engine"] = label(editor, kEditLine1);
        cancelFile();
        press(editor, kEditOpen);
        shown["editor file dialog"] = lastFileDialog();
        press(editor, kEditNewRow);
        editCell(editor, kEditTable, {1, 1}, "3000");
        editCell(editor, kEditTable, {1, 2}, "150");
        press(editor, kEditPreview);
        ASSERT_GT(previewpnl, 0);
        shown["preview title"] = title(previewpnl);
        press(previewpnl, kPreviewClose);
        press(editor, kEditClose);

        pickMenu(bar(), kMenuLogViewer);
        const int viewer = Panel[PanelDurationLogViewer];
        ASSERT_GT(viewer, 0);
        shown["viewer title"] = title(viewer);
        shown["viewer oil pressure"] = column(viewer, kViewTable, 4);
        shown["viewer time"] = column(viewer, kViewTable, 12);
        shown["viewer every nth"] = label(viewer, kViewEveryNth);
        press(viewer, kViewClose);

        pickMenu(bar(), kMenuDurationTest);
        const int duration = DurationPanelHandle;
        ASSERT_GT(duration, 0);
        shown["duration logger"] = label(duration, kDurLogger);
        shown["duration gauge"] = label(duration, kDurLogGauge);
        shown["duration tolerance"] = label(duration, kDurTolerance);
        shown["duration step end"] = label(duration, kDurStepEnds);
        press(duration, kDurClose);

        pickMenu(bar(), kMenuSemiAutoTest);
        const int log = pwrcrvlogpanel;
        ASSERT_GT(log, 0);
        shown["semi title"] = title(log);
        shown["semi speed"] = label(log, kSemiSpeed);
        shown["semi heading"] = text(log, kSemiFirstTorqueHeading);
        shown["semi band"] = label(SemiSettingsPanel, kSemi100Rpm);
        shown["semi accept"] = label(SemiSettingsPanel, kSemiAccept);
        pickMenu(ui::getPanelMenuBar(vermbpanl), kSemiMenuExit);
        press(SemiQuestionPanel, kSemiYes);

        pickMenu(bar(), kMenuFuel);
        const int fuel = panelFuelConsumption;
        ASSERT_GT(fuel, 0);
        shown["fuel speed trace"] = traceName(fuel, kFuelChart, 1);
        shown["fuel torque trace"] = traceName(fuel, kFuelChart, 2);
        shown["fuel tank trace"] = traceName(fuel, kFuelChart, 6);
        shown["fuel stop"] = label(fuel, kFuelStop);
        press(fuel, kFuelExit);

        pickMenu(bar(), kMenuTables);
        ASSERT_GT(panelTableView, 0);
        shown["compare open"] = label(panelTableView, kTvOpen2);
        shown["compare clear"] = label(panelTableView, kTvClear1);
        shown["compare print"] = label(panelTableView, kTvPrint2);
        press(panelTableView, kTvOk);

        pickMenu(bar(), kMenuTestReports);
        ASSERT_GT(ReportPanelHandle, 0);
        shown["report torque column"] = column(Tab2, kTab2Table, 3);
        shown["report coolant column"] = column(Tab2, kTab2Table, 10);
        shown["report test flow"] = label(Tab1, kTab1HydrTestFlow);
        pickMenu(ui::getPanelMenuBar(ReportPanelHandle), kRepMenuPrintSett);
        ASSERT_GT(printrepsettpanel, 0);
        shown["print settings logo path"] = label(printrepsettpanel, kSettLogoPath);
        shown["print settings add"] = label(printrepsettpanel, kSettAddPicture);
        press(printrepsettpanel, kSettClose);
        closeBox(ReportPanelHandle);

        pickMenu(bar(), kMenuPID);
        enterPassword();
        ASSERT_GT(pid_ph, 0);
        waitForPidExchange();
        shown["pid status"] = refusedSendStatus();
        press(pid_ph, kPidCloseButton);
        press(vermbpanl, kMainQuitButton);
    });
    const std::map<std::string, std::string> german = {
        {"editor title", "Kurveneditor"},
        {"editor table", "Kurve"},
        {"editor new row", "Neue Zeile"},
        {"editor engine", "Motor"},
        {"editor file dialog", "Kurve laden"},
        {"preview title", "Kurvenvorschau"},
        {"viewer title", "Dauerlauf-Protokoll"},
        {"viewer oil pressure", "\xD6ldr."},
        {"viewer time", "Uhrzeit"},
        {"viewer every nth", "Jede n-te Zeile"},
        {"duration logger", "Aufzeichnung"},
        {"duration gauge", "Max. Dateigr\xF6\xDF"
                           "e -> 10.00 Mb"},
        {"duration tolerance", "Drehzahltoleranz (U/min)"},
        {"duration step end", "Schrittende um"},
        {"semi title", "Halbautomatischer Leistungstest"},
        {"semi speed", "Drehzahl"},
        {"semi heading", "Drehmoment"},
        {"semi band", "100 U/min"},
        {"semi accept", "\xDC"
                        "bernehmen und schlie\xDF"
                        "en"},
        {"fuel speed trace", "Drehzahl"},
        {"fuel torque trace", "Drehmoment"},
        {"fuel tank trace", "Tank"},
        {"fuel stop", "Stopp"},
        {"report torque column", "Moment\n[Nm]"},
        {"report coolant column", "K\xFChlm.\n[\xB0"
                                  "C]"},
        {"report test flow", "Pr\xFC"
                             "fdurchfluss"},
        {"print settings logo path", "Logopfad"},
        {"print settings add", "Hinzuf\xFCgen"},
        {"compare open", "\xD6"
                         "ffnen..."},
        {"compare clear", "L\xF6schen"},
        {"compare print", "Drucken"},
        {"pid status", "Die Parameter ergeben einen Text \xFC"
                       "ber 79 Zeichen: nicht gesendet"},
    };
    EXPECT_EQ(shown, german);
}

// Switched from English to French while the curve editor, the log viewer and the PID dialog
// are open, each of them reads French at once, the texts its code keeps for later included.
TEST_F(WindowTexts, ALanguageSwitchRelabelsTheOpenEditorViewerAndPidDialog) {
    startIn("lbs\\Engels.lbs");
    std::map<std::string, std::string> before, after;
    runProgram([&] {
        pickMenu(bar(), kMenuCurveEditor);
        pickMenu(bar(), kMenuLogViewer);
        pickMenu(bar(), kMenuPID);
        enterPassword();
        waitForPidExchange();
        const int editor = Panel[PanelCurveEditor], viewer = Panel[PanelDurationLogViewer];
        ASSERT_GT(editor, 0);
        ASSERT_GT(viewer, 0);
        ASSERT_GT(pid_ph, 0);
        auto read = [&](std::map<std::string, std::string>& into) {
            into["editor title"] = title(editor);
            into["editor open"] = label(editor, kEditOpen);
            into["viewer oil pressure"] = column(viewer, kViewTable, 4);
            into["viewer export"] = label(viewer, kViewExport);
            cancelFile();
            press(editor, kEditSave);
            into["editor file dialog"] = lastFileDialog();
            into["pid status"] = refusedSendStatus();
        };
        read(before);
        pickMenu(bar(), kMenuLangFrench);
        read(after);
        press(pid_ph, kPidCloseButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(before,
              (std::map<std::string, std::string>{
                  {"editor title", "Curve editor"},
                  {"editor open", "Open..."},
                  {"viewer oil pressure", "Oil P."},
                  {"viewer export", "Export"},
                  {"editor file dialog", "Save curve"},
                  {"pid status", "The parameters make a text longer than 79 characters: not sent"},
              }));
    EXPECT_EQ(after, (std::map<std::string, std::string>{
                         {"editor title", "\xC9"
                                          "diteur de courbes"},
                         {"editor open", "Ouvrir..."},
                         {"viewer oil pressure", "P. huile"},
                         {"viewer export", "Exporter"},
                         {"editor file dialog", "Enregistrer la courbe"},
                         {"pid status", "Les param\xE8tres donnent un texte de plus de 79 "
                                        "caract\xE8res : non envoy\xE9"},
                     }));
}

} // namespace
