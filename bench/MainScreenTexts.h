#pragma once
// Texts of the main screen that other windows show: the recorder's states on the index
// display's label, the titles of the file dialogs and the names of the automatic test's third
// reading. The main screen's label filler fills them from the language file.

extern char RecIndRealTime[84]; // recorder states, the label of the index display
extern char RecIndRecording[84];
extern char RecIndPause[84];
extern char RecIndPlay[84];
extern char RecIndDblSpeed[84];
extern char RecIndNoData[84];
extern char OpenYourFile[84]; // titles of the file dialogs
extern char SaveYourFile[84];
extern char StatusOilTemp[84];     // the automatic test's third reading: oil temperature,
extern char StatusExhaustTemp[84]; // exhaust temperature (tester type 6),
extern char StatusFluidTemp[84];   // pump fluid temperature (alternative bench)
