#pragma once
// Whether the device can reach any network at all (an interface that is up and carries an
// address besides the loopback). Says nothing about a particular host.
namespace engine {

class Network {
public:
    static bool IsReachable();
};

} // namespace engine
