// The program started from a folder in which one delivered file is damaged: the operator is told
// of each damage, no damaged file is used as if it held settings, and nothing is lost (the
// damaged file is kept beside the restored one).

#include "bench/Calibration.h"
#include "bench/ConfigSettings.h"
#include "bench/MainMenu.h"
#include "bench/MicroProcessor.h"
#include "bench/PIDSettings.h"
#include "bench/TorqueControl.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/core/convert.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>

namespace {

// ---- the delivered files and what the program takes from each ----

struct DeliveredFile {
    const char* backup; // the delivered copy the damage is made from
    const char* keptAs; // where a damaged file goes
    // What the program has taken from the file once it runs, and what the delivered file gives.
    std::function<std::string()> taken;
    const char* expected;
};

std::string menuName(int item) {
    std::string name;
    ui::getMenuBarAttribute(MainMenuBarHandle, item, ui::ATTR_ITEM_NAME, name);
    return name;
}

const std::map<std::string, DeliveredFile>& deliveredFiles() {
    static const std::map<std::string, DeliveredFile> files = {
        {"tolv.cfg",
         {"tolv.bck", "tolv.bad",
          // Keys from the start, the middle and the end of the file; a polled link.
          [] {
              return conv::format("throttle %g, port A %d, link %d, warnings %d, dial %g, %s",
                                  Throttle.MaximumValue.load(), RS232onoffA.load(),
                                  ComStatus.load(), CoollantWarnOnOff.load(), RPMDial.load(),
                                  DefaultLang.get().c_str());
          },
          "throttle 4.5, port A 1, link 1, warnings 1, dial 8000, lbs\\Engels.lbs"}},
        {"TLC_Calibration.cfg",
         {"TLC_Calibration.bck", "TLC_Calibration.bad",
          [] {
              return conv::format("zero %g V, %g V for %g Nm, at %g degC", Nm_zero.load(),
                                  NmCalVolts_W3.load(), NmCalibTorque3.load(), caltemp.load());
          },
          "zero 0.5 V, 1.3 V for 100 Nm, at 20 degC"}},
        {"calval_FF.cfg",
         {"calval_FF.bck", "calval_FF.bad",
          [] {
              return conv::format("amplification %g, %g pulses/l, density %g", ampli_fact_FF.load(),
                                  FuelFlowMeter.ImpulsesPerLiter.load(),
                                  FuelFlowMeter.DensityFuel.load());
          },
          "amplification 25, 2000 pulses/l, density 0.75"}},
        {"PID.ini",
         {"pid.bck", "PID.bad",
          [] {
              return conv::format("P %g, divisor %g, output ratio %g", PID_Nm.PFactor.load(),
                                  PID_Nm.Deler.load(), PID.OutputRatio.load());
          },
          "P 5, divisor 1000, output ratio 1"}},
        {"plm.ini",
         {"plm.bck", "plm.bad",
          // Read when the operator picks the power law.
          [] {
              ReadPLM_Settings();
              return conv::format("law 1: %g x n^%g, law 7: %g x n^%g", Factor1.Coefficient.load(),
                                  Factor1.Exponent.load(), Factor7.Coefficient.load(),
                                  Factor7.Exponent.load());
          },
          "law 1: 2e-06 x n^2, law 7: 50 x n^0"}},
        {"setting2.cfg", {"setting2.bck", "setting2.bad", nullptr, ""}},
        {"pwd.pwd", {"pwd.bck", "pwd.bad", nullptr, ""}},
        {"lbs/Engels.lbs",
         {"lbs/Engels.bck", "lbs/Engels.bad",
          // The first and the last line of the file.
          [] { return std::string(PrintFailedText) + " | " + menuName(kMenuTestReports); },
          "The power curve could not be printed | Test reports..."}},
        {"panels/vermb1.json", {"panels/vermb1.json", "", nullptr, ""}},
    };
    return files;
}

// ---- damages ----

std::string randomBytes(std::size_t n) {
    std::string bytes;
    unsigned state = 4711;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

// The delivered file with one damage: "key = value" gives the key that value, "without key"
// drops the key's line.
std::string damaged(const std::string& damage, const std::string& delivered) {
    if (damage == "empty") return "";
    if (damage == "random") return randomBytes(3000);
    if (damage == "cut") return delivered.substr(0, delivered.size() / 2);
    if (damage == "no last line end") return delivered.substr(0, delivered.size() - 2);
    if (damage == "CR only") {
        std::string out;
        for (std::size_t i = 0; i < delivered.size(); ++i)
            if (!(delivered[i] == '\r' && i + 1 < delivered.size() && delivered[i + 1] == '\n'))
                out += delivered[i];
            else
                out += '\r', ++i;
        return out;
    }
    if (damage == "UTF-16") {
        std::string out = "\xFF\xFE";
        for (char c : delivered)
            out += c, out += '\0';
        return out;
    }
    const bool drop = damage.starts_with("without ");
    const std::size_t eq = damage.find(" = ");
    if (drop || eq != std::string::npos) {
        const std::string key = drop ? damage.substr(8) : damage.substr(0, eq);
        const std::size_t at = delivered.find("\n" + key + " = ");
        const std::size_t end = delivered.find("\r\n", at + 1);
        if (at == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << "no key " << key;
            return delivered;
        }
        return delivered.substr(0, at + 1) + (drop ? "" : damage + "\r\n") +
               delivered.substr(end + 2);
    }
    ADD_FAILURE() << "no damage " << damage;
    return delivered;
}

// `before`'s lines stand in `after` in their order, others maybe between them.
bool keepsLinesOf(const std::string& after, const std::string& before) {
    std::size_t from = 0;
    for (std::size_t at = 0; at < before.size();) {
        const std::size_t end = before.find('\n', at);
        const std::string line = before.substr(at, end + 1 - at);
        from = after.find(line, from);
        if (from == std::string::npos) return false;
        from += line.size();
        at = end + 1;
    }
    return true;
}

// What a file holds after start-up.
enum class After {
    Same,      // the damaged file, untouched (it was read as it is, or cannot be mended)
    Delivered, // the delivered copy, the damaged file kept beside it
    Completed  // what it held with what it lacked from the delivered copy; kept beside it too
};

struct Case {
    const char* file;
    const char* damage; // "folder": a folder in the file's place
    const char* told;   // in the one message the operator sees; nullptr: nothing is told
    After after;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.file << ", " << c.damage;
}

const Case kCases[] = {
    {"tolv.cfg", "empty", "tolv.cfg cannot be used: it is empty", After::Delivered},
    {"tolv.cfg", "random", "tolv.cfg cannot be used: it holds no configuration", After::Delivered},
    {"tolv.cfg", "cut",
     "The settings it lacked in [Configuration Settings], [Language Settings] have been taken "
     "from tolv.bck",
     After::Completed},
    {"tolv.cfg", "CR only", nullptr, After::Same},
    // The last line of a file cut short may be cut too.
    {"tolv.cfg", "no last line end", "tolv.cfg ends in the middle of a line", After::Completed},
    {"tolv.cfg", "without RS232measurementA",
     "The settings it lacked in [Configuration Settings] have been taken from tolv.bck",
     After::Completed},
    {"tolv.cfg", "folder", "tolv.cfg cannot be used: it is a folder, not a file", After::Delivered},

    {"panels/vermb1.json", "empty", "panels/vermb1.json: not valid JSON", After::Same},
    {"panels/vermb1.json", "random", "panels/vermb1.json: not valid JSON", After::Same},
    {"panels/vermb1.json", "cut", "panels/vermb1.json: not valid JSON", After::Same},
    {"panels/vermb1.json", "UTF-16", "panels/vermb1.json: not valid JSON", After::Same},
    {"panels/vermb1.json", "folder", "panels/vermb1.json: not valid JSON", After::Same},

    {"TLC_Calibration.cfg", "empty", "it is empty", After::Delivered},
    {"TLC_Calibration.cfg", "random",
     "\"Index_Calibration_Set\" of [Torque Calibration] is "
     "missing",
     After::Delivered},
    {"TLC_Calibration.cfg", "cut", "\"NmCalVolts_W3\" of [Torque Calibration] is missing",
     After::Delivered},
    {"TLC_Calibration.cfg", "CR only", nullptr, After::Same},
    {"TLC_Calibration.cfg", "Zero_offset = abc",
     "\"Zero_offset\" of [Torque Calibration] holds no number", After::Delivered},
    {"TLC_Calibration.cfg", "no last line end", "it ends in the middle of a line",
     After::Delivered},

    {"calval_FF.cfg", "empty", "it is empty", After::Delivered},
    {"calval_FF.cfg", "random", "\"Amplification\" of [Fuel Calibration] is missing",
     After::Delivered},
    {"calval_FF.cfg", "cut", "\"LoadcellRangeKg\" of [Fuel Soft Calibration] is missing",
     After::Delivered},
    {"calval_FF.cfg", "CR only", nullptr, After::Same},
    // An older file: the reader takes its filtering as on.
    {"calval_FF.cfg", "without Use Filtering", nullptr, After::Same},

    {"PID.ini", "empty", "it is empty", After::Delivered},
    {"PID.ini", "random", "\"P-FACTOR\" of [PID CONTROL NM] is missing", After::Delivered},
    {"PID.ini", "cut", "\"START VOLTAGE\" of [PID CONTROL NM] is missing", After::Delivered},
    {"PID.ini", "CR only", nullptr, After::Same},
    {"PID.ini", "DELER = nan", "\"DELER\" of [PID CONTROL NM] holds no number", After::Delivered},
    {"PID.ini", "I-FACTOR = 1e309", "\"I-FACTOR\" of [PID CONTROL NM] holds no number",
     After::Delivered},

    {"plm.ini", "empty", "it is empty", After::Delivered},
    {"plm.ini", "random", "\"Factor 1 power\" of [Power Law Mode Settings] is missing",
     After::Delivered},
    {"plm.ini", "cut", "\"Factor 4 power\" of [Power Law Mode Settings] is missing",
     After::Delivered},
    {"plm.ini", "CR only", nullptr, After::Same},

    {"setting2.cfg", "empty", "it is empty", After::Delivered},
    {"setting2.cfg", "random", "\"Version\" of [Installation] is missing", After::Delivered},
    {"setting2.cfg", "cut", "\"Version\" of [Installation] is missing", After::Delivered},
    {"setting2.cfg", "CR only", nullptr, After::Same},

    {"pwd.pwd", "empty", "it is empty", After::Delivered},
    {"pwd.pwd", "random", "it holds no password", After::Delivered},
    {"pwd.pwd", "cut", "it holds no password", After::Delivered},
    {"pwd.pwd", "CR only", nullptr, After::Same}, // scrambled: no CR LF pair in it

    {"lbs/Engels.lbs", "empty", "it is empty", After::Delivered},
    {"lbs/Engels.lbs", "random", "it lacks 240 of the delivered texts, \"MAIN_EddyC\" first",
     After::Delivered},
    {"lbs/Engels.lbs", "cut",
     "it lacks 124 of the delivered texts, \"WARN_HIGHCOOLT_Information\" first", After::Delivered},
    {"lbs/Engels.lbs", "CR only", nullptr, After::Same},
};

class DamagedFiles : public startuptest::ProgramRun, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    bool isFolder(const std::string& relative) { return fs::isFolder(path(relative)); }

    // Every key of the delivered configuration with its delivered value.
    void expectDeliveredKeys(const std::string& file) {
        ini::Store delivered, now;
        ASSERT_TRUE(delivered.readFile("tolv.bck"));
        ASSERT_TRUE(now.readFile(file));
        for (const std::string& section : delivered.sections())
            for (const std::string& key : delivered.keys(section)) {
                std::string want, got;
                delivered.getString(section, key, want);
                now.getString(section, key, got);
                if (section == kConfigSection && key == "Engine Runtime") continue; // counts on
                EXPECT_EQ(got, want) << file << ": [" << section << "] " << key;
            }
    }
};

TEST_P(DamagedFiles, AreToldKeptAndNeverUsedAsSettings) {
    const Case& c = GetParam();
    const DeliveredFile& d = deliveredFiles().at(c.file);
    const std::string delivered = readFile(d.backup);
    const bool folder = std::string(c.damage) == "folder";
    const std::string bytes = folder ? "" : damaged(c.damage, delivered);
    if (folder) {
        fs::deleteFile(c.file); // tolv.cfg is made from tolv.bck at the start
        ASSERT_TRUE(fs::makeFolder(path(c.file)));
        writeFile(std::string(c.file) + "/inside", "kept");
    } else {
        writeFile(c.file, bytes);
    }

    std::string taken, holds, kept;
    bool keptIsFolder = false;
    const int rc = runProgram([&] {
        advance(1.0);
        if (d.taken) taken = d.taken();
        holds = isFolder(c.file) ? "a folder" : readFile(c.file);
        if (d.keptAs[0] != '\0') {
            keptIsFolder = isFolder(d.keptAs);
            if (!keptIsFolder && fs::exists(path(d.keptAs)) == fs::Exists::Yes)
                kept = readFile(d.keptAs);
        }
        press(vermbpanl, kMainQuitButton);
    });

    // Told: once, naming the file, and for a restored file where the damaged one went.
    const auto shown = messages();
    if (c.told == nullptr) {
        EXPECT_TRUE(shown.empty()) << shown[0].text;
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find(c.file), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.told), std::string::npos) << shown[0].text;
        if (c.after != After::Same) {
            EXPECT_NE(shown[0].text.find(std::string("kept as ") + d.keptAs), std::string::npos)
                << shown[0].text;
        }
    }

    // The program either runs on what the delivered file gives, or does not start at all.
    if (std::string(c.file) == "panels/vermb1.json") {
        EXPECT_EQ(rc, -1);
        EXPECT_FALSE(loopReached_);
        holds = isFolder(c.file) ? "a folder" : readFile(c.file);
    } else {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(quitCode_, 0);
        EXPECT_EQ(taken, d.expected);
        // What Quit writes back is the whole configuration, never a part of it.
        expectDeliveredKeys("tolv.cfg");
    }

    // Afterwards.
    switch (c.after) {
    case After::Same:
        EXPECT_EQ(holds, folder ? "a folder" : bytes);
        if (d.keptAs[0] != '\0') {
            EXPECT_EQ(fs::exists(path(d.keptAs)), fs::Exists::No);
        }
        break;
    case After::Delivered:
        EXPECT_EQ(holds, delivered);
        break;
    case After::Completed:
        // Every whole line it held is still there, in its place among the added ones.
        EXPECT_TRUE(keepsLinesOf(holds, bytes.substr(0, bytes.find_last_of('\n') + 1)));
        break;
    }
    if (c.after != After::Same) {
        if (folder) {
            EXPECT_TRUE(keptIsFolder);
            EXPECT_EQ(readFile(std::string(d.keptAs) + "/inside"), "kept");
        } else {
            EXPECT_EQ(kept, bytes);
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.file) + "_" + info.param.damage;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Delivered, DamagedFiles, ::testing::ValuesIn(kCases), caseName);

