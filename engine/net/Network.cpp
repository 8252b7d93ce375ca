/*
 * Walks the system's list of interface addresses and stops at the first one that is up, running,
 * not the loopback and of the IPv4 or IPv6 family.
 */
#include "engine/net/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace engine {

bool Network::IsReachable() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (ifaddrs* entry = list; entry != nullptr && !reachable; entry = entry->ifa_next) {
        // The list may hold interfaces without an address.
        if (entry->ifa_addr == nullptr) continue;
        int family = entry->ifa_addr->sa_family;
        bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        reachable = up && !(entry->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(list);
    return reachable;
}

} // namespace engine
