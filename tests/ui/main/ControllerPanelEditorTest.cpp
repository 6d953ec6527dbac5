// Also writes controller-panel-<theme>-603.png, controller-panel-<theme>-1077.png
// and controller-panel-tooltip.png (the panel with a tip shown) beside the test
// executable, for a person to look at.

#include "ui/main/ControllerPanelEditor.h"

#include "model/Context.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedResources.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "zetgui/themes/ColourContrast.h"
#include "zetgui/themes/ZETLookAndFeel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace controllerPanelEditorTest
{
namespace
{
// The height at which the tests build a panel. The panel's own panelHeight is checked against the
// same 687, and the logo's y of 657 in the pixel tests follows from it.
constexpr int panelHeight = 687;

/** A processor and its controller panel at width × 687. */
struct Panel
{
    // The size is set after construction, which makes the panel lay out its children. The default
    // of 603 ends 10 px right of the grid, so the side panels lie outside it.
    explicit Panel (int width = 603) { panel.setSize (width, panelHeight); }

    // Has to stay before the panel: the panel is built from the processor and must be destroyed
    // before it.
    TsAudioProcessor processor;
    ControllerPanelEditor panel { processor };
};

/** A side panel stand-in that records that it was offered a key. */
struct KeyTaker : juce::Component
{
    KeyTaker (std::vector<char>& offers, char name, bool consumes)
        : log (offers), tag (name), takesKeys (consumes) {}

    bool keyPressed (const juce::KeyPress&) override
    {
        log.push_back (tag);
        return takesKeys;
    }

    // A reference, shared by the two takers of a case, so that the order of the letters is the
    // order of the offers. The vector has to outlive both takers.
    std::vector<char>& log;
    char tag;
    bool takesKeys;
};

/** The pixel's grey level when it is a pure grey (red = green = blue), else -1. */
int greyLevel (juce::Colour c)
{
    // Alpha is not looked at, so callers check it themselves. 0xbb in all three channels gives
    // 187, while a single channel off by one gives -1.
    return c.getRed() == c.getGreen() && c.getGreen() == c.getBlue() ? c.getRed() : -1;
}

/** What a tooltip image holds: every pixel opaque grey from black to 0xbb,
    the corners black, the brightest pixel exactly 0xbb, and the box around
    the ink.
*/
struct TooltipInk
{
    // Starts true and is cleared by the first pixel that breaks the rule, so an image without
    // pixels would pass.
    bool allOpaqueGreysUpToText = true;
    bool cornersBlack = true;
    int brightest = 0;
    // Stays empty when no pixel is brighter than 0x20, which callers must rule out before they
    // measure it.
    juce::Rectangle<int> inkBounds;
};

TooltipInk readTooltip (const juce::Image& image)
{
    TooltipInk ink;
    // The left and top start beyond the image and the right and bottom before it, so the first ink
    // pixel sets all four. A right edge still at -1 afterwards means that there was no ink.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const auto level = greyLevel (c);

            // A coloured pixel arrives here as level -1, so the one comparison with 0 catches
            // every tint.
            if (c.getAlpha() != 255 || level < 0 || level > 0xbb)
                ink.allOpaqueGreysUpToText = false;

            ink.brightest = juce::jmax (ink.brightest, level);

            // Faint edge pixels of the letters, up to level 32, do not widen the box. They still
            // have to pass the grey check above.
            if (level > 0x20)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        }
    }

    // Indices of the last column and row, not sizes, as getPixelAt counts from 0.
    const auto w = image.getWidth() - 1, h = image.getHeight() - 1;

    for (auto p : { juce::Point<int> (0, 0), { w, 0 }, { 0, h }, { w, h } })
        ink.cornersBlack = ink.cornersBlack && image.getPixelAt (p.x, p.y) == juce::Colour (0xff000000);

    // The edges are the positions of ink pixels, both included, hence the + 1: ink from x 10 to x
    // 19 is 10 px wide.
    if (right >= 0)
        ink.inkBounds = { left, top, right - left + 1, bottom - top + 1 };

    return ink;
}

