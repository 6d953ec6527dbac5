/*
 * Exercises the render dialog's content from its construction through the user's choices to the
 * Render and Cancel buttons. Most tests first fill it the way the dialog host does, since the
 * content itself brings bitrates but no formats. A choice changes only the content's fields and
 * the bitrate's visibility; Render writes both choices to the settings and passes them to the
 * callback, and Cancel writes nothing. The layout and painting tests repeat their checks under
 * each theme, building a new content each time.
 */
#include "DialogHostRig.h"

#include "support/ComponentDriver.h"

#include "model/Identifiers.h"
#include "ui/dialogs/RenderContent.h"

#include <gtest/gtest.h>

#include <vector>

namespace renderContentTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The content filled as the dialog host fills it, shown in the dialog layer. */
void openAsHost (dialogHostRig::LayerRig& rig, RenderContent& content, int format, int bitrate)
{
    // Emptied before filling, so opening the same content again would not leave the formats in the
    // list twice.
    content.formatSelect.list.clear();
    content.formatSelect.clearSelection();
    content.formatSelect.list.addItem ("WAV", 1);
    content.formatSelect.list.addItem ("AIF", 2);
    content.formatSelect.list.addItem ("MP3", 3);
    // The field and the select hold the format separately, and both are set here; the same goes
    // for the bitrate below.
    content.selectedFormat = format;
    content.formatSelect.setSelectedId (format, false);
    content.selectedBitrate = bitrate;
    content.bitrateSelect.setSelectedId (bitrate, false);
    // Only MP3, id 3, has a bitrate to choose.
    content.bitrateSelect.setVisible (format == 3);
    content.sampleRateText = "44.1 kHz";
    rig.show (content, 265, 165, "Render Audio");
}

struct Render
{
    // The text shown for the format, as onRender receives it; the settings get the number instead.
    juce::String format;
    int bitrate;
};

/** Whether the "Bitrate:" label is drawn: text pixels in its place. */
bool showsBitrateLabel (dialogHostRig::LayerRig& rig, RenderContent& content)
{
    const auto image = rig.snapshot();
    // The label's place is given in the content's coordinates and moved by the content's position,
    // because the snapshot covers more than the content.
    const auto area = juce::Rectangle<int> (15, 85, 100, 25) + content.getBounds().getTopLeft();
    // The area's last pixel, (114, 109) in the content, serves as the background colour, so the
    // check needs no theme. It lies left of the select, which starts at x 120, and the label text
    // must not reach it.
    return dialogHostRig::inkPixels (image, area, image.getPixelAt (area.getRight() - 1, area.getBottom() - 1)) > 10;
}
} // namespace
} // namespace renderContentTest

TEST (RenderContent, StartsWithBitratesAndNoFormats)
{
    dialogHostRig::LayerRig rig;
    RenderContent content (rig.processor);

    EXPECT_FALSE (content.onRender);
    EXPECT_FALSE (content.onCancel);
    EXPECT_EQ (content.processor, &rig.processor);
    EXPECT_EQ (content.settings, &rig.settings());
    // The formats come from whoever opens the content, as openAsHost() does.
    EXPECT_EQ (content.formatSelect.list.list.getNumRows(), 0);
    EXPECT_EQ (content.selectedFormat, 1);
    EXPECT_EQ (content.selectedBitrate, 128);
    EXPECT_EQ (content.sampleRateText, "");

    // A row's id is the bitrate itself, so the selected id can be used as the value without a
    // lookup.
    const std::vector<std::pair<int, juce::String>> bitrates { { 128, "128 kbps" }, { 192, "192 kbps" }, { 256, "256 kbps" }, { 320, "320 kbps" } };
    // Asserted, so that a short list ends the test before the loop asks for rows that don't exist.
    ASSERT_EQ (content.bitrateSelect.list.list.getNumRows(), (int) bitrates.size());
    for (int i = 0; i < (int) bitrates.size(); ++i)
    {
        EXPECT_EQ (content.bitrateSelect.list.list.getRowId (i), bitrates[(size_t) i].first);
        EXPECT_EQ (content.bitrateSelect.list.list.getRow (i)->text, bitrates[(size_t) i].second);
    }
    EXPECT_EQ (content.bitrateSelect.selectedId, 128);
    EXPECT_EQ (content.bitrateSelect.text, "128 kbps");

    EXPECT_TRUE (content.formatSelect.isVisible());
    // Hidden because the content starts with format 1, which has no bitrate.
    EXPECT_FALSE (content.bitrateSelect.isVisible());
    EXPECT_EQ (content.cancelButton.text, "Cancel");
    EXPECT_EQ (content.renderButton.text, "Render");
    EXPECT_EQ (content.cancelButton.variant, 0);
    EXPECT_EQ (content.renderButton.variant, 1);
}

