#pragma once

#include <juce_graphics/juce_graphics.h>

/** The fifteen typefaces made from the embedded font files and one font of
    height 14 made from each: the only typefaces the program's own code
    chooses. Copy a font constant and set the height you draw at; never make a
    typeface from font data elsewhere.

    Roboto Mono is served by JetBrains Mono and "Digital dream Fat Skew" by
    DSEG7 Classic Bold Italic, under the names the program knows them by.

    Each typeface and its font are made together on the first call of either
    (thread-safe, once), or the themes' twelve on a thread of their own
    (startLoadingInBackground()); they are never changed and live until JUCE shuts
    down (copies keep their data alive beyond that). They are not made during
    static initialisation: making a typeface uses JUCE's font code, whose own
    statics may not exist yet then. Any thread may read them once made; the
    message thread is where they are used.
*/
struct EmbeddedFonts
{
    EmbeddedFonts() = delete;

    //==============================================================================
    static const juce::Typeface::Ptr& robotoLightTypeface();
    static const juce::Typeface::Ptr& robotoLightItalicTypeface();
    static const juce::Typeface::Ptr& robotoRegularTypeface();
    static const juce::Typeface::Ptr& robotoItalicTypeface();
    static const juce::Typeface::Ptr& robotoMediumTypeface();
    static const juce::Typeface::Ptr& robotoBoldTypeface();
    static const juce::Typeface::Ptr& robotoBoldItalicTypeface();
    static const juce::Typeface::Ptr& materialIconsTypeface();
    static const juce::Typeface::Ptr& latoBoldTypeface();
    static const juce::Typeface::Ptr& latoBlackTypeface();
    static const juce::Typeface::Ptr& robotoMonoLightTypeface();
    static const juce::Typeface::Ptr& robotoMonoRegularTypeface();
    static const juce::Typeface::Ptr& robotoMonoSemiBoldTypeface();
    static const juce::Typeface::Ptr& robotoMonoBoldTypeface();
    static const juce::Typeface::Ptr& digitalDreamFatSkewTypeface();

    //==============================================================================
    static const juce::Font& robotoLightFont();
    static const juce::Font& robotoLightItalicFont();
    static const juce::Font& robotoRegularFont();
    static const juce::Font& robotoItalicFont();
    static const juce::Font& robotoMediumFont();
    static const juce::Font& robotoBoldFont();
    static const juce::Font& robotoBoldItalicFont();
    static const juce::Font& digitalDreamFatSkewFont();
    static const juce::Font& materialIconsFont();
    static const juce::Font& latoBoldFont();
    static const juce::Font& latoBlackFont();
    static const juce::Font& robotoMonoLightFont();
    static const juce::Font& robotoMonoRegularFont();
    static const juce::Font& robotoMonoSemiBoldFont();
    static const juce::Font& robotoMonoBoldFont();

    //==============================================================================
    /** The typeface of a font file held in memory. When the platform's font
        loader refuses the data, logs one line naming resourceName through
        juce::Logger and returns JUCE's default sans-serif typeface instead:
        never a null typeface. Message thread, or any thread once JUCE's font
        code is set up; calls on several threads take turns, as JUCE's
        FreeType font list is neither made nor used under a lock of its own.
    */
    static juce::Typeface::Ptr makeTypeface (const void* data, size_t numBytes, const juce::String& resourceName);

    /** Starts making the twelve typefaces the themes use on a thread of its
        own, so that JUCE's scan of the system's font files, which the first
        typeface sets off, runs while the program starts; Material Icons,
        Lato Black and DSEG7 are made when first asked for. Until that thread is done,
        a font or typeface asked for on any other thread waits for it, so
        that no other JUCE font code runs beside it. Does nothing once
        started. Message thread, before anything draws text.
    */
    static void startLoadingInBackground();

    /** Waits for the thread startLoadingInBackground() started, if any. Message thread. */
    static void waitForBackgroundLoading();
};
