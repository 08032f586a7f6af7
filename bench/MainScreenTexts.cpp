// The main screen's shared texts, as shown before a language file is read.

#include "bench/MainScreenTexts.h"

char RecIndRealTime[84] = "Real time";
char RecIndRecording[84] = "Recording";
char RecIndPause[84] = "Pause";
char RecIndPlay[84] = "Play";
char RecIndDblSpeed[84] = "Double speed";
char RecIndNoData[84] = "No data";
char OpenYourFile[84] = "Open your file";
char SaveYourFile[84] = "Save your file";
char StatusOilTemp[84] = "Oil temp.";
char StatusExhaustTemp[84] = "ExhaustT.\xB0"
                             "C";
char StatusFluidTemp[84] = "Fluid Temp";
