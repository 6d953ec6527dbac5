#pragma once

#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace testSupport
{
/** The component and its children painted by the software renderer into an
    ARGB image of its size, over background (transparent by default), the
    way a person sees it. Message thread.
*/
inline juce::Image renderComponent (juce::Component& component,
                                    juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()),
                       true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, true);
    return image;
}

/** The component painted at scale times its size (a screenshot a person
    can read). Message thread.
*/
inline juce::Image renderEnlarged (juce::Component& component, int scale)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth() * scale),
                       juce::jmax (1, component.getHeight() * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    component.paintEntireComponent (g, true);
    return image;
}

/** Writes image as a PNG named name beside the test executable, where the
    reviewer finds the screenshots. Returns whether it was written whole.
*/
inline bool writeScreenshot (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

/** Whether two images have the same size and the same pixels. */
inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** Whether red, green and blue of actual each lie within tolerance of
    expected's (anti-aliased edges and gradients land a step or two apart).
*/
inline bool coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    return near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue());
}

/** Makes the named built-in theme current and puts the previous one back
    when it goes, so tests in one process do not see each other's theme.
*/
class ScopedTheme
{
public:
    explicit ScopedTheme (const juce::String& name) : previous (zet::Themes::getInstance().theme->name)
    {
        zet::Themes::getInstance().selectThemeByName (name);
    }

    ~ScopedTheme() { zet::Themes::getInstance().selectThemeByName (previous); }

    ScopedTheme (const ScopedTheme&) = delete;
    ScopedTheme& operator= (const ScopedTheme&) = delete;

private:
    juce::String previous;
};

/** Whether the component renders the same pixels under the built-in
    "Light" and "Dark" themes: true for widgets that read only their own
    style record.
*/
inline bool rendersAlikeInLightAndDark (juce::Component& component)
{
    juce::Image light, dark;
    {
        const ScopedTheme theme ("Light");
        light = renderComponent (component);
    }
    {
        const ScopedTheme theme ("Dark");
        dark = renderComponent (component);
    }
    return sameImage (light, dark);
}

/** Synthetic mouse events from JUCE's main mouse source, delivered straight
    to one component's handlers in its own coordinates, as a person's pointer
    would reach it: the press position and time are kept for the drags and
    the release that follow, and presses within the double-click time count
    up the click number. Message thread.
*/
class MouseDriver
{
public:
    explicit MouseDriver (juce::Component& target) : component (target) {}

    void enter (juce::Point<float> p) { component.mouseEnter (event (p, {}, false)); }
    void move (juce::Point<float> p) { component.mouseMove (event (p, {}, false)); }
    void exit (juce::Point<float> p) { component.mouseExit (event (p, {}, false)); }

    /** A press; clicks is the click count JUCE would report (2 for the
        second press of a double-click).
    */
    void press (juce::Point<float> p, int clicks = 1)
    {
        pressWith (p, juce::ModifierKeys::leftButtonModifier, clicks);
    }

    /** A press with these buttons and modifier keys, held until the release. */
    void pressWith (juce::Point<float> p, juce::ModifierKeys mods, int clicks = 1)
    {
        downPosition = p;
        downTime = juce::Time::getCurrentTime();
        clickCount = clicks;
        dragged = false;
        held = mods;
        component.mouseDown (event (p, held, false));
    }

    void drag (juce::Point<float> p)
    {
        dragged = true;
        component.mouseDrag (event (p, held, true));
    }

    void release (juce::Point<float> p)
    {
        component.mouseUp (event (p, held, dragged));
    }

    /** A press and a release at one point. */
    void click (juce::Point<float> p, int clicks = 1)
    {
        press (p, clicks);
        release (p);
    }

    /** The event the next handler call would get at p. */
    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys buttons, bool wasDragged) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, buttons,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component,
                                 juce::Time::getCurrentTime(), downPosition, downTime, clickCount, wasDragged);
    }

private:
    juce::Component& component;
    juce::Point<float> downPosition;
    juce::Time downTime;
    int clickCount = 1;
    bool dragged = false;
    juce::ModifierKeys held { juce::ModifierKeys::leftButtonModifier };
};
} // namespace testSupport