TEST (RenderContent, LaysOutSelectsAndButtons)
{
    dialogHostRig::LayerRig rig;

    for (const auto& theme : dialogHostRig::themeCases)
    {
        SCOPED_TRACE (theme.name);
        // Set before the content is built, and undone only after the content is gone.
        const testSupport::ScopedTheme scopedTheme (theme.name);
        RenderContent content (rig.processor);

        struct Case
        {
            int w, h;
        };

        // The selects keep fixed places, while the buttons follow the lower right corner. At 265
        // by 165 Cancel is at (80, 130) and Render at (170, 130); at 400 by 300 they move to (215,
        // 265) and (305, 265).
        for (const auto& c : { Case { 265, 165 }, Case { 400, 300 } })
        {
            content.setSize (c.w, c.h);
            // setSize() calls resized() only when the size changes; the direct call makes the
            // layout run in any case.
            content.resized();
            using R = juce::Rectangle<int>;
            EXPECT_EQ (content.formatSelect.getBounds(), R (120, 50, 120, 22));
            EXPECT_EQ (content.bitrateSelect.getBounds(), R (120, 85, 120, 22));
            EXPECT_EQ (content.cancelButton.getBounds(), R (c.w - 185, c.h - 27 - 8, 80, 27));
            EXPECT_EQ (content.renderButton.getBounds(), R (c.w - 95, c.h - 27 - 8, 80, 27));
        }
    }
}

TEST (RenderContent, ChoosingAFormatShowsOrHidesTheBitrateAtOnce)
{
    dialogHostRig::LayerRig rig;
    RenderContent content (rig.processor);
    // Opened as AIF with a bitrate of 256 already chosen, so a stored bitrate alone must not make
    // the select appear.
    renderContentTest::openAsHost (rig, content, 2, 256);

    ASSERT_EQ (content.formatSelect.text, "AIF");
    EXPECT_FALSE (content.bitrateSelect.isVisible());
    EXPECT_FALSE (renderContentTest::showsBitrateLabel (rig, content));

    struct Step
    {
        int format;
        bool bitrateShown;
    };

    // MP3 is entered twice and left once for WAV and once for AIF, so both directions are checked
    // and showing works again after hiding.
    for (const auto& step : { Step { 3, true }, Step { 1, false }, Step { 3, true }, Step { 2, false } })
    {
        SCOPED_TRACE (step.format);
        dialogHostRig::pick (content.formatSelect, step.format);
        EXPECT_EQ (content.selectedFormat, step.format);
        EXPECT_EQ (content.bitrateSelect.isVisible(), step.bitrateShown);
        // The label is drawn by the content and is no child component, so only a new snapshot
        // shows whether the content was repainted along with the select.
        EXPECT_EQ (renderContentTest::showsBitrateLabel (rig, content), step.bitrateShown);
    }

    // Choices alone store nothing.
    EXPECT_FALSE (rig.settings().hasProperty (projectIdentifiers::renderFormat));
    EXPECT_FALSE (rig.settings().hasProperty (projectIdentifiers::renderBitrate));
}

