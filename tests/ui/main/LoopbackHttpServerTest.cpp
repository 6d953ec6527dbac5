/*
 * Checks the scripted HTTP server that other tests talk to, from the client's side over the
 * loopback address. One test uses complete web requests to see the scripted replies and the
 * recorded requests; the other uses raw sockets that send a text and then hold the connection open
 * while the server is destroyed.
 */
#include "support/LoopbackHttpServer.h"

#include "ui/main/WebRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace loopbackHttpServerTest
{
namespace
{
using Server = testSupport::LoopbackHttpServer;

WebResponse get (const Server& server, const juce::String& path)
{
    WebRequest request;
    request.method = "GET";
    request.url = server.getBaseUrl() + path;
    return request.perform();
}

/** A client that connects and sends text, then stays silent and connected. */
std::unique_ptr<juce::StreamingSocket> connectAndSend (const Server& server, const std::string& text)
{
    auto socket = std::make_unique<juce::StreamingSocket>();

    if (! socket->connect ("127.0.0.1", server.getPort(), 2000))
        return nullptr;

    // A write may accept fewer bytes than asked for; that counts as a failure too, since the rows
    // depend on exactly where the text ends.
    if (socket->write (text.data(), (int) text.size()) != (int) text.size())
        return nullptr;

    return socket;
}
} // namespace
} // namespace loopbackHttpServerTest

TEST (LoopbackHttpServer, ServesTheScriptInOrderAndRepeatsTheLast)
{
    using Server = loopbackHttpServerTest::Server;
    Server server;
    ASSERT_TRUE (server.isListening());
    EXPECT_EQ (server.getBaseUrl(), "http://127.0.0.1:" + juce::String (server.getPort()));

    // Nothing scripted: 404.
    EXPECT_EQ (loopbackHttpServerTest::get (server, "/a").statusCode, 404);

    server.addReply (Server::json ("1"));
    server.addReply (Server::json ("2", 201, "text/plain"));

    const auto first = loopbackHttpServerTest::get (server, "/b");
    const auto second = loopbackHttpServerTest::get (server, "/c?x=1");
    const auto third = loopbackHttpServerTest::get (server, "/d");

    EXPECT_EQ (first.text, "1");
    EXPECT_EQ (first.headers["Content-Type"], "application/json");
    EXPECT_EQ (second.statusCode, 201);
    EXPECT_EQ (second.headers["Content-Type"], "text/plain");
    EXPECT_EQ (third.text, "2");

    const auto requests = server.getRequests();
    // Four, because the request answered with 404 is recorded as well. Index 2 is therefore the
    // request for /c, the third one made.
    ASSERT_EQ (requests.size(), 4u);
    EXPECT_EQ (requests[2].method, "GET");
    EXPECT_EQ (requests[2].target, "/c?x=1");
    EXPECT_EQ (requests[2].requestLine, "GET /c?x=1 HTTP/1.1");
    EXPECT_EQ (requests[2].header ("host"), "127.0.0.1:" + std::to_string (server.getPort()));
}

TEST (LoopbackHttpServer, StopsPromptlyWhateverItsClientsDo)
{
    struct Row
    {
        const char* name;
        std::string sent;
        int requestsSeen;
    };

    const std::vector<Row> rows {
        { "silent reply held", "GET /wait HTTP/1.1\r\nHost: x\r\n\r\n", 1 },
        { "request cut short", "GET /half HTTP/1.1\r\nHost: x\r\n", 0 },
        { "body cut short", "POST /p HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc", 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto server = std::make_unique<loopbackHttpServerTest::Server>();
        server->addReply (loopbackHttpServerTest::Server::silent());

        // The client is kept until the end of the loop body, so its connection is still open when
        // the server is destroyed.
        const auto client = loopbackHttpServerTest::connectAndSend (*server, row.sent);
        ASSERT_NE (client, nullptr);
        // A complete request may take up to 30 seconds to be seen. For a cut one, 100 ms without a
        // recorded request is enough: with 100 body bytes announced and 3 sent, it must not count.
        EXPECT_EQ (server->waitForRequests (1, row.requestsSeen == 1 ? 30000 : 100), row.requestsSeen == 1);

        // A stop that missed its wake-up would hang on the held connection.
        // How long the stop takes is bench/UpdateCheckBench.cpp's figure.
        server.reset();
    }
}
