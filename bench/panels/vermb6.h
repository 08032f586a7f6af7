#pragma once
// Numbers of the panels and controls of the panel file "vermb6.uir" (the curve editor and its
// preview) that the code addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

#define VERMB6_PANELS(X)                                                                           \
    X(kCurveEditorPanel, 1)                                                                        \
    X(kCurvePreviewPanel, 6)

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
    X(kPreviewClose, kCurvePreviewPanel, 3, command)

#define VERMB6_MENU_ITEMS(X)

VERMB6_PANELS(PANEL_CONSTANT)
VERMB6_MENUBARS(PANEL_CONSTANT)
VERMB6_CONTROLS(CONTROL_CONSTANT)
VERMB6_MENU_ITEMS(MENU_ITEM_CONSTANT)
