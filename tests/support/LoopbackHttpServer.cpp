/*
 * Answers HTTP requests on the loopback interface from a list of prepared replies and keeps what
 * was asked. The constructor opens the sockets and starts one thread, which accepts a connection,
 * reads the request, picks a reply, records the request and then answers, so connections are
 * handled strictly one after another. Callers on other threads meet that thread at the script and
 * the recorded requests, both guarded by one mutex, with a condition variable to announce
 * arrivals. A pipe ends the thread's waits when the object is destroyed.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace testSupport
{
namespace loopbackHttpServer
{
namespace
{
// Limits one wait for more bytes, not the whole request: a client that keeps sending small pieces
// starts a new wait each time.
constexpr int readTimeoutMs = 5000;
constexpr size_t maxRequestBytes = 1 << 20;

bool equalsIgnoringCase (const std::string& a, const std::string& b)
{
    // The sizes must be compared first, since std::equal reads as many characters of b as a has.
    // The casts are needed because std::tolower is undefined for negative char values.
    return a.size() == b.size()
        && std::equal (a.begin(), a.end(), b.begin(), [] (char x, char y) {
               return std::tolower ((unsigned char) x) == std::tolower ((unsigned char) y);
           });
}

std::string trimmed (const std::string& text)
{
    const auto first = text.find_first_not_of (" \t");

    if (first == std::string::npos)
        return {};

    // For "  a b " the first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 characters remain:
    // "a b".
    return text.substr (first, text.find_last_not_of (" \t") - first + 1);
}

const char* reasonOf (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a connection closed by the
// client into an error return, where SIGPIPE would end the test process.
bool sendAll (int connection, const std::string& data)
{
    size_t sent = 0;

    while (sent < data.size())
    {
        const auto n = ::send (connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);

        if (n <= 0)
            return false;

        sent += (size_t) n;
    }

    return true;
}
} // namespace
} // namespace loopbackHttpServer

std::string LoopbackHttpServer::Request::header (const std::string& name) const
{
    for (const auto& field : headers)
        if (loopbackHttpServer::equalsIgnoringCase (field.first, name))
            return field.second;

    return {};
}

// Each early return leaves port at 0 and the thread unstarted, which is how isListening() reports
// failure. The destructor copes with such a half-built object.
LoopbackHttpServer::LoopbackHttpServer()
{
    if (::pipe2 (wakePipe, O_CLOEXEC) != 0)
        return;

    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listener < 0)
        return;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof (address);

    // Binding to port 0 lets the system choose a free port, and getsockname writes that choice
    // back into address.
    if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (listener, 16) != 0
        || ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return;

    // Set before the thread starts and not changed afterwards, so it can be read without the lock.
    port = ntohs (address.sin_port);
    thread = std::thread ([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping = true;

    if (wakePipe[1] >= 0)
    {
        const char wake = 1;
        // The byte is never read, so the pipe stays readable and ends whichever poll comes next,
        // in run() or in readRequest().
        [[maybe_unused]] const auto written = ::write (wakePipe[1], &wake, 1);
    }

    if (thread.joinable())
        thread.join();

    // Closed only after the join, because the thread polls these descriptors until it ends.
    for (const int fd : { listener, wakePipe[0], wakePipe[1] })
        if (fd >= 0)
            ::close (fd);
}

juce::String LoopbackHttpServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

void LoopbackHttpServer::addReply (Reply reply)
{
    const std::lock_guard<std::mutex> guard (lock);
    script.push_back (std::move (reply));
    scripted = true;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

int LoopbackHttpServer::getNumRequests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return (int) requests.size();
}

bool LoopbackHttpServer::waitForRequests (int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard (lock);
    // Counts all requests since the start, so it returns at once if enough have already arrived.
    return received.wait_for (guard, std::chrono::milliseconds (timeoutMs),
                              [&] { return (int) requests.size() >= count; });
}

LoopbackHttpServer::Reply LoopbackHttpServer::json (const std::string& body, int status, const std::string& contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = body;

    if (! contentType.empty())
        reply.headers.push_back ({ "Content-Type", contentType });

    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::redirect (const std::string& location, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers.push_back ({ "Location", location });
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::silent()
{
    Reply reply;
    reply.neverAnswers = true;
    return reply;
}

// With replies A and B scripted, four requests get A, B, B, B. The scripted flag tells a used-up
// script from one that never existed, and a reply added later is still taken next.
LoopbackHttpServer::Reply LoopbackHttpServer::nextReply()
{
    const std::lock_guard<std::mutex> guard (lock);

    if (! script.empty())
    {
        lastReply = std::move (script.front());
        script.pop_front();
    }
    else if (! scripted)
    {
        Reply notFound;
        notFound.status = 404;
        return notFound;
    }

    return lastReply;
}

void LoopbackHttpServer::run()
{
    while (! stopping)
    {
        pollfd fds[2] { { listener, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

        if (::poll (fds, 2, -1) < 0 || (fds[1].revents & POLLIN) != 0)
            break;

        if ((fds[0].revents & POLLIN) == 0)
            continue;

        const int connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (connection >= 0)
            serve (connection);
    }

    // Withheld connections stay open until here, when their clients finally see them close.
    for (const int connection : heldConnections)
        ::close (connection);

    heldConnections.clear();
}

void LoopbackHttpServer::serve (int connection)
{
    Request request;

    // A request that breaks off, times out or grows too large uses up no reply and is not
    // recorded.
    if (! readRequest (connection, request))
    {
        ::close (connection);
        return;
    }

    // Taken before the request is recorded, so a reply added once waitForRequests() has returned
    // can only go to a later request.
    auto reply = nextReply();

    {
        const std::lock_guard<std::mutex> guard (lock);
        requests.push_back (std::move (request));
    }
    received.notify_all();

    if (reply.neverAnswers)
    {
        heldConnections.push_back (connection);
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string (reply.status) + " " + loopbackHttpServer::reasonOf (reply.status) + "\r\n";

    for (const auto& field : reply.headers)
        head += field.first + ": " + field.second + "\r\n";

    head += "Content-Length: " + std::to_string (reply.body.size()) + "\r\nConnection: close\r\n\r\n";

    if (loopbackHttpServer::sendAll (connection, head + reply.body))
        ::shutdown (connection, SHUT_WR);

    ::close (connection);
}

bool LoopbackHttpServer::readRequest (int connection, Request& request)
{
    std::string data;
    size_t headerEnd = std::string::npos;
    size_t bodyLength = 0;

    for (;;)
    {
        if (headerEnd == std::string::npos)
        {
            headerEnd = data.find ("\r\n\r\n");

            if (headerEnd != std::string::npos)
            {
                std::string lines = data.substr (0, headerEnd);
                size_t start = 0;
                bool first = true;

                while (start <= lines.size())
                {
                    auto end = lines.find ("\r\n", start);
                    if (end == std::string::npos)
                        end = lines.size();

                    const auto line = lines.substr (start, end - start);
                    start = end + 2;

                    if (first)
                    {
                        request.requestLine = line;
                        const auto space = line.find (' ');
                        request.method = line.substr (0, space);
                        const auto secondSpace = line.find (' ', space + 1);
                        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving 6 - 3 - 1 = 2
                        // characters: "/a". Without a second space the target runs to the end of
                        // the line.
                        request.target = space == std::string::npos ? std::string() : line.substr (space + 1, secondSpace - space - 1);
                        first = false;
                    }
                    else if (const auto colon = line.find (':'); colon != std::string::npos)
                    {
                        request.headers.push_back ({ line.substr (0, colon), loopbackHttpServer::trimmed (line.substr (colon + 1)) });
                    }
                }

                const auto length = request.header ("Content-Length");
                bodyLength = length.empty() ? 0 : (size_t) std::strtoul (length.c_str(), nullptr, 10);
            }
        }

        // The 4 is the blank line's "\r\n\r\n". With headerEnd 40 and a 5-byte body, 49 bytes must
        // be in; anything beyond is dropped.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength)
        {
            request.body = data.substr (headerEnd + 4, bodyLength);
            return true;
        }

        if (data.size() > loopbackHttpServer::maxRequestBytes)
            return false;

        pollfd fds[2] { { connection, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

        if (::poll (fds, 2, loopbackHttpServer::readTimeoutMs) <= 0 || (fds[1].revents & POLLIN) != 0)
            return false;

        char buffer[4096];
        const auto n = ::recv (connection, buffer, sizeof (buffer), 0);

        if (n <= 0)
            return false;

        data.append (buffer, (size_t) n);
    }
}
} // namespace testSupport
