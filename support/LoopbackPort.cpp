/*
 * Lets the system choose a port by binding to port 0, then reads the choice back.
 */
#include "support/LoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback {

int Bind(int fd) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The zeroed address leaves the port at 0; getsockname replaces it with the port actually
    // given, in network byte order.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int port = Bind(fd);
    close(fd);
    return port;
}

} // namespace loopback
