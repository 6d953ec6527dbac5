/*
 * Covers the parent with a coloured layer, a turning wheel and, if there is text, a box with a
 * title and message. show stores the texts and starts wheel and timer; timer ticks raise fade,
 * which paint multiplies into its colours and the wheel takes as its alpha. Changes of text or
 * size set dirty, which the next tick turns into a repaint. hide stops both and resets the fade,
 * so the next show starts transparent again.
 */
#include "zetgui/components/Spinner.h"

namespace zet
{
namespace spinner
{
namespace
{
// Space left and right of the wider text inside the box.
constexpr int textMargin = 10;

// Offsets downwards from the centre: with a message the box runs from 3 to 53, the title starts at
// 10 and the message at 30.
constexpr int boxTopBelowCentre = 3;
constexpr int boxHeightWithMessage = 50;
constexpr int boxHeightTitleOnly = 30;
constexpr int titleTopBelowCentre = 10;
constexpr int messageTopBelowCentre = 30;

constexpr int wheelSize = 48;
// The wheel covers 54 to 6 pixels above the centre, which leaves 9 pixels down to the box.
constexpr int wheelTopAboveCentre = 54;

// Ticks at fade 0 before the fade-in starts, and ticks it then takes.
constexpr int fadeDelayTicks = 1;
constexpr float fadeTicksToFull = 5.0f;

// The one line a text shows: its first line, with an ellipsis when more
// lines follow.
juce::String shownLine (const juce::String& text)
{
    // Either line-break character ends the line: "Saving\r\nfile 2" is shown as "Saving...".
    const auto end = text.indexOfAnyOf ("\r\n");
    return end < 0 ? text : text.substring (0, end) + "...";
}

int lineWidth (const ZetGraphics& graphics, const juce::String& text, const juce::Font& font)
{
    // Measures the shortened line, so text that is not shown cannot widen the box.
    return text.isEmpty() ? 0 : (int) graphics.getTextWidth (shownLine (text), font);
}
} // namespace
} // namespace spinner

Spinner::Spinner()
    : themes (Themes::getInstance())
{
    restyle();
    addAndMakeVisible (wheel);
    setVisible (false);
}

Spinner::~Spinner() = default;

void Spinner::restyle()
{
    auto& theme = *themes.theme;

    // The null check forces the first lookup even if the theme's id equals the initial
    // cachedThemeId.
    if (theme.id == cachedThemeId && style != nullptr)
        return;

    cachedThemeId = theme.id;
    style = &theme.getSpinnerStyle (variant);
}

void Spinner::setMessage (const juce::String& newTitle, const juce::String& newMessage)
{
    title = newTitle;
    message = newMessage;
    centre = { getWidth() / 2, getHeight() / 2 };
    hasMessage = message.isNotEmpty();
    updateBoxWidth();
}

void Spinner::updateBoxWidth()
{
    restyle();

    const auto widest = juce::jmax (spinner::lineWidth (*this, title, style->titleFont),
                                    spinner::lineWidth (*this, message, style->messageFont));
    // A widest text of 120 gives a box of 140. Without text the width is 0, getBoxBounds returns
    // an empty rectangle and paint draws no box.
    boxWidth = widest > 0 ? widest + 2 * spinner::textMargin : 0;

    // A text wider than the window is cut with an ellipsis instead.
    if (getWidth() > 0)
        boxWidth = juce::jmin (boxWidth, getWidth());

    boxHalfWidth = boxWidth / 2;
}

void Spinner::placeWheel()
{
    wheel.setBounds (centre.x - spinner::wheelSize / 2, centre.y - spinner::wheelTopAboveCentre, spinner::wheelSize,
                     spinner::wheelSize);
    wheel.updateGeometry();
}

juce::Rectangle<int> Spinner::getBoxBounds() const noexcept
{
    if (boxWidth <= 0)
        return {};

    return { centre.x - boxHalfWidth, centre.y + spinner::boxTopBelowCentre, boxWidth,
             hasMessage ? spinner::boxHeightWithMessage : spinner::boxHeightTitleOnly };
}

void Spinner::show (const juce::String& newTitle, const juce::String& newMessage)
{
    // While shown, only the texts change: fade and wheel carry on, and the running timer repaints.
    if (shown)
    {
        setMessage (newTitle, newMessage);
        dirty = true;
        return;
    }

    shown = true;
    setMessage (newTitle, newMessage);
    setVisible (true);
    placeWheel();
    // Transparent before it starts, so the wheel does not show up ahead of the fade.
    wheel.setAlpha (0.0f);
    wheel.start();
    startTimer (tickMs);
}

void Spinner::hide()
{
    if (! shown)
        return;

    shown = false;
    stopTimer();
    setVisible (false);
    fadeTicks = 0;
    fade = 0.0f;
    wheel.stop();
    wheel.setAlpha (0.5f);
}

void Spinner::resized()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());

    centre = { getWidth() / 2, getHeight() / 2 };
    updateBoxWidth();
    placeWheel();

    // The wheel turns only while it can be seen.
    if (shown)
        wheel.start();

    dirty = true;
}

