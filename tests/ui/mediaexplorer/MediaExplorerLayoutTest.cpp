/*
 * Checks how the media explorer panel arranges, labels and paints itself in the sizes and states
 * its tests list. Positions are compared with expectedLayout, which works them out anew from the
 * panel height, the toggle height, the open sections and the split share. Tests that need files
 * use Listed, which fills the scan cache by hand, so that a click on the folder row lists them at
 * once. Toggles, drags and typed searches go through simulated input, and the painting test reads
 * pixels of the rendered panel.
 */
#include "MediaExplorerPanelRig.h"

#include "support/ComponentDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mediaExplorerLayoutTest
{
namespace
{
using mediaExplorerPanelRig::Panel;
using mediaExplorerPanelRig::startFresh;

/** The layout a panel of this size should have, worked out from the toggle's
    preferred height as a person measuring the drawing would.
*/
struct Expected
{
    // A hidden tree leaves its top and height at 0; the other three values are filled in for every
    // state.
    int folderListTop = 0, folderListHeight = 0, filesHeaderY = 0, fileListY = 0, fileListHeight = 0;
};

// Example for height 640, a toggle 16 high, both sections open and split 0.33: hs is 16, hh is 24
// and the free height 640 - 46 - 24 - 16 - 72 = 482. The tree gets 159 from y 66, the files header
// lies at 66 + 159 + 4 = 229, and the file list starts at 229 + 24 + 4 = 257 with a height of 482
// - 159 = 323.
Expected expectedLayout (int height, int toggleHeight, bool folders, bool files, bool details, float split)
{
    const auto hs = std::max (16, toggleHeight);
    const auto hh = std::max (24, hs);
    const auto freeSpace = std::max (0, height - 46 - hh - hs - 72);
    // Open filter details count only while the files are shown. In the example above they move the
    // list down by 34, to 291, but take just 30 from its height, leaving 293.
    const auto extra = files && details ? 30 : 0;
    Expected e;

    if (folders)
    {
        // The split share applies only with both sections open; alone, the tree takes all the free
        // height. It gets at least 60 either way.
        e.folderListHeight = std::max (60, files ? (int) std::lround (split * (float) freeSpace) : freeSpace);
        e.folderListTop = 46 + hs + 4;
        e.filesHeaderY = e.folderListTop + e.folderListHeight + 4;
    }
    else
    {
        e.filesHeaderY = 46 + hs + 4;
    }

    e.fileListY = e.filesHeaderY + hh + (extra > 0 ? extra + 4 : 0) + 4;
    // At a height of 150 the free height is 0 whatever the toggle measures, so tree and list fall
    // back to 60 and 40, and with both open the list lies beyond the panel's lower edge.
    e.fileListHeight = std::max (40, freeSpace - (folders ? e.folderListHeight : 0) - extra);
    return e;
}

/** A folder with files, listed by the panel from a cached scan. */
struct Listed
{
    // The folder is created and stored before the Panel is made, which takes its list from the
    // settings. The files are paths in the cache and not on disk. Every third one, from number 0
    // on, is a kick: among 10 files these are 0, 3, 6 and 9, so 4 kicks and 6 loops.
    explicit Listed (int count)
    {
        const auto folder = temp.folder.getChildFile ("Drum Loops");
        folder.createDirectory();
        std::vector<juce::File> files;

        for (int i = 0; i < count; ++i)
            files.push_back (folder.getChildFile ((i % 3 == 0 ? "kick " : "loop ") + juce::String (i) + ".wav"));

        startFresh (folder.getFullPathName());
        panelPointer = std::make_unique<Panel>();
        panelPointer->explorer.scanCache.lists[folder.getFullPathName()] = files;
        path = folder.getFullPathName();
    }

    // Declared before the panel and so destroyed after it: the folder outlasts the panel that
    // shows it.
    testSupport::ScopedTempFolder temp { "media-layout" };
    // A pointer, because the panel can be built only after the constructor body has written the
    // stored list.
    std::unique_ptr<Panel> panelPointer;
    juce::String path;
};

class MediaExplorerLayout : public ::testing::Test
{
protected:
    // An empty stored list keeps default folders out of the panels; Listed replaces it with its
    // own folder.
    void SetUp() override { startFresh (juce::String()); }
};

//==============================================================================
TEST_F (MediaExplorerLayout, ConstructionBuildsTheToolbarAsDescribed)
{
    Panel panel;
    auto& e = panel.explorer;

    // The rows stand in the order of the panel's children, which the running index below relies
    // on. Remove and stop begin disabled, while both toggles begin selected because both sections
    // are shown.
    const struct
    {
        const char* name;
        zet::Button& button;
        int variant;
        const char* tooltip;
        bool disabled, selected;
    } buttons[] = {
        { "add", e.addFolderBtn, 5, "Add media folder", false, false },
        { "remove", e.deleteFolderBtn, 5, "Remove selected folder", true, false },
        { "stop", e.stopParseBtn, 5, "Stop parsing", true, false },
        { "auto preview", e.hoverPreviewBtn, 9, "Auto preview one-shots on hover", false, false },
        { "folders toggle", e.toggleFoldersBtn, 14, "Show/hide folders panel", false, true },
        { "files toggle", e.toggleFilesBtn, 14, "Show/hide files panel", false, true },
    };

    int index = 0;

    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.name);
        EXPECT_EQ (b.button.variant, b.variant);
        EXPECT_EQ (b.button.getTooltip(), b.tooltip);
        EXPECT_EQ (b.button.isDisabled(), b.disabled);
        EXPECT_EQ (b.button.isSelected(), b.selected);
        EXPECT_TRUE (b.button.isVisible());
        EXPECT_EQ (e.getIndexOfChildComponent (&b.button), index++) << "children in toolbar order";
    }

    EXPECT_TRUE (e.isOpaque());
    EXPECT_EQ (e.filesTitle, "FILES");
    EXPECT_FLOAT_EQ (e.splitRatio, 0.33f);
    // Set to the opposite of what is expected, so that the checks pass only if the call really
    // writes both.
    bool selfClicks = true, childClicks = false;
    e.filter.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks) << "the filter's empty area belongs to the panel";
    EXPECT_TRUE (childClicks);
    EXPECT_FALSE (e.listing.parser.isThreadRunning()) << "no thread starts at construction";
    EXPECT_FALSE (e.listing.scanner->isThreadRunning());

    // The timer runs at most until the database is loaded and counted.
    ASSERT_TRUE (panel.waitForDatabase());
    EXPECT_TRUE (testSupport::runMessageLoopUntil ([&e] { return ! e.isTimerRunning(); }));
}

