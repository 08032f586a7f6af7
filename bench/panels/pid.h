#pragma once
// Numbers of the panel and controls of the panel file "pid.uir" (the PID settings) that the code
// addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

#define PID_PANELS(X) X(kPidPanel, 1)

#define PID_MENUBARS(X)

#define PID_CONTROLS(X)                                                                            \
    X(kPidCR, kPidPanel, 2, numeric)                                                               \
    X(kPidP, kPidPanel, 3, numeric)                                                                \
    X(kPidI, kPidPanel, 4, numeric)                                                                \
    X(kPidICR, kPidPanel, 5, numeric)                                                              \
    X(kPidD, kPidPanel, 6, numeric)                                                                \
    X(kPidDCR, kPidPanel, 7, numeric)                                                              \
    X(kPidDB, kPidPanel, 8, numeric)                                                               \
    X(kPidM, kPidPanel, 9, numeric)                                                                \
    X(kPidN, kPidPanel, 10, numeric)                                                               \
    X(kPidF, kPidPanel, 11, numeric)                                                               \
    X(kPidDisable, kPidPanel, 12, checkbox)                                                        \
    X(kPidReadButton, kPidPanel, 13, command)                                                      \
    X(kPidSendButton, kPidPanel, 14, command)                                                      \
    X(kPidPFactor, kPidPanel, 15, numeric)                                                         \
    X(kPidIFactor, kPidPanel, 16, numeric)                                                         \
    X(kPidDFactor, kPidPanel, 17, numeric)                                                         \
    X(kPidTolerance, kPidPanel, 18, numeric)                                                       \
    X(kPidDeler, kPidPanel, 19, numeric)                                                           \
    X(kPidStartVoltage, kPidPanel, 20, numeric)                                                    \
    X(kPidTime, kPidPanel, 21, numeric)                                                            \
    X(kPidApplyButton, kPidPanel, 22, command)                                                     \
    X(kPidCloseButton, kPidPanel, 23, command)                                                     \
    X(kPidChanged, kPidPanel, 25, led)                                                             \
    X(kPidReadLamp, kPidPanel, 26, led)                                                            \
    X(kPidLead, kPidPanel, 27, numeric)                                                            \
    X(kPidReply, kPidPanel, 28, string)                                                            \
    X(kPidStatus, kPidPanel, 34, textmsg)                                                          \
    X(kPidOutputRatio, kPidPanel, 39, numeric)

#define PID_MENU_ITEMS(X)

PID_PANELS(PANEL_CONSTANT)
PID_CONTROLS(CONTROL_CONSTANT)
