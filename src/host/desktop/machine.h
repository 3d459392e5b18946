// Requests to the machine as a whole. Nobody is told whether they worked.
#pragma once

#include <string>

namespace tavrix {

// Asks politely first, then with force, then with the privilege for it.
void ShutDownMachine(bool reboot);

// To the messenger service of a user or a computer.
void SendNetworkMessage(const std::wstring& target, std::wstring text);

}  // namespace tavrix
