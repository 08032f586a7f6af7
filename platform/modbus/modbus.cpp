#include "platform/modbus/modbus.h"

#include "platform/ini/ini.h"
#include "platform/serial/serial.h"

#include <modbus/modbus.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace modbus {
namespace {

constexpr const char* kSection = "ModBus";
constexpr const char* kObjectKeys[kSensors] = {"CoolTempObj", "OilTempObj",    "OilPressObj",
                                               "MAPObj",      "IntakeTempObj", "ExhaustTempObj"};
constexpr const char* kVersion = "1.0.0";

// A slave answers a short read within a few character times; a dead line must not hold up a
// stop for long, because the polling thread only looks at the stop request between requests.
constexpr int kResponseTimeoutUs = 300000;
constexpr int kByteTimeoutUs = 100000;
// Pause between two rounds of the six requests. The measurement tick reads ten times a second;
// at 9600 baud one round takes about 100 ms, so the values are never older than a tick or two.
constexpr std::chrono::milliseconds kRoundPause{20};

class Component {
  public:
    explicit Component(std::string settingsFile) : file_(std::move(settingsFile)) {
        for (int k = 0; k < kSensors; ++k)
            objects_[k] = static_cast<std::uint16_t>(k + 1);
    }
    ~Component() { stopPolling(); }

    bool readSettings();
    bool saveSettings();
    int start();
    int stop();
    bool communicating() {
        std::lock_guard<std::mutex> lock(control_);
        return thread_.joinable();
    }

    std::atomic<std::uint16_t> objects_[kSensors];
    std::atomic<std::uint8_t> comPort_{1};
    std::atomic<std::int32_t> enable_{0};
    std::atomic<int> slaveAddress_{1};
    std::atomic<int> baud_{9600};
    std::atomic<std::uint16_t> registers_[kSensors] = {};
    std::atomic<bool> failStart_{false};
    std::atomic<bool> failStop_{false};

  private:
    void stopPolling();
    void poll(modbus_t* ctx, std::array<int, kSensors> addresses);

    const std::string file_;
    std::mutex control_; // one start, stop or settings call at a time
    serial::Port port_;
    modbus_t* ctx_ = nullptr;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
};

bool Component::readSettings() {
    std::lock_guard<std::mutex> lock(control_);
    ini::Store store;
    if (!store.readFile(file_)) return false;
    int v = 0;
    for (int k = 0; k < kSensors; ++k)
        if (store.getInt(kSection, kObjectKeys[k], v) && v >= 0 && v <= 0xFFFF)
            objects_[k] = static_cast<std::uint16_t>(v);
    if (store.getInt(kSection, "ComPort", v) && v >= 0 && v <= 0xFF)
        comPort_ = static_cast<std::uint8_t>(v);
    if (store.getInt(kSection, "ModBusEnable", v)) enable_ = v;
    if (store.getInt(kSection, "SlaveAddress", v) && v >= 1 && v <= 247) slaveAddress_ = v;
    if (store.getInt(kSection, "BaudRate", v) && v > 0) baud_ = v;
    return true;
}

bool Component::saveSettings() {
    std::lock_guard<std::mutex> lock(control_);
    ini::Store store;
    // A file that is there but unreadable would be replaced by the properties alone, losing
    // whatever else an installer put in it.
    if (store.readFile(file_) == ini::Read::Failed) return false;
    for (int k = 0; k < kSensors; ++k)
        store.putInt(kSection, kObjectKeys[k], objects_[k]);
    store.putInt(kSection, "ComPort", comPort_);
    store.putInt(kSection, "ModBusEnable", enable_);
    store.putInt(kSection, "SlaveAddress", slaveAddress_);
    store.putInt(kSection, "BaudRate", baud_);
    return store.writeFile(file_);
}

int Component::start() {
    std::lock_guard<std::mutex> lock(control_);
    stopPolling();
    if (failStart_.exchange(false)) return 1;
    if (enable_ == 0) return 0;
    // The serial layer maps the port number to its device and locks the device, so the
    // controller link and this line can never share one port unnoticed.
    if (port_.open(comPort_, baud_) != serial::Error::None) return 1;
    // The context talks over the descriptor the serial layer opened; the device name given
    // here is never opened.
    ctx_ = modbus_new_rtu("/dev/null", baud_, 'N', 8, 1);
    if (!ctx_ || modbus_set_socket(ctx_, port_.fd()) != 0 ||
        modbus_set_slave(ctx_, slaveAddress_) != 0 ||
        modbus_set_response_timeout(ctx_, 0, kResponseTimeoutUs) != 0 ||
        modbus_set_byte_timeout(ctx_, 0, kByteTimeoutUs) != 0) {
        stopPolling();
        return 1;
    }
    std::array<int, kSensors> addresses;
    for (int k = 0; k < kSensors; ++k)
        addresses[k] = objects_[k];
    stopping_ = false;
    thread_ = std::thread([this, ctx = ctx_, addresses] { poll(ctx, addresses); });
    return 0;
}

int Component::stop() {
    std::lock_guard<std::mutex> lock(control_);
    stopPolling();
    return failStop_.exchange(false) ? 1 : 0;
}

// Ends the thread, then frees the context and closes the port. The context never closes the
// descriptor itself: it belongs to the serial port.
void Component::stopPolling() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(wakeMutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    if (ctx_) {
        modbus_set_socket(ctx_, -1);
        modbus_free(ctx_);
        ctx_ = nullptr;
    }
    port_.close();
}

void Component::poll(modbus_t* ctx, std::array<int, kSensors> addresses) {
    while (!stopping_) {
        for (int k = 0; k < kSensors && !stopping_; ++k) {
            std::uint16_t reg = 0;
            if (modbus_read_registers(ctx, addresses[k], 1, &reg) == 1)
                registers_[k] = reg;
            else
                modbus_flush(ctx); // a late answer must not be taken for the next one
        }
        std::unique_lock<std::mutex> lock(wakeMutex_);
        wake_.wait_for(lock, kRoundPause, [this] { return stopping_.load(); });
    }
}

std::mutex gTableMutex;
std::map<int, std::shared_ptr<Component>> gTable;
int gNextHandle = 1;

std::shared_ptr<Component> find(int handle) {
    std::lock_guard<std::mutex> lock(gTableMutex);
    auto it = gTable.find(handle);
    return it == gTable.end() ? nullptr : it->second;
}

std::uint16_t rawValue(int handle, Sensor sensor) {
    auto c = find(handle);
    return c ? c->registers_[static_cast<int>(sensor)].load() : 0;
}

} // namespace

