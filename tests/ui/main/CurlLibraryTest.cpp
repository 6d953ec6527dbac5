#include "ui/main/CurlLibrary.h"

#include "support/ToolChecks.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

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

TEST (CurlLibrary, OpensOnFirstUseAndCallsIntoLibcurl)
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

    // The functions are libcurl's (get() gives a library only with all of
    // them found): it names its own version.
    const auto* version = curl->version_info (CURLVERSION_NOW);
    ASSERT_NE (version, nullptr);
    EXPECT_STRNE (version->version, "");
}
} // namespace
