#pragma once
// The service panel: the switches that decide which parts of the program a bench has (menu
// entries, report layouts, the hydraulic mode, automatic torque zeroing) and the torque offset.
// No menu shows it: a right click on the settings dialog followed by the three letters of the
// service code asks for the settings or the service password, and the right one opens it. Its
// values are the program's variables; the settings dialog's OK writes them to tolv.cfg.

extern int panelHandleAdvancedsettP; // the service panel, 0 while closed
extern int panelHandleMenuSettings;  // its first page

// Panel callback of the panel the code is typed on.
int ENTERADVPANEL(int panel, int event, void* callbackData, int eventData1, int eventData2);
// Opens the service panel filled from the variables (only raises it when open).
void DisplayAdvancedPanel();
// Close button: the controls back into the variables (commit).
int CLSADVPANEL(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);

void RegisterServicePanelCallbacks();
void ResetServicePanel();