TEST (RenderContent, RenderStoresTheChoicesAndHandsThemOn)
{
    struct Case
    {
        const char* what;
        int openedFormat;
        int openedBitrate;
        int pickedFormat; // 0: none picked
        int pickedBitrate; // 0: none picked
        juce::String expectedText;
        int expectedFormat;
        int expectedBitrate;
    };

    // In the first case WAV at 192 is opened and AIF picked: the callback gets "AIF" and 192, the
    // settings get 2 and 192. The bitrate goes along even when it is hidden. The last two cases
    // pick nothing, so the values set at opening must be enough for Render.
    const Case cases[] {
        { "AIF keeps the hidden bitrate", 1, 192, 2, 0, "AIF", 2, 192 },
        { "MP3 at 320", 1, 256, 3, 320, "MP3", 3, 320 },
        { "WAV as opened", 1, 256, 0, 0, "WAV", 1, 256 },
        { "MP3 as opened", 3, 128, 0, 0, "MP3", 3, 128 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new rig for each case, so the stored values checked below come from this case's click.
        dialogHostRig::LayerRig rig;
        RenderContent content (rig.processor);
        renderContentTest::openAsHost (rig, content, c.openedFormat, c.openedBitrate);

        std::vector<renderContentTest::Render> renders;
        content.onRender = [&renders] (juce::String format, int bitrate) { renders.push_back ({ format, bitrate }); };
        int cancels = 0;
        content.onCancel = [&cancels] { ++cancels; };

        // Ids start at 1, which leaves 0 free to mean that the select is not touched.
        if (c.pickedFormat != 0)
            dialogHostRig::pick (content.formatSelect, c.pickedFormat);
        if (c.pickedBitrate != 0)
            dialogHostRig::pick (content.bitrateSelect, c.pickedBitrate);

        dialogHostRig::click (content.renderButton);

        // Asserted before renders[0] is read; it also catches a click that reports twice.
        ASSERT_EQ (renders.size(), 1u);
        EXPECT_EQ (renders[0].format, c.expectedText);
        EXPECT_EQ (renders[0].bitrate, c.expectedBitrate);
        EXPECT_EQ ((int) rig.settings()[projectIdentifiers::renderFormat], c.expectedFormat);
        EXPECT_EQ ((int) rig.settings()[projectIdentifiers::renderBitrate], c.expectedBitrate);
        EXPECT_EQ (cancels, 0);
        // The content does not close itself.
        EXPECT_EQ (content.getParentComponent(), &rig.overlay());
    }
}

TEST (RenderContent, CancelStoresNothingAndRenderWithoutCallbackOnlyStores)
{
    dialogHostRig::LayerRig rig;
    RenderContent content (rig.processor);
    renderContentTest::openAsHost (rig, content, 1, 256);

    int renders = 0, cancels = 0;
    content.onRender = [&renders] (juce::String, int) { ++renders; };
    content.onCancel = [&cancels] { ++cancels; };

    // Both picks differ from the opened 1 and 256, so the values stored at the end show which ones
    // were used.
    dialogHostRig::pick (content.formatSelect, 3);
    dialogHostRig::pick (content.bitrateSelect, 192);
    dialogHostRig::click (content.cancelButton);

    EXPECT_EQ (cancels, 1);
    EXPECT_EQ (renders, 0);
    EXPECT_FALSE (rig.settings().hasProperty (projectIdentifiers::renderFormat));
    EXPECT_FALSE (rig.settings().hasProperty (projectIdentifiers::renderBitrate));

    // Without callbacks the buttons must still work: Cancel does nothing, and Render stores.
    content.onRender = nullptr;
    content.onCancel = nullptr;
    dialogHostRig::click (content.cancelButton);
    dialogHostRig::click (content.renderButton);
    // The picks made before the first Cancel are still held by the content, so 3 and 192 are
    // stored, not the opened 1 and 256.
    EXPECT_EQ ((int) rig.settings()[projectIdentifiers::renderFormat], 3);
    EXPECT_EQ ((int) rig.settings()[projectIdentifiers::renderBitrate], 192);
}

TEST (RenderContent, PaintsItsLabelsInBothThemes)
{
    dialogHostRig::LayerRig rig;

    for (const auto& theme : dialogHostRig::themeCases)
    {
        SCOPED_TRACE (theme.name);
        const testSupport::ScopedTheme scopedTheme (theme.name);
        RenderContent content (rig.processor);
        renderContentTest::openAsHost (rig, content, 1, 256);
        // The last label area below is only drawn for MP3, so the format is changed from the
        // opened WAV first.
        dialogHostRig::pick (content.formatSelect, 3);

        const auto image = rig.snapshot();
        const auto origin = content.getBounds().getTopLeft();
        // A spot below the labels and left of Cancel, which starts at x 80, so only the background
        // can be there.
        EXPECT_EQ (image.getPixelAt (origin.x + 5, origin.y + 140), theme.windowBackground);

        using R = juce::Rectangle<int>;
        for (const auto& area : { R (15, 15, 100, 25), R (120, 15, 120, 25), R (15, 50, 100, 25), R (15, 85, 100, 25) })
        {
            const auto placed = area + origin;
            // More than 10 differing pixels count as text; which text it is stays unchecked.
            EXPECT_GT (dialogHostRig::inkPixels (image, placed, theme.windowBackground), 10) << area.toString();
        }

        EXPECT_TRUE (testSupport::writeScreenshot (rig.dialogSnapshot(), juce::String ("dialog_render_mp3_") + theme.name + ".png"));
        // The rig outlives this pass's content, so the content is taken out of the overlay before
        // the next theme shows its own.
        rig.overlay().removeChildComponent (&content);
    }
}

TEST (RenderContent, FillsItsWholeAreaWithTheWindowBackground)
{
    dialogHostRig::LayerRig rig;

    for (const auto& theme : dialogHostRig::themeCases)
    {
        SCOPED_TRACE (theme.name);
        const testSupport::ScopedTheme scopedTheme (theme.name);
        RenderContent content (rig.processor);
        renderContentTest::openAsHost (rig, content, 1, 256);

        // Painted alone over nothing, as the other contents paint: no pixel
        // is left to whatever lies behind the dialog.
        const auto image = testSupport::renderComponent (content);
        // Three corners, 2 pixels in from the edges, and a point right of the selects, which end
        // at x 240. At the opened size of 265 by 165 none of them touches a label or a control.
        for (const auto& corner : { juce::Point<int> (2, 2), juce::Point<int> (content.getWidth() - 3, 2),
                                    juce::Point<int> (2, content.getHeight() - 3), juce::Point<int> (255, 40) })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y), theme.windowBackground) << corner.toString();

        rig.overlay().removeChildComponent (&content);
    }
}
