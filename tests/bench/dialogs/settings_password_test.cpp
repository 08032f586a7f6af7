// The settings password through the whole program started from the delivered files: what each
// state of pwd.pwd lets open and what it holds afterwards, the change of the password, the
// growing wait after wrong passwords, and a write that fails.

#include "bench/EngineValues.h"
#include "bench/PIDSettings.h"
#include "bench/panels/pid.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb4.h"
#include "platform/core/password.h"
#include "platform/ini/ini.h"
#include "settings/PasswordFile.h"
#include "settings/ver1sett.h"
#include "support/program_run.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <vector>

namespace {

using startuptest::kFactoryPassword;

std::string Scrambled(std::string text) {
    ScrambleBytes(text);
    return text;
}

std::string HashOf(const std::string& password) {
    std::string h;
    EXPECT_TRUE(pw::hash(password, h));
    return h;
}

class SettingsPassword : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }
    // Settings > Configuration, the password typed, OK: whether the dialog opened (it is
    // closed again).
    bool openSettingsWith(const std::string& password) {
        pickMenu(MainMenuBarHandle, kMenuSetPoints);
        if (pwdpanelh <= 0) return panelHandleVermSett > 0;
        enterPassword(password);
        const bool opened = panelHandleVermSett > 0;
        if (opened) press(panelHandleVermSett, kSettCancelButton);
        if (pwdpanelh > 0) press(pwdpanelh, kPwdCancelButton);
        return opened;
    }
    void changePassword(const std::string& old, const std::string& first,
                        const std::string& second) {
        press(SettingsPage("GEN"), kGenChangePassword);
        ASSERT_GT(pwdpanelh, 0);
        enterPassword(old);
        ASSERT_GT(pwdpanelh, 0);
        type(pwdpanelh, kPwdEntry, first);
        type(pwdpanelh, kPwdReEntry, second);
        press(pwdpanelh, kPwdOkButton);
    }
};

// ---- what each file lets open ----

enum class Before { Delivered, Missing, Operator, Legacy, NoFieldWhileRunning, FolderWhileRunning };

struct PasswordCase {
    const char* name;
    Before before;
    const char* typed;
    bool opens;
    const char* told; // part of the one message shown; nullptr: none
    // What the file holds afterwards: the delivered bytes, or a hash that takes `verifies`.
    bool delivered;
    const char* verifies;
};

std::ostream& operator<<(std::ostream& out, const PasswordCase& c) {
    return out << c.name;
}

const PasswordCase kCases[] = {
    {"FactoryBeforeAChange", Before::Delivered, kFactoryPassword, true, nullptr, true, nullptr},
    {"Wrong", Before::Delivered, "benchsetuq", false, nullptr, true, nullptr},
    {"Empty", Before::Delivered, "", false, nullptr, true, nullptr},
    {"FactoryAfterAChange", Before::Operator, kFactoryPassword, false, nullptr, false, "mine1234"},
    {"TheOperatorsOwn", Before::Operator, "mine1234", true, nullptr, false, "mine1234"},
    // An older file's plain text counts by its first word and is hashed once it has opened.
    {"LegacyPlainText", Before::Legacy, "old", true, nullptr, false, "old"},
    {"LegacyWithItsSecondWord", Before::Legacy, "old word", false, nullptr, false, nullptr},
    {"MissingFileGetsTheFactoryOne", Before::Missing, kFactoryPassword, true, nullptr, false,
     kFactoryPassword},
    // A file damaged after start-up opens nothing, not even with the factory password.
    {"NoFieldTellsToRestore", Before::NoFieldWhileRunning, kFactoryPassword, false,
     "Copy the delivered pwd.bck over pwd.pwd", false, nullptr},
    {"FolderTellsToRestore", Before::FolderWhileRunning, kFactoryPassword, false,
     "it cannot be read", false, nullptr},
};

