#include "resources/EmbeddedFonts.h"

#include "resources/EmbeddedResources.h"

namespace
{
namespace res = embeddedResources;

// Members in the order of creation; they are destroyed in reverse, fonts first.
// Released when JUCE shuts down (DeletedAtShutdown), not by a static
// destructor: JUCE's leak counters of the glyphs these typefaces cache are
// statics made after this object, so they would be gone first and report the
// glyphs as leaked.
struct Constants : private juce::DeletedAtShutdown
{
    ~Constants() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON (Constants, false)

    juce::Typeface::Ptr robotoLight       = EmbeddedFonts::makeTypeface (res::RobotoLight_ttf, res::RobotoLight_ttfSize, "RobotoLight_ttf");
    juce::Typeface::Ptr robotoLightItalic = EmbeddedFonts::makeTypeface (res::RobotoLightItalic_ttf, res::RobotoLightItalic_ttfSize, "RobotoLightItalic_ttf");
    juce::Typeface::Ptr robotoRegular     = EmbeddedFonts::makeTypeface (res::RobotoRegular_ttf, res::RobotoRegular_ttfSize, "RobotoRegular_ttf");
    juce::Typeface::Ptr robotoItalic      = EmbeddedFonts::makeTypeface (res::RobotoItalic_ttf, res::RobotoItalic_ttfSize, "RobotoItalic_ttf");
    juce::Typeface::Ptr robotoMedium      = EmbeddedFonts::makeTypeface (res::RobotoMedium_ttf, res::RobotoMedium_ttfSize, "RobotoMedium_ttf");
    juce::Typeface::Ptr robotoBold        = EmbeddedFonts::makeTypeface (res::RobotoBold_ttf, res::RobotoBold_ttfSize, "RobotoBold_ttf");
    juce::Typeface::Ptr robotoBoldItalic  = EmbeddedFonts::makeTypeface (res::RobotoBoldItalic_ttf, res::RobotoBoldItalic_ttfSize, "RobotoBoldItalic_ttf");
    juce::Typeface::Ptr materialIcons     = EmbeddedFonts::makeTypeface (res::MaterialIconsRegular_ttf, res::MaterialIconsRegular_ttfSize, "MaterialIconsRegular_ttf");
    juce::Typeface::Ptr latoBold          = EmbeddedFonts::makeTypeface (res::LatoBold_ttf, res::LatoBold_ttfSize, "LatoBold_ttf");
    juce::Typeface::Ptr latoBlack         = EmbeddedFonts::makeTypeface (res::LatoBlack_ttf, res::LatoBlack_ttfSize, "LatoBlack_ttf");
    juce::Typeface::Ptr robotoMonoLight   = EmbeddedFonts::makeTypeface (res::RobotoMonoLight_ttf, res::RobotoMonoLight_ttfSize, "RobotoMonoLight_ttf");
    juce::Typeface::Ptr robotoMonoRegular = EmbeddedFonts::makeTypeface (res::RobotoMonoRegular_ttf, res::RobotoMonoRegular_ttfSize, "RobotoMonoRegular_ttf");
    juce::Typeface::Ptr robotoMonoSemiBold = EmbeddedFonts::makeTypeface (res::RobotoMonoSemiBold_ttf, res::RobotoMonoSemiBold_ttfSize, "RobotoMonoSemiBold_ttf");
    juce::Typeface::Ptr robotoMonoBold    = EmbeddedFonts::makeTypeface (res::RobotoMonoBold_ttf, res::RobotoMonoBold_ttfSize, "RobotoMonoBold_ttf");
    juce::Typeface::Ptr digitalDreamFatSkew = EmbeddedFonts::makeTypeface (res::DIGITALDREAMFATSKEW_ttf, res::DIGITALDREAMFATSKEW_ttfSize, "DIGITALDREAMFATSKEW_ttf");

