/*
 * Answers GET requests from a map of texts on a background thread; a mutex guards the map, while
 * atomics carry the flags and the request count.
 */
#include "support/ContentServer.h"

#include <chrono>
#include <httplib.h>

ContentServer::ContentServer() : server(std::make_unique<httplib::Server>()) {
    server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        ++requests;
        // Polling lets both Hang(false) and the destructor free a held request.
        while (hang && !stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::lock_guard lock(mutex);
        auto it = bodies.find(request.path);
        if (it == bodies.end()) {
            response.status = 404;
            return;
        }
        response.set_content(it->second, "text/plain");
    });
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    while (!server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ContentServer::~ContentServer() {
    // Set before stopping, since a held handler would otherwise keep the join waiting.
    stopping = true;
    server->stop();
    if (thread.joinable()) thread.join();
}

void ContentServer::Serve(const std::string& path, std::string body) {
    std::lock_guard lock(mutex);
    bodies[path] = std::move(body);
}
