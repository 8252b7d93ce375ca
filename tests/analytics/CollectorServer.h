#pragma once
// A local analytics collector for the tests: accepts POST /collect (a JSON array, gzip), and
// keeps every record it accepted in arrival order. It can refuse (503) until told to accept.
#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class CollectorServer {
public:
    // port 0: any free port.
    explicit CollectorServer(int port = 0);
    ~CollectorServer();
    std::string Url() const;
    int port() const { return serverPort; }
    void Accept(bool value) { accepting = value; }
    std::vector<nlohmann::json> Records() const;
    int Posts() const { return posts; }
    int RefusedPosts() const { return refused; }
    bool AllGzip() const { return allGzip; }

private:
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int serverPort = 0;
    std::atomic<bool> accepting{true};
    std::atomic<int> posts{0};
    std::atomic<int> refused{0};
    std::atomic<bool> allGzip{true};
    mutable std::mutex mutex;
    std::vector<nlohmann::json> records;
};
