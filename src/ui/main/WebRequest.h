#pragma once

#include "ui/main/WebResponse.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

/** A small synchronous client for JSON web services: one request with its
    method, address, extra headers and optional JSON body, performed once on
    a worker thread.

    The exchange runs on libcurl, which JUCE's own URL streams use on Linux
    too; it is driven here directly because a JUCE stream waits up to a
    second inside its socket wait before it sees a cancel, and follows
    redirects into another scheme.

    Limits: only https addresses, or http on 127.0.0.1 (a loopback service
    for tests); any other address fails without connecting. At most
    maxRedirects redirects, each to the same scheme and an allowed address.
    A connection time-out and a time-out for the whole exchange (redirects
    included). A reply body over maxReplyBytes fails, and so does a reply
    whose status line, headers or redirect address are not strict UTF-8
    (the body is read as safe text). Every failure gives failureText in the
    response's error.

    perform never judges the status: a 404 that arrives whole gives an empty
    error. A body is parsed (through JsonInput) only when the reply's
    "Content-Type" contains "application/json", a case-sensitive test.

    One thread performs a request at a time; cancel may come from any
    other thread.
*/
class WebRequest
{
public:
    static constexpr const char* failureText = "HTTP request failed, check your internet connection";
    static constexpr int maxRedirects = 5;
    static constexpr int maxReplyBytes = 64 * 1024;
    static constexpr int defaultTimeoutMs = 10000;

    /** Empty texts and headers, a void json, status 0, a body without properties. */
    WebRequest() = default;

    /** Copies every field; the copy gets a body of its own with copies of
        the properties. The cancelled state is not copied.
    */
    WebRequest (const WebRequest& other);
    WebRequest& operator= (const WebRequest& other);

    /** Blocks until the reply is read or the exchange failed; fills response
        on the way and returns a copy of it. Does not clear text and json
        first, so a failed second attempt keeps the earlier body. Meant for a
        worker thread (never the audio thread).
    */
    WebResponse perform();

    /** Ends a perform that is waiting, promptly, with failureText; every
        later perform of this request fails at once. Any thread.
    */
    void cancel();

    /** Whether address is one perform may connect to: https with a host, or
        http on 127.0.0.1.
    */
    static bool isAllowedAddress (const juce::String& address);

    /** The extra header lines as sent: "key: value\n" per key, in order. */
    static juce::String headerLines (const juce::StringPairArray& headers);

    /** A reply's header block (the status line first) and the address its
        redirect names (nullptr without one), as the server sent them: their
        text, or nothing when either is not strict UTF-8 and the reply
        cannot be read.
    */
    struct ReplyHead
    {
        juce::String rawHeaders;
        juce::String location;
    };
    static std::optional<ReplyHead> readReplyHead (const std::string& rawHeaders, const char* location);

    /** The fields of a header block as JUCE's URL streams report them: the
        status line left out, a repeated name's values joined with ",".
    */
    static juce::StringPairArray headerFields (const juce::String& rawHeaders);

    //==============================================================================
    /** Filled by perform. */
    WebResponse response;

    /** Extra header fields to send (keys compare without case). */
    juce::StringPairArray headers;

    /** The request line's method, e.g. "GET"; empty sends GET, or POST with a body. */
    juce::String method;

    /** The complete address, query included. */
    juce::String url;

    /** The JSON body; sent only when it has at least one property. Held by
        value: never wrap it in a var, which would delete it.
    */
    juce::DynamicObject body;

    /** Time allowed to connect, and for the whole exchange. */
    int connectionTimeoutMs = defaultTimeoutMs;
    int exchangeTimeoutMs = defaultTimeoutMs;

private:
    struct Hop;

    /** One request and its reply, without following a redirect. */
    bool exchange (Hop& hop, double deadlineMs);

    /** Sets response's error to failureText and returns a copy of response. */
    WebResponse fail();

    std::mutex transferLock;
    void* activeTransfer = nullptr; // guarded by transferLock: the multi handle while one runs
    std::atomic<bool> cancelled { false };
};
