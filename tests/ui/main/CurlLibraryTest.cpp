#include "ui/main/CurlLibrary.h"

#include "support/ToolChecks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <utility>
#include <vector>

namespace
{
// This executable links what the program links: libcurl must not be among
// the libraries loaded before main.
TEST (CurlLibrary, IsNotLinked)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto dynamicSection = testSupport::toolOutput ({ "readelf", "--dynamic", self });

    EXPECT_TRUE (dynamicSection.contains ("(NEEDED)")) << dynamicSection;
    EXPECT_TRUE (dynamicSection.contains ("libc.so")) << dynamicSection;
    EXPECT_FALSE (dynamicSection.contains ("libcurl")) << dynamicSection;
}

TEST (CurlLibrary, OpensOnFirstUseWithEveryFunction)
{
    const auto* curl = CurlLibrary::get();
    ASSERT_NE (curl, nullptr);
    EXPECT_EQ (CurlLibrary::get(), curl);

    // Open now, under one of its names.
    bool loaded = false;

    for (const auto* name : CurlLibrary::sharedObjectNames)
        if (auto* handle = ::dlopen (name, RTLD_NOW | RTLD_NOLOAD))
        {
            loaded = true;
            ::dlclose (handle);
        }

    EXPECT_TRUE (loaded);

    const std::vector<std::pair<const char*, bool>> found {
        { "global_init", curl->global_init != nullptr },
        { "version_info", curl->version_info != nullptr },
        { "free", curl->free != nullptr },
        { "url", curl->url != nullptr },
        { "url_set", curl->url_set != nullptr },
        { "url_get", curl->url_get != nullptr },
        { "url_cleanup", curl->url_cleanup != nullptr },
        { "easy_init", curl->easy_init != nullptr },
        { "easy_setopt", curl->easy_setopt != nullptr },
        { "easy_getinfo", curl->easy_getinfo != nullptr },
        { "easy_cleanup", curl->easy_cleanup != nullptr },
        { "multi_init", curl->multi_init != nullptr },
        { "multi_add_handle", curl->multi_add_handle != nullptr },
        { "multi_remove_handle", curl->multi_remove_handle != nullptr },
        { "multi_perform", curl->multi_perform != nullptr },
        { "multi_poll", curl->multi_poll != nullptr },
        { "multi_wakeup", curl->multi_wakeup != nullptr },
        { "multi_info_read", curl->multi_info_read != nullptr },
        { "multi_cleanup", curl->multi_cleanup != nullptr },
        { "slist_append", curl->slist_append != nullptr },
        { "slist_free_all", curl->slist_free_all != nullptr },
    };

    for (const auto& [name, isThere] : found)
        EXPECT_TRUE (isThere) << name;

    // The functions are libcurl's: it names its own version.
    const auto* version = curl->version_info (CURLVERSION_NOW);
    ASSERT_NE (version, nullptr);
    EXPECT_STRNE (version->version, "");
}
} // namespace
