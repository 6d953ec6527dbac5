/*
 * Checks an editor of four tiles and a footer: its state when built, where the tiles sit, which
 * callback a click reaches and what it paints in two themes. The tests after the first work on the
 * Editor fixture, which derives a box id from page and index and lays the editor out. Painting is
 * judged by single pixels against theme colours, or against a footer the test draws itself. The
 * theme is shared state, so tests that depend on it choose it before they build the fixture.
 */
#include "ui/boxes/EmptyBoxEditor.h"

#include "processor/TsAudioProcessor.h"
#include "support/Contrast.h"
#include "support/ComponentDriver.h"
#include "support/ImageCompare.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <vector>

namespace emptyBoxEditorTest
{
namespace
{
const std::vector<const char*> themeNames { "Light", "Dark" };
constexpr int editorWidth = 420;
constexpr int editorHeight = 640;

using testSupport::contrast;

struct Editor
{
    Editor (int page = 0, int index = 0)
    {
        editor.page = page;
        editor.boxIndex = index;
        // Ids count from 1 across pages of 64 boxes: page 2, index 5 gives 2 × 64 + 5 + 1 = 134.
        editor.boxId = page * 64 + index + 1;
        editor.setBounds (0, 0, editorWidth, editorHeight);
    }

    // Has to stay above editor: members are built in this order and destroyed in reverse, so the
    // processor outlives the editor that was built with it.
    TsAudioProcessor processor;
    EmptyBoxEditor editor { processor };
};

/** The footer as the test draws it: the box fill under the text. */
juce::Image expectedFooter (const juce::String& text)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    juce::Image image (juce::Image::ARGB, editorWidth, editorHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (theme.cardColor);
    g.setColour (theme.textColor);
    g.setFont (theme.fontRegular.withHeight (theme.fontSize));
    g.drawText (text, juce::Rectangle<int> (10, 584, editorWidth, 30), juce::Justification::centredLeft, true);
    return image;
}

// The tolerance of 12 lets slightly blended text pixels count. The right and bottom edges are
// exclusive: a strip at y = 185 of height 20 covers rows 185 to 204.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, 12))
                ++count;
    return count;
}
} // namespace
} // namespace emptyBoxEditorTest

TEST (EmptyBoxEditor, StartsWithFourTilesAndNoBox)
{
    emptyBoxEditorTest::Editor fixture;
    TsAudioProcessor processor;
    EmptyBoxEditor fresh (processor);

    EXPECT_EQ (fresh.boxIndex, 0);
    EXPECT_EQ (fresh.page, 0);
    EXPECT_EQ (fresh.boxId, 0);
    EXPECT_TRUE (fresh.isOpaque());
    EXPECT_FALSE (fresh.onAddNote || fresh.onAddSample || fresh.onAddLoop || fresh.onAddBeat);

    struct Case
    {
        zet::Button& button;
        const char* text;
        int icon;
    };

    const std::vector<Case> cases { { fresh.noteBtn, "Note", 192 },
                                    { fresh.sampleBtn, "Sample", 228 },
                                    { fresh.loopBtn, "Loop", 18 },
                                    { fresh.beatBtn, "Beat", 191 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button.text, c.text);
        EXPECT_EQ (c.button.icon, c.icon);
        EXPECT_TRUE (c.button.showIcon);
        EXPECT_EQ (c.button.variant, 11);
        EXPECT_TRUE (c.button.isVisible());
        EXPECT_EQ (c.button.getParentComponent(), &fresh);
    }
}

// The expected sides equal the style's height plus its margin above and below, in whole pixels.
// The record's defaults give 21.25 + 2 × 2.55 = 26.35, so 26; the themes' own values give 59.5 + 2
// × 4.25 = 68.
TEST (EmptyBoxEditor, TilesAreSquaresOfTheSampleTilesStyle)
{
    struct Case
    {
        const char* theme;
        bool recordDefaults; // height 21.25, marginY 2.55
        int side;
    };

    // The themes' tile record is 59.5 high with margins of 4.25.
    const std::vector<Case> cases { { "Light", true, 26 }, { "Dark", true, 26 }, { "Light", false, 68 }, { "Dark", false, 68 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.theme) + (c.recordDefaults ? " with the record's defaults" : ""));
        const testSupport::ScopedTheme theme (c.theme);
        // A reference into the shared theme, so the edits below reach the editor. They come before
        // the fixture is built, because its setBounds already triggers a layout.
        auto& style = zet::Themes::getInstance().theme->getButtonStyle (11, 0);
        const auto saved = style;

        if (c.recordDefaults)
        {
            const zet::Theme::ButtonStyle defaults;
            style.height = defaults.height;
            style.marginY = defaults.marginY;
        }

        emptyBoxEditorTest::Editor fixture;
        auto& editor = fixture.editor;
        editor.resized();
        // Restored as soon as the layout is done. Otherwise the small defaults could still be in
        // the theme when a case without recordDefaults expects tiles of 68.
        style = saved;

        // The columns are 68 apart in every case, so only the size follows the style: tiles of 68
        // touch (99 + 68 = 167), tiles of 26 leave gaps of 42.
        const std::vector<std::pair<zet::Button*, int>> tiles { { &editor.noteBtn, 99 },
                                                                { &editor.sampleBtn, 167 },
                                                                { &editor.loopBtn, 235 },
                                                                { &editor.beatBtn, 303 } };

        for (const auto& [button, x] : tiles)
        {
            SCOPED_TRACE (button->text);
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (x, 240, c.side, c.side));
        }
    }
}

