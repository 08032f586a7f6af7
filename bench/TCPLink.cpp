// The TCP link, not built yet: see the header.

#include "bench/TCPLink.h"

int ServerConnected = 0;
int Clientconnected = 0;

void TCPregisterServer() {
    ServerConnected = 0; // no server is listening
}

void TCPregisterClient() {
    Clientconnected = 0; // no connection was made
}

void TCPunregisterServer() {
    ServerConnected = 0;
}

void TCPdisconnectClient() {
    Clientconnected = 0;
}

void CheckTCPreg() {}

void TCPSendToClientString(EngineValues*) {}

void TCPSendString(double, double, double, double, double, double) {}

void ResetTCPLink() {
    ServerConnected = Clientconnected = 0;
}