/** Counts the writes of "panelType" to the settings tree, two per relayout. Message thread. */
struct PanelTypeWrites : juce::ValueTree::Listener
{
    // Counts from here on, so writes made before the watcher exists are left out. A ValueTree
    // reports a property only when its value changes. A relayout therefore gives two counts
    // because it writes 3 and then 1, where writing 1 over 1 would give none.
    explicit PanelTypeWrites (juce::ValueTree& tree) : settings (tree) { settings.addListener (this); }
    ~PanelTypeWrites() override { settings.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == projectIdentifiers::panelType)
            ++count;
    }

    // A copy of a ValueTree refers to the same data, but a listener hangs on the ValueTree object
    // it was added to. This member therefore has to live as long as the listening lasts.
    juce::ValueTree settings;
    int count = 0;
};

// A helper that uses ASSERT_TRUE must return void, and a failure leaves this helper only: the
// calling test is marked as failed but goes on.
void writePng (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (testSupport::writeScreenshot (image, name)) << name;
}
} // namespace
} // namespace controllerPanelEditorTest

//==============================================================================
TEST (ControllerPanel, IsTheOpaqueFocusableControllerPanel)
{
    controllerPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;

    EXPECT_EQ (panel.getName(), "Controller Panel");
    EXPECT_EQ (panel.getComponentID(), "ControllerPanelEditor");
    EXPECT_TRUE (panel.isOpaque());
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
    // Goes through a cast because the drag container is a second base class of the panel beside
    // the component.
    EXPECT_NE (dynamic_cast<juce::DragAndDropContainer*> (&panel), nullptr);

    // The fixture is 603 px wide here, which shows that panelWidth is a setting of its own and not
    // the component's width.
    EXPECT_EQ (panel.panelWidth, 1077);
    EXPECT_EQ (LaunchpadEditor::getPreferredBounds().getHeight(), 583);
    EXPECT_EQ (panel.panelHeight, 687);
    // Compares addresses: the panel must refer to the processor's own context, bus and settings,
    // since a copy would miss later changes.
    EXPECT_EQ (&panel.launchpadEvents, &fixture.processor.getContext().launchpadEvents);
    EXPECT_EQ (&panel.context, &fixture.processor.getContext());
    EXPECT_EQ (&panel.settings, &fixture.processor.getContext().settings);
}

TEST (ControllerPanel, ChildrenStackInTheirOrder)
{
    controllerPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;

    // Bottom to top; the tooltip window stays above everything.
    const std::vector<std::pair<juce::Component*, bool>> expected {
        { &panel.mainMenu, true },
        { &panel.player, true },
        { &panel.tempo, true },
        { &panel.masterVolume, true },
        { &panel.grid, true },
        { &panel.leftToolbar, true },
        { &panel.timeline, false },
        { &panel.boxEditor, false },
        { &panel.pageEditor, false },
        { &panel.mediaExplorer, false },
    };

    // ASSERT_EQ leaves the lambda and not the test. It keeps the loop from reading children that
    // are not there.
    const auto expectStack = [&panel] (const std::vector<std::pair<juce::Component*, bool>>& children) {
        ASSERT_EQ (panel.getNumChildComponents(), (int) children.size());

        for (int i = 0; i < (int) children.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (panel.getChildComponent (i), children[(size_t) i].first);
            EXPECT_EQ (panel.getChildComponent (i)->isVisible(), children[(size_t) i].second);
        }
    };

    // No tooltip window until the pointer moves over the panel.
    expectStack (expected);
    EXPECT_EQ (panel.tooltipWindow.getWindow(), nullptr);

    // Hands the move straight to the tooltip window, so neither a real pointer nor the delay is
    // needed to make it create its tip window.
    panel.tooltipWindow.mouseMove (testSupport::MouseDriver (panel.grid).event ({}, {}, false));

    auto* tip = panel.tooltipWindow.getWindow();
    ASSERT_NE (tip, nullptr);
    auto withTip = expected;
    // The tip window joins as the last child, which is the topmost one, and is still hidden
    // because no tip has been shown yet.
    withTip.emplace_back (tip, false);
    expectStack (withTip);
    EXPECT_TRUE (tip->isAlwaysOnTop());
}

