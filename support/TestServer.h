#pragma once
// A small HTTP server on 127.0.0.1 for the delivery tests and benchmarks, run on its own thread.
// Paths:
//   /ok/<name>       200 with the body set for <name> (or "body of <name>")
//   /slow/<name>     holds the answer until the server stops (past any time-out)
//   /hold/<name>     holds the answer until Release(), then answers like /ok/<name>
//   /404/<name>, /500/<name>   that status
//   /cut/<name>      announces the body of <name> but closes the connection halfway
//   /chunked/<name>  the body of <name> in chunks, without a Content-Length
//   /chunked-cut/<name>  the same, but the connection closes halfway
//   /trickle/<name>  the body of <name> at one byte every half second
//   /redirect/<name> 302 to /ok/<name>
//   /to-file         302 to a file:// address
// and, on a second port (NoLengthUrl), answers whose body has neither a Content-Length nor
// chunks and simply ends when the server closes the connection:
//   /no-length/<name>  the body of <name>, then the connection closes
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class TestServer {
public:
    TestServer();
    ~TestServer();

    std::string Url(const std::string& path) const;
    std::string NoLengthUrl(const std::string& path) const;
    int port() const { return serverPort; }
    void SetBody(const std::string& name, std::string body);
    // Lets every held /hold/ request answer.
    void Release();
    // Paths asked for so far, in arrival order; and the most requests held at one time.
    std::vector<std::string> Requests() const;
    int MostHeldAtOnce() const;
    int HeldNow() const;

    // An address on which nothing listens.
    static std::string UnusedUrl(const std::string& path);

private:
    std::string BodyOf(const std::string& name) const;
    void ServeWithoutLength();
    int rawSocket = -1;
    int rawPort = 0;
    std::thread rawThread;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int serverPort = 0;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    bool stopping = false;
    int held = 0;
    int mostHeld = 0;
    std::map<std::string, std::string> bodies;
    std::vector<std::string> requests;
};
