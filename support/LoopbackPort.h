#pragma once
// Ports on 127.0.0.1 for the local servers of the tests and benchmarks.
namespace loopback {

// Binds the socket `fd` to a free port of 127.0.0.1; the port, or 0 when it could not bind.
int Bind(int fd);
// A port that was free a moment ago: bound, read and closed again, so nothing listens there.
int FreePort();

} // namespace loopback