// Places the children for three pairs of component width and panelWidth. Only the menu bar's width
// follows the component's own width; the grid, the controls above it and the toolbar stay where
// they are, and the side panels follow panelWidth.
TEST (ControllerPanel, PlacesItsChildrenFromTheTable)
{
    // The side panels are placed from panelWidth, so they do not move with
    // the panel's own width (at 603 they lie outside it).
    struct Case
    {
        int width;
        int panelWidth;
        int sideWidth;
    };

    // The side width is panelWidth - 613: 1077 - 613 = 464 and 1000 - 613 = 387. The last case
    // gives the component and panelWidth different values, so that a layout taken from the wrong
    // one fails.
    const Case cases[] = { { 603, 1077, 464 }, { 1077, 1077, 464 }, { 1077, 1000, 387 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " / " + juce::String (c.panelWidth));
        controllerPanelEditorTest::Panel fixture (c.width);
        auto& panel = fixture.panel;
        panel.panelWidth = c.panelWidth;
        // Writing panelWidth moves nothing by itself. The layout made by the fixture's setSize
        // still has the default, so it is run again by hand.
        panel.resized();

        // The player, tempo and volume stand 7 px apart (220 + 125 + 7 = 352, 352 + 140 + 7 =
        // 499), and the volume ends at 499 + 94 = 593, level with the grid's right edge at 10 +
        // 583.
        const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> table {
            { &panel.grid, { 10, 60, 583, 583 } },
            { &panel.boxEditor, { 604, 20, c.sideWidth, 677 } },
            { &panel.pageEditor, { 604, 60, c.sideWidth, 584 } },
            { &panel.timeline, { 602, 20, c.sideWidth + 2, 662 } },
            { &panel.mediaExplorer, { 604, 20, c.sideWidth, 677 } },
            { &panel.player, { 220, 25, 125, 29 } },
            { &panel.tempo, { 352, 25, 140, 29 } },
            { &panel.masterVolume, { 499, 25, 94, 29 } },
            { &panel.mainMenu, { 5, 5, c.width, 17 } },
            { &panel.leftToolbar, { 10, 28, 200, 24 } },
        };

        for (const auto& [child, bounds] : table)
            EXPECT_EQ (child->getBounds(), bounds) << child->getName();

        // With the defaults the grid ends at (593, 643) and every side panel starts right of it.
        EXPECT_EQ (panel.grid.getBounds().getBottomRight(), juce::Point<int> (593, 643));
    }
}

TEST (ControllerPanel, PlacesTheLogoNearTheBottom)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<float> logo;
    };

    // The logo's top is the panel's height - 30: 687 gives 657, 700 gives 670 and 400 gives 370.
    // Its x stays at 247 whatever the width.
    const Case cases[] = {
        { 603, 687, { 247.0f, 657.0f, 107.0f, 17.0f } },
        { 1077, 687, { 247.0f, 657.0f, 107.0f, 17.0f } },
        { 603, 700, { 247.0f, 670.0f, 107.0f, 17.0f } },
        { 603, 400, { 247.0f, 370.0f, 107.0f, 17.0f } },
    };

    // One panel is resized through all the cases, so the logo's bounds have to be worked out anew
    // on each change of size.
    controllerPanelEditorTest::Panel fixture;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        fixture.panel.setSize (c.width, c.height);
        EXPECT_EQ (fixture.panel.logoBounds, c.logo);
    }

    ASSERT_TRUE (fixture.panel.logoImage.isValid());
    // The picture is about six times as large as the 107 × 17 px it is drawn in, so painting has
    // to scale it down.
    EXPECT_EQ (fixture.panel.logoImage.getBounds(), juce::Rectangle<int> (0, 0, 660, 106));
    // Comparing two juce::Image objects asks whether they share the same pixel data, not whether
    // the pixels look alike. Equality therefore proves that the panel holds the cached image and
    // did not decode its own.
    EXPECT_EQ (fixture.panel.logoImage,
               juce::ImageCache::getFromMemory (embeddedResources::applogo_light_png,
                                                (int) embeddedResources::applogo_light_pngSize))
        << "the logo comes from the image cache";
}

