#pragma once
// The settings dialog: seven tab pages that show every key of [Configuration Settings] that
// the key table gives a tab, load them from tolv.cfg when it opens, and on OK take them from
// their controls, refuse what is out of range, rewrite tolv.cfg once and apply the settings.
// Cancel leaves the file and the program as they were before the dialog opened.

#include <atomic>
#include <cstddef>
#include <span>

extern std::atomic<int> GeneralPanelHandle; // general page of the dialog, 0 when closed
extern int panelHandleVermSett;             // the dialog, 0 when closed (main thread)

// Prompt texts, filled from the language file when the dialog opens.
extern char TitleCalibrat[20];
extern char TxtEnterCalVal[50];
extern char TitleTCP[40];
extern char TxtEnterIP[46];
extern char Val[20];

// The page handle of a tab ("GEN", "EPR", "GAG", "COM", "SNS", "OPR", "TWR"); 0 when the dialog
// is closed or the tab is unknown.
int SettingsPage(const char* tab);

// Opens the dialog (the menu item, once the settings password allowed it).
void displayVermSett();
void BenamingenSettings();
// Main-menu item Settings > Configuration.
int SetPoints(int menuBar, int menuItem, void* callbackData, int panel);

// OK and Cancel (commit).
int CLOSEPROGSETT(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);
int CANCELPROGSETT(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// The leading number of a calibration-value answer ("12,5" gives 12); false when the answer
// does not begin with a positive finite number.
bool ParseCalibrationValue(const char* answer, double& value);

// A control of a page that shows no key of the table, and why.
struct SettingsRoleControl {
    const char* tab;
    int control;
    const char* role;
};
std::span<const SettingsRoleControl> SettingsRoleControls();

// The dialog closed.
void ResetSettingsDialog();
// Registers the callbacks its panel file and the main menu name.
void RegisterSettingsDialogCallbacks();
