#include "resources/EmbeddedFonts.h"

#include "resources/EmbeddedResources.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
namespace res = embeddedResources;

/** One embedded font: its typeface and a font of it, made together on first use. */
struct LazyFont
{
    LazyFont (const char* dataToUse, size_t sizeToUse, const char* nameToUse) noexcept
        : data (dataToUse), size (sizeToUse), resourceName (nameToUse) {}

    const LazyFont& get()
    {
        std::call_once (once, [this] {
            typeface = EmbeddedFonts::makeTypeface (data, size, resourceName);
            font = juce::Font (typeface);
        });
        return *this;
    }

    const char* data;
    size_t size;
    const char* resourceName;
    std::once_flag once;
    juce::Typeface::Ptr typeface;
    juce::Font font;
};

// Each typeface is made on its first use: making all fifteen costs a
// noticeable part of the start, and a window shows few of them.
// Released when JUCE shuts down (DeletedAtShutdown), not by a static
// destructor: JUCE's leak counters of the glyphs these typefaces cache are
// statics made after this object, so they would be gone first and report the
// glyphs as leaked.
struct Constants : private juce::DeletedAtShutdown
{
    ~Constants() override
    {
        if (loader.joinable())
            loader.join();

        clearSingletonInstance();
    }

    JUCE_DECLARE_SINGLETON (Constants, false)

    LazyFont robotoLight { res::RobotoLight_ttf, res::RobotoLight_ttfSize, "RobotoLight_ttf" };
    LazyFont robotoLightItalic { res::RobotoLightItalic_ttf, res::RobotoLightItalic_ttfSize, "RobotoLightItalic_ttf" };
    LazyFont robotoRegular { res::RobotoRegular_ttf, res::RobotoRegular_ttfSize, "RobotoRegular_ttf" };
    LazyFont robotoItalic { res::RobotoItalic_ttf, res::RobotoItalic_ttfSize, "RobotoItalic_ttf" };
    LazyFont robotoMedium { res::RobotoMedium_ttf, res::RobotoMedium_ttfSize, "RobotoMedium_ttf" };
    LazyFont robotoBold { res::RobotoBold_ttf, res::RobotoBold_ttfSize, "RobotoBold_ttf" };
    LazyFont robotoBoldItalic { res::RobotoBoldItalic_ttf, res::RobotoBoldItalic_ttfSize, "RobotoBoldItalic_ttf" };
    LazyFont materialIcons { res::MaterialIconsRegular_ttf, res::MaterialIconsRegular_ttfSize, "MaterialIconsRegular_ttf" };
    LazyFont latoBold { res::LatoBold_ttf, res::LatoBold_ttfSize, "LatoBold_ttf" };
    LazyFont latoBlack { res::LatoBlack_ttf, res::LatoBlack_ttfSize, "LatoBlack_ttf" };
    LazyFont robotoMonoLight { res::RobotoMonoLight_ttf, res::RobotoMonoLight_ttfSize, "RobotoMonoLight_ttf" };
    LazyFont robotoMonoRegular { res::RobotoMonoRegular_ttf, res::RobotoMonoRegular_ttfSize, "RobotoMonoRegular_ttf" };
    LazyFont robotoMonoSemiBold { res::RobotoMonoSemiBold_ttf, res::RobotoMonoSemiBold_ttfSize, "RobotoMonoSemiBold_ttf" };
    LazyFont robotoMonoBold { res::RobotoMonoBold_ttf, res::RobotoMonoBold_ttfSize, "RobotoMonoBold_ttf" };
    LazyFont digitalDreamFatSkew { res::DIGITALDREAMFATSKEW_ttf, res::DIGITALDREAMFATSKEW_ttfSize, "DIGITALDREAMFATSKEW_ttf" };

