#pragma once

#include <curl/curl.h>

/** The functions of libcurl that WebRequest uses, from a libcurl opened on
    first use instead of linked.

    Linked, libcurl and the twenty-odd libraries it needs (TLS, Kerberos,
    LDAP, SSH and more) are loaded, relocated and initialised at every start
    of the program, and again in the child that asks the JACK server, before
    either reaches main: a few milliseconds each, on the way to the window,
    for requests a musician makes now and then.

    get() opens the library once, from any thread (a second caller waits for
    the first), and keeps it open for the rest of the process: libcurl is
    not made to be unloaded after curl_global_init. (juce::DynamicLibrary
    closes what it opened when it goes, at the latest with the statics at
    exit, where the leak checker then finds libcurl's blocks in a module
    that is gone: hence dlopen here.)
*/
class CurlLibrary
{
public:
    /** The shared objects tried in turn: the TLS flavour the program is
        built against, then the other one with the same interface. */
    static constexpr const char* sharedObjectNames[] = { "libcurl-gnutls.so.4", "libcurl.so.4" };

    /** The library with every function found, or nullptr when no libcurl
        could be opened or one of them is missing. */
    static const CurlLibrary* get();

    decltype (&::curl_global_init) global_init = nullptr;
    decltype (&::curl_version_info) version_info = nullptr;
    decltype (&::curl_free) free = nullptr;

    decltype (&::curl_url) url = nullptr;
    decltype (&::curl_url_set) url_set = nullptr;
    decltype (&::curl_url_get) url_get = nullptr;
    decltype (&::curl_url_cleanup) url_cleanup = nullptr;

    decltype (&::curl_easy_init) easy_init = nullptr;
    decltype (&::curl_easy_setopt) easy_setopt = nullptr;
    decltype (&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype (&::curl_easy_cleanup) easy_cleanup = nullptr;

    decltype (&::curl_multi_init) multi_init = nullptr;
    decltype (&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype (&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype (&::curl_multi_perform) multi_perform = nullptr;
    decltype (&::curl_multi_poll) multi_poll = nullptr;
    decltype (&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype (&::curl_multi_info_read) multi_info_read = nullptr;
    decltype (&::curl_multi_cleanup) multi_cleanup = nullptr;

    decltype (&::curl_slist_append) slist_append = nullptr;
    decltype (&::curl_slist_free_all) slist_free_all = nullptr;

private:
    CurlLibrary() = default;

    /** Opens the first of sharedObjectNames that loads and looks up every
        function in it; false when none has them all. */
    bool open();
};