TEST (ControllerPanel, PaintsTheThemeBackgroundAndTheLogo)
{
    for (const auto* name : { "Light", "Dark" })
    {
        SCOPED_TRACE (name);
        // Set before the panel is built, and in force until the end of the round, so that building
        // and painting see the same theme.
        const testSupport::ScopedTheme theme (name);
        // Spelled out here and not read from the theme, so that a change of the theme's background
        // is noticed.
        const auto background = juce::Colour (juce::String (name) == "Light" ? 0xffd9d9da : 0xff404144);
        // Wide enough to bring the side area into the picture. The side panels start hidden, so
        // the points at x 800 and 1050 must show the bare background.
        controllerPanelEditorTest::Panel fixture (1077);
        auto& panel = fixture.panel;
        const auto image = testSupport::renderComponent (panel);

        // Outside every child: the corners, the strip under the grid and the empty side area.
        for (auto p : { juce::Point<int> (0, 0), { 1076, 0 }, { 0, 686 }, { 1076, 686 }, { 100, 660 }, { 800, 300 }, { 1050, 100 } })
            EXPECT_EQ (image.getPixelAt (p.x, p.y), background) << p.toString();

        // The logo, scaled to fill its bounds, as drawn on the background by hand.
        juce::Image expected (juce::Image::ARGB, 1077, 687, true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.fillAll (background);
            // fillDestination ignores the picture's proportions, and 660 × 106 does not shrink to
            // exactly 107 × 17. Another placement would shift pixels and break the comparison
            // below.
            g.drawImage (panel.logoImage, { 247.0f, 657.0f, 107.0f, 17.0f }, juce::RectanglePlacement::fillDestination);
        }

        // The grid mark as drawn by hand in every theme, the letters too on
        // Dark. On Light their near-white fill would vanish: they are drawn in
        // the text colour, no pixel of them lighter than the background and
        // enough of them at 3:1 or more against it.
        const auto light = juce::String (name) == "Light";
        // The mark takes the first 18 px of the logo, so the letters begin at x 265.
        const auto lettersFrom = 247 + 18;
        // differing counts pixels unlike the hand-drawn picture, inked counts those that are not
        // background, and lighter and readable judge the letters on Light.
        int differing = 0, inked = 0, lighter = 0, readable = 0;

        // The scanned area of 120 × 30 px holds the whole logo and a rim of 6 to 7 px around it,
        // so that ink outside the logo's bounds counts as well.
        for (int y = 650; y < 680; ++y)
        {
            for (int x = 240; x < 360; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                inked += pixel != background ? 1 : 0;

                // On Dark this holds for every pixel, so the whole area is compared with the
                // hand-drawn picture. On Light it holds for the mark and what lies left of it.
                if (x < lettersFrom || ! light)
                {
                    differing += pixel != expected.getPixelAt (x, y) ? 1 : 0;
                    continue;
                }

                // The margin of 0.01 lets through pixels whose luminance differs from the
                // background by rounding only.
                lighter += zet::ColourContrast::luminance (pixel) > zet::ColourContrast::luminance (background) + 0.01 ? 1 : 0;
                readable += zet::ColourContrast::ratio (pixel, background) >= 3.0 ? 1 : 0;
            }
        }

        EXPECT_EQ (differing, 0);
        EXPECT_GT (inked, 100) << "the logo shows";

        // On Dark the loop never reaches the two letter counts, so they stay 0 and must not be
        // checked.
        if (light)
        {
            EXPECT_EQ (lighter, 0) << "light letters on the light background";
            EXPECT_GT (readable, 150) << "the letters stand out from the background";
        }
    }
}

TEST (ControllerPanel, DrawsNoLogoWhenItHasNone)
{
    controllerPanelEditorTest::Panel fixture;
    // Taken away after the layout, so logoBounds is still set and painting has to cope with a null
    // image by itself.
    fixture.panel.logoImage = {};
    const auto image = testSupport::renderComponent (fixture.panel);
    const auto background = zet::Themes::getInstance().theme->backgroundColor;

    // Covers the logo's bounds, y 657 to 673 and x 247 to 353. The assertion stops at the first
    // wrong pixel instead of reporting up to 1819 of them.
    for (int y = 657; y < 674; ++y)
        for (int x = 247; x < 354; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), background) << x << ", " << y;
}

