#pragma once
// The ModBus RTU sensor slave on a pseudo-terminal: answers read-holding-register and
// read-input-register requests for the six engine sensors, with the values the simulator gives
// at the moment of each request. It runs in a thread of its own because libmodbus reads a
// request with blocking calls.

#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace benchsim {

class ModbusSlave {
  public:
    // (register address, value) pairs to serve, asked for before each reply.
    using Source = std::function<std::vector<std::pair<int, std::uint16_t>>()>;
    static constexpr int kRegisters = 10000; // addresses 0..9999

    ModbusSlave() = default;
    ~ModbusSlave();
    ModbusSlave(const ModbusSlave&) = delete;
    ModbusSlave& operator=(const ModbusSlave&) = delete;

    // fd: the pseudo-terminal master the requests arrive on; it stays the caller's.
    bool start(int fd, int slaveId, Source source);
    void stop();

  private:
    void run();

    int fd_ = -1;
    int slaveId_ = 1;
    int stop_[2] = {-1, -1};
    Source source_;
    std::thread thread_;
};

} // namespace benchsim
