// The program's entry point: starts the Qt front end, runs the bench program on it, and
// takes the front end down again when the program's event loop has ended.
//
// `pervalintor --password-hash` starts nothing: it reads a password on standard input and
// prints its hash, the text an installation puts in tolv.cfg to set its own factory or service
// password.
#include "bench/vermban1.h"
#include "platform/core/password.h"
#include "platform/qt/qtui.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

int PrintPasswordHash() {
    const bool terminal = isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs("Password: ", stderr);
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    if (password.empty()) {
        std::fputs("No password given.\n", stderr);
        return 2;
    }
    std::string hash;
    if (!pw::hash(password, hash)) {
        std::fputs("The password could not be hashed.\n", stderr);
        return 1;
    }
    std::printf("%s\n", hash.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--password-hash") == 0) return PrintPasswordHash();
    if (ui::qt::start(argc, argv) != 0) return -1;
    const int rc = VermbankMain();
    ui::qt::stop();
    return rc;
}
