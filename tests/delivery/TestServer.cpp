/*
 * Runs a real HTTP server on a loopback port in its own thread, where the first part of the path
 * picks how the answer behaves: whole, late, held back, failing, cut short or redirected. Handlers
 * run on the server's threads while the test calls the public methods, so the bodies, the request
 * log, the counters and the two flags are guarded by one mutex. Waiting handlers sleep on a shared
 * condition until Release or the destructor sets a flag and wakes them.
 */
#include "tests/delivery/TestServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

TestServer::TestServer() : server(std::make_unique<httplib::Server>()) {
    // Takes the mutex itself, so handlers call it before they lock. They capture it by value
    // because this local is gone once the constructor returns, while the handlers live on.
    auto record = [this](const httplib::Request& request) {
        std::lock_guard lock(mutex);
        requests.push_back(request.path);
    };
    server->Get(R"(/ok/(.+))", [this, record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_content(BodyOf(request.matches[1]), "application/octet-stream");
    });
    server->Get(R"(/slow/(.+))",
                [this, record](const httplib::Request& request, httplib::Response& response) {
                    record(request);
                    std::unique_lock lock(mutex);
                    // Waits for the end of the server alone; Release does not let these requests
                    // go.
                    wake.wait(lock, [this] { return stopping; });
                    response.set_content("late", "text/plain");
                });
    server->Get(R"(/hold/(.+))",
                [this, record](const httplib::Request& request, httplib::Response& response) {
                    record(request);
                    {
                        // The inner block ends the lock before BodyOf is called, since that locks
                        // the same mutex.
                        std::unique_lock lock(mutex);
                        ++held;
                        mostHeld = std::max(mostHeld, held);
                        // Waiting gives up the mutex, so further requests can come in and be
                        // counted. Two requests waiting here together make mostHeld 2.
                        wake.wait(lock, [this] { return released || stopping; });
                        --held;
                    }
                    response.set_content(BodyOf(request.matches[1]), "text/plain");
                });
    server->Get(R"(/(404|500)/(.+))", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        // The route admits just 404 and 500, so the matched text is a valid number and becomes the
        // status.
        response.status = std::stoi(request.matches[1]);
        response.set_content("error page", "text/plain");
    });
    server->Get(R"(/cut/(.+))", [this, record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        std::string body = BodyOf(request.matches[1]);
        // Announces the full size but delivers half: the first call has offset 0 and writes size /
        // 2 bytes, the next has a larger offset and ends the transfer. The body is captured by
        // value because the provider runs after the handler has returned.
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset > 0) return false; // drop the connection
                                          sink.write(body.data(), body.size() / 2);
                                          return true;
                                      });
    });
    server->Get(R"(/redirect/(.+))", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_redirect("/ok/" + std::string(request.matches[1]));
    });
    server->Get("/to-file", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_redirect("file:///etc/hostname");
    });
    // One request per connection, so stopping never waits on an idle kept-alive connection.
    server->set_keep_alive_max_count(1);
    // The system picks a free port, so several servers can run side by side. Url is meaningful
    // only from here on.
    serverPort = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    // Wait until the thread is really listening, so that a test can connect at once and a quick
    // destruction finds a server that stop() can end.
    while (!server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The flag is set and the sleepers are woken before the server is stopped and joined. The server's
// thread waits for its running handlers, so one still asleep would make join() hang.
TestServer::~TestServer() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    server->stop();
    thread.join();
}

// The path must bring its own leading slash, as the port is followed by it directly.
std::string TestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(serverPort) + path;
}

void TestServer::SetBody(const std::string& name, std::string body) {
    std::lock_guard lock(mutex);
    bodies[name] = std::move(body);
}

std::string TestServer::BodyOf(const std::string& name) const {
    std::lock_guard lock(mutex);
    auto found = bodies.find(name);
    // A name without a set body still gets a distinct answer: "a" gives "body of a", so a test can
    // tell answers apart without preparing them.
    return found != bodies.end() ? found->second : "body of " + name;
}

// The flag stays set: requests to /hold that arrive later pass straight through.
void TestServer::Release() {
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    wake.notify_all();
}

std::vector<std::string> TestServer::Requests() const {
    // Returns a copy made under the lock, so the caller can read it while handlers append.
    std::lock_guard lock(mutex);
    return requests;
}

int TestServer::MostHeldAtOnce() const {
    std::lock_guard lock(mutex);
    return mostHeld;
}

int TestServer::HeldNow() const {
    std::lock_guard lock(mutex);
    return held;
}

std::string TestServer::UnusedUrl(const std::string& path) {
    // Bind a port, learn its number and close it: nothing listens there afterwards.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    // The port was left at zero for bind to choose; this reads back the number, which ntohs turns
    // into host order for the address.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
}
