// The ambient step of the tick and the humidity and barometer panel.

#include "bench/panels/vermb3.h"
#include "calib_fixture.h"

namespace {

// Follows the ambient values from the Engine fields, through UpdateHumBaroPanel, to the globals
// the correction factor uses and to the panel if one is open.
class HumBaro : public calibtest::CalibFixture {
  protected:
    void SetUp() override {
        CalibFixture::SetUp();
        TCPonof = 3; // as TCP client the readers hand on the Engine fields, set by the test
    }

    // Fills only the Engine fields. Nothing arrives in BaroMetPress, HumidityValue or RoomTemp
    // until the test calls UpdateHumBaroPanel.
    void ambient(double mbar, double humidity, double room, double intake = 0.0) {
        Engine.BarPress = mbar;
        Engine.Humidity = humidity;
        Engine.RoomTemp = room;
        Engine.IntakeAirTemp = intake;
    }
};

TEST_F(HumBaro, EveryTickRefreshesTheCorrectionInputsWithThePanelClosed) {
    CorFact = 1;
    ambient(990.0, 45.0, 30.0);
    UpdateHumBaroPanel();
    EXPECT_EQ(BaroMetPress, 990.0);
    EXPECT_EQ(HumidityValue, 45.0);
    EXPECT_EQ(RoomTemp, 30.0);
    // Standard 1 gives 1013.25 / 990 times the square root of 303 / 293, about 1.0235 * 1.0169 =
    // 1.0408. A stale pressure or temperature would change the result.
    EXPECT_NEAR(Calc_CF(), 1.040803926331, 1e-9);

    // The reference point of standard 1, where both ratios are 1 and the factor can be compared
    // exactly.
    ambient(1013.25, 50.0, 20.0);
    UpdateHumBaroPanel();
    EXPECT_EQ(Calc_CF(), 1.0);
    // The handle is still 0: the tick refreshes the values without opening a panel.
    EXPECT_EQ(Hum_BaroPanel, 0);
}

TEST_F(HumBaro, PanelShowsTheAmbientValues) {
    displayVermAirpHumidityP();
    const int panel = Hum_BaroPanel;
    ASSERT_GT(panel, 0);
    EXPECT_TRUE(shown(panel));
    EXPECT_EQ(panelAttr(panel, ui::ATTR_TOP), kHumBaroPanelTop);
    EXPECT_EQ(panelAttr(panel, ui::ATTR_LEFT), kHumBaroPanelLeft);

    // Four different values, so that a reading sent to the wrong field or gauge shows up.
    ambient(1002.5, 61.0, 22.5, 31.0);
    UpdateHumBaroPanel();
    const struct {
        int field, gauge;
        double value;
    } shownValues[] = {{kHumBaroPressField, kHumBaroPressGauge, 1002.5},
                       {kHumHumidityField, kHumHumidityGauge, 61.0},
                       {kHumRoomTempField, kHumRoomTempGauge, 22.5},
                       {kHumAuxTempField, kHumAuxTempGauge, 31.0}};
    for (const auto& s : shownValues) {
        EXPECT_EQ(num(panel, s.field), s.value) << s.field;
        EXPECT_EQ(num(panel, s.gauge), s.value) << s.gauge;
    }
}

TEST_F(HumBaro, LabelsBreakAtTheFirstUnderscoreOnly) {
    // The file leaves out the intake air label on purpose. The humidity text has two underscores:
    // the first becomes a line break and the second stays, which gives "humidity_(%)" on the
    // second line.
    useLanguage("Test.lbs", "HumBar_Title     *Ambient\r\n"
                            "HumBar_BaroPress *Air_pressure\r\n"
                            "HumBar_Humidity  *Relative_humidity_(%)\r\n"
                            "HumBar_RoomTemp  *Room\r\n");
    displayVermAirpHumidityP();
    const int panel = Hum_BaroPanel;
    ASSERT_GT(panel, 0);
    EXPECT_EQ(title(panel), "Ambient");
    EXPECT_EQ(attrText(panel, kHumBaroPressGauge, ui::ATTR_LABEL_TEXT), "Air\npressure");
    EXPECT_EQ(attrText(panel, kHumHumidityGauge, ui::ATTR_LABEL_TEXT), "Relative\nhumidity_(%)");
    EXPECT_EQ(attrText(panel, kHumRoomTempGauge, ui::ATTR_LABEL_TEXT), "Room");
    EXPECT_EQ(attrText(panel, kHumAuxTempGauge, ui::ATTR_LABEL_TEXT), "Intake air (degC)")
        << "a key the file lacks keeps the panel's label";

    // Opening again while open puts it back in place with the texts applied afresh.
    ui::setPanelAttribute(panel, ui::ATTR_TOP, 300);
    // This file names only the room temperature. The pressure label must therefore keep the text
    // of the first file, because reopening reuses the same panel and does not load it anew.
    useLanguage("Test2.lbs", "HumBar_RoomTemp  *Room_temp.\r\n");
    displayVermAirpHumidityP();
    EXPECT_EQ(Hum_BaroPanel, panel);
    EXPECT_EQ(panelAttr(panel, ui::ATTR_TOP), kHumBaroPanelTop);
    EXPECT_EQ(attrText(panel, kHumRoomTempGauge, ui::ATTR_LABEL_TEXT), "Room\ntemp.");
    EXPECT_EQ(attrText(panel, kHumBaroPressGauge, ui::ATTR_LABEL_TEXT), "Air\npressure");
}

TEST_F(HumBaro, CloseEndsTheDisplayButNotTheReadings) {
    displayVermAirpHumidityP();
    const int panel = Hum_BaroPanel;
    ASSERT_GT(panel, 0);
    press(panel, kHumCloseButton);
    EXPECT_EQ(Hum_BaroPanel, 0);
    // A negative return is the library's error for a handle that no longer exists.
    EXPECT_LT(ui::setCtrlVal(panel, kHumBaroPressField, 1.0), 0) << "the panel is gone";

    // With the panel closed the step still has to pass the pressure on, as the correction factor
    // depends on it.
    ambient(980.0, 40.0, 18.0);
    UpdateHumBaroPanel();
    EXPECT_EQ(BaroMetPress, 980.0);

    displayVermAirpHumidityP();
    EXPECT_GT(Hum_BaroPanel, 0);
    // The reopened panel gets a new handle, so the old one cannot be kept across a close.
    EXPECT_NE(Hum_BaroPanel, panel);
}

} // namespace
