/*
 * Loads libcurl at run time and fills a table of function pointers from it. The first call of get
 * builds one object and has open try the shared object names in turn; a library counts only if it
 * yields every function. The outcome, success or failure, is then fixed for the process, so
 * callers must check for nullptr.
 */
#include "ui/main/CurlLibrary.h"

#include <dlfcn.h>

#include <memory>
#include <type_traits>

const CurlLibrary* CurlLibrary::get()
{
    static const std::unique_ptr<const CurlLibrary> library = [] {
        std::unique_ptr<CurlLibrary> opened (new CurlLibrary());
        return opened->open() ? std::unique_ptr<const CurlLibrary> (std::move (opened)) : nullptr;
    }();

    return library.get();
}

bool CurlLibrary::open()
{
    for (const auto* name : sharedObjectNames)
    {
        // Never closed: see the class comment.
        auto* handle = ::dlopen (name, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            continue;

        bool complete = true;

        // The cast takes its type from the member, so the compiler cannot notice a symbol name
        // paired with the wrong member.
        const auto find = [handle, &complete] (auto& function, const char* symbol) {
            function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (::dlsym (handle, symbol));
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

        // A further try assigns every pointer again, null ones included, so a successful one
        // leaves nothing from a closed library.
        if (complete)
            return true;

        // A libcurl too old for one of them: the next name may be newer.
        ::dlclose (handle);
    }

    return false;
}
