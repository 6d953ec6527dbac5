#include "app/CustomStandaloneFilterApp.h"
#include "app/XEventQueueWatch.h"

#include "processor/TsAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/ScreenReader.h"

#include "AppShellRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

// These need a display; the end-to-end test runs the AppShellWindow suites
// under its virtual one, which has no window manager and no compositor: an
// uncovered area shows the old pixels until the window under it paints.
namespace xEventQueueWatchTest
{
namespace
{
using appShellRig::hasDisplay;

/** A top-level window of one colour. */
struct SolidWindow : juce::Component
{
    SolidWindow (juce::Colour c, juce::Rectangle<int> bounds) : colour (c)
    {
        setOpaque (true);
        setBounds (bounds);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    juce::Colour colour;
};

/** Pixels of two images of one size that differ by more than a rounding
    (all of them when the sizes differ). */
int pixelsDiffering (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();

    // The bytes of each line through one BitmapData per image: the sanitizer
    // tree takes seconds over a whole window with a juce::Colour per pixel.
    const auto rgbA = a.convertedToFormat (juce::Image::RGB);
    const auto rgbB = b.convertedToFormat (juce::Image::RGB);
    const juce::Image::BitmapData aPixels (rgbA, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData bPixels (rgbB, juce::Image::BitmapData::readOnly);
    const auto lineBytes = a.getWidth() * aPixels.pixelStride;
    int differing = 0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        const auto* p = aPixels.getLinePointer (y);
        const auto* q = bPixels.getLinePointer (y);

        for (int i = 0; i < lineBytes; i += aPixels.pixelStride)
            differing += std::abs (p[i] - q[i]) + std::abs (p[i + 1] - q[i + 1]) + std::abs (p[i + 2] - q[i + 2]) > 6 ? 1 : 0;
    }

    return differing;
}

/** Pixels of image that differ from the colour by more than a rounding. */
int pixelsOtherThan (const juce::Image& image, juce::Colour colour)
{
    juce::Image plainImage (juce::Image::RGB, image.getWidth(), image.getHeight(), false);
    plainImage.clear (plainImage.getBounds(), colour);
    return pixelsDiffering (image, plainImage);
}

/** Runs the message loop until the screen's pixels in area satisfy the
    condition, read again after every message the loop handles (or its idle
    pause); the last read is left in last. */
bool screenBecomes (const testSupport::ScreenReader& screen, juce::Rectangle<int> area,
                    const std::function<bool (const juce::Image&)>& condition, int timeoutMs, juce::Image& last)
{
    return testSupport::runMessageLoopUntil (
        [&] {
        last = screen.read (area);
        return last.isValid() && condition (last);
        },
        timeoutMs);
}

/** Holds for an image of the colour alone. */
std::function<bool (const juce::Image&)> plain (juce::Colour colour)
{
    return [colour] (const juce::Image& image) { return pixelsOtherThan (image, colour) == 0; };
}

void closeByDeleting (std::unique_ptr<SolidWindow>& window) { window = nullptr; }

// As the file choosers and the dialogs go: deleted by the modal manager's
// callback once dismissed.
void closeByDismissing (std::unique_ptr<SolidWindow>& window)
{
    window->enterModalState (false, juce::ModalCallbackFunction::create ([&window] (int) { window = nullptr; }));
    window->exitModalState (0);
}

const auto under = juce::Colour (200, 40, 40);
const auto over = juce::Colour (40, 40, 200);
} // namespace
} // namespace xEventQueueWatchTest

// A window closed from a message (not from JUCE's X event handler) makes JUCE
// sync with the server as its peer goes, which reads the Expose of the
// window under it into Xlib's queue. With the watch the window under it
// repaints the area without another X event; without it the area keeps the
// closed window's pixels.
TEST (AppShellWindowXEventQueueWatch, TheAreaAClosedWindowUncoversIsRepaintedWithoutAnotherEvent)
{
    namespace t = xEventQueueWatchTest;
    const testSupport::ScreenReader screen;

    if (! t::hasDisplay() || ! screen.isOpen())
        GTEST_SKIP() << "no display";

    struct Case
    {
        const char* name;
        void (*close) (std::unique_ptr<t::SolidWindow>&);
    };

    for (const auto& c : { Case { "deleted", t::closeByDeleting }, Case { "dismissed from its modal state", t::closeByDismissing } })
    {
        SCOPED_TRACE (c.name);
        t::SolidWindow below (t::under, { 40, 40, 320, 240 });
        const XEventQueueWatch watch;
        ASSERT_TRUE (watch.isWatching());
        ASSERT_NE (below.getPeer(), nullptr);
        const auto origin = screen.originOf (*below.getPeer());
        ASSERT_TRUE (origin.has_value());

        juce::Image shown;
        const auto belowArea = below.getLocalBounds() + *origin;
        ASSERT_TRUE (t::screenBecomes (screen, belowArea, t::plain (t::under), testSupport::hangLimitMs, shown))
            << t::pixelsOtherThan (shown, t::under) << " pixels not yet painted";

        auto cover = std::make_unique<t::SolidWindow> (t::over, juce::Rectangle<int> { 100, 90, 200, 120 });
        ASSERT_NE (cover->getPeer(), nullptr);
        const auto coverOrigin = screen.originOf (*cover->getPeer());
        ASSERT_TRUE (coverOrigin.has_value());
        const auto coverArea = cover->getLocalBounds() + *coverOrigin;
        ASSERT_TRUE (belowArea.contains (coverArea));
        ASSERT_TRUE (t::screenBecomes (screen, coverArea, t::plain (t::over), testSupport::hangLimitMs, shown))
            << t::pixelsOtherThan (shown, t::over) << " pixels of the cover not yet painted";
        // Whatever the cover's showing queued is handled before it goes.
        ASSERT_TRUE (testSupport::deliverPosted());

        c.close (cover);
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return cover == nullptr; }));

        // Nothing else moves: only the Expose can bring the repaint.
        EXPECT_TRUE (t::screenBecomes (screen, coverArea, t::plain (t::under), testSupport::hangLimitMs, shown))
            << t::pixelsOtherThan (shown, t::under) << " of " << coverArea.getWidth() * coverArea.getHeight()
            << " pixels of the uncovered area not repainted";
    }
}

