#pragma once

#include "zetgui/components/SpinnerWheel.h"
#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace zet
{
/** The full-window busy indicator: a darkened window, the turning wheel and,
    below its centre, a dark box with a title and an optional message.

    Constructed hidden: the owner adds it with addChildComponent, then calls
    show() and hide() and leaves its visibility to them. While shown the
    spinner covers its parent, fades in over seven 50 ms ticks and takes every
    mouse event meant for the components beneath it. Texts of any length
    stay on one line inside the box, ending in an ellipsis where cut; the
    box is never wider than the spinner. Its look comes from the current
    theme's Spinner style and follows a theme switch at the next paint.

    Message thread only.
*/
class Spinner : public juce::Component,
                public juce::Timer,
                public ZetGraphics
{
public:
    /** Builds the wheel as a visible child and takes the current style. */
    Spinner();
    ~Spinner() override;

    /** Stores the texts and recomputes the box; neither shows nor repaints. */
    void setMessage (const juce::String& title, const juce::String& message);

    /** Shows the spinner with these texts, starting the fade-in and the
        wheel, which goes on from the angle and arc it stopped at. While
        already shown only the texts change: the fade and the wheel go on,
        and the next tick repaints.
    */
    void show (const juce::String& title, const juce::String& message);

    /** Hides the spinner, resets the fade and stops the wheel where it is.
        Does nothing when not shown.
    */
    void hide();

    /** True between show() and hide(). */
    [[nodiscard]] bool isShown() const noexcept { return shown; }

    /** True from a change of texts or size until the next tick repaints. */
    [[nodiscard]] bool isRepaintPending() const noexcept { return dirty; }

    /** The fade-in, 0 to 1; scales the opacity of everything drawn. */
    [[nodiscard]] float getFade() const noexcept { return fade; }

    /** The text box in the spinner's coordinates; empty with no text. */
    [[nodiscard]] juce::Rectangle<int> getBoxBounds() const noexcept;

    [[nodiscard]] SpinnerWheel& getWheel() noexcept { return wheel; }
    [[nodiscard]] const juce::String& getTitle() const noexcept { return title; }
    [[nodiscard]] const juce::String& getMessage() const noexcept { return message; }

    /** The glyphs of one text line as the spinner draws it: the text's first
        line, horizontally centred in area with its top at area's top. A line
        wider than the area, or followed by more lines, ends in an ellipsis.
    */
    static juce::GlyphArrangement layoutLine (const juce::String& text, const juce::Font& font,
                                              juce::Rectangle<float> area);

    /** Covers the parent, centres the wheel 30 px above the middle and
        recomputes the box.
    */
    void resized() override;

    /** Backdrop, box, title and message, at the current fade. */
    void paint (juce::Graphics& g) override;

    /** One fade step (50 ms); repaints the whole spinner only while fading
        in or after a change of texts.
    */
    void timerCallback() override;

    /** Milliseconds between two fade steps. */
    static constexpr int tickMs = 50;

private:
    void restyle();
    void updateBoxWidth();
    void placeWheel();

    Themes& themes;
    int cachedThemeId = 0;
    int variant = Theme::key (Theme::SpinnerVariant::defaultSpinner);
    const Theme::SpinnerStyle* style = nullptr;

    SpinnerWheel wheel;

    int fadeTicks = 0;
    float fade = 0.0f;
    bool dirty = false;
    bool shown = false;

    int boxWidth = 150;
    int boxHalfWidth = 75;
    juce::Point<int> centre;

    juce::String title;
    juce::String message;
    bool hasMessage = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Spinner)
};
} // namespace zet
