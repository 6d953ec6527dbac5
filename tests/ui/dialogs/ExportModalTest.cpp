// Also writes export-loop-Light.png and export-loop-Dark.png: the code view
// with a loop box's JSON over the main editor.
#include "app/TsAudioProcessorEditor.h"
#include "ui/dialogs/ExportModal.h"
#include "ui/dialogs/ModalsOld.h"

#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace exportModalTest
{
namespace
{
// One JSON object mixing quoted strings, integers, a float and a boolean. The screenshot test
// counts string-coloured and integer-coloured pixels, so both kinds must stay in this text.
const char* const boxJson = R"({
  "id": 12,
  "type": 6,
  "name": "Drum Loop 120",
  "color": 17,
  "group": 2,
  "length": 4,
  "loop": true,
  "bpm": 120.5,
  "filePath": "./samples/drums.wav",
  "vol": 100,
  "pan": 0
})";

// Counts the pixels of the half-open area whose colour lies within a tolerance of 24. Text edges
// are blended with the background, so an exact comparison would miss much of a glyph. The area
// must be in the image's own coordinates.
int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, 24))
                ++count;

    return count;
}
} // namespace
} // namespace exportModalTest

class ExportModalView : public ::testing::Test
{
protected:
    // The callback captures this and appends to codes. The destructor body therefore unsubscribes
    // while the members still exist, using the id stored here.
    ExportModalView()
    {
        subscription = processor.getContext().modalEvents.subscribe (
            [this] (ModalTypes type, const juce::var&) { codes.push_back ((int) type); });
    }

    ~ExportModalView() override { processor.getContext().modalEvents.unsubscribe (subscription); }

    TsAudioProcessor processor;
    std::vector<int> codes;
    int subscription = -1;
};

TEST_F (ExportModalView, IsTheTitledCodeViewWithItsColourScheme)
{
    ExportModal view (processor);

    EXPECT_EQ (view.title, "EXPORT LOOP");
    EXPECT_EQ (view.closeText, "Close");
    EXPECT_EQ (view.boxWidth, 1000);
    EXPECT_EQ (view.boxHeight, 550);
    ASSERT_NE (view.codeEditor, nullptr);
    EXPECT_EQ (view.codeEditor->getParentComponent(), &view);
    EXPECT_TRUE (view.codeEditor->isVisible());
    // Compares addresses, not contents: the code editor must show the document that the view
    // itself owns.
    EXPECT_EQ (&view.codeEditor->getDocument(), &view.document);

    struct Entry
    {
        const char* name;
        juce::uint32 argb;
    };

    // The order matters as much as the colours, because the entries are compared with the scheme
    // by index and a JUCE tokeniser's token types are indices into that list.
    const Entry expected[] {
        { "Error", 0xffe60000 },
        { "Comment", 0xff72d20c },
        { "Keyword", 0xffee6f6f },
        { "Operator", 0xffc4eb19 },
        { "Identifier", 0xffcfcfcf },
        { "Integer", 0xff42c8c4 },
        { "Float", 0xffab6b00 },
        { "String", 0xffbc45dd },
        { "Bracket", 0xff058d02 },
        { "Punctuation", 0xffcfbeff },
        { "Preprocessor Text", 0xfff8f631 },
    };

    const auto scheme = view.codeEditor->getColourScheme();
    // An ASSERT, because the loop below runs to the scheme's size and would read past expected if
    // the scheme had more entries.
    ASSERT_EQ (scheme.types.size(), (int) std::size (expected));

    for (int i = 0; i < scheme.types.size(); ++i)
    {
        EXPECT_EQ (scheme.types[i].name, expected[i].name);
        EXPECT_EQ (scheme.types[i].colour, juce::Colour (expected[i].argb)) << expected[i].name;
    }
}

