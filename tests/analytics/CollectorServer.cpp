/*
 * Runs an HTTP server on its own thread, so the posting code and the test's reads overlap; atomics
 * carry the counters and a mutex guards the records.
 */
#include "tests/analytics/CollectorServer.h"

#include <chrono>
#include <httplib.h>

CollectorServer::CollectorServer(int port) : server(std::make_unique<httplib::Server>()) {
    server->Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
        // Counted before the accept check, so refused posts are included, and a post can be
        // counted before its records are stored.
        ++posts;
        if (request.get_header_value("Content-Encoding") != "gzip") allGzip = false;
        if (!accepting) {
            ++refused;
            response.status = 503;
            return;
        }
        // The server has already inflated the gzip body.
        auto batch = nlohmann::json::parse(request.body);
        std::lock_guard lock(mutex);
        for (auto& record : batch)
            records.push_back(record);
        response.status = 204;
    });
    // Binding comes before the thread starts, so the port is known to Url(). A failed fixed port
    // gives -1, which skips the wait below.
    serverPort = port == 0 ? server->bind_to_any_port("127.0.0.1")
                           : (server->bind_to_port("127.0.0.1", port) ? port : -1);
    thread = std::thread([this] { server->listen_after_bind(); });
    // A stop before the server listens would be lost, and the listening thread never end.
    while (serverPort > 0 && !server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

CollectorServer::~CollectorServer() {
    // Stopping first makes the listening call return; joining before that would block forever.
    server->stop();
    if (thread.joinable()) thread.join();
}

std::string CollectorServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(serverPort) + "/collect";
}

std::vector<nlohmann::json> CollectorServer::Records() const {
    std::lock_guard lock(mutex);
    return records;
}
