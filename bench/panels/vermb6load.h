#pragma once
// Numbers of the panels and controls of the panel file "vermb6load.uir" (the engine-load test and
// the duration-load test) that the code addresses. The panel-constants test checks every entry
// against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

#define VERMB6LOAD_PANELS(X)                                                                       \
    X(kEngineLoadPanel, 4)                                                                         \
    X(kDurationLoadPanel, 5)

#define VERMB6LOAD_MENUBARS(X)
#define VERMB6LOAD_MENU_ITEMS(X)

#define VERMB6LOAD_CONTROLS(X)                                                                     \
    X(kElMaxPower, kEngineLoadPanel, 2, numeric)                                                   \
    X(kElRpm, kEngineLoadPanel, 3, numeric)                                                        \
    X(kElTable, kEngineLoadPanel, 4, table)                                                        \
    X(kElStart, kEngineLoadPanel, 5, command)                                                      \
    X(kElStop, kEngineLoadPanel, 6, command)                                                       \
    X(kElLog, kEngineLoadPanel, 7, command)                                                        \
    X(kElReload, kEngineLoadPanel, 8, command)                                                     \
    X(kElClose, kEngineLoadPanel, 9, command)                                                      \
    X(kElLogPath, kEngineLoadPanel, 10, textmsg)                                                   \
    X(kElLogSize, kEngineLoadPanel, 11, numeric)                                                   \
    X(kElTimeLeft, kEngineLoadPanel, 12, textmsg)                                                  \
    X(kElRunning, kEngineLoadPanel, 13, textmsg)                                                   \
    X(kElStopped, kEngineLoadPanel, 14, textmsg)                                                   \
    X(kDlTable, kDurationLoadPanel, 2, table)                                                      \
    X(kDlLoad, kDurationLoadPanel, 3, command)                                                     \
    X(kDlSave, kDurationLoadPanel, 4, command)                                                     \
    X(kDlClear, kDurationLoadPanel, 5, command)                                                    \
    X(kDlAddRow, kDurationLoadPanel, 6, command)                                                   \
    X(kDlDeleteRow, kDurationLoadPanel, 7, command)                                                \
    X(kDlTotalTime, kDurationLoadPanel, 8, command)                                                \
    X(kDlLog, kDurationLoadPanel, 9, command)                                                      \
    X(kDlStart, kDurationLoadPanel, 10, command)                                                   \
    X(kDlStop, kDurationLoadPanel, 11, command)                                                    \
    X(kDlNext, kDurationLoadPanel, 12, command)                                                    \
    X(kDlClose, kDurationLoadPanel, 13, command)                                                   \
    X(kDlProgramPath, kDurationLoadPanel, 14, textmsg)                                             \
    X(kDlLogPath, kDurationLoadPanel, 15, textmsg)                                                 \
    X(kDlKp, kDurationLoadPanel, 16, numeric)                                                      \
    X(kDlKi, kDurationLoadPanel, 17, numeric)                                                      \
    X(kDlProcesTime, kDurationLoadPanel, 18, numeric)                                              \
    X(kDlSizeLimit, kDurationLoadPanel, 19, numeric)                                               \
    X(kDlRowRpm, kDurationLoadPanel, 20, numeric)                                                  \
    X(kDlRowTorque, kDurationLoadPanel, 21, numeric)                                               \
    X(kDlRowSeconds, kDurationLoadPanel, 22, numeric)                                              \
    X(kDlPiError, kDurationLoadPanel, 23, numeric)                                                 \
    X(kDlAvrSecond, kDurationLoadPanel, 24, numeric)                                               \
    X(kDlLogLines, kDurationLoadPanel, 25, numeric)                                                \
    X(kDlLogSize, kDurationLoadPanel, 26, numeric)                                                 \
    X(kDlRowTime, kDurationLoadPanel, 27, textmsg)                                                 \
    X(kDlRunTime, kDurationLoadPanel, 28, textmsg)                                                 \
    X(kDlTestTime, kDurationLoadPanel, 29, textmsg)                                                \
    X(kDlCountdown, kDurationLoadPanel, 30, gauge)                                                 \
    X(kDlLogLamp, kDurationLoadPanel, 31, led)                                                     \
    X(kDlRpmLamp, kDurationLoadPanel, 32, led)                                                     \
    X(kDlTorqueLamp, kDurationLoadPanel, 33, led)                                                  \
    X(kDlRunning, kDurationLoadPanel, 34, textmsg)                                                 \
    X(kDlStopped, kDurationLoadPanel, 35, textmsg)                                                 \
    X(kDlTimer, kDurationLoadPanel, 36, timer)

VERMB6LOAD_PANELS(PANEL_CONSTANT)
VERMB6LOAD_CONTROLS(CONTROL_CONSTANT)
