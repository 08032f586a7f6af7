#pragma once
// The TCP link between two bench PCs. The PC wired to the controller serves its live values,
// one block per measurement tick, to a second PC, the client, whose readers then hand on the
// received values instead of measuring. The fuel panel and the strip-chart play-back send their
// fuel messages the same way. Callbacks run on the main thread; the tick only queues a block.
//
// Who may talk to the server is an installation setting of tolv.cfg: the interface it listens
// on and the client addresses it lets in, both loopback until set, so a bench is not open to
// its network by default.

#include "bench/TCPMessages.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct EngineValues;

extern std::atomic<int> ServerConnected; // 1 while registered as server
extern std::atomic<int> Clientconnected; // 1 while connected as client
extern std::atomic<int> TCPServerHandle; // the server's conversation with its client, 0 for none
extern std::atomic<int> TCPClientHandle; // the client's conversation with the server, 0 for none

// The installation section's keys of the link.
constexpr const char* kTCPInterfaceKey = "TCP Server Interface";     // numeric IPv4 address
constexpr const char* kTCPAllowedClientsKey = "TCP Allowed Clients"; // addresses, ',' between
constexpr const char* kTCPPortKey = "TCP Port";

struct TCPInstallation {
    std::string serverInterface = "127.0.0.1";
    std::vector<std::string> allowedClients{"127.0.0.1"};
    int port = kTCPPort;
};
// The installation's link settings from tolv.cfg; absent or unusable keys give loopback and
// port 6000.
TCPInstallation ReadTCPInstallation();

// Listens for the one client (only while ServerConnected is 0).
void TCPregisterServer();
// Connects to "Server IP" (only while Clientconnected is 0); when the server is not there yet,
// or goes away later, it is tried again every second.
void TCPregisterClient();
// Closing a running role before another registers, so a re-applied configuration never
// registers port 6000 twice.
void TCPunregisterServer();
void TCPdisconnectClient();
// Releases the link at shut-down or when the role changes: the server's port and, as client,
// the connection.
void CheckTCPreg();

// The 512-byte block of the record's 22 values to the connected client (the tick's thread). For
// the live record the values come from the tick's published sample, so a block never mixes two
// ticks. The tick only hands the values over; the link's own thread formats and writes them
// within milliseconds, and drops whole the blocks a client has no room for.
void TCPSendToClientString(EngineValues* record);
// The fuel message to a connected client: speed, torque, power, g/s, g/kWh, weight.
void TCPSendString(double rpm, double torque, double power, double gramsPerSecond,
                   double gramsPerKWh, double weight);

// The client's step in each measurement tick: tells the operator when the server's values stop.
void TCPClientTick();
// Seconds without a block from the server after which its values count as stopped.
constexpr double kTCPSilence = 1.0;

// Empty hooks around this link's message boxes.
void MakePanelsNonFloating();
void MakePanelsFloating();

struct TCPLinkCounts {
    std::uint64_t blocksSent = 0;
    std::uint64_t blocksDropped = 0; // the client had no room, or the link was being changed
    std::uint64_t blocksUnsent = 0;  // a value too long for the block
    std::uint64_t peersRefused = 0;
    TCPMessageReader::Counts received; // the client's
};
TCPLinkCounts TCPCounts();
// The last fuel message the client received (count 0 before the first).
TCPMessage LastTCPFuelMessage();

// Both roles closed and back to not connected.
void ResetTCPLink();