    juce::Font robotoLightFont { robotoLight };
    juce::Font robotoLightItalicFont { robotoLightItalic };
    juce::Font robotoRegularFont { robotoRegular };
    juce::Font robotoItalicFont { robotoItalic };
    juce::Font robotoMediumFont { robotoMedium };
    juce::Font robotoBoldFont { robotoBold };
    juce::Font robotoBoldItalicFont { robotoBoldItalic };
    juce::Font digitalDreamFatSkewFont { digitalDreamFatSkew };
    juce::Font materialIconsFont { materialIcons };
    juce::Font latoBoldFont { latoBold };
    juce::Font latoBlackFont { latoBlack };
    juce::Font robotoMonoLightFont { robotoMonoLight };
    juce::Font robotoMonoRegularFont { robotoMonoRegular };
    juce::Font robotoMonoSemiBoldFont { robotoMonoSemiBold };
    juce::Font robotoMonoBoldFont { robotoMonoBold };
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

const Constants& constants()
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

const juce::Typeface::Ptr& EmbeddedFonts::robotoLightTypeface()         { return constants().robotoLight; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoLightItalicTypeface()   { return constants().robotoLightItalic; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoRegularTypeface()       { return constants().robotoRegular; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoItalicTypeface()        { return constants().robotoItalic; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMediumTypeface()        { return constants().robotoMedium; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoBoldTypeface()          { return constants().robotoBold; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoBoldItalicTypeface()    { return constants().robotoBoldItalic; }
const juce::Typeface::Ptr& EmbeddedFonts::materialIconsTypeface()       { return constants().materialIcons; }
const juce::Typeface::Ptr& EmbeddedFonts::latoBoldTypeface()            { return constants().latoBold; }
const juce::Typeface::Ptr& EmbeddedFonts::latoBlackTypeface()           { return constants().latoBlack; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoLightTypeface()     { return constants().robotoMonoLight; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoRegularTypeface()   { return constants().robotoMonoRegular; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoSemiBoldTypeface()  { return constants().robotoMonoSemiBold; }
const juce::Typeface::Ptr& EmbeddedFonts::robotoMonoBoldTypeface()      { return constants().robotoMonoBold; }
const juce::Typeface::Ptr& EmbeddedFonts::digitalDreamFatSkewTypeface() { return constants().digitalDreamFatSkew; }

const juce::Font& EmbeddedFonts::robotoLightFont()         { return constants().robotoLightFont; }
const juce::Font& EmbeddedFonts::robotoLightItalicFont()   { return constants().robotoLightItalicFont; }
const juce::Font& EmbeddedFonts::robotoRegularFont()       { return constants().robotoRegularFont; }
const juce::Font& EmbeddedFonts::robotoItalicFont()        { return constants().robotoItalicFont; }
const juce::Font& EmbeddedFonts::robotoMediumFont()        { return constants().robotoMediumFont; }
const juce::Font& EmbeddedFonts::robotoBoldFont()          { return constants().robotoBoldFont; }
const juce::Font& EmbeddedFonts::robotoBoldItalicFont()    { return constants().robotoBoldItalicFont; }
const juce::Font& EmbeddedFonts::digitalDreamFatSkewFont() { return constants().digitalDreamFatSkewFont; }
const juce::Font& EmbeddedFonts::materialIconsFont()       { return constants().materialIconsFont; }
const juce::Font& EmbeddedFonts::latoBoldFont()            { return constants().latoBoldFont; }
const juce::Font& EmbeddedFonts::latoBlackFont()           { return constants().latoBlackFont; }
const juce::Font& EmbeddedFonts::robotoMonoLightFont()     { return constants().robotoMonoLightFont; }
const juce::Font& EmbeddedFonts::robotoMonoRegularFont()   { return constants().robotoMonoRegularFont; }
const juce::Font& EmbeddedFonts::robotoMonoSemiBoldFont()  { return constants().robotoMonoSemiBoldFont; }
const juce::Font& EmbeddedFonts::robotoMonoBoldFont()      { return constants().robotoMonoBoldFont; }