// The application watches from its window's making to its shutdown: its
// audio settings window, closed with Escape, leaves the main window as it was.
TEST (AppShellWindowXEventQueueWatch, TheAudioSettingsWindowClosedWithEscapeLeavesTheMainWindowAsBefore)
{
    namespace t = xEventQueueWatchTest;
    const testSupport::ScreenReader screen;

    if (! t::hasDisplay() || ! screen.isOpen())
        GTEST_SKIP() << "no display";

    juce::CustomStandaloneFilterApp app;
    app.initialise ({});
    auto* window = appShellRig::windowOf (app);
    ASSERT_NE (window, nullptr);
    auto* processor = appShellRig::processorOf (app);
    ASSERT_NE (processor, nullptr);
    ASSERT_NE (window->getPeer(), nullptr);
    const auto origin = screen.originOf (*window->getPeer());
    ASSERT_TRUE (origin.has_value());
    const auto windowArea = window->getLocalBounds() + *origin;

    // The window painted (not plain) and still: ten reads alike.
    juce::Image before;
    juce::Image previous;
    int alike = 0;
    const auto paintedAndStill = [&] (const juce::Image& image) {
        const auto painted = t::pixelsOtherThan (image, image.getPixelAt (0, 0)) > image.getWidth() * image.getHeight() / 4;
        alike = painted && previous.isValid() && t::pixelsDiffering (image, previous) == 0 ? alike + 1 : 0;
        previous = image.createCopy();
        return alike >= 10;
    };
    // Eleven reads of the whole window at least: up to six seconds in the
    // sanitizer tree on two busy cores.
    ASSERT_TRUE (t::screenBecomes (screen, windowArea, paintedAndStill, 2 * testSupport::hangLimitMs, before))
        << "the main window is not painted or keeps changing";

    processor->showAudioSettings();
    juce::Component::SafePointer<juce::DialogWindow> dialog (window->getAudioSettingsDialog().getWindow());
    ASSERT_NE (dialog, nullptr);
    ASSERT_NE (dialog->getPeer(), nullptr);
    const auto dialogOrigin = screen.originOf (*dialog->getPeer());
    ASSERT_TRUE (dialogOrigin.has_value());
    const auto covered = windowArea.getIntersection (dialog->getLocalBounds() + *dialogOrigin);
    ASSERT_GT (covered.getWidth() * covered.getHeight(), 10000);
    const auto beforeCovered = before.getClippedImage (covered - windowArea.getPosition()).createCopy();

    // Shown: the covered area differs from the window in half its pixels.
    juce::Image shown;
    const auto pixels = covered.getWidth() * covered.getHeight();
    const auto differsInHalf = [&] (const juce::Image& image) { return t::pixelsDiffering (image, beforeCovered) >= pixels / 2; };
    ASSERT_TRUE (t::screenBecomes (screen, covered, differsInHalf, testSupport::hangLimitMs, shown));
    ASSERT_TRUE (testSupport::deliverPosted());

    ASSERT_TRUE (dialog->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return dialog == nullptr; }));

    const auto asBefore = [&] (const juce::Image& image) { return t::pixelsDiffering (image, beforeCovered) <= pixels / 200; };
    EXPECT_TRUE (t::screenBecomes (screen, covered, asBefore, testSupport::hangLimitMs, shown))
        << t::pixelsDiffering (shown, beforeCovered) << " of " << pixels << " pixels not as before";

    app.shutdown();
}
