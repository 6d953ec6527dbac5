/*
 * Checks how an update check picks its service address, compares dotted version texts and turns a
 * service reply into a title, a message and a page to open. One table of replies and verdicts is
 * run twice: straight through decide, on replies built to look as perform would leave them, and
 * through runUpdateCheck against a loopback server. Tests that need a certain service address set
 * an environment variable through a scoped guard, which has to live until the check has run. The
 * expected texts spell out version 1.2.0, so they go with the version handed to decide or to the
 * job.
 */
#include "ui/main/UpdateCheck.h"

#include "model/JsonInput.h"
#include "support/HangGuard.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/UnreadableNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace updateCheckTest
{
namespace
{
using Server = testSupport::LoopbackHttpServer;

/** Which page "Download" opens. */
enum class Page
{
    // Stands for an empty download address, which is what pageUrl returns for it.
    none,
    downloads,
    home
};

// The three strings a check must end with. The page is kept as an enum value, and expectVerdict
// turns it into an address when it compares.
struct Verdict
{
    const char* title;
    const char* message;
    Page page;
};

const Verdict upToDate { "Korvani is Up to Date", "You have the most recent version (1.2.0).", Page::none };
// The one verdict for a check that fails, whatever went wrong: a bad status, a wrong content type,
// unreadable JSON and an unreachable host are all expected to give this same text.
const Verdict failed { "Check for Updates", "Could not check for updates.\nPlease check your internet connection.", Page::none };

Verdict update (const char* message)
{
    return { "Update Available", message, Page::downloads };
}

// The title is the same as in upToDate, so the message alone tells a preview build from a current
// release.
Verdict preview (const char* message)
{
    return { "Korvani is Up to Date", message, Page::none };
}

/** A service reply and the verdict on it, for running version 1 "1.2.0". */
struct Row
{
    const char* name;
    const char* body;
    int status;
    // Sent as the reply's Content-Type by the service test. The parsed-reply test uses it to
    // decide whether the body is parsed at all.
    const char* contentType;
    Verdict expected;
};

// Shared by the parsed-reply test and the service test, so a new row is checked both ways. A row
// must therefore make sense as a real HTTP reply as well as a hand-built one.
const std::vector<Row>& rows()
{
    // versionNo is weighed before the version text: with 2 against the running 1 the verdict is an
    // upgrade, and with 0 it is a preview. With equal numbers the texts decide, so 1.10.0 is newer
    // than 1.2.0 because 10 is compared with 2 as a number. A version text that is absent reads as
    // empty, which counts as older than 1.2.0 and leaves the end of the message blank.
    static const std::vector<Row> table {
        { "same version", R"({"versionNo": 1, "version": "1.2.0"})", 200, "application/json", upToDate },
        { "newer minor version", R"({"versionNo": 1, "version": "1.10.0"})", 200, "application/json",
          update ("An update for Korvani is available!\n\nYour version: 1.2.0\nLatest version: 1.10.0") },
        { "missing part counts 0", R"({"versionNo": 1, "version": "1.2"})", 200, "application/json", upToDate },
        { "extra part", R"({"versionNo": 1, "version": "1.2.0.1"})", 200, "application/json",
          update ("An update for Korvani is available!\n\nYour version: 1.2.0\nLatest version: 1.2.0.1") },
        { "older release", R"({"versionNo": 1, "version": "1.1.9"})", 200, "application/json",
          preview ("You are running a preview version of Korvani.\n\nYour version: 1.2.0\nLatest release: 1.1.9") },
        { "no version text", R"({"versionNo": 1})", 200, "application/json",
          preview ("You are running a preview version of Korvani.\n\nYour version: 1.2.0\nLatest release: ") },
        { "new major version", R"({"versionNo": 2, "version": "9"})", 200, "application/json", { "Upgrade Available", "A new major version of Korvani is available!\n\nYour version: 1.2.0\nLatest version: 9", Page::home } },
        { "older major version", R"({"versionNo": 0, "version": "0.9.0"})", 200, "application/json",
          preview ("You are running a preview version of Korvani.\n\nYour version: 1.2.0\nLatest release: 0.9.0") },
        { "status 404 with json", R"({"versionNo": 1, "version": "1.2.0"})", 404, "application/json", failed },
        { "status 500", R"({"versionNo": 2, "version": "9"})", 500, "application/json", failed },
        { "json in capitals", R"({"versionNo": 1, "version": "1.2.0"})", 200, "APPLICATION/JSON", failed },
        { "no content type", R"({"versionNo": 1, "version": "1.2.0"})", 200, "", failed },
        { "invalid json", R"({"versionNo": 1, )", 200, "application/json", failed },
        { "an array", R"([1, "1.2.0"])", 200, "application/json", failed },
        { "no versionNo", R"({"version": "1.2.0"})", 200, "application/json", failed },
        { "versionNo as text", R"({"versionNo": "1", "version": "1.2.0"})", 200, "application/json", failed },
        { "charset parameter", R"({"versionNo": 1, "version": "1.2.0"})", 200, "application/json; charset=utf-8", upToDate },
    };
    return table;
}

// Asks UpdateCheck for the addresses, so the verdict tests check which page was chosen. The
// literal addresses are checked once, in RunningVersionAndAddresses.
juce::String pageUrl (Page page)
{
    switch (page)
    {
        case Page::downloads: return UpdateCheck::downloadPageUrl();
        case Page::home: return UpdateCheck::websiteUrl();
        case Page::none: break;
    }
    return {};
}

void expectVerdict (const UpdateCheck::Result& result, const Verdict& expected)
{
    EXPECT_EQ (result.title, expected.title);
    EXPECT_EQ (result.message, expected.message);
    EXPECT_EQ (result.downloadUrl, pageUrl (expected.page));
}

// Builds a reply without going through HTTP. A null jsonText leaves json void, and text is never
// filled in, so decide has to reach its verdict from the status, the error and the parsed value.
WebResponse replyWith (const char* jsonText, int status = 200, const char* error = "")
{
    WebResponse reply;
    reply.statusCode = status;
    reply.error = error;

    if (jsonText != nullptr)
        reply.json = JsonInput::parse (juce::String (jsonText));

    return reply;
}
} // namespace
} // namespace updateCheckTest

