// The update check's reading of the service's reply: the body parsed as JSON
// (as WebRequest does for a reply declared JSON) and the verdict on it, with
// the dotted comparison of its "version". Checks that the verdict is one of
// the four, with the download page exactly when there is something to
// download; and that the comparison orders as splitting both texts at every
// dot would, in either direction.
//
// Input: the reply's body. Its bytes are also compared as a version, raw.

#include "FuzzHarness.h"

#include "model/JsonInput.h"
#include "model/Utf8Text.h"
#include "ui/main/UpdateCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

int signOf (int order)
{
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

/** The order of two versions from their parts, split at every dot; each
    part's leading digits its value (0 without), a missing part 0.
*/
int referenceOrder (const std::string& running, const std::string& latest)
{
    const auto split = [] (const std::string& text) {
        std::vector<long long> parts;
        constexpr long long cap = std::numeric_limits<long long>::max() / 10 - 10;

        for (size_t start = 0; ! text.empty();)
        {
            long long value = 0;

            for (auto i = start; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
                value = std::min (cap, value * 10 + (text[i] - '0'));

            parts.push_back (value);
            const auto dot = text.find ('.', start);

            if (dot == std::string::npos)
                break;

            start = dot + 1;
        }

        return parts;
    };

    const auto a = split (running), b = split (latest);

    for (size_t i = 0; i < std::max (a.size(), b.size()); ++i)
    {
        const auto x = i < a.size() ? a[i] : 0;
        const auto y = i < b.size() ? b[i] : 0;

        if (x != y)
            return x < y ? -1 : 1;
    }

    return 0;
}

void checkComparison (const juce::String& running, const juce::String& latest)
{
    const auto forward = signOf (UpdateCheck::compareVersions (running, latest));

    if (forward != -signOf (UpdateCheck::compareVersions (latest, running)))
        fail ("the comparison is not the same both ways round");

    if (UpdateCheck::compareVersions (latest, latest) != 0)
        fail ("a version differs from itself");

    if (forward != referenceOrder (running.toStdString(), latest.toStdString()))
        fail ("the comparison differs from comparing the parts split at every dot");
}

void checkVerdict (const UpdateCheck::Result& result, const juce::String& latestText)
{
    const auto versions = "\n\nYour version: 1.2.0";

    if (result.title == UpdateCheck::checkTitle)
    {
        if (result.message != UpdateCheck::failureMessage || result.downloadUrl.isNotEmpty())
            fail ("a failure with a message or download page of its own");
    }
    else if (result.title == UpdateCheck::upgradeTitle)
    {
        if (result.downloadUrl != UpdateCheck::websiteUrl()
            || result.message != "A new major version of Korvani is available!" + juce::String (versions) + "\nLatest version: " + latestText)
            fail ("an upgrade without the home page or its message");
    }
    else if (result.title == UpdateCheck::updateTitle)
    {
        if (result.downloadUrl != UpdateCheck::downloadPageUrl()
            || result.message != "An update for Korvani is available!" + juce::String (versions) + "\nLatest version: " + latestText)
            fail ("an update without the download page or its message");
    }
    else if (result.title == UpdateCheck::upToDateTitle)
    {
        if (result.downloadUrl.isNotEmpty())
            fail ("up to date with a download page");
    }
    else
    {
        fail ("a verdict of no known title");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;

    WebResponse reply;
    reply.statusCode = 200;
    // Decoded strictly: JUCE's own decoder reads past a sequence cut by the end.
    reply.text = Utf8Text::stringFromData (data, size);

    juce::var parsed;
    const auto parse = JsonInput::parse (reply.text, parsed);

    if (parse.wasOk())
        reply.json = parsed;

    reply.error = parse.getErrorMessage();

    const auto latestText = reply.json.getProperty ("version", {}).toString();
    checkVerdict (UpdateCheck::decide (reply, 1, "1.2.0"), latestText);

    checkComparison ("1.2.0", latestText);
    checkComparison ("1.2.0", reply.text);
    checkComparison (latestText, reply.text);

    return 0;
}
