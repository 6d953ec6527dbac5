#include "ui/main/CurlLibrary.h"

#include <memory>
#include <type_traits>

const CurlLibrary* CurlLibrary::get()
{
    static const std::unique_ptr<const CurlLibrary> loaded = [] {
        std::unique_ptr<CurlLibrary> opened (new CurlLibrary());
        return opened->open() ? std::unique_ptr<const CurlLibrary> (std::move (opened)) : nullptr;
    }();

    return loaded.get();
}

bool CurlLibrary::open()
{
    for (const auto* name : sharedObjectNames)
    {
        if (! library.open (name))
            continue;

        bool complete = true;

        const auto find = [this, &complete] (auto& function, const char* symbol) {
            function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (library.getFunction (symbol));
            complete = complete && function != nullptr;
        };

        find (global_init, "curl_global_init");
        find (version_info, "curl_version_info");
        find (free, "curl_free");
        find (url, "curl_url");
        find (url_set, "curl_url_set");
        find (url_get, "curl_url_get");
        find (url_cleanup, "curl_url_cleanup");
        find (easy_init, "curl_easy_init");
        find (easy_setopt, "curl_easy_setopt");
        find (easy_getinfo, "curl_easy_getinfo");
        find (easy_cleanup, "curl_easy_cleanup");
        find (multi_init, "curl_multi_init");
        find (multi_add_handle, "curl_multi_add_handle");
        find (multi_remove_handle, "curl_multi_remove_handle");
        find (multi_perform, "curl_multi_perform");
        find (multi_poll, "curl_multi_poll");
        find (multi_wakeup, "curl_multi_wakeup");
        find (multi_info_read, "curl_multi_info_read");
        find (multi_cleanup, "curl_multi_cleanup");
        find (slist_append, "curl_slist_append");
        find (slist_free_all, "curl_slist_free_all");

        // A libcurl too old for one of them: the next name may be newer.
        if (complete)
            return true;
    }

    library.close();
    return false;
}
