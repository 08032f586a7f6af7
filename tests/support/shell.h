#pragma once
// Runs a command line of the test's own making (pdftotext, pdftoppm, pdfinfo on a file the test
// wrote) and returns what it printed on standard output.

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace testsupport {

inline std::string RunCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.c_str(), "r"), ::pclose);
    if (!p) return out;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p.get()))
        out += buf.data();
    return out;
}

} // namespace testsupport