TEST (UpdateCheck, RunningVersionAndAddresses)
{
    // Takes any override in the surrounding environment out of play, since serviceUrl would
    // otherwise give that address and not the built-in one.
    const testSupport::ScopedEnvironmentVariable noOverride (UpdateCheck::serviceVariable, std::nullopt);

    EXPECT_EQ (UpdateCheck::runningVersionNumber(), 1);
    EXPECT_EQ (UpdateCheck::runningVersionText(), "1.2.0");
    // Ties the literal above to the version the build defines. Raising the version makes these
    // checks fail until the literal is changed too.
    EXPECT_EQ (UpdateCheck::runningVersionText(), KORVANI_VERSION_STRING);
    EXPECT_EQ (UpdateCheck::serviceUrl(), "https://api.korvani.app");
    EXPECT_EQ (UpdateCheck::requestUrl(), "https://api.korvani.app/api/app/version?uid=korvani");
    EXPECT_EQ (UpdateCheck::websiteUrl(), "https://www.korvani.app");
    EXPECT_EQ (UpdateCheck::downloadPageUrl(), "https://www.korvani.app/downloads");
}

TEST (UpdateCheck, TheEnvironmentOverridesTheService)
{
    // The trailing slash must be dropped, because the request path starts with a slash of its own:
    // the address below has one slash after 8080, not two.
    const testSupport::ScopedEnvironmentVariable overridden (UpdateCheck::serviceVariable, std::string ("http://127.0.0.1:8080/"));
    EXPECT_EQ (UpdateCheck::serviceUrl(), "http://127.0.0.1:8080");
    EXPECT_EQ (UpdateCheck::requestUrl(), "http://127.0.0.1:8080/api/app/version?uid=korvani");

    // An empty value counts as no override. This guard is nested inside the one above and is
    // destroyed first, so the two undo their changes in reverse order.
    const testSupport::ScopedEnvironmentVariable empty (UpdateCheck::serviceVariable, std::string());
    EXPECT_EQ (UpdateCheck::serviceUrl(), "https://api.korvani.app");
}

