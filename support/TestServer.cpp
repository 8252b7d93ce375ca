/*
 * Runs two local HTTP servers whose paths select how a reply behaves: complete, late, held,
 * failing, cut off, chunked, slow or redirected. The library server handles all but the replies
 * without a length, which a plain socket loop on a second port writes by hand. Both log the
 * request paths and take bodies from the same map. One mutex guards the log, bodies, counters and
 * flags, and the condition variable wakes waiting handlers on release or shutdown.
 */
#include "support/TestServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "support/LoopbackPort.h"

TestServer::TestServer() : server(std::make_unique<httplib::Server>()) {
    // Takes the mutex itself, so handlers call it before locking; the mutex cannot be locked twice
    // by one thread.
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
                    // Only shutdown ends this wait; Release() does not, so a client has to give up
                    // by its own time-out.
                    wake.wait(lock, [this] { return stopping; });
                    response.set_content("late", "text/plain");
                });
    server->Get(R"(/hold/(.+))",
                [this, record](const httplib::Request& request, httplib::Response& response) {
                    record(request);
                    {
                        // The inner scope frees the mutex before BodyOf locks it again. Reading
                        // the body after the wait also means that a SetBody made during the hold
                        // still takes effect.
                        std::unique_lock lock(mutex);
                        ++held;
                        mostHeld = std::max(mostHeld, held);
                        wake.wait(lock, [this] { return released || stopping; });
                        --held;
                    }
                    response.set_content(BodyOf(request.matches[1]), "text/plain");
                });
    server->Get(R"(/(404|500)/(.+))", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        // The pattern admits only 404 and 500, so the conversion cannot fail.
        response.status = std::stoi(request.matches[1]);
        response.set_content("error page", "text/plain");
    });
    server->Get(R"(/cut/(.+))", [this, record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        std::string body = BodyOf(request.matches[1]);
        // The full size is announced but half is sent: of 10 bytes the client gets 5, then the
        // second call arrives with offset 5 and ends the connection.
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset > 0) return false; // drop the connection
                                          sink.write(body.data(), body.size() / 2);
                                          return true;
                                      });
    });
    // Without a Content-Length: the body goes out in chunks.
    server->Get(
        R"(/chunked/(.+))", [this, record](const httplib::Request& request, httplib::Response& response) {
            record(request);
            std::string body = BodyOf(request.matches[1]);
            response.set_chunked_content_provider(
                "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                    // The offset is the number of bytes already sent. A body of 150000 bytes goes
                    // out as 65536, 65536 and 18928, and the next call finishes the reply.
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    sink.write(body.data() + offset, std::min<size_t>(body.size() - offset, 64 << 10));
                    return true;
                });
        });
    server->Get(R"(/chunked-cut/(.+))",
                [this, record](const httplib::Request& request, httplib::Response& response) {
                    record(request);
                    std::string body = BodyOf(request.matches[1]);
                    response.set_chunked_content_provider("application/octet-stream",
                                                          [body](size_t offset, httplib::DataSink& sink) {
                                                              // Failing without done() leaves out the closing
                                                              // chunk, which is how a client can tell this reply
                                                              // from a complete one.
                                                              if (offset > 0)
                                                                  return false; // drop the connection
                                                              sink.write(body.data(), body.size() / 2);
                                                              return true;
                                                          });
                });
    server->Get(R"(/trickle/(.+))",
                [this, record](const httplib::Request& request, httplib::Response& response) {
                    record(request);
                    std::string body = BodyOf(request.matches[1]);
                    response.set_content_provider(
                        body.size(), "application/octet-stream",
                        [this, body](size_t offset, size_t, httplib::DataSink& sink) {
                            std::unique_lock lock(mutex);
                            // The first byte goes at once, the others 500 ms apart, so 10 bytes
                            // take about 4.5 s. Shutdown interrupts the pause.
                            if (offset > 0 && wake.wait_for(lock, std::chrono::milliseconds(500),
                                                            [this] { return stopping; }))
                                return false;
                            // Unlocked before writing, so a slow client does not block the other
                            // handlers.
                            lock.unlock();
                            return sink.write(body.data() + offset, 1);
                        });
                });
    server->Get(R"(/redirect/(.+))", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        // A client that follows this is logged twice, first under /redirect/ and then under /ok/.
        response.set_redirect("/ok/" + std::string(request.matches[1]));
    });
    server->Get("/to-file", [record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        // The target is not an http address, so following it brings no further request here.
        response.set_redirect("file:///etc/hostname");
    });
    // One request per connection, so stopping never waits on an idle kept-alive connection.
    server->set_keep_alive_max_count(1);
    serverPort = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    // Waiting here means the server already accepts requests when the constructor returns.
    while (!server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    rawSocket = socket(AF_INET, SOCK_STREAM, 0);
    rawPort = loopback::Bind(rawSocket);
    // Has to come before the thread starts: accept fails on a socket that is not listening, and
    // the loop would end at once.
    listen(rawSocket, 16);
    rawThread = std::thread([this] { ServeWithoutLength(); });
}

