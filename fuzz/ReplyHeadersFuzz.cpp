// What the web client keeps of a reply's head, the server's bytes: the header
// block (status line first) and the redirect's address, read by
// WebRequest::readReplyHead, then split into fields by headerFields as
// perform does. Checks that a head is read exactly when its bytes are strict
// UTF-8 and then comes through unchanged, and that every field name and
// value is strict UTF-8 and found again by its name.
//
// Input: the header block. The redirect's address is the value of its first
// "Location:" line (any case), spaces around it trimmed, as libcurl reports
// it; none without such a line.

#include "FuzzHarness.h"

#include "model/Utf8Text.h"
#include "ui/main/WebRequest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace
{
[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

bool isStrict (const std::string& bytes)
{
    return Utf8Text::isStrict (bytes.data(), bytes.size());
}

/** The value of the block's first "Location:" line, in bytes. */
std::optional<std::string> locationOf (const std::string& block)
{
    for (size_t start = 0; start < block.size();)
    {
        auto end = block.find ('\n', start);
        end = end == std::string::npos ? block.size() : end;
        auto line = block.substr (start, end - start);
        start = end + 1;

        if (line.size() < 9)
            continue;

        auto name = line.substr (0, 9);

        for (auto& c : name)
            c = c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;

        if (name != "location:")
            continue;

        auto value = line.substr (9);
        const auto first = value.find_first_not_of (" \t\r");
        const auto last = value.find_last_not_of (" \t\r");
        return first == std::string::npos ? std::string() : value.substr (first, last - first + 1);
    }

    return std::nullopt;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1 << 14))
        return 0;

    const std::string block (reinterpret_cast<const char*> (data), size);
    const auto location = locationOf (block);
    const auto head = WebRequest::readReplyHead (block, location.has_value() ? location->c_str() : nullptr);
    // A C string ends at its first zero byte, as libcurl's address does.
    const auto locationBytes = location.has_value() ? std::string (location->c_str()) : std::string();
    const auto readable = isStrict (block) && isStrict (locationBytes);

    if (head.has_value() != readable)
        fail ("a head was read although its bytes are not strict UTF-8, or refused although they are");

    if (! head.has_value())
        return 0;

    if (head->rawHeaders.toStdString() != block || head->location.toStdString() != locationBytes)
        fail ("a head that is strict UTF-8 did not come through unchanged");

    const auto fields = WebRequest::headerFields (head->rawHeaders);

    for (int i = 0; i < fields.size(); ++i)
    {
        const auto& key = fields.getAllKeys()[i];
        const auto& value = fields.getAllValues()[i];

        if (! Utf8Text::isStrict (key) || ! Utf8Text::isStrict (value))
            fail ("a header field that is not strict UTF-8");

        if (fields[key] != value)
            fail ("a header field is not found again by its name");
    }

    // What perform asks of the fields.
    if (! Utf8Text::isStrict (fields.getValue ("Content-Type", "undefined")))
        fail ("a content type that is not strict UTF-8");

    return 0;
}
