#pragma once
// The command words the simulated controller received, read from its "words" log.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// One command word on the wire: the poll that carried it, the word and its kind ("relay",
// "brake-volts", "analog-throttle", ...).
struct WireWord {
    long long poll = 0;
    int word = 0;
    std::string kind;
};

// The words of the simulator's reply to "words", in the order they came.
inline std::vector<WireWord> ParseWireWords(const std::string& reply) {
    std::vector<WireWord> out;
    std::istringstream lines(reply);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("poll=", 0) != 0) continue;
        std::istringstream fields(line);
        std::string field;
        fields >> field;
        const long long poll = std::atoll(field.c_str() + 5);
        while (fields >> field) {
            const std::size_t colon = field.find(':');
            if (colon == std::string::npos || field.rfind("sim=", 0) == 0) continue;
            out.push_back({poll, std::atoi(field.c_str()), field.substr(colon + 1)});
        }
    }
    return out;
}

} // namespace testsupport