class KeptFiles : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }
};

// A file kept at an earlier start is never overwritten by the next damaged one; a damaged file
// without its backup stays where it is, and the operator learns that it is still damaged.
TEST_F(KeptFiles, AnEarlierKeptFileStaysAndAFileWithoutItsBackupIsToldSo) {
    writeFile("TLC_Calibration.bad", "kept last week");
    writeFile("TLC_Calibration.cfg", "");
    writeFile("PID.ini", "");
    ASSERT_TRUE(fs::deleteFile("pid.bck"));
    runProgram([&] { press(vermbpanl, kMainQuitButton); });
    EXPECT_EQ(readFile("TLC_Calibration.bad"), "kept last week");
    EXPECT_EQ(readFile("TLC_Calibration-2.bad"), "");
    EXPECT_EQ(readFile("TLC_Calibration.cfg"), readFile("TLC_Calibration.bck"));
    EXPECT_EQ(readFile("PID.ini"), "");
    EXPECT_EQ(fs::exists("PID.bad"), fs::Exists::No);
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("kept as TLC_Calibration-2.bad"), std::string::npos)
        << shown[0].text;
    EXPECT_NE(shown[1].text.find("PID.ini cannot be used: it is empty, and the delivered copy "
                                 "could not be restored from pid.bck"),
              std::string::npos)
        << shown[1].text;
}

// A language file is restored from the copy delivered beside it: the two are one file.
TEST(DeliveredLanguageFiles, EachHasItsBackupByteForByte) {
    for (const char* language : kDeliveredLanguages) {
        std::string name = language;
        name.replace(name.find('\\'), 1, "/");
        const std::string file = std::string(BENCH_SOURCE_DIR) + "/res/" + name;
        const std::string backup = file.substr(0, file.rfind('.')) + ".bck";
        std::string bytes, delivered;
        ASSERT_TRUE(fs::readAll(file, bytes)) << file;
        ASSERT_TRUE(fs::readAll(backup, delivered)) << backup;
        EXPECT_TRUE(bytes == delivered) << "copy res/" << name << " over its .bck";
    }
}

} // namespace