//==============================================================================
TEST (ControllerPanelKeys, ThePageEditorIsAskedFirstAndTheTimelineOnlyWhenItDeclines)
{
    struct Case
    {
        const char* name;
        bool pageVisible, pageTakes, timelineVisible, timelineTakes;
        bool consumed;
        const char* offered; ///< p: page editor, t: timeline, in order
    };

    // Wherever a panel is hidden, its "takes" flag is true. If it were asked all the same, the
    // result or the letters would change: "page editor alone declines" would be consumed and read
    // "pt".
    const Case cases[] = {
        { "both shown, the page editor takes it", true, true, true, true, true, "p" },
        { "both shown, only the timeline takes it", true, false, true, true, true, "pt" },
        { "both shown, neither takes it", true, false, true, false, false, "pt" },
        { "page editor alone takes it", true, true, false, true, true, "p" },
        { "page editor alone declines", true, false, false, true, false, "p" },
        { "timeline alone takes it", false, true, true, true, true, "t" },
        { "timeline alone declines", false, true, true, false, false, "t" },
        { "neither shown", false, true, false, true, false, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<char> offers;
        controllerPanelEditorTest::KeyTaker page (offers, 'p', c.pageTakes);
        controllerPanelEditorTest::KeyTaker timeline (offers, 't', c.timelineTakes);
        // The two components have no parent and no window, so isShowing() would be false for both.
        // The visibility meant here is the component's own flag.
        page.setVisible (c.pageVisible);
        timeline.setVisible (c.timelineVisible);

        EXPECT_EQ (ControllerPanelEditor::forwardKey (juce::KeyPress ('x'), page, timeline), c.consumed);
        EXPECT_EQ (std::string (offers.begin(), offers.end()), c.offered);
    }
}

// Uses the real side panels, which are merely made visible and never opened by an event, so they
// hold no selection or other work that a key could act on.
TEST (ControllerPanelKeys, KeysTravelOnWhileTheSidePanelsTakeNone)
{
    controllerPanelEditorTest::Panel fixture (1077);
    auto& panel = fixture.panel;

    for (const auto pageShown : { false, true })
    {
        for (const auto timelineShown : { false, true })
        {
            SCOPED_TRACE (juce::String (pageShown ? "page editor" : "-") + " / " + (timelineShown ? "timeline" : "-"));
            panel.pageEditor.setVisible (pageShown);
            panel.timeline.setVisible (timelineShown);
            // A plain letter is declined by both side panels, so keyPressed returns false and the
            // key can go on to the panel's parents.
            EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));

            // Select all is the timeline's alone, also on an empty arrangement.
            EXPECT_EQ (panel.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)), timelineShown);

            // The side panels' own keys stop there, even while their buttons are disabled.
            EXPECT_EQ (panel.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)), pageShown || timelineShown);
            EXPECT_EQ (panel.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0)),
                       pageShown || timelineShown);
        }
    }
}

//==============================================================================
TEST (ControllerPanelTooltip, BlackWithLightGreyTextCentredOnOneLine)
{
    struct Case
    {
        const char* text;
        int width, height;
    };

    // The last text is far longer than its 90 px box, which has room for several lines. It would
    // wrap there if the drawing did not keep to one line.
    const Case cases[] = {
        { "Open project", 120, 24 },
        { "Edit box", 200, 40 },
        { "one two three four five six seven eight nine ten", 90, 60 },
    };

    TooltipLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::Image image (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            // A red ground shows up what drawTooltip leaves uncovered: a red pixel is no grey,
            // reads as level -1 and fails the check.
            g.fillAll (juce::Colours::red);
            lookAndFeel.drawTooltip (g, c.text, c.width, c.height);
        }

        const auto ink = controllerPanelEditorTest::readTooltip (image);
        EXPECT_TRUE (ink.allOpaqueGreysUpToText);
        EXPECT_TRUE (ink.cornersBlack);
        EXPECT_EQ (ink.brightest, 0xbb);
        // Asserted because the gaps measured below mean nothing for an empty box.
        ASSERT_FALSE (ink.inkBounds.isEmpty());

        // Centred both ways, on one line of the current font.
        const auto r = ink.inkBounds;
        // Compares the gap on the left with the one on the right: ink from x 22 to x 100 in a 120
        // px box leaves 22 and 20, a difference of 2. The few pixels allowed are for the letters'
        // own side space.
        EXPECT_LE (std::abs (r.getX() - (c.width - r.getRight())), 3) << r.toString();
        // Vertically the ink depends on which letters reach above or below the line, so the
        // tolerance is a pixel larger.
        EXPECT_LE (std::abs (r.getY() - (c.height - r.getBottom())), 4) << r.toString();
        // Two lines of text would be taller than one font height, so this is the check for the
        // single line.
        EXPECT_LT (r.getHeight(), (int) juce::Font().getHeight() + 2) << r.toString();
    }
}

