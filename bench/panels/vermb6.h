#pragma once
// Numbers of the panels and controls of the panel file "vermb6.uir" (the curve editor and its
// preview, the duration test, its step entry and the duration-log viewer) that the code
// addresses. Each table lists name, number and, for a control, its panel and kind; the
// panel-constants test checks every entry against res/panels, so a number edited in one place
// fails there.

#include "bench/panels/panel_constants.h"

#define VERMB6_PANELS(X)                                                                           \
    X(kCurveEditorPanel, 1)                                                                        \
    X(kCurvePreviewPanel, 6)                                                                       \
    X(kDurationPanel, 2)                                                                           \
    X(kDurationLogViewerPanel, 7)                                                                  \
    X(kDurationStepPanel, 8)

#define VERMB6_MENUBARS(X)

#define VERMB6_CONTROLS(X)                                                                         \
    X(kEditTable, kCurveEditorPanel, 2, table)                                                     \
    X(kEditPath, kCurveEditorPanel, 3, textmsg)                                                    \
    X(kEditDate, kCurveEditorPanel, 4, textmsg)                                                    \
    X(kEditLine1, kCurveEditorPanel, 5, string)                                                    \
    X(kEditLine2, kCurveEditorPanel, 6, string)                                                    \
    X(kEditLine3, kCurveEditorPanel, 7, string)                                                    \
    X(kEditNewRow, kCurveEditorPanel, 8, command)                                                  \
    X(kEditDeleteRow, kCurveEditorPanel, 9, command)                                               \
    X(kEditOpen, kCurveEditorPanel, 10, command)                                                   \
    X(kEditSave, kCurveEditorPanel, 11, command)                                                   \
    X(kEditClear, kCurveEditorPanel, 12, command)                                                  \
    X(kEditPreview, kCurveEditorPanel, 13, command)                                                \
    X(kEditClose, kCurveEditorPanel, 14, command)                                                  \
    X(kPreviewGraph, kCurvePreviewPanel, 2, graph)                                                 \
    X(kPreviewClose, kCurvePreviewPanel, 3, command)                                               \
    X(kDurList, kDurationPanel, 2, textbox)                                                        \
    X(kDurInsert, kDurationPanel, 3, command)                                                      \
    X(kDurCut, kDurationPanel, 4, command)                                                         \
    X(kDurLoop, kDurationPanel, 5, command)                                                        \
    X(kDurEndTest, kDurationPanel, 6, command)                                                     \
    X(kDurLoad, kDurationPanel, 7, command)                                                        \
    X(kDurSave, kDurationPanel, 8, command)                                                        \
    X(kDurClose, kDurationPanel, 9, command)                                                       \
    X(kDurLogger, kDurationPanel, 10, switch)                                                      \
    X(kDurRun, kDurationPanel, 11, toggle)                                                         \
    X(kDurLogGauge, kDurationPanel, 12, gauge)                                                     \
    X(kDurTestFile, kDurationPanel, 13, textmsg)                                                   \
    X(kDurLogFile, kDurationPanel, 14, textmsg)                                                    \
    X(kDurStepNumber, kDurationPanel, 15, numeric)                                                 \
    X(kDurLoopPass, kDurationPanel, 16, numeric)                                                   \
    X(kDurTimeLeft, kDurationPanel, 17, textmsg)                                                   \
    X(kDurTolerance, kDurationPanel, 18, numeric)                                                  \
    X(kDurStepEnds, kDurationPanel, 19, textmsg)                                                   \
    X(kDurStepHead1, kDurationStepPanel, 2, textmsg)                                               \
    X(kDurStepRpm, kDurationStepPanel, 3, numeric)                                                 \
    X(kDurStepThrottle, kDurationStepPanel, 4, numeric)                                            \
    X(kDurStepHead2, kDurationStepPanel, 5, textmsg)                                               \
    X(kDurStepHours, kDurationStepPanel, 6, numeric)                                               \
    X(kDurStepMinutes, kDurationStepPanel, 7, numeric)                                             \
    X(kDurStepSeconds, kDurationStepPanel, 8, numeric)                                             \
    X(kDurStepAccept, kDurationStepPanel, 9, command)                                              \
    X(kDurStepCancel, kDurationStepPanel, 10, command)                                             \
    X(kViewTable, kDurationLogViewerPanel, 2, table)                                               \
    X(kViewFile, kDurationLogViewerPanel, 3, textmsg)                                              \
    X(kViewEveryNth, kDurationLogViewerPanel, 4, numeric)                                          \
    X(kViewOpen, kDurationLogViewerPanel, 5, command)                                              \
    X(kViewExport, kDurationLogViewerPanel, 6, command)                                            \
    X(kViewClose, kDurationLogViewerPanel, 7, command)

#define VERMB6_MENU_ITEMS(X)

VERMB6_PANELS(PANEL_CONSTANT)
VERMB6_MENUBARS(PANEL_CONSTANT)
VERMB6_CONTROLS(CONTROL_CONSTANT)
VERMB6_MENU_ITEMS(MENU_ITEM_CONSTANT)