TEST_F (MediaExplorerLayout, EverySectionStateAndSize)
{
    const struct
    {
        const char* name;
        int width, height;
        bool folders, files, details;
    } cases[] = {
        { "both sections", 320, 640, true, true, false },
        { "both with filter details", 320, 640, true, true, true },
        { "folders only", 320, 640, true, false, false },
        { "files only", 320, 640, false, true, false },
        { "files only with details", 320, 640, false, true, true },
        { "neither", 320, 640, false, false, false },
        { "very short", 200, 150, true, true, false },
        { "very short, files only", 200, 150, false, true, true },
        { "tall and wide", 600, 1200, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Panel panel (c.width, c.height);
        auto& e = panel.explorer;

        // A new panel shows both sections, so one click hides one.
        if (! c.folders)
            Panel::click (e.toggleFoldersBtn);

        if (! c.files)
            Panel::click (e.toggleFilesBtn);

        if (c.details)
            Panel::click (e.filter.detailsButton);

        // Measured from the button and not assumed, since the expected layout is built on this
        // height.
        const auto th = MediaExplorer::preferredHeight (e.toggleFoldersBtn);
        const auto hs = std::max (16, th), hh = std::max (24, hs);
        const auto want = expectedLayout (c.height, th, c.folders, c.files, c.details, 0.33f);

        EXPECT_EQ (e.toggleFoldersBtn.isSelected(), c.folders);
        EXPECT_EQ (e.toggleFilesBtn.isSelected(), c.files);
        EXPECT_EQ (e.filesHeaderY, want.filesHeaderY);
        EXPECT_EQ (e.folderListHeight, c.folders ? want.folderListHeight : 0);
        EXPECT_EQ (e.folderList.isVisible(), c.folders);
        EXPECT_EQ (e.fileList.isVisible(), c.files);
        EXPECT_EQ (e.filter.isVisible(), c.files);

        if (c.folders)
        {
            EXPECT_EQ (e.folderList.getBounds(),
                       juce::Rectangle<int> (6, want.folderListTop, c.width - 12, want.folderListHeight));
        }

        if (c.files)
        {
            EXPECT_EQ (e.fileList.getBounds(),
                       juce::Rectangle<int> (6, want.fileListY, c.width - 12, want.fileListHeight));
        }

        // Checked even while the files are hidden: the bar keeps its place and is merely
        // invisible. The 54 is 24 plus the 30 of the open details.
        EXPECT_EQ (e.filter.getBounds(), juce::Rectangle<int> (0, want.filesHeaderY, c.width, c.details ? 54 : 24));
        EXPECT_EQ (e.toggleFoldersBtn.getPosition(), juce::Point<int> (c.width - 25, 44));
        // Centred in the header row: a toggle 16 high in a row of 24 sits 4 below its top.
        EXPECT_EQ (e.toggleFilesBtn.getPosition(), juce::Point<int> (c.width - 25, want.filesHeaderY + (hh - th) / 2));

        const auto bw = (int) std::lround (e.addFolderBtn.getPreferredWidth());
        const auto bh = MediaExplorer::preferredHeight (e.addFolderBtn);
        EXPECT_EQ (e.addFolderBtn.getBounds(), juce::Rectangle<int> (0, 8, bw, bh));
        // The fourth button of the row, three steps of a button width and a gap of 4 to the right.
        EXPECT_EQ (e.hoverPreviewBtn.getBounds(), juce::Rectangle<int> (3 * (bw + 4), 8, bw, bh));

        if (c.height < 200)
        {
            // No free height is left at this size, so only the minimum counts. A hidden section is
            // given its own minimum as the value and passes.
            EXPECT_GE (e.folderList.isVisible() ? e.folderList.getHeight() : 60, 60) << "the tree keeps 60 pixels";
            EXPECT_GE (e.fileList.isVisible() ? e.fileList.getHeight() : 40, 40) << "the list keeps 40 pixels";
        }

        if (! c.folders && c.files)
        {
            // A hidden tree leaves no gap behind: 50 is the 46 and the 4 of expectedLayout.
            EXPECT_EQ (e.filesHeaderY, 50 + hs) << "the filter bar sits right under the folders header";
        }
    }
}

TEST_F (MediaExplorerLayout, TheSplitBandMovesTheShareOfTheTreeWithinItsLimits)
{
    Panel panel;
    auto& e = panel.explorer;
    testSupport::MouseDriver mouse (e);
    // The share is a part of this height, so a drag over a tenth of it moves the share by 0.1.
    const auto freeSpace = e.freeHeight();
    ASSERT_GT (freeSpace, 0);
    // The middle of the 4 pixel gap between the tree and the files header.
    const auto band = (float) (e.filesHeaderY - 2);

    // The band still answers 4 pixels from its middle, but no longer at 5.
    mouse.move ({ 100.0f, band + 4.0f });
    EXPECT_EQ (e.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    mouse.move ({ 100.0f, band + 5.0f });
    EXPECT_EQ (e.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Pointer offsets from the band, as shares of the free height, and the share after each drag.
    const struct
    {
        // Each drag starts at 0.33, and the share is held between 0.15 and 0.85: 0.33 + 0.1 gives
        // 0.43, 0.33 + 0.9 would give 1.23 and stops at 0.85, and 0.33 - 0.9 stops at 0.15.
        float offset, ratio;
    } drags[] = { { 0.1f, 0.43f }, { -0.1f, 0.23f }, { 0.9f, 0.85f }, { -0.9f, 0.15f }, { 0.0f, 0.33f } };

    for (const auto& d : drags)
    {
        SCOPED_TRACE (d.offset);
        // Back to the same start for each drag. The call of resized moves the band to where this
        // share puts it, so the press position is read only afterwards.
        e.splitRatio = 0.33f;
        e.resized();
        const auto start = juce::Point<float> (100.0f, (float) (e.filesHeaderY - 2));
        mouse.press (start);
        EXPECT_TRUE (e.draggingSplit);
        mouse.drag (start.translated (0.0f, std::round (d.offset * (float) freeSpace)));
        mouse.release (start.translated (0.0f, std::round (d.offset * (float) freeSpace)));
        EXPECT_FALSE (e.draggingSplit);
        // The pointer moved by a whole number of pixels, so the share may be off by half a pixel;
        // the small rest is for float arithmetic.
        EXPECT_NEAR (e.splitRatio, d.ratio, 0.5f / (float) freeSpace + 1e-4f);
        EXPECT_EQ (e.folderListHeight, std::max (60, (int) std::lround (e.splitRatio * (float) freeSpace)));
    }

    // A press away from the band does not drag; with a section hidden the band is gone.
    e.splitRatio = 0.33f;
    e.resized();
    mouse.press ({ 100.0f, (float) (e.filesHeaderY + 40) });
    EXPECT_FALSE (e.draggingSplit);
    mouse.release ({ 100.0f, (float) (e.filesHeaderY + 40) });

    Panel::click (e.toggleFilesBtn);
    // Read after the click, since hiding the files gives the tree all the free height and moves
    // the header.
    const auto hiddenBand = juce::Point<float> (100.0f, (float) (e.filesHeaderY - 2));
    mouse.move (hiddenBand);
    EXPECT_EQ (e.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    mouse.press (hiddenBand);
    EXPECT_FALSE (e.draggingSplit);
    mouse.release (hiddenBand);
}

//==============================================================================
TEST_F (MediaExplorerLayout, HeaderTexts)
{
    // The token of the row for all folders gets a fixed name, a path gives its last part, and a
    // text without a separator stays whole.
    const struct
    {
        const char* path;
        const char* name;
    } names[] = { { "*ALL*", "All Folders" }, { "/samples/Drum Loops", "Drum Loops" }, { "NoSeparator", "NoSeparator" } };

    for (const auto& n : names)
        EXPECT_EQ (MediaExplorer::folderDisplayName (n.path), n.name);

    // Of these 10 files 4 are kicks, which gives the 4/10 below.
    Listed listed (10);
    auto& e = listed.panelPointer->explorer;
    EXPECT_EQ (e.filesTitle, "FILES");

    ASSERT_TRUE (listed.panelPointer->clickRow (listed.panelPointer->rowOf (juce::File (listed.path))));
    EXPECT_EQ (e.folderList.getSelectedFolder(), listed.path);
    EXPECT_EQ (e.fileList.files.size(), 10u) << "a cached folder lists at once";
    EXPECT_EQ (e.folderList.fileCounts[listed.path], 10);

    // Search texts typed into the filter and the header they give.
    const struct
    {
        const char* search;
        const char* title;
    } filters[] = { { "kick", "FILES (4/10)" }, { "", "FILES (10)" }, { "nothing like it", "FILES (0/10)" } };

    for (const auto& f : filters)
    {
        SCOPED_TRACE (f.search);
        // Typed over what the field holds, as a person replaces a search.
        auto& editor = e.filter.searchField.editor;
        // With the old text selected, the first key replaces it.
        editor.selectAll();
        // An empty search has no characters to type, so a backspace deletes the selected text
        // instead; without it the field would keep the search before.
        const juce::String keys = juce::String (f.search).isEmpty() ? juce::String ("\b") : juce::String (f.search);

        for (auto t = keys.getCharPointer(); ! t.isEmpty(); ++t)
            editor.keyPressed (*t == '\b' ? juce::KeyPress (juce::KeyPress::backspaceKey)
                                          : juce::KeyPress ((int) *t, juce::ModifierKeys(), *t));

        // The search takes effect through posted messages, so the title is compared only after
        // they are delivered.
        EXPECT_TRUE (testSupport::deliverPosted());
        // An unfiltered list shows the total alone, a filtered one the matches and the total, even
        // when nothing matches.
        EXPECT_EQ (e.filesTitle, juce::String (f.title));
    }
}

TEST_F (MediaExplorerLayout, FileInfoText)
{
    testSupport::ScopedTempFolder temp ("media-info");
    const auto file = temp.folder.getChildFile ("break 90bpm.wav");
    // 5000 / 1024 is 4.88, and the text shows the whole part, 4 KB.
    file.replaceWithData (std::vector<char> (5000).data(), 5000);

    MediaExplorerFileData loop;
    loop.parsed = true;
    loop.isLoop = true;
    loop.bpm = 90;
    loop.key = "Am";
    loop.duration = 2.6666;

    // Keeps the bpm of 90, so the BPM line missing from its text shows that a one-shot does not
    // name a tempo. The key is emptied as well.
    auto oneShot = loop;
    oneShot.isLoop = false;
    oneShot.key = {};

    // Still holds the loop's values: an error puts the warning in place of type, tempo, key and
    // duration.
    auto failed = loop;
    failed.hasError = true;
    failed.errorText = "Unsupported format";

    const auto head = "Path: " + file.getFullPathName() + "\nSize: 4 KB\n";
    // A default record is not parsed and adds nothing to the head, and a missing file counts as 0
    // KB.
    const struct
    {
        const char* name;
        juce::File file;
        MediaExplorerFileData record;
        juce::String text;
    } cases[] = {
        { "not parsed", file, {}, head },
        { "loop", file, loop, head + "Type: Loop\nBPM: 90\nKey: Am\nDuration: 2.67 s\n" },
        { "one-shot", file, oneShot, head + "Type: One-shot\nDuration: 2.67 s\n" },
        { "error", file, failed, head + "\nWarning: Unsupported format\n" },
        { "missing file", temp.folder.getChildFile ("gone.wav"), {}, "Path: " + temp.folder.getChildFile ("gone.wav").getFullPathName() + "\nSize: 0 KB\n" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MediaExplorer::fileInfoText (c.file, c.record), c.text) << c.name;

    Panel panel;
    // Calls the file list's callback directly and expects the same text in a single alert.
    panel.explorer.fileList.onShowInfo (file, loop);
    ASSERT_EQ (panel.alerts.size(), 1u);
    EXPECT_EQ (panel.alerts[0].title, "File Info");
    EXPECT_EQ (panel.alerts[0].text, MediaExplorer::fileInfoText (file, loop));
}

//==============================================================================
TEST_F (MediaExplorerLayout, PaintsCardHeadersAndSeparatorsInBothThemes)
{
    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        // Chosen before t is read and the panel is built, so that the expected and the painted
        // colours belong to the same theme.
        testSupport::ScopedTheme theme (themeName);
        auto& t = *zet::Themes::getInstance().theme;

        Listed listed (12);
        auto& e = listed.panelPointer->explorer;
        ASSERT_TRUE (listed.panelPointer->clickRow (listed.panelPointer->rowOf (juce::File (listed.path))));

        // Each section state, and the name of its screenshot.
        const struct
        {
            const char* name;
            bool folders, files;
        } states[] = {
            { "listed", true, true },
            { "folders-hidden", false, true },
            { "files-hidden", true, false },
            { "both-hidden", false, false },
        };

        for (const auto& s : states)
        {
            SCOPED_TRACE (s.name);

            // One panel goes through all the states, so a toggle is clicked only where it differs:
            // from folders-hidden to files-hidden both change.
            if (e.toggleFoldersBtn.isSelected() != s.folders)
                Panel::click (e.toggleFoldersBtn);

            if (e.toggleFilesBtn.isSelected() != s.files)
                Panel::click (e.toggleFilesBtn);

            // The pixels are read from this picture at normal size; the enlarged one only goes
            // into the screenshot file.
            const auto image = testSupport::renderComponent (e);
            EXPECT_TRUE (testSupport::writeScreenshot (
                testSupport::renderEnlarged (e, 2),
                "media-explorer-" + juce::String (themeName).toLowerCase() + "-" + s.name + ".png"));

            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (2, 20), t.backgroundColor, 2)) << "panel ground";
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (3, 41 + 8), t.cardColor, 2)) << "card";
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (e.getWidth() - 1, 300), t.cardBorderColor, 60))
                << "card outline";

            // The line lies right below the header row, which is at least 24 high, like hh in
            // expectedLayout.
            const auto separatorY = e.filesHeaderY + std::max (24, MediaExplorer::preferredHeight (e.toggleFilesBtn));
            // The text colour at alpha 0x1f, 31 of 255, laid over the card: the expected colour is
            // mixed here because the theme's plain text colour would not match.
            const auto separator = t.cardColor.overlaidWith (t.textColor.withAlpha ((juce::uint8) 0x1f));
            EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (8, separatorY), separator, 3)) << "files separator";

            // The header captions leave caption-coloured pixels where they are written.
            int captionPixels = 0;

            // Letter shapes depend on the font, so no single pixel is compared: of the 45 by 16
            // pixels looked at, more than 10 must be near the caption colour. This holds in all
            // four states, so the header has to stay written with the files hidden too.
            for (int y = e.filesHeaderY + 2; y < e.filesHeaderY + 18; ++y)
                for (int x = 15; x < 60; ++x)
                    captionPixels += testSupport::coloursNear (image.getPixelAt (x, y), t.explorerCaptionColor, 30) ? 1 : 0;

            EXPECT_GT (captionPixels, 10) << "the files header is written";
        }
    }
}
} // namespace
} // namespace mediaExplorerLayoutTest