TEST (ControllerPanelTooltip, ThePanelsTooltipWindowUsesIt)
{
    controllerPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;
    // The tip window does not exist before the first mouse move, and the reference taken below
    // needs it.
    panel.tooltipWindow.mouseMove (testSupport::MouseDriver (panel).event ({}, {}, false));
    ASSERT_NE (panel.tooltipWindow.getWindow(), nullptr);
    auto& tip = *panel.tooltipWindow.getWindow();

    // As a child of the panel the tip is part of the panel's rendering, and its bounds are in the
    // panel's coordinates.
    EXPECT_EQ (tip.getParentComponent(), &panel);
    EXPECT_EQ (&tip.getLookAndFeel(), &panel.tooltipLookAndFeel);
    EXPECT_EQ (ControllerPanelEditor::tooltipDelayMs, 1000);

    // displayTip expects a screen position, hence the conversion. Calling it directly skips the
    // delay of 1000 ms.
    tip.displayTip (panel.localPointToGlobal (juce::Point<int> (100, 100)), "Edit page");
    ASSERT_TRUE (tip.isVisible());
    EXPECT_TRUE (panel.getLocalBounds().contains (tip.getBounds())) << tip.getBounds().toString();

    // Rendered while the tip is visible, so that the picture of the whole panel includes it.
    ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderComponent (panel), "controller-panel-tooltip.png"));
    const auto ink = controllerPanelEditorTest::readTooltip (testSupport::renderComponent (tip));
    EXPECT_TRUE (ink.allOpaqueGreysUpToText);
    EXPECT_TRUE (ink.cornersBlack);
    EXPECT_EQ (ink.brightest, 0xbb);
    tip.hideTip();
}

//==============================================================================
TEST (ControllerPanelEvents, EveryEventIsHandledLaterOnTheMessageThread)
{
    controllerPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;
    auto& bus = fixture.processor.getContext().modalEvents;
    // Added after the panel is built, so the count starts at 0 whatever the construction wrote.
    controllerPanelEditorTest::PanelTypeWrites writes (fixture.processor.getContext().settings);
    // -1 is the value of a panel without a subscription.
    EXPECT_NE (panel.modalSubscriptionId, -1);

    // From another thread: nothing is switched there. Each code relayouts
    // once ("panelType" written twice); the last state shows they ran in the
    // order sent.
    std::thread other ([&bus] {
        // Five codes with two writes each make the 10 awaited below. The explorer's opening comes
        // last: had the timeline's opening run after it, the explorer would be closed at the end.
        for (auto code : { ModalTypes::OpenTimeline, ModalTypes::OpenBoxEditor, ModalTypes::CloseBoxEditor,
                           ModalTypes::CloseTimeline, ModalTypes::OpenMediaExplorer })
            bus.emit (code, {});
    });
    // Once joined, all five codes have been emitted. The count is still 0 because this thread has
    // not run its message loop since.
    other.join();
    EXPECT_EQ (writes.count, 0);
    EXPECT_FALSE (panel.mediaExplorer.isVisible());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&writes] { return writes.count == 10; }));
    EXPECT_FALSE (panel.timeline.isVisible());
    EXPECT_FALSE (panel.boxEditor.isVisible());
    EXPECT_TRUE (panel.mediaExplorer.isVisible());
    EXPECT_FALSE ((bool) panel.settings[projectIdentifiers::timelineActive]);

    // From the message thread itself: posted too, not handled inside emit.
    bus.emit (ModalTypes::CloseMediaExplorer, {});
    EXPECT_TRUE (panel.mediaExplorer.isVisible());
    EXPECT_EQ (writes.count, 10);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_FALSE (panel.mediaExplorer.isVisible());
    // The close adds one relayout of two writes: 10 + 2.
    EXPECT_EQ (writes.count, 12);
}