TEST (EmptyBoxEditor, EachTileCallsItsOwnCallbackAndUnsetOnesDoNothing)
{
    struct Case
    {
        const char* name;
        int clicked; // 0 note, 1 sample, 2 loop, 3 beat
        bool callbacksSet;
    };

    const std::vector<Case> cases { { "Note", 0, true }, { "Sample", 1, true }, { "Loop", 2, true }, { "Beat", 3, true }, { "Note unset", 0, false }, { "Sample unset", 1, false }, { "Loop unset", 2, false }, { "Beat unset", 3, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        emptyBoxEditorTest::Editor fixture;
        auto& editor = fixture.editor;
        editor.resized();
        std::vector<int> calls (4, 0);

        if (c.callbacksSet)
        {
            editor.onAddNote = [&calls] { ++calls[0]; };
            editor.onAddSample = [&calls] { ++calls[1]; };
            editor.onAddLoop = [&calls] { ++calls[2]; };
            editor.onAddBeat = [&calls] { ++calls[3]; };
        }

        zet::Button* const tiles[] { &editor.noteBtn, &editor.sampleBtn, &editor.loopBtn, &editor.beatBtn };
        testSupport::MouseDriver mouse (*tiles[c.clicked]);
        // The point lies inside a tile of either size the layout test expects, 26 or 68. Press and
        // release share it, so together they make a click.
        mouse.press ({ 20.0f, 20.0f });
        mouse.release ({ 20.0f, 20.0f });

        // The && binds before the ?:, so 1 is expected for the clicked tile alone. Checking all
        // four counters also catches a tile wired to another tile's callback.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (calls[(size_t) i], c.callbacksSet && i == c.clicked ? 1 : 0) << "callback " << i;
    }
}

TEST (EmptyBoxEditor, FooterShowsTheBoxId)
{
    struct Case
    {
        int page, index;
        const char* footer;
        const char* wrong;
    };

    // The ids follow from the fixture's formula, such as 7 × 64 + 63 + 1 = 512. Each wrong text is
    // one id away, which shows that the comparison can tell neighbouring ids apart.
    const std::vector<Case> cases { { 0, 0, "Box ID: 1", "Box ID: 2" },
                                    { 7, 63, "Box ID: 512", "Box ID: 511" },
                                    { 2, 5, "Box ID: 134", "Box ID: 133" } };

    for (const auto* themeName : emptyBoxEditorTest::themeNames)
    {
        const testSupport::ScopedTheme theme (themeName);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (themeName) + " " + c.footer);
            emptyBoxEditorTest::Editor fixture (c.page, c.index);
            const auto painted = testSupport::renderComponent (fixture.editor);
            // Only the area around the text is compared, because expectedFooter draws nothing else
            // and would differ from the editor elsewhere.
            const juce::Rectangle<int> footer (10, 584, 200, 30);

            EXPECT_TRUE (testSupport::sameArea (painted, emptyBoxEditorTest::expectedFooter (c.footer), footer));
            EXPECT_FALSE (testSupport::sameArea (painted, emptyBoxEditorTest::expectedFooter (c.wrong), footer));
        }
    }
}

TEST (EmptyBoxEditor, PaintsWithTheThemeColoursAndReadableText)
{
    for (const auto* themeName : emptyBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        emptyBoxEditorTest::Editor fixture (7, 63);
        fixture.editor.resized();
        const auto image = testSupport::renderComponent (fixture.editor);

        // Background is expected at y = 10 and y = 635 with card fill at y = 100, so the card
        // reaches neither end. The border pixel gets a wide tolerance because an edge may be
        // blended.
        EXPECT_EQ (image.getPixelAt (5, 10), theme.backgroundColor);
        EXPECT_EQ (image.getPixelAt (50, 100), theme.cardColor);
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (0, 300), theme.cardBorderColor, 30));
        EXPECT_EQ (image.getPixelAt (200, emptyBoxEditorTest::editorHeight - 5), theme.backgroundColor);

        // Both captions are drawn in the caption colour on the box fill.
        EXPECT_GT (emptyBoxEditorTest::countNear (image, { 0, 185, emptyBoxEditorTest::editorWidth, 20 }, theme.textColor), 20);
        // Each caption has its own strip of 20 rows and its own count, so one caption cannot make
        // up for the other.
        EXPECT_GT (emptyBoxEditorTest::countNear (image, { 0, 205, emptyBoxEditorTest::editorWidth, 20 }, theme.textColor), 20);
        EXPECT_GE (emptyBoxEditorTest::contrast (theme.textColor, theme.cardColor), 3.0);
    }
}

TEST (EmptyBoxEditor, Screenshots)
{
    for (const auto* themeName : emptyBoxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        emptyBoxEditorTest::Editor fixture (7, 63);
        fixture.editor.resized();
        const auto image = testSupport::renderComponent (fixture.editor);
        ASSERT_TRUE (testSupport::writeScreenshot (
            image, "empty-box-editor-512-" + juce::String (themeName).toLowerCase() + ".png"));
    }
}
