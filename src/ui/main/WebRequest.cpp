#include "ui/main/WebRequest.h"

#include "model/JsonInput.h"
#include "model/Utf8Text.h"
#include "ui/main/CurlLibrary.h"

#include <string>

namespace webRequest
{
namespace
{
/** libcurl, or nullptr without one. curl_global_init is not safe against
    other threads' first use of libcurl: done once, before this file's first
    handle.
*/
const CurlLibrary* initialisedCurl()
{
    static const CurlLibrary* const initialised = []() -> const CurlLibrary* {
        const auto* library = CurlLibrary::get();
        return library != nullptr && library->global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK ? library : nullptr;
    }();

    return initialised;
}

/** The scheme and host libcurl reads from address (lower-case scheme);
    false when it does not parse as an absolute URL.
*/
bool splitAddress (const juce::String& address, juce::String& scheme, juce::String& host)
{
    const auto* curl = initialisedCurl();

    if (address.isEmpty() || curl == nullptr)
        return false;

    auto* handle = curl->url();

    if (handle == nullptr)
        return false;

    bool parsed = false;

    if (curl->url_set (handle, CURLUPART_URL, address.toRawUTF8(), 0) == CURLUE_OK)
    {
        char* schemePart = nullptr;
        char* hostPart = nullptr;

        if (curl->url_get (handle, CURLUPART_SCHEME, &schemePart, 0) == CURLUE_OK
            && curl->url_get (handle, CURLUPART_HOST, &hostPart, 0) == CURLUE_OK)
        {
            const auto schemeText = Utf8Text::strictString (schemePart);
            const auto hostText = Utf8Text::strictString (hostPart);

            if (schemeText.has_value() && hostText.has_value())
            {
                scheme = schemeText->toLowerCase();
                host = *hostText;
                parsed = host.isNotEmpty();
            }
        }

        curl->free (schemePart);
        curl->free (hostPart);
    }

    curl->url_cleanup (handle);
    return parsed;
}

juce::String schemeOf (const juce::String& address)
{
    juce::String scheme, host;
    return splitAddress (address, scheme, host) ? scheme : juce::String();
}

bool isRedirect (int status) noexcept
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Collects one reply: every header line since the last status line, and the
// body up to the cap.
struct Reply
{
    std::string rawHeaders;
    juce::MemoryBlock body;
    bool tooLarge = false;
};

size_t writeBody (char* data, size_t size, size_t count, void* user)
{
    auto& reply = *static_cast<Reply*> (user);
    const auto bytes = size * count;

    if (reply.body.getSize() + bytes > (size_t) WebRequest::maxReplyBytes)
    {
        reply.tooLarge = true;
        return 0; // ends the transfer with a write error
    }

    reply.body.append (data, bytes);
    return bytes;
}

size_t writeHeader (char* data, size_t size, size_t count, void* user)
{
    auto& reply = *static_cast<Reply*> (user);
    const auto bytes = size * count;
    const std::string line (data, bytes);

    // A new status line (an interim 100 reply came first) starts the set again.
    if (line.rfind ("HTTP/", 0) == 0)
        reply.rawHeaders.clear();

    reply.rawHeaders += line;
    return bytes;
}

juce::String withoutLineBreaks (const juce::String& text)
{
    return text.removeCharacters ("\r\n");
}
} // namespace
} // namespace webRequest

juce::StringPairArray WebRequest::headerFields (const juce::String& rawHeaders)
{
    juce::StringPairArray fields;
    const auto lines = juce::StringArray::fromLines (rawHeaders);

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto& line = lines[i];

        if (! line.containsChar (':'))
            continue;

        const auto key = line.upToFirstOccurrenceOf (":", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();
        const auto previous = fields[key];

        fields.set (key, previous.isNotEmpty() ? previous + "," + value : value);
    }

    return fields;
}

std::optional<WebRequest::ReplyHead> WebRequest::readReplyHead (const std::string& rawHeaders, const char* location)
{
    auto headersText = Utf8Text::strictString (rawHeaders.data(), rawHeaders.size());
    auto locationText = location != nullptr ? Utf8Text::strictString (location) : std::optional<juce::String> (juce::String());

    if (! headersText.has_value() || ! locationText.has_value())
        return std::nullopt;

    return ReplyHead { std::move (*headersText), std::move (*locationText) };
}