TEST (ControllerPanelEvents, SubscribesOnce)
{
    controllerPanelEditorTest::Panel fixture;
    auto& panel = fixture.panel;
    controllerPanelEditorTest::PanelTypeWrites writes (fixture.processor.getContext().settings);
    const auto id = panel.modalSubscriptionId;
    // The panel has subscribed already, so the second call must keep the old id and add no
    // handler.
    panel.subscribeEvents();
    EXPECT_EQ (panel.modalSubscriptionId, id);

    // A second handler would close the explorer again.
    fixture.processor.getContext().modalEvents.emit (ModalTypes::OpenMediaExplorer, {});
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_TRUE (panel.mediaExplorer.isVisible());
    // Two writes are one relayout. A second handler would add another and make it 4.
    EXPECT_EQ (writes.count, 2);
}

// Destroys the panel while another thread keeps emitting, so that some events are posted but not
// yet handled when it goes. Whatever is delivered later must not touch it.
TEST (ControllerPanelEvents, EventsInFlightReachNoDestroyedPanel)
{
    TsAudioProcessor processor;
    auto& bus = processor.getContext().modalEvents;
    // Watches the processor's settings, which outlive the panel, so writes can still be counted
    // after it is gone.
    controllerPanelEditorTest::PanelTypeWrites writes (processor.getContext().settings);
    auto panel = std::make_unique<ControllerPanelEditor> (processor);
    std::atomic<bool> stop { false };
    // Shared with the emitting thread, hence atomic. The thread stops by itself at 20000 events,
    // which bounds the queue left to deliver.
    std::atomic<int> emitted { 0 };

    std::thread other ([&] {
        while (! stop.load() && emitted.load() < 20000)
        {
            bus.emit (ModalTypes::OpenMediaExplorer, {});
            ++emitted;
            std::this_thread::yield();
        }
    });

    // Some arrive while the panel lives; it goes while the thread still
    // emits, with events posted for it.
    if (! testSupport::runMessageLoopUntil ([&writes] { return writes.count > 20; }))
    {
        // The thread has to be stopped and joined before FAIL returns, since destroying a
        // std::thread that is still joinable ends the program.
        stop = true;
        other.join();
        FAIL() << "the panel switched too few times";
    }

    panel.reset();
    // Marks how far the thread had come once the panel was gone. The wait that follows asks for
    // more than 10 further events, or for the cap, so the bus is used without its subscriber.
    const auto atDestruction = emitted.load();
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return emitted.load() > atDestruction + 10 || emitted.load() >= 20000; }));
    stop = true;
    other.join();

    // Read after the join, when no new event can come. Delivering what is still queued must leave
    // it unchanged.
    const auto afterDestruction = writes.count;
    EXPECT_TRUE (testSupport::deliverPosted (20000));
    EXPECT_EQ (writes.count, afterDestruction) << "no event reached the destroyed panel";
}

//==============================================================================
TEST (ControllerPanel, Screenshots)
{
    for (const auto* name : { "Light", "Dark" })
    {
        for (const auto width : { 603, 1077 })
        {
            SCOPED_TRACE (juce::String (name) + " " + juce::String (width));
            const testSupport::ScopedTheme theme (name);

            // The window's look-and-feel, which draws the menu bar.
            zet::ZETLookAndFeel lookAndFeel;
            // Declared after the theme and the look-and-feel, so it is destroyed before them.
            controllerPanelEditorTest::Panel fixture (width);
            fixture.panel.setLookAndFeel (&lookAndFeel);

            // One tick shows the project tempo, as a second in the window would.
            fixture.panel.tempo.timerCallback();
            const auto image = testSupport::renderComponent (fixture.panel);
            // The panel does not own the look-and-feel, so it lets go of it as soon as the picture
            // is taken.
            fixture.panel.setLookAndFeel (nullptr);
            EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, width, 687));
            controllerPanelEditorTest::writePng (image, "controller-panel-" + juce::String (name).toLowerCase() + "-"
                                                            + juce::String (width) + ".png");
        }
    }
}