std::int16_t temperatureFromRegister(std::uint16_t reg) {
    return static_cast<std::int16_t>(reg);
}

double pressureFromRegister(std::uint16_t reg) {
    return static_cast<std::int16_t>(reg) / 1000.0;
}

int create(std::string_view settingsFile) {
    auto c = std::make_shared<Component>(std::string(settingsFile));
    std::lock_guard<std::mutex> lock(gTableMutex);
    const int handle = gNextHandle++;
    gTable.emplace(handle, std::move(c));
    return handle;
}

bool destroy(int handle) {
    std::shared_ptr<Component> c;
    {
        std::lock_guard<std::mutex> lock(gTableMutex);
        auto it = gTable.find(handle);
        if (it == gTable.end()) return false;
        c = std::move(it->second);
        gTable.erase(it);
    }
    // Released outside the table's lock: the last owner joins the polling thread.
    c.reset();
    return true;
}

bool readSettings(int handle) {
    auto c = find(handle);
    return c && c->readSettings();
}

bool saveSettings(int handle) {
    auto c = find(handle);
    return c && c->saveSettings();
}

std::uint16_t objectNumber(int handle, Sensor sensor) {
    auto c = find(handle);
    return c ? c->objects_[static_cast<int>(sensor)].load() : 0;
}

bool setObjectNumber(int handle, Sensor sensor, std::uint16_t number) {
    auto c = find(handle);
    if (c) c->objects_[static_cast<int>(sensor)] = number;
    return c != nullptr;
}

std::uint8_t comPort(int handle) {
    auto c = find(handle);
    return c ? c->comPort_.load() : 0;
}

bool setComPort(int handle, std::uint8_t port) {
    auto c = find(handle);
    if (c) c->comPort_ = port;
    return c != nullptr;
}

std::int32_t modbusEnable(int handle) {
    auto c = find(handle);
    return c ? c->enable_.load() : 0;
}

bool setModbusEnable(int handle, std::int32_t enable) {
    auto c = find(handle);
    if (c) c->enable_ = enable;
    return c != nullptr;
}

int startComm(int handle) {
    auto c = find(handle);
    return c ? c->start() : 1;
}

int stopComm(int handle) {
    auto c = find(handle);
    return c ? c->stop() : 1;
}

bool communicating(int handle) {
    auto c = find(handle);
    return c && c->communicating();
}

std::int16_t coolTemp(int handle) {
    return temperatureFromRegister(rawValue(handle, Sensor::CoolTemp));
}
std::int16_t oilTemp(int handle) {
    return temperatureFromRegister(rawValue(handle, Sensor::OilTemp));
}
std::int16_t intakeTemp(int handle) {
    return temperatureFromRegister(rawValue(handle, Sensor::IntakeTemp));
}
std::int16_t exhaustTemp(int handle) {
    return temperatureFromRegister(rawValue(handle, Sensor::ExhaustTemp));
}
double oilPress(int handle) {
    return pressureFromRegister(rawValue(handle, Sensor::OilPress));
}
double manifoldPress(int handle) {
    return pressureFromRegister(rawValue(handle, Sensor::Map));
}

std::string versionText(int handle) {
    if (!find(handle)) return {};
    return std::string(kVersion) + " (libmodbus " + LIBMODBUS_VERSION_STRING + ")";
}

bool injectFault(int handle, Fault fault) {
    auto c = find(handle);
    if (!c) return false;
    (fault == Fault::NextStartFails ? c->failStart_ : c->failStop_) = true;
    return true;
}

} // namespace modbus
