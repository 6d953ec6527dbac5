#include "resources/EmbeddedFonts.h"

#include "resources/EmbeddedResources.h"

#include <mutex>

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
    ~Constants() override { clearSingletonInstance(); }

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
} // namespace

juce::Typeface::Ptr EmbeddedFonts::makeTypeface (const void* data, size_t numBytes, const juce::String& resourceName)
{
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

const juce::Typeface::Ptr& EmbeddedFonts::robotoLightTypeface() { return constants().robotoLight.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoLightItalicTypeface() { return constants().robotoLightItalic.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoRegularTypeface() { return constants().robotoRegular.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoItalicTypeface() { return constants().robotoItalic.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMediumTypeface() { return constants().robotoMedium.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoBoldTypeface() { return constants().robotoBold.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoBoldItalicTypeface() { return constants().robotoBoldItalic.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::materialIconsTypeface() { return constants().materialIcons.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::latoBoldTypeface() { return constants().latoBold.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::latoBlackTypeface() { return constants().latoBlack.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoLightTypeface() { return constants().robotoMonoLight.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoRegularTypeface() { return constants().robotoMonoRegular.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoSemiBoldTypeface() { return constants().robotoMonoSemiBold.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoBoldTypeface() { return constants().robotoMonoBold.get().typeface; }
const juce::Typeface::Ptr& EmbeddedFonts::digitalDreamFatSkewTypeface() { return constants().digitalDreamFatSkew.get().typeface; }

const juce::Font& EmbeddedFonts::robotoLightFont() { return constants().robotoLight.get().font; }
const juce::Font& EmbeddedFonts::robotoLightItalicFont() { return constants().robotoLightItalic.get().font; }
const juce::Font& EmbeddedFonts::robotoRegularFont() { return constants().robotoRegular.get().font; }
const juce::Font& EmbeddedFonts::robotoItalicFont() { return constants().robotoItalic.get().font; }
const juce::Font& EmbeddedFonts::robotoMediumFont() { return constants().robotoMedium.get().font; }
const juce::Font& EmbeddedFonts::robotoBoldFont() { return constants().robotoBold.get().font; }
const juce::Font& EmbeddedFonts::robotoBoldItalicFont() { return constants().robotoBoldItalic.get().font; }
const juce::Font& EmbeddedFonts::digitalDreamFatSkewFont() { return constants().digitalDreamFatSkew.get().font; }
const juce::Font& EmbeddedFonts::materialIconsFont() { return constants().materialIcons.get().font; }
const juce::Font& EmbeddedFonts::latoBoldFont() { return constants().latoBold.get().font; }
const juce::Font& EmbeddedFonts::latoBlackFont() { return constants().latoBlack.get().font; }
const juce::Font& EmbeddedFonts::robotoMonoLightFont() { return constants().robotoMonoLight.get().font; }
const juce::Font& EmbeddedFonts::robotoMonoRegularFont() { return constants().robotoMonoRegular.get().font; }
const juce::Font& EmbeddedFonts::robotoMonoSemiBoldFont() { return constants().robotoMonoSemiBold.get().font; }
const juce::Font& EmbeddedFonts::robotoMonoBoldFont() { return constants().robotoMonoBold.get().font; }
