/*
 * Checks the HTTP request behind the update check against a loopback server that hands out
 * prepared replies and records what it receives. A test queues its replies, calls perform and then
 * looks at the returned response, the copy kept in the request and the requests the server saw.
 * Between them the tests settle which addresses may be used, how replies are limited, decoded and
 * parsed, how redirects, time-outs and cancelling end an exchange, and what an earlier response
 * leaves behind. Replies have to be queued before perform is called, since it blocks until the
 * exchange is over.
 */
#include "ui/main/WebRequest.h"

#include "model/JsonInput.h"
#include "model/Utf8Text.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace webRequestTest
{
namespace
{
using Server = testSupport::LoopbackHttpServer;

/** What a row expects of error: empty, the failure text, or a parser's message. */
enum class ErrorKind
{
    // Says nothing about the status: a 404 or 500 that arrives whole also leaves error empty, and
    // judging the status is left to the caller.
    none,
    failure,
    parser
};

struct ReplyCase
{
    const char* name;
    // Serves twice: it is what the server sends, and its status and body are what the response is
    // compared with.
    Server::Reply reply;
    ErrorKind error;
    // Whether perform should have replaced json. If false, the value put there beforehand must
    // still be in place.
    bool parsed;
};

// The content is no JSON, so rows that use it declare text/plain and test the size limit alone.
std::string bodyOfSize (size_t size)
{
    return std::string (size, 'x');
}

// Appends to a copy of the reply and replaces nothing, so a row that sets its own content type
// starts from a reply built with an empty one.
Server::Reply withHeader (Server::Reply reply, const std::string& name, const std::string& value)
{
    reply.headers.push_back ({ name, value });
    return reply;
}

void expectError (const WebResponse& response, ErrorKind kind)
{
    switch (kind)
    {
        case ErrorKind::none:
            EXPECT_EQ (response.error, "");
            break;
        case ErrorKind::failure:
            EXPECT_EQ (response.error, WebRequest::failureText);
            break;
        case ErrorKind::parser:
            // The parser's wording is left open. It has to be there and to differ from the general
            // failure text, so that a bad body can be told from a failed exchange.
            EXPECT_TRUE (response.error.isNotEmpty());
            EXPECT_NE (response.error, WebRequest::failureText);
            break;
    }
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    // The steady clock never jumps when the system time is changed, so the elapsed time cannot
    // come out negative.
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

WebRequest getRequest (const juce::String& address)
{
    WebRequest request;
    request.method = "GET";
    request.url = address;
    return request;
}
} // namespace
} // namespace webRequestTest

TEST (WebRequest, ANewRequestIsEmpty)
{
    WebRequest request;

    EXPECT_EQ (request.response.error, "");
    EXPECT_EQ (request.response.headers.size(), 0);
    EXPECT_TRUE (request.response.json.isVoid());
    EXPECT_EQ (request.response.text, "");
    EXPECT_EQ (request.response.statusCode, 0);
    EXPECT_EQ (request.headers.size(), 0);
    EXPECT_TRUE (request.headers.getAllKeys().isEmpty());
    EXPECT_EQ (request.method, "");
    EXPECT_EQ (request.url, "");
    EXPECT_EQ (request.body.getProperties().size(), 0);
    // Both limits start at ten seconds. Tests that wait on a silent server set their own values.
    EXPECT_EQ (request.connectionTimeoutMs, 10000);
    EXPECT_EQ (request.exchangeTimeoutMs, 10000);
}

TEST (WebRequest, HeaderMapsCompareKeysWithoutCase)
{
    // HTTP header names have no case, so a lookup must succeed however the server or the caller
    // spelled the name.
    WebRequest request;
    request.headers.set ("X-Key", "1");
    request.response.headers.set ("Content-Type", "a");

    EXPECT_EQ (request.headers["x-key"], "1");
    EXPECT_EQ (request.response.headers["CONTENT-TYPE"], "a");
}

TEST (WebRequest, ACopyHasABodyOfItsOwn)
{
    WebRequest original;
    original.method = "POST";
    original.url = "https://example.org/a?b=c";
    original.headers.set ("X-One", "1");
    original.body.setProperty ("name", "value");
    original.response.text = "earlier";
    original.response.statusCode = 201;
    original.exchangeTimeoutMs = 5;

    // The body is an object of its own, so a copy that shared it would let a change here alter the
    // request it came from. The two checks on original below would then fail.
    WebRequest copy (original);
    copy.body.setProperty ("name", "changed");
    copy.body.setProperty ("extra", 1);

    EXPECT_EQ (copy.method, "POST");
    EXPECT_EQ (copy.url, original.url);
    EXPECT_EQ (copy.headers["X-One"], "1");
    EXPECT_EQ (copy.response.text, "earlier");
    EXPECT_EQ (copy.response.statusCode, 201);
    EXPECT_EQ (copy.exchangeTimeoutMs, 5);
    EXPECT_EQ (original.body.getProperty ("name"), juce::var ("value"));
    EXPECT_FALSE (original.body.hasProperty ("extra"));

    WebRequest assigned;
    // Assignment must replace the body and not merge into it: this property has to be gone
    // afterwards.
    assigned.body.setProperty ("old", 1);
    assigned = original;
    assigned.body.setProperty ("name", "again");

    EXPECT_FALSE (assigned.body.hasProperty ("old"));
    EXPECT_EQ (original.body.getProperty ("name"), juce::var ("value"));
    EXPECT_EQ (assigned.url, original.url);
}

TEST (WebRequest, AllowsOnlyHttpsAndLoopbackHttp)
{
    struct Row
    {
        const char* address;
        bool allowed;
    };

    const std::vector<Row> rows {
        { "https://api.korvani.app/api/app/version?uid=korvani", true },
        { "HTTPS://api.korvani.app/", true },
        { "https://127.0.0.1:8443/x", true },
        { "http://127.0.0.1:8080/x", true },
        { "http://127.0.0.1/", true },
        { "http://api.korvani.app/", false },
        { "http://localhost:8080/", false },
        { "http://127.0.0.2/", false },
        { "http://127.0.0.1@example.com/", false },
        { "http://127.0.0.1:80@example.com/", false },
        { "ftp://127.0.0.1/", false },
        { "file:///etc/passwd", false },
        { "https://", false },
        { "api.korvani.app/version", false },
        { "", false },
    };

    for (const auto& row : rows)
        EXPECT_EQ (WebRequest::isAllowedAddress (row.address), row.allowed) << row.address;
}

TEST (WebRequest, ARefusedAddressFailsWithoutConnecting)
{
    webRequestTest::Server server;
    ASSERT_TRUE (server.isListening());

    // Two of the addresses carry the port of the listening server, so a request sent in spite of
    // the refusal has somewhere to arrive.
    for (const auto& address : { "http://localhost:" + juce::String (server.getPort()) + "/x",
                                 juce::String ("ftp://127.0.0.1:") + juce::String (server.getPort()) + "/x",
                                 juce::String ("not an address") })
    {
        SCOPED_TRACE (address);
        auto request = webRequestTest::getRequest (address);
        const auto response = request.perform();

        EXPECT_EQ (response.error, WebRequest::failureText);
        EXPECT_EQ (response.statusCode, 0);
        EXPECT_EQ (response.text, "");
        EXPECT_TRUE (response.json.isVoid());
    }

    // Waits a moment before concluding that nothing came, since a request could reach the server
    // slightly after perform has returned.
    EXPECT_FALSE (server.waitForRequests (1, 100));
}

TEST (WebRequest, AnUnreachableHostGivesTheFailureText)
{
    // Port 1 on the loopback address: nothing listens there.
    auto request = webRequestTest::getRequest ("http://127.0.0.1:1/api");
    const auto response = request.perform();

    EXPECT_EQ (response.error, WebRequest::failureText);
    EXPECT_EQ (response.statusCode, 0);
    EXPECT_EQ (response.text, "");
    EXPECT_TRUE (response.json.isVoid());
    // The failure is recorded in the request as well as returned, so either may be read
    // afterwards.
    EXPECT_EQ (request.response.error, WebRequest::failureText);
}

TEST (WebRequest, RepliesTable)
{
    using webRequestTest::ErrorKind;
    using webRequestTest::withHeader;
    const std::string object = R"({"versionNo": 1, "version": "1.2.0"})";

    // JSON is parsed when the content type contains application/json in lower case, whatever the
    // status and however the header's name is spelled. An empty body declared as JSON is a parser
    // error, not an empty value. The size limit is 64 KiB inclusive: 65536 bytes pass and 65537
    // fail.
    const std::vector<webRequestTest::ReplyCase> rows {
        { "json", webRequestTest::Server::json (object), ErrorKind::none, true },
        { "json with a charset", webRequestTest::Server::json (object, 200, "application/json; charset=utf-8"), ErrorKind::none, true },
        { "json in capitals", webRequestTest::Server::json (object, 200, "APPLICATION/JSON"), ErrorKind::none, false },
        { "lower-case header name", withHeader (webRequestTest::Server::json (object, 200, ""), "content-type", "application/json"), ErrorKind::none, true },
        { "no content type", webRequestTest::Server::json (object, 200, ""), ErrorKind::none, false },
        { "text", webRequestTest::Server::json (object, 200, "text/plain"), ErrorKind::none, false },
        { "invalid json", webRequestTest::Server::json ("{\"versionNo\": ", 200, "application/json"), ErrorKind::parser, false },
        { "empty json body", webRequestTest::Server::json ("", 200, "application/json"), ErrorKind::parser, false },
        { "404 with json", webRequestTest::Server::json (R"({"message": "not here"})", 404), ErrorKind::none, true },
        { "500 with text", webRequestTest::Server::json ("down", 500, "text/plain"), ErrorKind::none, false },
        { "64 KiB", webRequestTest::Server::json (webRequestTest::bodyOfSize (64 * 1024), 200, "text/plain"), ErrorKind::none, false },
        { "64 KiB and one byte", webRequestTest::Server::json (webRequestTest::bodyOfSize (64 * 1024 + 1), 200, "text/plain"), ErrorKind::failure, false },
        { "65 KiB", webRequestTest::Server::json (webRequestTest::bodyOfSize (65 * 1024), 200, "text/plain"), ErrorKind::failure, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        webRequestTest::Server server;
        ASSERT_TRUE (server.isListening());
        server.addReply (row.reply);

        auto request = webRequestTest::getRequest (server.getBaseUrl() + "/api/app/version?uid=korvani");
        // A marker that shows whether perform wrote to json. It must survive wherever no JSON was
        // parsed, including after a parser error, so a caller that reuses a request has to look at
        // error before trusting json.
        request.response.json = "before";
        const auto response = request.perform();

        webRequestTest::expectError (response, row.error);

        if (row.error == ErrorKind::failure)
        {
            // An oversized body is not delivered in part: text keeps the empty value it had before
            // the call.
            EXPECT_EQ (response.text, "");
            EXPECT_EQ (response.json, juce::var ("before"));
            continue;
        }

        EXPECT_EQ (response.statusCode, row.reply.status);
        EXPECT_EQ (response.text, juce::String (row.reply.body));

        if (row.parsed)
        {
            // Both sides are turned into text because two vars holding objects are equal only if
            // they hold the same object, and these were parsed separately.
            EXPECT_EQ (juce::JSON::toString (response.json, true), juce::JSON::toString (JsonInput::parse (juce::String (row.reply.body)), true));
        }
        else
        {
            EXPECT_EQ (response.json, juce::var ("before"));
        }

        // What perform returns is what the request keeps.
        EXPECT_EQ (request.response.text, response.text);
        EXPECT_EQ (request.response.statusCode, response.statusCode);
        EXPECT_EQ (request.response.error, response.error);
    }
}

// A reply's bytes are outside bytes: what is not strict UTF-8 becomes U+FFFD,
// byte by byte, and the text holds nothing else of them.
TEST (WebRequest, AReplyThatIsNoStrictUtf8IsReadAsSafeText)
{
    // Utf8Text supplies the code point, so the expected texts use the same replacement as the
    // decoder.
    const juce::String replacement = juce::String::charToString ((juce::juce_wchar) Utf8Text::replacementCharacter);

    // One replacement is expected per bad byte, not per broken sequence: the two-byte over-long
    // slash gives two and the three-byte surrogate gives three. The valid row makes sure that
    // proper accents are not replaced along with them.
    const struct
    {
        const char* name;
        std::string body;
        juce::String text;
    } rows[] {
        { "a sequence cut by the end", "caf\xc3", "caf" + replacement },
        { "an over-long slash", "a\xc0\xaf", "a" + replacement + replacement },
        { "a lone continuation byte", "\x80z", replacement + "z" },
        { "a surrogate", "\xed\xa0\x80", replacement + replacement + replacement },
        { "valid text", "caf\xc3\xa9", juce::String::fromUTF8 ("caf\xc3\xa9") },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        webRequestTest::Server server;
        ASSERT_TRUE (server.isListening());
        // Sent as plain text so that no JSON parser runs, and the decoding of the bytes is tested
        // by itself.
        server.addReply (webRequestTest::Server::json (row.body, 200, "text/plain"));

        auto request = webRequestTest::getRequest (server.getBaseUrl() + "/api/app/version?uid=korvani");
        const auto response = request.perform();

        EXPECT_EQ (response.error, "");
        EXPECT_EQ (response.text, row.text);
        const auto bytes = response.text.toStdString();
        // Holds for the result as a whole: whatever came in, the text that leaves perform can be
        // handed to code that demands strict UTF-8.
        EXPECT_TRUE (Utf8Text::isStrict (bytes.data(), bytes.size()));
    }
}

// The reply's head is the server's bytes: read as it is when it is strict
// UTF-8, refused whole otherwise (perform then fails).
TEST (WebRequest, ReadsAReplyHeadOnlyWhenItIsStrictUtf8)
{
    // Three bytes for a character that fits in two. After e0, strict UTF-8 demands a second byte
    // of at least a0, and 8c is below that.
    const std::string overLong = "\xe0\x8c\x8c";
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";

    const struct
    {
        const char* name;
        std::string headers;
        // Null when there was no redirect; the head that is read then has an empty location.
        const char* location;
        bool read;
    } rows[] {
        { "plain", ok, nullptr, true },
        { "a redirect", "HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\n", "http://127.0.0.1/next", true },
        { "accents", "HTTP/1.1 200 OK\r\nX-Caf\xc3\xa9: \xe2\x99\xaf\r\n\r\n", nullptr, true },
        { "the status line", "HTTP/1.1 200 O" + overLong + "K\r\n\r\n", nullptr, false },
        { "a header", "HTTP/1.1 200 OK\r\nX-Name: " + overLong + "\r\n\r\n", nullptr, false },
        { "the content type", "HTTP/1.1 200 OK\r\nContent-Type: application/json; x=\xff\r\n\r\n", nullptr, false },
        { "a zero byte", "HTTP/1.1 200 OK\r\nX-A: " + std::string (1, '\0') + "\r\n\r\n", nullptr, false },
        { "the location", ok, "http://127.0.0.1/\xe0\x8c\x8c", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto head = WebRequest::readReplyHead (row.headers, row.location);
        // Has to be an assertion that ends the test, because head is dereferenced below whenever
        // the row expects it to be read.
        ASSERT_EQ (head.has_value(), row.read);

        if (row.read)
        {
            // An accepted head is kept byte for byte, with accents and line ends unchanged.
            EXPECT_EQ (head->rawHeaders.toStdString(), row.headers);
            EXPECT_EQ (head->location.toStdString(), row.location != nullptr ? row.location : "");
        }
    }

    // The blank line that ends ok does not stop the reading, so the fields appended after it count
    // as well. The status line and "no colon" yield no field, which leaves two: Content-Type and
    // X-Twice. A name repeated in another case is joined under one key, in order of arrival, as
    // "a,b".
    const auto fields = WebRequest::headerFields (juce::String (ok) + "X-Twice: a\r\nx-twice: b\r\nno colon\r\n");
    EXPECT_EQ (fields["content-type"], "application/json");
    EXPECT_EQ (fields["X-Twice"], "a,b");
    EXPECT_EQ (fields.size(), 2);
}

TEST (WebRequest, ReportsTheReplyHeadersAndSendsTheAddressWhole)
{
    webRequestTest::Server server;
    ASSERT_TRUE (server.isListening());
    auto reply = webRequestTest::Server::json ("{}");
    reply.headers.push_back ({ "X-Service", "loopback" });
    // The same header twice, in different case, to see that the joining tested on headerFields
    // also takes place in a real exchange.
    reply.headers.push_back ({ "X-Twice", "a" });
    reply.headers.push_back ({ "x-twice", "b" });
    server.addReply (reply);

    auto request = webRequestTest::getRequest (server.getBaseUrl() + "/api/app/version?uid=korvani");
    const auto response = request.perform();

    EXPECT_EQ (response.error, "");
    EXPECT_EQ (response.headers["x-service"], "loopback");
    EXPECT_EQ (response.headers["Content-Type"], "application/json");
    EXPECT_EQ (response.headers["X-Twice"], "a,b");
    // The length of "{}" in bytes.
    EXPECT_EQ (response.headers["Content-Length"], "2");

    const auto received = server.getRequests();
    ASSERT_EQ (received.size(), 1u);
    // The query string must arrive with the path, since the service is asked through it.
    EXPECT_EQ (received[0].requestLine, "GET /api/app/version?uid=korvani HTTP/1.1");
    EXPECT_EQ (received[0].body, "");
}

TEST (WebRequest, SendsTheBodyOnlyWithAProperty)
{
    struct Row
    {
        const char* name;
        const char* method;
        bool withProperty;
        // What the server should see. It differs from method when that is empty, because perform
        // then has to choose one.
        const char* sentMethod;
    };

    // With an empty method the body decides: a property makes it a POST and no property makes it a
    // GET. A method that is given is kept, so a POST without properties is still a POST, just with
    // nothing in its body.
    const std::vector<Row> rows {
        { "POST without properties", "POST", false, "POST" },
        { "GET without properties", "GET", false, "GET" },
        { "POST with a property", "POST", true, "POST" },
        { "PUT with a property", "PUT", true, "PUT" },
        { "no method with a property", "", true, "POST" },
        { "no method without properties", "", false, "GET" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        webRequestTest::Server server;
        ASSERT_TRUE (server.isListening());
        server.addReply (webRequestTest::Server::json ("{}"));

        WebRequest request;
        request.method = row.method;
        request.url = server.getBaseUrl() + "/submit";

        if (row.withProperty)
        {
            request.body.setProperty ("name", "Korvani");
            request.body.setProperty ("count", 2);
        }

        EXPECT_EQ (request.perform().error, "");

        const auto received = server.getRequests();
        ASSERT_EQ (received.size(), 1u);
        EXPECT_EQ (received[0].method, row.sentMethod);

        if (! row.withProperty)
        {
            EXPECT_EQ (received[0].body, "");
            continue;
        }

        // The whole object, in JUCE's default JSON layout, without a terminating zero.
        auto* expected = new juce::DynamicObject();
        expected->setProperty ("name", "Korvani");
        expected->setProperty ("count", 2);
        // The temporary var takes ownership of the object and frees it at the end of this
        // statement, so expected must not be used after it. The arguments ask for the layout over
        // several lines with up to 15 decimal places.
        const auto expectedText = juce::JSON::toString (juce::var (expected), false, 15);

        EXPECT_EQ (received[0].body, expectedText.toStdString());
        // Counted in UTF-8 bytes, not characters, since that is what goes over the wire.
        EXPECT_EQ (received[0].header ("Content-Length"), std::to_string (expectedText.getNumBytesAsUTF8()));
        // Reading the body back shows that the types survive too: count must return as a number
        // and not as text.
        const auto parsed = JsonInput::parse (juce::String (received[0].body));
        EXPECT_EQ (parsed.getProperty ("name", {}), juce::var ("Korvani"));
        EXPECT_EQ (parsed.getProperty ("count", {}), juce::var (2));
    }
}

TEST (WebRequest, SendsOneHeaderLinePerKeyInOrder)
{
    juce::StringPairArray fields;
    fields.set ("X-First", "one");
    fields.set ("X-Second", "two");

    // Lines here end in a bare "\n", and the last one has its line end as well, so further lines
    // can be appended directly.
    EXPECT_EQ (WebRequest::headerLines (fields), "X-First: one\nX-Second: two\n");

    webRequestTest::Server server;
    ASSERT_TRUE (server.isListening());
    server.addReply (webRequestTest::Server::json ("{}"));

    auto request = webRequestTest::getRequest (server.getBaseUrl() + "/h");
    request.headers = fields;
    // The line break inside the value must not start a header of its own. It is taken out, so the
    // value arrives as "aX-Injected: b" in a single line.
    request.headers.set ("X-Broken", "a\r\nX-Injected: b");
    EXPECT_EQ (request.perform().error, "");

    const auto received = server.getRequests();
    ASSERT_EQ (received.size(), 1u);
    std::vector<std::string> names;

    // The HTTP client may add headers such as Host, so the comparison is limited to names that
    // start with "X-". rfind with position 0 tests for a prefix without searching the rest of the
    // name.
    for (const auto& field : received[0].headers)
        if (field.first.rfind ("X-", 0) == 0)
            names.push_back (field.first + ": " + field.second);

    const std::vector<std::string> expected { "X-First: one", "X-Second: two", "X-Broken: aX-Injected: b" };
    EXPECT_EQ (names, expected);
}

TEST (WebRequest, FollowsRedirectsWithinTheScheme)
{
    struct Row
    {
        const char* name;
        int redirects;
        bool otherScheme;
        bool succeeds;
        // Counts the first request too, so one followed redirect makes two.
        int requestsSeen;
    };

    // Five redirects are followed and a sixth is not. In the failing row the server sees /start
    // and /hop1 to /hop5, six requests, and the redirect to /hop6 ends the exchange. Even a change
    // from http to https counts as another scheme and is refused after the first request.
    const std::vector<Row> rows {
        { "one redirect", 1, false, true, 2 },
        { "five redirects", 5, false, true, 6 },
        { "six redirects", 6, false, false, 6 },
        { "to https", 1, true, false, 1 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        webRequestTest::Server server;
        ASSERT_TRUE (server.isListening());

        for (int i = 0; i < row.redirects; ++i)
        {
            // Empty for the ordinary rows, which makes the Location a bare path such as "/hop1"
            // that has to be resolved against the address just asked.
            const auto base = row.otherScheme ? "https://127.0.0.1:" + std::to_string (server.getPort()) : std::string();
            server.addReply (webRequestTest::Server::redirect (base + "/hop" + std::to_string (i + 1), i % 2 == 0 ? 302 : 301));
        }

        // Queued behind the redirects. In the failing rows it must go unused: had the client
        // carried on, it would have received this good reply and reported success.
        server.addReply (webRequestTest::Server::json (R"({"versionNo": 1})"));

        auto request = webRequestTest::getRequest (server.getBaseUrl() + "/start");
        const auto response = request.perform();

        if (row.succeeds)
        {
            EXPECT_EQ (response.error, "");
            EXPECT_EQ (response.statusCode, 200);
            EXPECT_EQ (response.json.getProperty ("versionNo", {}), juce::var (1));
        }
        else
        {
            EXPECT_EQ (response.error, WebRequest::failureText);
            EXPECT_TRUE (response.json.isVoid());
        }

        // Allows 50 ms for one request more than expected, so that a late extra one is seen before
        // the exact count is checked.
        EXPECT_FALSE (server.waitForRequests (row.requestsSeen + 1, 50));
        EXPECT_EQ (server.getNumRequests(), row.requestsSeen);

        const auto received = server.getRequests();

        if (row.succeeds)
        {
            // The last address asked must be the last one named, so the redirects were followed in
            // order to their end.
            EXPECT_EQ (received.back().target, "/hop" + std::to_string (row.redirects));
        }
    }
}

TEST (WebRequest, ARedirectAfterAPostContinuesWithAGet)
{
    webRequestTest::Server server;
    ASSERT_TRUE (server.isListening());
    // Status 303 tells the client to fetch the new address with GET. Neither the POST nor its body
    // may be repeated there.
    server.addReply (webRequestTest::Server::redirect ("/next", 303));
    server.addReply (webRequestTest::Server::json ("{}"));

    WebRequest request;
    request.method = "POST";
    request.url = server.getBaseUrl() + "/form";
    request.body.setProperty ("a", 1);

    EXPECT_EQ (request.perform().error, "");

    const auto received = server.getRequests();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].method, "POST");
    EXPECT_NE (received[0].body, "");
    EXPECT_EQ (received[1].method, "GET");
    EXPECT_EQ (received[1].body, "");
}

TEST (WebRequest, AServerThatNeverAnswersFailsWithinTheTimeOut)
{
    webRequestTest::Server server;
    ASSERT_TRUE (server.isListening());
    server.addReply (webRequestTest::Server::silent());

    auto request = webRequestTest::getRequest (server.getBaseUrl() + "/wait");
    // Shortens the wait for an answer. The connection itself succeeds, since the server is
    // listening, so this is the limit that ends the exchange.
    request.exchangeTimeoutMs = 300;

    const auto start = std::chrono::steady_clock::now();
    const auto response = request.perform();
    const auto elapsed = webRequestTest::millisecondsSince (start);

    // Not before the time-out; a time-out that never came would hang here,
    // as the server never answers. How soon after it perform returns is
    // bench/UpdateCheckBench.cpp's figure.
    EXPECT_EQ (response.error, WebRequest::failureText);
    EXPECT_EQ (response.statusCode, 0);
    EXPECT_EQ (server.getNumRequests(), 1);
    // Set 50 ms below the time-out, so that a timer that fires a little early does not fail the
    // test. An immediate failure still would.
    EXPECT_GE (elapsed, 250.0);
}

TEST (WebRequest, ACancelEndsAWaitingRequestPromptly)
{
    webRequestTest::Server server;
    ASSERT_TRUE (server.isListening());
    server.addReply (webRequestTest::Server::silent());

    // Time-outs far beyond the wait below: only the cancel can end the exchange in time.
    auto request = webRequestTest::getRequest (server.getBaseUrl() + "/wait");
    request.connectionTimeoutMs = 120000;
    request.exchangeTimeoutMs = 120000;
    WebResponse response;
    // Atomic because this thread reads it while the worker runs. The response itself is an
    // ordinary object and may be read only after the join.
    std::atomic<bool> done { false };

    std::thread worker ([&] {
        response = request.perform();
        done = true;
    });

    // Kept in a variable and asserted after the join. An assertion that returned here would
    // destroy a thread that is still joinable, and that ends the whole program.
    const auto arrived = server.waitForRequests (1, 30000);
    EXPECT_TRUE (arrived);
    EXPECT_FALSE (done);

    // How long the cancel takes is bench/UpdateCheckBench.cpp's figure.
    request.cancel();
    // Waits with a limit, so a cancel that has no effect shows up as ended being false. The join
    // after it then lasts until the request's own time-out.
    const auto ended = testSupport::runMessageLoopUntil ([&done] { return done.load(); }, 30000);
    worker.join();
    ASSERT_TRUE (arrived);
    EXPECT_TRUE (ended);
    EXPECT_EQ (response.error, WebRequest::failureText);

    // A cancelled request stays cancelled.
    server.addReply (webRequestTest::Server::json ("{}"));
    // A good reply is ready, yet perform must fail and the server's count must stay at one. To try
    // again after a cancel, a caller needs a new request.
    EXPECT_EQ (request.perform().error, WebRequest::failureText);
    EXPECT_EQ (server.getNumRequests(), 1);
}

TEST (WebRequest, AFailedSecondAttemptKeepsTheEarlierBody)
{
    webRequestTest::Server server;
    ASSERT_TRUE (server.isListening());
    server.addReply (webRequestTest::Server::json (R"({"versionNo": 1})"));

    auto request = webRequestTest::getRequest (server.getBaseUrl() + "/once");
    ASSERT_EQ (request.perform().error, "");

    // Reuses the same request with an address where nothing listens, so the second exchange fails
    // before any reply comes.
    request.url = "http://127.0.0.1:1/unreachable";
    const auto second = request.perform();

    EXPECT_EQ (second.error, WebRequest::failureText);
    // A failed exchange sets error but leaves the earlier text and json in place. A filled json
    // therefore does not prove success, and decide refuses a reply with an error even when its
    // JSON is good.
    EXPECT_EQ (second.text, R"({"versionNo": 1})");
    EXPECT_EQ (second.json.getProperty ("versionNo", {}), juce::var (1));
}