TEST (UpdateCheck, ComparesDottedVersionsPartByPart)
{
    struct Row
    {
        const char* running;
        const char* latest;
        // The sign expected of compareVersions: negative when running is older than latest,
        // positive when it is newer.
        int order;
    };

    // A part is worth its leading digits, and 0 if it has none. So "1.2.x" equals 1.2.0,
    // "1.2.3beta" counts as 1.2.3, and " 1.3" starts with a space and reads as 0.3, older than
    // 1.2.0. "1..2" reads as 1.0.2, where the empty middle part loses to 2. The long row of nines
    // must stay a large number and not wrap round to a small or negative one.
    const std::vector<Row> rows {
        { "1.2.0", "1.2.0", 0 },
        { "1.2.0", "1.10.0", -1 },
        { "1.10.0", "1.9.9", 1 },
        { "1.2.0", "1.2", 0 },
        { "1.2", "1.2.0.0", 0 },
        { "1.2.0", "1.2.0.1", -1 },
        { "1.2.0", "1.1.9", 1 },
        { "1.2.0", "", 1 },
        { "", "", 0 },
        { "", "0.0", 0 },
        { "1.2.0", "1.2.x", 0 },
        { "1.2.0", "1.2.3beta", -1 },
        { "1.2.0", "1..2", 1 },
        { "1.2.0", " 1.3", 1 },
        { "1.2.0", "1.99999999999999999999999", -1 },
    };

    for (const auto& row : rows)
    {
        // The result is reduced to its sign, so the test does not depend on how large a non-zero
        // result is.
        const auto order = UpdateCheck::compareVersions (row.running, row.latest);
        EXPECT_EQ (order < 0 ? -1 : (order > 0 ? 1 : 0), row.order) << row.running << " against " << row.latest;
    }
}

