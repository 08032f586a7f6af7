#pragma once
// The TCP link between two bench PCs (port 6000). Not built yet: registering connects nothing,
// so both roles stay "not connected", and nothing is sent.

struct EngineValues;

extern int ServerConnected; // 1 while registered as server
extern int Clientconnected; // 1 while connected as client
void TCPregisterServer();
void TCPregisterClient();
// Closing a running role before another registers, so a re-applied configuration never
// registers port 6000 twice.
void TCPunregisterServer();
void TCPdisconnectClient();
void CheckTCPreg();

void TCPSendToClientString(EngineValues* record);
// The fuel message to a connected client: speed, torque, power, g/s, g/kWh, weight.
void TCPSendString(double rpm, double torque, double power, double gramsPerSecond,
                   double gramsPerKWh, double weight);

// Both roles back to not connected.
void ResetTCPLink();
