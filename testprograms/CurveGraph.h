#pragma once
// The main screen's power-curve graph and its print copy: loading, saving and erasing the curve,
// zooming in and out through five stored views, and the axis settings panel.

// Axes of the main curve graph (main thread).
struct GraphSettings {
    double NmMax = 0.0; // left (torque) axis
    double NmMin = 0.0;
    int NmDivisions = 0;
    double KwMax = 0.0; // right (power) axis
    double KwMin = 0.0;
    int KwDivisions = 0;
    double RpmMax = 0.0; // X (speed) axis
    double RpmMin = 0.0;
    int RpmDivisions = 0;
    int ScalingMode = 0; // 0 manual, 1 automatic, all three axes
    int GridAxis = 0;    // grid lines on the left (0) or the right (1) axis
};
extern GraphSettings GraphSet;

// ---- zoom stack of the main graph ----
constexpr int kZoomLevels = 5;
// Per level, the view that was zoomed into and the left and right axis spans before the zoom.
extern double CRVx1[kZoomLevels];
extern double CRVx2[kZoomLevels];
extern double CRVy1[kZoomLevels]; // left-axis top
extern double CRVy2[kZoomLevels]; // left-axis bottom
extern double CRVdelta1[kZoomLevels];
extern double CRVdelta2[kZoomLevels];
extern double y1_delta;
extern double y2_delta;
extern double scalefactor;
int CurveZoomLevel(); // 0 .. kZoomLevels

// ---- main-panel buttons (commit) ----
int LoadPwrCurve(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int SavePwrCurve(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
// Also the curve editor's Clear.
int EraseCurve(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int ZoomInPwrcurve(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);
int ZoomOutPwrcurve(int panel, int control, int event, void* callbackData, int eventData1,
                    int eventData2);
int EDIT_GRAPH(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);

// ---- axis settings panel (commit) ----
int AUTOSCALE_YN(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CLOSE_GRAPH_MANUAL(int panel, int control, int event, void* callbackData, int eventData1,
                       int eventData2);

// The zoom stack empty and the axis panel as never opened (tests).
void ResetCurveGraph();

// The graph settings, the zoom stack and the above back to their start-up values.
void ResetCurveGraphState();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterCurveGraphCallbacks();
