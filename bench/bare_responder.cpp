// The least that a Windows web server can do: a thread for each connection, and one recv and one send for each request.
// The command line is the port.
#include <winsock2.h>

#include <string>
#include <thread>

namespace {

void Answer(SOCKET client) {
    static const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 1024\r\n\r\n" + std::string(1024, 'x');
    char request[4096];
    while (recv(client, request, sizeof request, 0) > 0) send(client, answer.data(), answer.size(), 0);
    closesocket(client);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR port, int) {
    WSADATA sockets;
    WSAStartup(MAKEWORD(2, 2), &sockets);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::stoi(port));
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) || listen(listener, SOMAXCONN)) return 1;
    for (;;) std::thread(Answer, accept(listener, nullptr, nullptr)).detach();
}
