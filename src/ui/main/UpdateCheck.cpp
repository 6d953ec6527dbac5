#include "ui/main/UpdateCheck.h"

#include "model/Utf8Text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if ! defined(KORVANI_VERSION_MAJOR) || ! defined(KORVANI_UPDATE_SERVICE_URL) || ! defined(KORVANI_WEBSITE_URL)
#error "KORVANI_VERSION_MAJOR, KORVANI_UPDATE_SERVICE_URL and KORVANI_WEBSITE_URL must be defined by the build"
#endif

namespace updateCheck
{
namespace
{
/** Where a dotted version's next part starts; ended once its parts have
    been read. An empty text has no parts; "1." has two, the second empty.
*/
struct PartCursor
{
    explicit PartCursor (const juce::String& text) : next (text.getCharPointer()), ended (text.isEmpty()) {}

    juce::String::CharPointerType next;
    bool ended;
};

/** The value of the part at cursor (its leading decimal digits, 0 without
    any, capped far beyond any real version; 0 once the parts have ended),
    moving the cursor past it. Each character is visited once, so a version
    as long as a reply can hold costs its length, not its length times its
    parts.
*/
juce::int64 readPart (PartCursor& cursor) noexcept
{
    constexpr juce::int64 cap = std::numeric_limits<juce::int64>::max() / 10 - 10;
    juce::int64 value = 0;

    if (cursor.ended)
        return value;

    auto& p = cursor.next;

    for (; ! p.isEmpty() && *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (cap, value * 10 + (juce::int64) (*p - '0'));

    while (! p.isEmpty() && *p != '.')
        ++p;

    // A dot starts one more part, empty or not; the end of the text ends them.
    if (p.isEmpty())
        cursor.ended = true;
    else
        ++p;

    return value;
}

/** The reply's "versionNo" when it is a whole number. */
bool readVersionNumber (const juce::var& json, juce::int64& number)
{
    if (! json.isObject())
        return false;

    const auto& value = json.getProperty ("versionNo", {});

    if (value.isInt() || value.isInt64())
    {
        number = (juce::int64) value;
        return true;
    }

    if (value.isDouble())
    {
        const auto d = (double) value;

        if (d == std::floor (d) && std::abs (d) < 1.0e15)
        {
            number = (juce::int64) d;
            return true;
        }
    }

    return false;
}

UpdateCheck::Result failure()
{
    return { UpdateCheck::checkTitle, UpdateCheck::failureMessage, {} };
}
} // namespace
} // namespace updateCheck

int UpdateCheck::runningVersionNumber()
{
    return KORVANI_VERSION_MAJOR;
}

juce::String UpdateCheck::runningVersionText()
{
    return KORVANI_VERSION_STRING;
}

UpdateCheck::Job UpdateCheck::makeJob (TsAudioProcessor& processor)
{
    return { runningVersionNumber(), runningVersionText(), processor };
}

juce::String UpdateCheck::serviceUrl()
{
    juce::String base (KORVANI_UPDATE_SERVICE_URL);

    if (const auto* overridden = std::getenv (serviceVariable); overridden != nullptr && *overridden != 0)
        base = Utf8Text::stringFromData (overridden, std::strlen (overridden));

    while (base.endsWithChar ('/'))
        base = base.dropLastCharacters (1);

    return base;
}

juce::String UpdateCheck::websiteUrl()
{
    return KORVANI_WEBSITE_URL;
}

juce::String UpdateCheck::downloadPageUrl()
{
    return websiteUrl() + "/downloads";
}

juce::String UpdateCheck::requestUrl()
{
    return serviceUrl() + "/api/app/version?uid=korvani";
}

int UpdateCheck::compareVersions (const juce::String& running, const juce::String& latest)
{
    updateCheck::PartCursor a (running), b (latest);

    // The shorter version's missing parts read 0.
    while (! a.ended || ! b.ended)
    {
        const auto partA = updateCheck::readPart (a);
        const auto partB = updateCheck::readPart (b);

        if (partA != partB)
            return partA < partB ? -1 : 1;
    }

    return 0;
}

UpdateCheck::Result UpdateCheck::decide (const WebResponse& reply, int runningNumber, const juce::String& runningText)
{
    juce::int64 latestNumber = 0;

    if (reply.error.isNotEmpty() || reply.statusCode != 200 || ! updateCheck::readVersionNumber (reply.json, latestNumber))
        return updateCheck::failure();

    const auto latestText = reply.json.getProperty ("version", {}).toString();
    const auto versions = "\n\nYour version: " + runningText;
    const Result preview { upToDateTitle,
                           "You are running a preview version of Korvani." + versions + "\nLatest release: " + latestText,
                           {} };

    if (latestNumber > runningNumber)
        return { upgradeTitle, "A new major version of Korvani is available!" + versions + "\nLatest version: " + latestText, websiteUrl() };

    if (latestNumber < runningNumber)
        return preview;

    const auto order = compareVersions (runningText, latestText);

    if (order < 0)
        return { updateTitle, "An update for Korvani is available!" + versions + "\nLatest version: " + latestText, downloadPageUrl() };

    if (order > 0)
        return preview;

    return { upToDateTitle, "You have the most recent version (" + runningText + ").", {} };
}

UpdateCheck::Result UpdateCheck::runUpdateCheck (const Job& job, WebRequest& request)
{
    request.method = "GET";
    request.url = requestUrl();
    request.headers.clear();
    request.body.clear();

    return decide (request.perform(), job.versionNumber, job.versionText);
}
