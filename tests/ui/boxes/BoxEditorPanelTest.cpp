/*
 * Checks the box editor panel apart from how it selects boxes: its state after construction, how
 * it takes and gives back its listener id on the Launchpad bus, the area it gives its editors, and
 * what it paints in both themes. The first three tests build a bare BoxEditor and read its fields,
 * while the paint tests use Rig, which also fills the project, sizes the panel and subscribes it.
 * Painted frames are compared with expectedFrame, which draws the same shapes by hand, so a change
 * of the panel's geometry or colours has to be made there as well.
 */
#include "BoxEditorRig.h"

//==============================================================================
TEST (BoxEditorPanel, StartsWithoutAListenerAndWithNothingOpen)
{
    TsAudioProcessor processor;
    BoxEditor editor (processor);
    EXPECT_EQ (editor.launchpadListenerId, -1);
    EXPECT_FALSE (editor.isVisible());
    EXPECT_TRUE (editor.isOpaque());
    EXPECT_EQ (editor.currentType, 100);
    EXPECT_FALSE (editor.active);
    EXPECT_FALSE (editor.currentBox.isObject());

    // The getters make an editor on first use, so this also checks that a newly made editor is
    // already a hidden child of the panel.
    for (auto* child : { static_cast<juce::Component*> (&editor.getEmptyEditor()), static_cast<juce::Component*> (&editor.getNoteEditor()),
                         static_cast<juce::Component*> (&editor.getStopEditor()), static_cast<juce::Component*> (&editor.getTempoEditor()) })
    {
        EXPECT_EQ (child->getParentComponent(), &editor);
        EXPECT_FALSE (child->isVisible());
    }
}

TEST (BoxEditorPanel, SubscribingOnceAndDeactivatingUnsubscribes)
{
    TsAudioProcessor processor;
    auto& context = processor.getContext();
    BoxEditor editor (processor);

    // Each row: the steps since construction and the listener id they leave,
    // as an offset from the bus's next id before the first step (-1 = none).
    struct Case
    {
        const char* steps;
        int idOffset;
        int subscriptions; ///< ids the steps took from the bus
    };

    // In "ada" the second subscription gets a new id, one above the first, because ids are not
    // reused. In "aa" the second call must take no id at all.
    const Case cases[] = {
        { "a", 0, 1 },
        { "aa", 0, 1 },
        { "ad", -1, 1 },
        { "add", -1, 1 },
        { "ada", 1, 2 },
        { "d", -1, 0 },
        { "da", 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.steps);
        // All rows share one editor, so a listener left by the row before has to go before the
        // next id is read.
        editor.deactivate();
        const auto first = boxEditorTest::nextLaunchpadId (context);

        for (const auto* step = c.steps; *step != 0; ++step)
        {
            if (*step == 'a')
                editor.subscribeEvents();
            else
                editor.deactivate();
        }

        EXPECT_EQ (editor.launchpadListenerId, c.idOffset == -1 ? -1 : first + c.idOffset);
        // The steps took first to first + subscriptions - 1, the probe itself takes the id after
        // those, and the function returns one more.
        EXPECT_EQ (boxEditorTest::nextLaunchpadId (context), first + c.subscriptions + 1);
    }
}

TEST (BoxEditorPanel, EditorsFillThePanelBelowItsTopRow)
{
    struct Case
    {
        int width, height;
    };

    for (const auto& c : { Case { 460, 677 }, Case { 300, 500 }, Case { 520, 800 } })
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        TsAudioProcessor processor;
        BoxEditor editor (processor);
        editor.setBounds (0, 0, c.width, c.height);

        // The editors start 10 px down and leave 40 px free at the bottom: a 460 x 677 panel gives
        // them 460 x 627 at y 10.
        for (auto* child : { static_cast<juce::Component*> (&editor.getEmptyEditor()), static_cast<juce::Component*> (&editor.getNoteEditor()),
                             static_cast<juce::Component*> (&editor.getStopEditor()), static_cast<juce::Component*> (&editor.getTempoEditor()) })
            EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 10, c.width, c.height - 50));
    }
}

//==============================================================================
TEST (BoxEditorPaint, NothingSelectedUntilABoxIsOpened)
{
    for (const auto* themeName : boxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme scopedTheme (themeName);
        const auto& theme = *zet::Themes::getInstance().theme;
        const juce::Rectangle<int> captionArea (0, 300, boxEditorTest::panelWidth, 30);

        boxEditorTest::Rig rig ({ { 1, R"({"type": 4})" } });
        const auto before = testSupport::renderComponent (*rig.editor);
        EXPECT_TRUE (testSupport::sameImage (before, boxEditorTest::expectedFrame (true)));
        // Guards the check above: if the caption did not show, both expected frames would look
        // alike and that check could not tell.
        EXPECT_FALSE (testSupport::sameArea (before, boxEditorTest::expectedFrame (false), captionArea))
            << "the caption is painted";

        // A program box shows the frame alone.
        rig.press (0);
        ASSERT_TRUE (rig.editor->active);
        const auto program = testSupport::renderComponent (*rig.editor);
        EXPECT_TRUE (testSupport::sameImage (program, boxEditorTest::expectedFrame (false)));

        rig.editor->deactivate();
        EXPECT_TRUE (testSupport::sameImage (testSupport::renderComponent (*rig.editor), boxEditorTest::expectedFrame (true)));

        // The caption lies on the card.
        EXPECT_EQ (program.getPixelAt (10, 315), theme.cardColor);
        // The card starts at y 40.5, so y 20 is still plain background.
        EXPECT_EQ (program.getPixelAt (10, 20), theme.backgroundColor);
        EXPECT_GE (testSupport::contrast (theme.textColor, theme.cardColor), 3.0);
    }
}

TEST (BoxEditorPaint, Screenshots)
{
    for (const auto* themeName : boxEditorTest::themeNames)
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        boxEditorTest::Rig rig;
        ASSERT_TRUE (testSupport::writeScreenshot (testSupport::renderComponent (*rig.editor),
                                                   "box-editor-nothing-selected-" + juce::String (themeName).toLowerCase()
                                                       + ".png"));
    }
}