    // The twelve the themes are made of, which the first window draws with.
    // Material Icons, Lato Black and DSEG7 wait for their first use: the
    // icons of the grid's boxes and widgets, loop boxes, and the waveform's
    // and the transport's digits.
    LazyFont* const themeFonts[12] { &robotoRegular, &robotoLight, &robotoLightItalic, &robotoItalic,
                                     &robotoMedium, &robotoBold, &robotoBoldItalic, &latoBold,
                                     &robotoMonoLight, &robotoMonoRegular, &robotoMonoSemiBold, &robotoMonoBold };

    /** Returns once no loading thread runs, or at once on that thread itself. */
    void waitWhileLoading()
    {
        std::unique_lock<std::mutex> lock (loadingLock);

        if (std::this_thread::get_id() != loadingThread)
            loadingDone.wait (lock, [this] { return ! loading; });
    }

    // The background load: while it runs, the fonts asked for on other threads
    // wait for its end, so that no other JUCE font code runs beside it.
    std::mutex loadingLock;
    std::condition_variable loadingDone;
    bool loadStarted = false;
    bool loading = false;
    std::thread::id loadingThread;
    std::thread loader; // started and joined on the message thread
};

// JUCE's FreeType loader dereferences a null face when FreeType refuses the
// data, so data that is no whole TrueType/OpenType file never reaches it: the
// header, a table directory inside the data, every table inside the data and
// the tables every font needs.
bool isWholeFontFile (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes < 12)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto version = juce::ByteOrder::bigEndianInt (bytes);

    if (version != 0x00010000 && version != 0x74727565 /* "true" */ && version != 0x4f54544f /* "OTTO" */)
        return false;

    const auto numTables = (size_t) juce::ByteOrder::bigEndianShort (bytes + 4);

    if (numTables == 0 || 12 + 16 * numTables > numBytes)
        return false;

    bool hasCmap = false, hasHead = false, hasName = false, hasOutlines = false;

    for (size_t t = 0; t < numTables; ++t)
    {
        const auto* record = bytes + 12 + 16 * t;
        const auto offset = (juce::uint64) juce::ByteOrder::bigEndianInt (record + 8);
        const auto length = (juce::uint64) juce::ByteOrder::bigEndianInt (record + 12);

        if (offset + length > numBytes)
            return false;

        const juce::String tag (reinterpret_cast<const char*> (record), 4);
        hasCmap = hasCmap || tag == "cmap";
        hasHead = hasHead || tag == "head";
        hasName = hasName || tag == "name";
        hasOutlines = hasOutlines || tag == "glyf" || tag == "CFF ";
    }

    return hasCmap && hasHead && hasName && hasOutlines;
}

JUCE_IMPLEMENT_SINGLETON (Constants)

Constants& constants()
{
    return *Constants::getInstance();
}

/** The constants, once no background load is running. */
Constants& constantsOnceLoaded()
{
    auto& c = constants();
    c.waitWhileLoading();
    return c;
}

// JUCE's FreeType font list is a singleton made without a lock (and it scans
// every system font file when made), and FreeType wants faces made one at a time.
std::mutex embeddedTypefaceMaking;
} // namespace

void EmbeddedFonts::startLoadingInBackground()
{
    auto& c = constants();

    {
        const std::lock_guard<std::mutex> lock (c.loadingLock);

        if (std::exchange (c.loadStarted, true))
            return;

        c.loading = true;
    }

    c.loader = std::thread ([&c] {
        {
            const std::lock_guard<std::mutex> lock (c.loadingLock);
            c.loadingThread = std::this_thread::get_id();
        }

        for (auto* font : c.themeFonts)
            font->get();

        {
            const std::lock_guard<std::mutex> lock (c.loadingLock);
            c.loading = false;
            c.loadingThread = {};
        }

        c.loadingDone.notify_all();
    });
}

void EmbeddedFonts::waitForBackgroundLoading()
{
    auto& c = constants();

    if (c.loader.joinable())
        c.loader.join();
}

