#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testSupport
{
/** A tiny HTTP/1.1 server on 127.0.0.1 for tests of network clients.

    Listens on an ephemeral port and serves one request per connection, on
    a thread of its own: each request takes the next scripted reply (the
    last one is repeated once the script is used up; a 404 without a script)
    and is recorded whole: request line, header lines in order, body.

    A reply can also be withheld: the connection is then kept open, silent,
    until the server goes, as a service that accepts and never answers.

    The destructor wakes the thread, closes every connection and joins it,
    promptly whatever the clients do. The methods are safe from any thread.
*/
class LoopbackHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        /** Header lines sent as given, in order; Content-Length and
            "Connection: close" are added.
        */
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        /** Accept the request, record it and never answer. */
        bool neverAnswers = false;
    };

    struct Request
    {
        std::string requestLine;
        std::string method;
        std::string target;
        /** In the order received. */
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        /** The first header of that name (compared without case), or "". */
        std::string header (const std::string& name) const;
    };

    /** Binds and starts serving; check isListening(). */
    LoopbackHttpServer();
    ~LoopbackHttpServer();

    LoopbackHttpServer (const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator= (const LoopbackHttpServer&) = delete;

    bool isListening() const noexcept { return port > 0; }
    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>" */
    juce::String getBaseUrl() const;

    /** Appends a reply to the script. */
    void addReply (Reply reply);

    /** The requests received so far, oldest first. */
    std::vector<Request> getRequests() const;
    int getNumRequests() const;

    /** Waits until at least count requests arrived; false on time-out. */
    bool waitForRequests (int count, int timeoutMs) const;

    //==============================================================================
    static Reply json (const std::string& body, int status = 200, const std::string& contentType = "application/json");
    static Reply redirect (const std::string& location, int status = 302);
    static Reply silent();

private:
    void run();
    void serve (int connection);
    bool readRequest (int connection, Request& request);
    Reply nextReply();

    int listener = -1;
    int wakePipe[2] { -1, -1 };
    int port = 0;
    std::atomic<bool> stopping { false };

    mutable std::mutex lock;
    mutable std::condition_variable received;
    std::deque<Reply> script;
    Reply lastReply;
    bool scripted = false;
    std::vector<Request> requests;
    std::vector<int> heldConnections; // only the server thread touches these

    std::thread thread;
};
} // namespace testSupport