void Spinner::timerCallback()
{
    if (fade < 1.0f)
    {
        // Counting from 0, ticks 0 and 1 give fade 0, tick 2 gives 0.2 and tick 6 gives 1, after
        // which this block is skipped.
        fade = juce::jlimit (0.0f, 1.0f, (float) (fadeTicks - spinner::fadeDelayTicks) / spinner::fadeTicksToFull);
        ++fadeTicks;
        dirty = true;
        wheel.setAlpha (fade);
    }

    if (dirty)
    {
        repaint();
        dirty = false;
    }
}

juce::GlyphArrangement Spinner::layoutLine (const juce::String& text, const juce::Font& font,
                                            juce::Rectangle<float> area)
{
    juce::GlyphArrangement glyphs;
    // The line is built at the origin and cut to the area's width; justifyGlyphs then moves the
    // remaining glyphs to the top centre of the area.
    glyphs.addCurtailedLineOfText (font, spinner::shownLine (text), 0.0f, 0.0f, area.getWidth(), true);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          juce::Justification::centredTop);
    return glyphs;
}

void Spinner::paint (juce::Graphics& g)
{
    restyle();

    const auto& s = *style;
    const auto fadeOf = [this] (juce::Colour colour, float alpha) {
        // The fade scales the given alpha: 0.5 at fade 0.4 is drawn with 0.2.
        return colour.withAlpha (SpinnerWheel::alphaByte (alpha * fade));
    };

    g.setColour (fadeOf (s.overlayColor, s.overlayColor.getFloatAlpha()));
    g.fillRect (getLocalBounds());

    const auto box = getBoxBounds();

    if (box.isEmpty())
        return;

    // The styles' own alphas of box and texts are not used: they reach full
    // opacity with the fade.
    g.setColour (fadeOf (s.boxColor, 1.0f));
    g.fillRect (box);

    juce::Graphics::ScopedSaveState clipToBox (g);
    // Keeps glyphs taller than the box from drawing outside it.
    g.reduceClipRegion (box);

    // Takes off the margins that updateBoxWidth added. If the box was limited to the window's
    // width, less room remains and layoutLine shortens the text.
    const auto textArea = box.reduced (spinner::textMargin, 0).toFloat();

    const auto drawLine = [&] (const juce::String& text, const juce::Font& font, juce::Colour colour, int top) {
        if (text.isEmpty())
            return;

        g.setColour (colour);
        layoutLine (text, font, textArea.withY ((float) (centre.y + top)).withHeight (std::ceil (font.getHeight())))
            .draw (g);
    };

    drawLine (title, s.titleFont, fadeOf (s.titleColor, 1.0f), spinner::titleTopBelowCentre);

    if (hasMessage)
        drawLine (message, s.messageFont, fadeOf (s.messageColor, 1.0f), spinner::messageTopBelowCentre);
}
} // namespace zet