TEST_F (ExportModalView, PlacesTheEditorInsideTheBox)
{
    struct Case
    {
        int width, height, boxHeight;
        juce::Rectangle<int> editor;
    };

    // For 1077 x 687 the 1000 x 550 box starts at (38, 68). The editor sits 200 right and 5 down,
    // giving (238, 73), and its height is 550 - 10 = 540. With a box height of 6 the top is 397 +
    // 5 = 402, and 6 - 10 is clamped to 0.
    const Case cases[] {
        { 1077, 687, 550, { 238, 73, 560, 540 } },
        { 1200, 800, 550, { 300, 130, 560, 540 } },
        { 1200, 800, 6, { 300, 402, 560, 0 } }, // never a negative height
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        parent.setSize (c.width, c.height);
        ExportModal view (processor);
        // Changed before the view is added and initialised, so that the placement works from this
        // height and not from the default of 550.
        view.boxHeight = c.boxHeight;
        parent.addChildComponent (view);
        view.initAction();

        EXPECT_EQ (view.codeEditor->getBounds(), c.editor) << c.width << "x" << c.height;
    }
}

TEST_F (ExportModalView, CloseReportsAndTheSecondButtonOnlyHides)
{
    juce::Component parent;
    parent.setSize (1200, 800);
    ExportModal view (processor);
    view.showSecondButton = true;
    parent.addChildComponent (view);
    view.initAction();
    view.setVisible (true);

    // Opening is the host's job.
    view.setVisible (false);
    // The view was hidden just before, so still being hidden afterwards shows that open() does not
    // make it visible.
    view.open();
    EXPECT_FALSE (view.isVisible());
    view.setVisible (true);

    testSupport::MouseDriver close (view.closeButton);
    close.click ({ 5.0f, 5.0f });
    // Close sends its code and leaves the view showing. The second button does the reverse: it
    // hides the view, and the count stays at one code.
    EXPECT_EQ (codes, (std::vector<int> { (int) ModalTypes::CloseCodeView }));
    EXPECT_TRUE (view.isVisible());

    testSupport::MouseDriver second (view.secondButton);
    second.click ({ 5.0f, 5.0f });
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (codes.size(), 1u);
}

TEST_F (ExportModalView, ScreenshotsOverTheMainEditorInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        processor.setTheme (themeName);

        // Box editors send the text while their panel widens the window.
        processor.getContext().settings.setProperty ("boxEdited", true, nullptr);

        auto editor = std::make_unique<TsAudioProcessorEditor> (processor);
        ASSERT_NE (editor, nullptr);
        // Rendered before the event is sent, as the undimmed reference for the backdrop check at
        // the end.
        const auto before = testSupport::renderComponent (*editor);

        processor.getContext().modalEvents.emit (ModalTypes::ShowCodeView, exportModalTest::boxJson);
        auto& host = editor->modalsOld;
        // The host need not be visible when emit returns, so messages are run until it is.
        ASSERT_TRUE (testSupport::runMessageLoopUntil ([&host] { return host.isVisible(); }));

        const auto image = testSupport::renderComponent (*editor);
        ASSERT_TRUE (testSupport::writeScreenshot (image, juce::String ("export-loop-") + themeName + ".png"));

        const auto& view = host.exportModal;
        // These bounds are relative to the view. They serve as image coordinates because the view
        // covers the whole editor from (0, 0), as checked below.
        const auto editorArea = view.codeEditor->getBounds();
        EXPECT_EQ (host.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (view.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (editor->getWidth(), 1077);

        // The panel box beside the code editor, and coloured tokens in it:
        // strings and integers.
        EXPECT_EQ (image.getPixelAt (view.boxX + 100, view.boxY + 300), juce::Colour (0xff202528));
        EXPECT_GT (exportModalTest::pixelsNear (image, editorArea, juce::Colour (0xffbc45dd)), 100);
        EXPECT_GT (exportModalTest::pixelsNear (image, editorArea, juce::Colour (0xff42c8c4)), 10);

        // The backdrop dims the editor around the frame.
        const auto under = before.getPixelAt (4, 4);
        const auto dimmed = image.getPixelAt (4, 4);
        // The point (4, 4) lies outside the box, which starts at x = 38 in a window 1077 wide. The
        // added 0.01 keeps the strict comparison valid where the editor was already black.
        EXPECT_LT (dimmed.getBrightness(), under.getBrightness() * 0.6f + 0.01f)
            << under.toDisplayString (true) << " " << dimmed.toDisplayString (true);

        // The references host and view point into the editor and dangle from here on. The editor
        // goes while its theme and processor are still in place.
        editor.reset();
    }
}
