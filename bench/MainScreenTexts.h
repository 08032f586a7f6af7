#pragma once
// Texts of the main screen that other windows show: the recorder's states on the index
// display's label and the titles of the file dialogs. The main screen's label filler fills them
// from the language file.

extern char RecIndRealTime[84]; // recorder states, the label of the index display
extern char RecIndRecording[84];
extern char RecIndPause[84];
extern char RecIndPlay[84];
extern char RecIndDblSpeed[84];
extern char RecIndNoData[84];
extern char OpenYourFile[84]; // titles of the file dialogs
extern char SaveYourFile[84];