// One connection at a time: read the request line, answer, close. Shutting the listening socket
// down ends the loop.
void TestServer::ServeWithoutLength() {
    for (;;) {
        int connection = accept(rawSocket, nullptr, nullptr);
        if (connection < 0) return;
        std::string request;
        char buffer[4096];
        // The request can arrive in several pieces, so reading goes on to the blank line that ends
        // the headers, or until the client closes.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        std::string path = request.substr(0, request.find("\r\n"));
        // Takes what lies between the first and last space: "GET /no-length/a HTTP/1.1" gives
        // "/no-length/a".
        size_t start = path.find(' ') + 1;
        path = path.substr(start, path.rfind(' ') - start);
        {
            std::lock_guard lock(mutex);
            requests.push_back(path);
        }
        constexpr std::string_view prefix = "/no-length/";
        // With neither a length nor chunks announced, closing the connection is what marks the end
        // of the body.
        std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                             "Connection: close\r\n\r\n";
        if (path.starts_with(prefix)) answer += BodyOf(path.substr(prefix.size()));
        for (size_t sent = 0; sent < answer.size();) {
            // May send only part, hence the loop. MSG_NOSIGNAL turns a vanished client into an
            // error result instead of a signal that would end the process.
            ssize_t put = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) break;
            sent += static_cast<size_t>(put);
        }
        close(connection);
    }
}

TestServer::~TestServer() {
    {
        // Changing the flag under the mutex keeps a handler from missing the wake-up between
        // checking its condition and going to sleep.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    // Waiting handlers must be released first, or joining the server thread would wait on them.
    wake.notify_all();
    server->stop();
    thread.join();
    shutdown(rawSocket, SHUT_RDWR);
    rawThread.join();
    // Closed only after the join, so the loop never uses a descriptor number that has been given
    // to something else.
    close(rawSocket);
}

std::string TestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(serverPort) + path;
}

std::string TestServer::NoLengthUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(rawPort) + path;
}

void TestServer::SetBody(const std::string& name, std::string body) {
    std::lock_guard lock(mutex);
    bodies[name] = std::move(body);
}

// Unset names get a default text, "body of a" for a. Callers must not hold the mutex.
std::string TestServer::BodyOf(const std::string& name) const {
    std::lock_guard lock(mutex);
    auto found = bodies.find(name);
    return found != bodies.end() ? found->second : "body of " + name;
}

// The release is permanent: later /hold/ requests pass straight through, though they are still
// counted.
void TestServer::Release() {
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    wake.notify_all();
}

// Returns a copy taken under the lock, since handlers may be adding paths meanwhile.
std::vector<std::string> TestServer::Requests() const {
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

// The port was just given back, so connecting is refused unless something else has taken it since.
std::string TestServer::UnusedUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(loopback::FreePort()) + path;
}