juce::Typeface::Ptr EmbeddedFonts::makeTypeface (const void* data, size_t numBytes, const juce::String& resourceName)
{
    const std::lock_guard<std::mutex> lock (embeddedTypefaceMaking);

    if (isWholeFontFile (data, numBytes))
    {
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, numBytes);

        // A nameless typeface is one FreeType could not read.
        if (typeface != nullptr && typeface->getName().isNotEmpty())
            return typeface;
    }

    juce::Logger::writeToLog ("Embedded font " + resourceName + " could not be loaded; using the default typeface");
    return juce::Font::getDefaultTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain));
}

const juce::Typeface::Ptr& EmbeddedFonts::robotoLightTypeface() { return constantsOnceLoaded().robotoLight.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoLightItalicTypeface() { return constantsOnceLoaded().robotoLightItalic.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoRegularTypeface() { return constantsOnceLoaded().robotoRegular.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoItalicTypeface() { return constantsOnceLoaded().robotoItalic.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMediumTypeface() { return constantsOnceLoaded().robotoMedium.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoBoldTypeface() { return constantsOnceLoaded().robotoBold.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoBoldItalicTypeface() { return constantsOnceLoaded().robotoBoldItalic.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::materialIconsTypeface() { return constantsOnceLoaded().materialIcons.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::latoBoldTypeface() { return constantsOnceLoaded().latoBold.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::latoBlackTypeface() { return constantsOnceLoaded().latoBlack.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoLightTypeface() { return constantsOnceLoaded().robotoMonoLight.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoRegularTypeface() { return constantsOnceLoaded().robotoMonoRegular.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoSemiBoldTypeface() { return constantsOnceLoaded().robotoMonoSemiBold.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoBoldTypeface() { return constantsOnceLoaded().robotoMonoBold.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::digitalDreamFatSkewTypeface() { return constantsOnceLoaded().digitalDreamFatSkew.get().typeface; }

const juce::Font& EmbeddedFonts::robotoLightFont() { return constantsOnceLoaded().robotoLight.get().font; }
const juce::Font& EmbeddedFonts::robotoLightItalicFont() { return constantsOnceLoaded().robotoLightItalic.get().font; }
const juce::Font& EmbeddedFonts::robotoRegularFont() { return constantsOnceLoaded().robotoRegular.get().font; }
const juce::Font& EmbeddedFonts::robotoItalicFont() { return constantsOnceLoaded().robotoItalic.get().font; }
const juce::Font& EmbeddedFonts::robotoMediumFont() { return constantsOnceLoaded().robotoMedium.get().font; }
const juce::Font& EmbeddedFonts::robotoBoldFont() { return constantsOnceLoaded().robotoBold.get().font; }
const juce::Font& EmbeddedFonts::robotoBoldItalicFont() { return constantsOnceLoaded().robotoBoldItalic.get().font; }
const juce::Font& EmbeddedFonts::digitalDreamFatSkewFont() { return constantsOnceLoaded().digitalDreamFatSkew.get().font; }
const juce::Font& EmbeddedFonts::materialIconsFont() { return constantsOnceLoaded().materialIcons.get().font; }
const juce::Font& EmbeddedFonts::latoBoldFont() { return constantsOnceLoaded().latoBold.get().font; }
const juce::Font& EmbeddedFonts::latoBlackFont() { return constantsOnceLoaded().latoBlack.get().font; }
const juce::Font& EmbeddedFonts::robotoMonoLightFont() { return constantsOnceLoaded().robotoMonoLight.get().font; }
const juce::Font& EmbeddedFonts::robotoMonoRegularFont() { return constantsOnceLoaded().robotoMonoRegular.get().font; }
const juce::Font& EmbeddedFonts::robotoMonoSemiBoldFont() { return constantsOnceLoaded().robotoMonoSemiBold.get().font; }
const juce::Font& EmbeddedFonts::robotoMonoBoldFont() { return constantsOnceLoaded().robotoMonoBold.get().font; }