/** One step of an exchange: what is sent, and what came back. */
struct WebRequest::Hop
{
    juce::String address;
    juce::String scheme;
    juce::String command;
    const juce::MemoryBlock* postData = nullptr;

    int statusCode = 0;
    juce::String rawHeaders;
    juce::MemoryBlock body;
    juce::String location;
};

WebRequest::WebRequest (const WebRequest& other)
    : response (other.response),
      headers (other.headers),
      method (other.method),
      url (other.url),
      body (other.body),
      connectionTimeoutMs (other.connectionTimeoutMs),
      exchangeTimeoutMs (other.exchangeTimeoutMs)
{
}

WebRequest& WebRequest::operator= (const WebRequest& other)
{
    if (this != &other)
    {
        response = other.response;
        headers = other.headers;
        method = other.method;
        url = other.url;
        // DynamicObject gives its properties only to a non-const caller.
        body.getProperties() = juce::DynamicObject (other.body).getProperties();

        connectionTimeoutMs = other.connectionTimeoutMs;
        exchangeTimeoutMs = other.exchangeTimeoutMs;
    }

    return *this;
}

bool WebRequest::isAllowedAddress (const juce::String& address)
{
    juce::String scheme, host;

    if (! webRequest::splitAddress (address, scheme, host))
        return false;

    return scheme == "https" || (scheme == "http" && host == "127.0.0.1");
}

juce::String WebRequest::headerLines (const juce::StringPairArray& headerFields)
{
    juce::String lines;
    const auto& keys = headerFields.getAllKeys();
    const auto& values = headerFields.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
        lines << keys[i] << ": " << values[i] << "\n";

    return lines;
}

void WebRequest::cancel()
{
    cancelled = true;

    const std::lock_guard<std::mutex> lock (transferLock);

    if (activeTransfer != nullptr)
        // A transfer runs only on a library that was opened.
        CurlLibrary::get()->multi_wakeup (static_cast<CURLM*> (activeTransfer));
}

WebResponse WebRequest::fail()
{
    response.error = failureText;
    return response;
}

WebResponse WebRequest::perform()
{
    const juce::URL address (url);
    juce::MemoryBlock postData;

    if (body.getProperties().size() > 0)
    {
        juce::MemoryOutputStream json (postData, false);
        body.writeAsJSON (json, 0, false, 15);
    }

    Hop hop;
    hop.address = address.toString (true);
    hop.scheme = webRequest::schemeOf (hop.address);
    hop.postData = postData.isEmpty() ? nullptr : &postData;
    // libcurl sends GET, or POST with a body, unless told another command.
    hop.command = method;

    if (cancelled || ! isAllowedAddress (hop.address))
        return fail();

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + exchangeTimeoutMs;

    for (int redirects = 0;; ++redirects)
    {
        const bool exchanged = exchange (hop, deadline);

        response.statusCode = hop.statusCode;
        response.headers = headerFields (hop.rawHeaders);

        if (! exchanged)
            return fail();

        if (! webRequest::isRedirect (hop.statusCode) || hop.location.isEmpty())
            break;

        if (redirects == maxRedirects || ! isAllowedAddress (hop.location)
            || webRequest::schemeOf (hop.location) != hop.scheme)
            return fail();

        // As browsers and libcurl do: a 303, and a 301 or 302 after a POST,
        // continue with a GET without body.
        const bool wasPost = hop.command == "POST" || (hop.command.isEmpty() && hop.postData != nullptr);

        if (hop.statusCode == 303 || (wasPost && hop.statusCode != 307 && hop.statusCode != 308))
        {
            hop.command = "GET";
            hop.postData = nullptr;
        }

        hop.address = hop.location;
    }

    response.error = {};
    // The reply's bytes come from outside: JUCE's decoder would take a cut or
    // over-long sequence as it stands.
    response.text = Utf8Text::stringFromData (hop.body.getData(), hop.body.getSize());

    const auto contentType = response.headers.getValue ("Content-Type", "undefined");

    if (contentType.contains ("application/json"))
    {
        juce::var parsed;
        const auto result = JsonInput::parse (response.text, parsed);

        if (result.wasOk())
            response.json = parsed;

        response.error = result.getErrorMessage();
    }

    return response;
}

