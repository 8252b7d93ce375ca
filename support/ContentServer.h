#pragma once
// A small content host for the start-up tests and benchmarks: serves the texts set for its paths,
// answers 404 for others, and can hold every answer until it stops (a server that hangs).
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

class ContentServer {
public:
    ContentServer();
    ~ContentServer();
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port); }
    void Serve(const std::string& path, std::string body);
    void Hang(bool value) { hang = value; }
    int Requests() const { return requests; }

private:
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> hang{false};
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    mutable std::mutex mutex;
    std::map<std::string, std::string> bodies;
};