TEST (UpdateCheck, ComparesAsSplittingAtEveryDotWould)
{
    // Every pair of short texts over digits, dots and other characters, the
    // order taken from the texts split at every dot, part by part.
    const auto reference = [] (const std::string& running, const std::string& latest) {
        const auto split = [] (const std::string& text) {
            std::vector<std::string> parts;

            // The condition just keeps an empty text from yielding a part; for other texts the
            // loop ends at the break. A trailing dot gives a last empty part, so "1." splits into
            // "1" and "".
            for (size_t start = 0; ! text.empty();)
            {
                const auto dot = text.find ('.', start);
                parts.push_back (text.substr (start, dot == std::string::npos ? std::string::npos : dot - start));

                if (dot == std::string::npos)
                    break;

                start = dot + 1;
            }

            return parts;
        };

        const auto value = [] (const std::string& part) {
            // With v at the cap, v * 10 + 9 is still 91 or more below the largest long long, so
            // the next digit cannot overflow. Two numbers past the cap become equal.
            constexpr long long cap = std::numeric_limits<long long>::max() / 10 - 10;
            long long v = 0;

            // Stops at the first character that is not a digit, so "2x" gives 2 and "x" or an
            // empty part gives 0.
            for (size_t i = 0; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
                v = std::min (cap, v * 10 + (part[i] - '0'));

            return v;
        };

        const auto a = split (running), b = split (latest);

        for (size_t i = 0; i < std::max (a.size(), b.size()); ++i)
        {
            const auto x = i < a.size() ? value (a[i]) : 0;
            const auto y = i < b.size() ? value (b[i]) : 0;

            if (x != y)
                return x < y ? -1 : 1;
        }

        return 0;
    };

    // Hand-picked texts that the generated ones are too short for or cannot contain: longer runs
    // of parts, a number past the cap, a space inside a part and characters outside ASCII.
    std::vector<std::string> texts { "", ".", "..", "0", "1", "1.", ".1", "1..", "1.2.0", "1.2.0.", "1.2.0..0",
                                     "01.002", "1.2x.3", "x.y", "1 .2", "1.2.0.0.0.0.0.1", "99999999999999999999.1",
                                     "\xc3\xa9.1", "1.\xef\xbc\x92" };
    const std::string alphabet = "019.x";

    // Every text of up to four characters of the alphabet.
    for (int length = 1; length <= 4; ++length)
    {
        // Becomes 5 to the power of length, the number of texts of that length: 5, 25, 125 and
        // 625, or 780 in all.
        auto count = 1;

        for (int i = 0; i < length; ++i)
            count *= (int) alphabet.size();

        for (int n = 0; n < count; ++n)
        {
            std::string text;

            // Reads n as a number in base 5, lowest digit first, and takes one character per
            // digit. For length 2, n = 7 gives 7 % 5 = 2, then 1, which is "9" and then "1": the
            // text "91".
            for (int i = 0, rest = n; i < length; ++i, rest /= (int) alphabet.size())
                text += alphabet[(size_t) (rest % (int) alphabet.size())];

            texts.push_back (text);
        }
    }

    int compared = 0;

    for (const auto& running : texts)
    {
        for (const auto& latest : texts)
        {
            // Decoded as UTF-8 for the code under test, while the reference works on the raw
            // bytes. Both must read a part that starts with a non-ASCII character as 0.
            const auto order = UpdateCheck::compareVersions (juce::String::fromUTF8 (running.c_str()), juce::String::fromUTF8 (latest.c_str()));
            const auto sign = order < 0 ? -1 : (order > 0 ? 1 : 0);

            if (sign != reference (running, latest))
            {
                ADD_FAILURE() << "\"" << running << "\" against \"" << latest << "\" gave " << order;
                // Gives up at the first mismatch, since one mistake in the comparison could
                // otherwise report many thousands of pairs.
                return;
            }

            ++compared;
        }
    }

    // Guards against a text list that has shrunk unnoticed. The 19 hand-picked and 780 generated
    // texts make 799 * 799 = 638401 pairs, above the 360000 asked for.
    EXPECT_GT (compared, 600 * 600);
}

TEST (UpdateCheck, VersionsOfAMillionCharactersCompareWithoutHanging)
{
    // A service, or whatever answers in its place, may send a "version" as
    // long as a reply can be. Reading it must cost its length, not its length
    // times its parts (which, for this one, would take hours).
    juce::String zeros;
    {
        // Written to a stream because appending to a juce::String looks for its end anew at each
        // step, which would make building the text itself slow. The result has 1000005 characters
        // in 500003 parts.
        juce::MemoryOutputStream text;
        text << "1.2.0";

        for (int i = 0; i < 500000; ++i)
            text << ".0";

        zeros = text.toString();
    }

    // Differs from zeros in its very last part, so the comparison cannot settle the order without
    // reading the whole text.
    const auto oneAtTheEnd = zeros + ".1";
    const auto longDigits = "1.2.0." + juce::String::repeatedString ("9", 1000000);
    // Created after the long texts are built, so its 120 seconds go to the comparisons and to
    // decide, not to the preparation.
    const testSupport::HangGuard guard ("comparing versions of a million characters", std::chrono::seconds (120));

    EXPECT_EQ (UpdateCheck::compareVersions ("1.2.0", zeros), 0);
    EXPECT_EQ (UpdateCheck::compareVersions (zeros, "1.2.0"), 0);
    EXPECT_LT (UpdateCheck::compareVersions ("1.2.0", oneAtTheEnd), 0);
    EXPECT_GT (UpdateCheck::compareVersions (oneAtTheEnd, zeros), 0);
    EXPECT_LT (UpdateCheck::compareVersions ("1.2.0", longDigits), 0);
    EXPECT_EQ (UpdateCheck::compareVersions (longDigits, "1.2.0.99999999999999999999"), 0); // both past the cap
    // Settled at the second part, 3 against 2, however many zeros follow.
    EXPECT_GT (UpdateCheck::compareVersions ("1.3", zeros), 0);

    WebResponse reply;
    reply.statusCode = 200;
    // The var takes shared ownership of the new object, so nothing here has to delete it.
    reply.json = juce::var (new juce::DynamicObject());
    reply.json.getDynamicObject()->setProperty ("versionNo", 1);
    reply.json.getDynamicObject()->setProperty ("version", oneAtTheEnd);

    const auto result = UpdateCheck::decide (reply, 1, "1.2.0");
    EXPECT_EQ (result.title, "Update Available");
    // The end of the long version must survive in the message, which shows that decide passes the
    // text on uncut.
    EXPECT_TRUE (result.message.endsWith (".0.0.1"));
}

TEST (UpdateCheck, VerdictsOnParsedReplies)
{
    // The service rows, as perform leaves them: parsed only when declared JSON
    // in lower case, with the parser's message for a body that does not parse.
    for (const auto& row : updateCheckTest::rows())
    {
        SCOPED_TRACE (row.name);
        WebResponse reply;
        reply.statusCode = row.status;
        reply.text = row.body;

        // juce::String::contains respects case, so the "APPLICATION/JSON" row is not parsed: json
        // stays void and the verdict is a failure.
        if (juce::String (row.contentType).contains ("application/json"))
        {
            const auto result = JsonInput::parse (reply.text, reply.json);
            // Empty when the body parsed, so error then stays as it would be after a good
            // exchange.
            reply.error = result.getErrorMessage();
        }

        updateCheckTest::expectVerdict (UpdateCheck::decide (reply, 1, "1.2.0"), row.expected);
    }
}

TEST (UpdateCheck, VerdictsOnFailedOrOddReplies)
{
    using updateCheckTest::replyWith;

    struct Row
    {
        const char* name;
        WebResponse reply;
        bool fails;
    };

    // The first four rows carry a perfectly good body, so what fails them must be the error or the
    // status; even 201 is refused. Among the versionNo values, null, true and 1.5 are no whole
    // numbers and fail, while 1.0 is accepted as 1.
    const std::vector<Row> rows {
        { "failed exchange", replyWith (R"({"versionNo": 1, "version": "1.2.0"})", 200, "HTTP request failed, check your internet connection"), true },
        { "parser error", replyWith (R"({"versionNo": 1, "version": "1.2.0"})", 200, "expected a value"), true },
        { "status 0", replyWith (R"({"versionNo": 1, "version": "1.2.0"})", 0), true },
        { "status 201", replyWith (R"({"versionNo": 1, "version": "1.2.0"})", 201), true },
        { "void json", replyWith (nullptr), true },
        { "versionNo null", replyWith (R"({"versionNo": null})"), true },
        { "versionNo true", replyWith (R"({"versionNo": true})"), true },
        { "versionNo 1.5", replyWith (R"({"versionNo": 1.5})"), true },
        { "versionNo 1.0", replyWith (R"({"versionNo": 1.0, "version": "1.2.0"})"), false },
        { "versionNo beyond int", replyWith (R"({"versionNo": 4294967297, "version": "1"})"), false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto result = UpdateCheck::decide (row.reply, 1, "1.2.0");

        if (row.fails)
            updateCheckTest::expectVerdict (result, updateCheckTest::failed);
        else
        {
            // Enough to show that the reply was accepted. The exact titles for these two versionNo
            // values are checked after the loop.
            EXPECT_NE (result.message, updateCheckTest::failed.message);
        }
    }

    // A 64-bit versionNo is compared whole, not cut to an int.
    EXPECT_EQ (UpdateCheck::decide (replyWith (R"({"versionNo": 4294967297, "version": "5"})"), 1, "1.2.0").title, "Upgrade Available");
    EXPECT_EQ (UpdateCheck::decide (replyWith (R"({"versionNo": 1.0, "version": "1.2.0"})"), 1, "1.2.0").title, "Korvani is Up to Date");
}

TEST (UpdateCheck, VerdictsThroughTheService)
{
    TsAudioProcessor processor;
    // The job refers to the processor and does not copy it, so the processor is declared first and
    // outlives it. The version is given literally to match the table.
    const UpdateCheck::Job job { 1, "1.2.0", processor };

    for (const auto& row : updateCheckTest::rows())
    {
        SCOPED_TRACE (row.name);
        // A fresh server per row keeps the request count below at one and stops an unused reply
        // from reaching the next row.
        updateCheckTest::Server server;
        ASSERT_TRUE (server.isListening());
        server.addReply (updateCheckTest::Server::json (row.body, row.status, row.contentType));
        const testSupport::ScopedEnvironmentVariable service (UpdateCheck::serviceVariable, server.getBaseUrl().toStdString());

        WebRequest request;
        // A property left over from earlier use would be sent as a body. The empty body checked
        // below shows that runUpdateCheck does not let it through.
        request.body.setProperty ("left", "over");

        updateCheckTest::expectVerdict (UpdateCheck::runUpdateCheck (job, request), row.expected);

        const auto received = server.getRequests();
        ASSERT_EQ (received.size(), 1u);
        EXPECT_EQ (received[0].requestLine, "GET /api/app/version?uid=korvani HTTP/1.1");
        EXPECT_EQ (received[0].body, "");
    }
}

// A reply's status line and headers are bytes from the server: one that is
// not strict UTF-8 where a header or the redirect's address should be text
// fails the check, as a reply that cannot be read.
TEST (UpdateCheck, AReplyWhoseHeadersAreNotStrictUtf8FailsTheCheck)
{
    TsAudioProcessor processor;
    const UpdateCheck::Job job { 1, "1.2.0", processor };
    const auto bad = testSupport::overLongBytes();
    const std::string body = R"({"versionNo": 1, "version": "1.2.0"})";

    const struct
    {
        const char* name;
        // A function and not a finished reply, because the redirect must name the server's
        // address, which is known only once that row's server is listening.
        std::function<updateCheckTest::Server::Reply (const std::string& base)> reply;
    } rows[] {
        { "in Location", [&] (const std::string& base) { return updateCheckTest::Server::redirect (base + "/" + bad); } },
        { "in a header",
          [&] (const std::string&) {
        auto reply = updateCheckTest::Server::json (body);
        reply.headers.push_back ({ "X-Name", bad });
        return reply;
         } },
        { "in Content-Type", [&] (const std::string&) { return updateCheckTest::Server::json (body, 200, "application/json; name=" + bad); } },
        };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        updateCheckTest::Server server;
        ASSERT_TRUE (server.isListening());
        server.addReply (row.reply (server.getBaseUrl().toStdString()));
        // A good reply waits behind the bad one. If the redirect were followed in spite of its
        // address, or the request repeated, the check would succeed and the row would fail.
        server.addReply (updateCheckTest::Server::json (body));
        const testSupport::ScopedEnvironmentVariable service (UpdateCheck::serviceVariable, server.getBaseUrl().toStdString());

        WebRequest request;
        updateCheckTest::expectVerdict (UpdateCheck::runUpdateCheck (job, request), updateCheckTest::failed);
    }
}

TEST (UpdateCheck, AnUnreachableServiceGivesTheFailureMessage)
{
    TsAudioProcessor processor;

    // Three ways to get no answer: a loopback port where nothing listens, plain http to a host
    // other than loopback, and a scheme that is not allowed. The user sees the same message for
    // all of them.
    for (const char* service : { "http://127.0.0.1:1", "http://example.com", "ftp://127.0.0.1:21" })
    {
        SCOPED_TRACE (service);
        const testSupport::ScopedEnvironmentVariable overridden (UpdateCheck::serviceVariable, std::string (service));
        WebRequest request;

        updateCheckTest::expectVerdict (UpdateCheck::runUpdateCheck (UpdateCheck::makeJob (processor), request), updateCheckTest::failed);
    }
}

TEST (UpdateCheck, AJobCarriesTheRunningVersion)
{
    TsAudioProcessor processor;
    const auto job = UpdateCheck::makeJob (processor);

    EXPECT_EQ (job.versionNumber, 1);
    EXPECT_EQ (job.versionText, "1.2.0");
    // Compares addresses, so the job must refer to this very processor. Whoever makes a job has to
    // keep the processor alive for as long as the job is used.
    EXPECT_EQ (&job.processor, &processor);
}