bool WebRequest::exchange (Hop& hop, double deadlineMs)
{
    hop.statusCode = 0;
    hop.rawHeaders = {};
    hop.body.reset();
    hop.location = {};

    const auto remainingMs = (long) (deadlineMs - juce::Time::getMillisecondCounterHiRes());

    const auto* curl = webRequest::initialisedCurl();

    if (remainingMs <= 0 || curl == nullptr)
        return false;

    auto* easy = curl->easy_init();
    auto* multi = curl->multi_init();
    curl_slist* headerList = nullptr;
    webRequest::Reply reply;

    const auto userAgent = juce::String ("curl/") + curl->version_info (CURLVERSION_NOW)->version;
    const auto scheme = hop.scheme.toStdString();
    const auto target = hop.address.toStdString();

    // One line per key, as headerLines writes them; a line break inside a
    // key or value would add a line of its own, so it is dropped.
    for (int i = 0; i < headers.size(); ++i)
    {
        const auto line = webRequest::withoutLineBreaks (headers.getAllKeys()[i]) + ": "
                        + webRequest::withoutLineBreaks (headers.getAllValues()[i]);
        headerList = curl->slist_append (headerList, line.toRawUTF8());
    }

    bool ready = easy != nullptr && multi != nullptr
              && curl->easy_setopt (easy, CURLOPT_URL, target.c_str()) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_PROTOCOLS_STR, scheme.c_str()) == CURLE_OK
              // A proxy from the environment applies, but never to the loopback service.
              && curl->easy_setopt (easy, CURLOPT_NOPROXY, "127.0.0.1") == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) juce::jmax (1, connectionTimeoutMs)) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_TIMEOUT_MS, remainingMs) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_USERAGENT, userAgent.toRawUTF8()) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_HTTPHEADER, headerList) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_WRITEFUNCTION, webRequest::writeBody) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_WRITEDATA, &reply) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_HEADERFUNCTION, webRequest::writeHeader) == CURLE_OK
              && curl->easy_setopt (easy, CURLOPT_HEADERDATA, &reply) == CURLE_OK;

    if (ready && hop.postData != nullptr)
        ready = curl->easy_setopt (easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) hop.postData->getSize()) == CURLE_OK
             && curl->easy_setopt (easy, CURLOPT_POSTFIELDS, hop.postData->getData()) == CURLE_OK;

    const auto command = hop.command.toStdString();
    const bool plainCommand = hop.command.isEmpty() || hop.command == (hop.postData != nullptr ? "POST" : "GET");

    if (ready && ! plainCommand)
        ready = curl->easy_setopt (easy, CURLOPT_CUSTOMREQUEST, command.c_str()) == CURLE_OK;

    ready = ready && curl->multi_add_handle (multi, easy) == CURLM_OK;

    if (ready)
    {
        const std::lock_guard<std::mutex> lock (transferLock);
        activeTransfer = multi;
    }

    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    const char* location = nullptr;

    // A cancel sets the flag, then wakes the poll (under the lock, so the
    // handle it wakes is still alive).
    while (ready && ! cancelled)
    {
        int running = 0;

        if (curl->multi_perform (multi, &running) != CURLM_OK)
            break;

        if (running == 0)
        {
            int queued = 0;

            while (auto* message = curl->multi_info_read (multi, &queued))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                    result = message->data.result;

            break;
        }

        if (curl->multi_poll (multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
            break;
    }

    if (ready)
    {
        {
            const std::lock_guard<std::mutex> lock (transferLock);
            activeTransfer = nullptr;
        }

        long status = 0;

        if (curl->easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
            hop.statusCode = (int) status;

        char* redirect = nullptr;

        if (curl->easy_getinfo (easy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK)
            location = redirect;

        curl->multi_remove_handle (multi, easy);
    }

    // The status line, the headers and the redirect's address are the
    // server's bytes: a reply with any that are not strict UTF-8 is refused.
    // The address is libcurl's until the handle is cleaned up.
    auto head = readReplyHead (reply.rawHeaders, location);

    if (head.has_value())
    {
        hop.rawHeaders = std::move (head->rawHeaders);
        hop.location = std::move (head->location);
    }

    hop.body = std::move (reply.body);

    if (easy != nullptr)
        curl->easy_cleanup (easy);

    if (multi != nullptr)
        curl->multi_cleanup (multi);

    curl->slist_free_all (headerList);

    return result == CURLE_OK && head.has_value() && ! reply.tooLarge && ! cancelled;
}
