#include "sim/modbus_slave.h"

#include <modbus/modbus.h>
#include <poll.h>
#include <unistd.h>

namespace benchsim {

ModbusSlave::~ModbusSlave() {
    stop();
}

bool ModbusSlave::start(int fd, int slaveId, Source source) {
    stop();
    if (fd < 0 || ::pipe(stop_) != 0) return false;
    fd_ = fd;
    slaveId_ = slaveId;
    source_ = std::move(source);
    thread_ = std::thread([this] { run(); });
    return true;
}

void ModbusSlave::stop() {
    if (thread_.joinable()) {
        char c = 'q';
        [[maybe_unused]] ssize_t w = ::write(stop_[1], &c, 1);
        thread_.join();
    }
    for (int& p : stop_) {
        if (p >= 0) ::close(p);
        p = -1;
    }
    fd_ = -1;
}

void ModbusSlave::run() {
    // The device name is never opened: the context reads and writes the pseudo-terminal
    // master handed to it, which has no name of its own.
    modbus_t* ctx = modbus_new_rtu("/dev/null", 9600, 'N', 8, 1);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, kRegisters, kRegisters);
    if (!ctx || !map) {
        if (map) modbus_mapping_free(map);
        if (ctx) modbus_free(ctx);
        return;
    }
    modbus_set_socket(ctx, fd_);
    modbus_set_slave(ctx, slaveId_);
    std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    for (;;) {
        pollfd fds[2] = {{stop_[0], POLLIN, 0}, {fd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents) break;
        if (!(fds[1].revents & POLLIN)) continue;
        int rc = modbus_receive(ctx, query);
        if (rc <= 0) continue; // a request for another slave, or a damaged one
        for (auto [address, value] : source_())
            if (address >= 0 && address < kRegisters) {
                map->tab_registers[address] = value;
                map->tab_input_registers[address] = value;
            }
        modbus_reply(ctx, query, rc, map);
    }
    modbus_mapping_free(map);
    modbus_free(ctx);
}

} // namespace benchsim