class PasswordCases : public SettingsPassword,
                      public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordCases, OpenOnlyWithTheStoredPassword) {
    const PasswordCase& c = GetParam();
    const std::string legacy = Scrambled("PASSWORD\r\nold word");
    switch (c.before) {
    case Before::Missing: // start-up would restore it from pwd.bck: it goes while running
    case Before::Operator:
        writeFile("pwd.pwd", Scrambled("PASSWORD\r\n" + HashOf("mine1234")));
        break;
    case Before::Legacy:
        writeFile("pwd.pwd", legacy);
        break;
    default:
        break;
    }
    bool opened = false;
    runProgram([&] {
        if (c.before == Before::Missing) fs::deleteFile("pwd.pwd");
        if (c.before == Before::NoFieldWhileRunning)
            writeFile("pwd.pwd", Scrambled("PASSWORD\r\n"));
        if (c.before == Before::FolderWhileRunning) {
            fs::deleteFile("pwd.pwd");
            fs::makeFolder(path("pwd.pwd"));
        }
        opened = openSettingsWith(c.typed);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(opened, c.opens);
    const auto shown = messages();
    if (c.told == nullptr) {
        EXPECT_TRUE(shown.empty()) << shown[0].text;
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find(c.told), std::string::npos) << shown[0].text;
    }
    if (c.before == Before::FolderWhileRunning) return;
    const StoredPassword after = PasswordFromBytes(readFile("pwd.pwd"));
    if (c.delivered) {
        EXPECT_EQ(readFile("pwd.pwd"), readFile("pwd.bck"));
    } else if (c.verifies != nullptr) {
        ASSERT_EQ(after.state, PasswordFileState::Hashed);
        EXPECT_TRUE(pw::verify(after.field, c.verifies));
    } else if (c.before == Before::Legacy) {
        EXPECT_EQ(readFile("pwd.pwd"), legacy); // a wrong try leaves it as it was
    }
}

INSTANTIATE_TEST_SUITE_P(Delivered, PasswordCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the change ----

// As the operator: a new password set from the settings dialog, the dialog closed, then opened
// with a wrong and then the right password; the factory password opens nothing any more.
TEST_F(SettingsPassword, ANewPasswordGuardsTheSettingsAndThePIDSettings) {
    bool wrongOpens = true, dimmedAfterWrong = false, rightOpens = false, factoryOpens = true;
    bool pidOpens = false;
    runProgram([&] {
        ASSERT_TRUE(openSettingsWith(kFactoryPassword));
        pickMenu(MainMenuBarHandle, kMenuSetPoints);
        enterPassword();
        changePassword(kFactoryPassword, "bench42!", "bench42!");
        EXPECT_EQ(pwdpanelh, 0);
        press(panelHandleVermSett, kSettOkButton);

        wrongOpens = openSettingsWith("bench42?");
        pickMenu(MainMenuBarHandle, kMenuSetPoints);
        dimmedAfterWrong = attr(pwdpanelh, kPwdOkButton, ui::ATTR_DIMMED) != 0;
        press(pwdpanelh, kPwdCancelButton);
        advance(1.5);
        rightOpens = openSettingsWith("bench42!");
        factoryOpens = openSettingsWith(kFactoryPassword);
        advance(2.5);
        pickMenu(MainMenuBarHandle, kMenuPID);
        enterPassword("bench42!");
        pidOpens = pid_ph > 0;
        for (int i = 0; i < 50 && PIDExchangeRunning(); ++i)
            advance(0.1);
        if (pid_ph > 0) press(pid_ph, kPidCloseButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_FALSE(wrongOpens);
    EXPECT_TRUE(dimmedAfterWrong); // still within its wait when asked again
    EXPECT_TRUE(rightOpens);
    EXPECT_FALSE(factoryOpens);
    EXPECT_TRUE(pidOpens);
    EXPECT_TRUE(messages().empty());
    const StoredPassword stored = PasswordFromBytes(readFile("pwd.pwd"));
    ASSERT_EQ(stored.state, PasswordFileState::Hashed);
    EXPECT_TRUE(pw::verify(stored.field, "bench42!"));
}

// Refused new passwords, a cancelled change and a write that fails leave the file as it was.
TEST_F(SettingsPassword, ARefusedOrFailedChangeKeepsTheFileByteForByte) {
    std::string before;
    std::vector<std::string> afterEach;
    bool stillOpenAfterFailure = false, folderKept = false;
    runProgram([&] {
        before = readFile("pwd.pwd");
        pickMenu(MainMenuBarHandle, kMenuSetPoints);
        enterPassword();
        changePassword(kFactoryPassword, "abc", "abc"); // too short: told
        afterEach.push_back(readFile("pwd.pwd"));
        type(pwdpanelh, kPwdEntry, "");
        type(pwdpanelh, kPwdReEntry, "");
        press(pwdpanelh, kPwdOkButton); // empty: told
        afterEach.push_back(readFile("pwd.pwd"));
        type(pwdpanelh, kPwdEntry, "abcd1");
        type(pwdpanelh, kPwdReEntry, "abcd2");
        press(pwdpanelh, kPwdOkButton); // different: the panel stays
        afterEach.push_back(readFile("pwd.pwd"));
        press(pwdpanelh, kPwdCancelButton);
        afterEach.push_back(readFile("pwd.pwd"));

        // A full file system: no file of more than 40 bytes can be written for a moment.
        changePassword(kFactoryPassword, "abcd1234", "abcd12345");
        type(pwdpanelh, kPwdReEntry, "abcd1234");
        {
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit small = old;
            small.rlim_cur = 40;
            setrlimit(RLIMIT_FSIZE, &small);
            press(pwdpanelh, kPwdOkButton);
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
        afterEach.push_back(readFile("pwd.pwd"));
        stillOpenAfterFailure = pwdpanelh > 0;
        // A folder in the file's place keeps what it holds.
        const std::string file = readFile("pwd.pwd");
        fs::renameFile("pwd.pwd", "pwd.old");
        fs::makeFolder(path("pwd.pwd"));
        writeFile("pwd.pwd/inside", "kept");
        press(pwdpanelh, kPwdOkButton);
        folderKept = readFile("pwd.pwd/inside") == "kept" && pwdpanelh > 0;
        fs::deleteFile("pwd.pwd/inside");
        ::rmdir(path("pwd.pwd").c_str());
        fs::renameFile("pwd.old", "pwd.pwd");
        press(pwdpanelh, kPwdCancelButton);
        press(panelHandleVermSett, kSettCancelButton);
        press(vermbpanl, kMainQuitButton);
    });
    for (const std::string& after : afterEach)
        EXPECT_EQ(after, before);
    EXPECT_TRUE(stillOpenAfterFailure);
    EXPECT_TRUE(folderKept);
    const auto shown = messages();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_NE(shown[0].text.find("4 to 50 characters"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[1].text.find("4 to 50 characters"), std::string::npos) << shown[1].text;
    EXPECT_NE(shown[2].text.find("could not be written"), std::string::npos) << shown[2].text;
    EXPECT_NE(shown[3].text.find("could not be written"), std::string::npos) << shown[3].text;
}

// ---- the wait ----

TEST(PasswordWait, DoublesFromOneSecondToThirty) {
    std::vector<double> waits;
    for (int tries = 0; tries <= 8; ++tries)
        waits.push_back(PasswordWaitAfter(tries));
    EXPECT_EQ(waits, (std::vector<double>{0, 1, 2, 4, 8, 16, 30, 30, 30}));
    EXPECT_EQ(PasswordWaitAfter(1000), 30.0);
}

// Each wrong try dims OK for longer; the main screen keeps its live values meanwhile, and the
// right password after the wait opens.
TEST_F(SettingsPassword, EachWrongTryWaitsLongerWithoutStoppingTheTick) {
    std::vector<bool> dimmedJustBefore, liveJustAfter;
    double rpmDuringWait = 0.0;
    bool opened = false;
    runProgram([&] {
        sim("set rpm 1500");
        advance(2.0);
        pickMenu(MainMenuBarHandle, kMenuSetPoints);
        for (double wait : {1.0, 2.0, 4.0}) {
            enterPassword("wrong");
            if (wait == 4.0) sim("set rpm 2500");
            advance(wait - 0.3);
            dimmedJustBefore.push_back(attr(pwdpanelh, kPwdOkButton, ui::ATTR_DIMMED) != 0);
            if (wait == 4.0) rpmDuringWait = num(vermbpanl, kMainSpeedMeter);
            advance(0.6);
            liveJustAfter.push_back(attr(pwdpanelh, kPwdOkButton, ui::ATTR_DIMMED) == 0);
        }
        enterPassword();
        opened = panelHandleVermSett > 0;
        if (opened) press(panelHandleVermSett, kSettCancelButton);
        press(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(dimmedJustBefore, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(liveJustAfter, (std::vector<bool>{true, true, true}));
    EXPECT_NEAR(rpmDuringWait, 2500.0, 100.0);
    EXPECT_TRUE(opened);
}

} // namespace
