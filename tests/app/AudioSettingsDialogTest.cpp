/*
 * Checks the audio settings content on its own and the single dialog through which the running
 * application shows it. The AppAudioSettings cases build a plugin holder, then a content on it,
 * and look up JUCE's inner controls by their label texts, which needs no window; the last of them
 * starts the application where there is no display. The AppShellWindow cases start the whole
 * application, open the dialog by its different routes and follow it through SafePointers until it
 * is destroyed. Holders must outlive the contents and dialogs built on them, so they are declared
 * first.
 */
#include "app/AudioSettingsContent.h"
#include "app/AudioSettingsDialog.h"
#include "app/CustomStandaloneFilterApp.h"
#include "app/CustomStandaloneFilterWindow.h"

#include "processor/TsAudioProcessor.h"
#include "ui/main/MainMenu.h"
#include "zetgui/themes/Themes.h"

#include "support/ComponentDriver.h"
#include "support/FakeAudioDeviceType.h"
#include "support/MessageLoop.h"

#include "AppShellRig.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace audioSettingsDialogTest
{
namespace
{
using appShellRig::hasDisplay;

/** Every component below root, depth first. */
void collect (juce::Component& root, std::vector<juce::Component*>& found)
{
    for (auto* child : root.getChildren())
    {
        // Added before its own children are visited, so a parent precedes its descendants in the
        // result. The root itself is not included.
        found.push_back (child);
        collect (*child, found);
    }
}

// The pointers are a non-owning snapshot: they hold only while the component tree stays as it was
// during the walk.
std::vector<juce::Component*> descendantsOf (juce::Component& root)
{
    std::vector<juce::Component*> found;
    collect (root, found);
    return found;
}

/** The label showing exactly this text anywhere below root, or null. */
juce::Label* findLabel (juce::Component& root, const juce::String& text)
{
    // The text must match exactly, colon and case included. With several matches the first one in
    // depth-first order wins.
    for (auto* c : descendantsOf (root))
        if (auto* label = dynamic_cast<juce::Label*> (c))
            if (label->getText() == text)
                return label;

    return nullptr;
}

// Finds the toggle by its exact button text, in the same order as findLabel. A null result is an
// answer too: one test uses it to show that the mute row is absent.
juce::ToggleButton* findToggle (juce::Component& root, const juce::String& text)
{
    for (auto* c : descendantsOf (root))
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (c))
            if (toggle->getButtonText() == text)
                return toggle;

    return nullptr;
}

/** A holder as the application builds it, on no settings file; a channel
        configuration stands in for a processor with inputs. */
std::unique_ptr<juce::StandalonePluginHolder> makeHolder (juce::Array<juce::StandalonePluginHolder::PluginInOuts> channels = {})
{
    // No settings object is passed, so no saved device state can influence a test. The final false
    // keeps the holder from opening MIDI devices by itself.
    return std::make_unique<juce::StandalonePluginHolder> (nullptr, false, juce::String(), nullptr, channels, false);
}

/** The content as the dialog builds it. */
std::unique_ptr<AudioSettingsContent> makeContent (juce::StandalonePluginHolder& holder)
{
    auto content = std::make_unique<AudioSettingsContent> (holder, AudioSettingsContent::channelLimitsOf (holder));
    // The starting size comes first, then the recommended one. The tests expect the width to
    // remain initialWidth, while the height follows from the device selector and, where shown, the
    // mute row.
    content->setSize (AudioSettingsDialog::initialWidth, AudioSettingsDialog::initialHeight);
    content->setToRecommendedSize();
    return content;
}

// Reads the registry at the moment of the call, so the result depends on the theme current then.
// Callers set the theme first and keep the colour if they need it after a switch.
juce::Colour themeWindowColour()
{
    return zet::Themes::getInstance().theme->windowBackgroundColor;
}

/** Sees the look-and-feel its parent hands down. */
struct LookAndFeelProbe : public juce::Component
{
    // Records the look-and-feel in force at the time of the notice, which a later query could no
    // longer tell. The addresses are for comparison only, since the object behind one may be gone
    // by the time it is read.
    void lookAndFeelChanged() override { seen.push_back (&getLookAndFeel()); }

    std::vector<juce::LookAndFeel*> seen;
};

/** The dialogs titled "Audio/MIDI Settings" on the desktop. */
int audioSettingsWindowsOnDesktop()
{
    // Counts over the whole desktop instead of asking the dialog's owner, so a second dialog
    // opened by another route would show up as 2.
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (dialog->getName() == "Audio/MIDI Settings")
                ++count;

    return count;
}

/** JUCE's "Options" button in the window's title bar. */
juce::Button* findOptionsButton (juce::Component& window)
{
    // Only direct children are searched, so a button with the same text deeper inside the window's
    // content is not mistaken for this one.
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->getButtonText() == "Options")
                return button;

    return nullptr;
}

using appShellRig::windowOf;

using appShellRig::processorOf;

void writePng (const juce::Image& image, const juce::String& fileName)
{
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (fileName);
    // A FileOutputStream on an existing file continues at its end, so an image left by an earlier
    // run has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // A failed ASSERT returns from this helper only: the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.writeImageToStream (image, out));
}
} // namespace
} // namespace audioSettingsDialogTest

//==============================================================================
TEST (AppAudioSettings, BackgroundIsTheWindowColourOfTheThemeCurrentWhenBuilt)
{
    namespace t = audioSettingsDialogTest;
    auto holder = t::makeHolder();
    std::vector<juce::Colour> colours;

    for (const auto* themeName : { "Light", "Dark" })
    {
        SCOPED_TRACE (themeName);
        const testSupport::ScopedTheme theme (themeName);
        // Kept in a variable because the theme is switched further down, after which
        // themeWindowColour() would give the other theme's colour.
        const auto expected = t::themeWindowColour();
        colours.push_back (expected);

        auto content = t::makeContent (*holder);
        EXPECT_EQ (content->getWidth(), AudioSettingsDialog::initialWidth);
        EXPECT_EQ (content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), expected);
        EXPECT_TRUE (content->isOpaque());

        // The bottom right corner lies below and beside every control.
        const auto image = testSupport::renderComponent (*content);
        // One pixel in from the right and bottom edges: an image 100 pixels wide has columns 0 to
        // 99 and is read at 98.
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 2, image.getHeight() - 2), expected);
        EXPECT_EQ (image.getPixelAt (1, image.getHeight() - 2), expected);

        // Every child draws with the content's look-and-feel.
        for (auto* child : t::descendantsOf (*content))
            EXPECT_EQ (&child->getLookAndFeel(), &content->getLookAndFeel());

        t::writePng (image, "audio-settings-" + juce::String (themeName).toLowerCase() + ".png");

        // The theme is read once: a later change leaves an open dialog as it was.
        {
            const testSupport::ScopedTheme other (juce::String (themeName) == "Light" ? "Dark" : "Light");
            content->repaint();
            const auto after = testSupport::renderComponent (*content);
            EXPECT_EQ (after.getPixelAt (after.getWidth() - 2, after.getHeight() - 2), expected);
        }
    }

    // Each theme has its own colour, and neither is JUCE's own default.
    ASSERT_EQ (colours.size(), 2u);
    // If both themes had the same window colour, the check that an open dialog keeps its colour
    // would pass without proving anything.
    EXPECT_NE (colours[0], colours[1]);
    // A content that ignored the theme could still show JUCE's stock background, so the theme
    // colours must differ from it for the checks above to mean something.
    juce::LookAndFeel_V4 stock;
    for (const auto& colour : colours)
        EXPECT_NE (colour, stock.findColour (juce::ResizableWindow::backgroundColourId));
}

TEST (AppAudioSettings, ShowsTheFeedbackLoopRowOnlyForAProcessorWithInputs)
{
    namespace t = audioSettingsDialogTest;

    struct Row
    {
        const char* what;
        // Left empty, the limits come from the processor itself, 0 inputs and 2 outputs in the
        // first row; the second row's entry of 2 and 2 takes their place.
        juce::Array<juce::StandalonePluginHolder::PluginInOuts> channels;
        int inputs, outputs;
        bool muteRow;
    };

    const Row rows[] = {
        { "the program's processor: no input bus, a stereo output", {}, 0, 2, false },
        { "a configuration with two inputs", { juce::StandalonePluginHolder::PluginInOuts { 2, 2 } }, 2, 2, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto holder = t::makeHolder (row.channels);
        const auto limits = AudioSettingsContent::channelLimitsOf (*holder);
        EXPECT_EQ (limits.inputs, row.inputs);
        EXPECT_EQ (limits.outputs, row.outputs);

        auto content = t::makeContent (*holder);
        EXPECT_EQ (content->showsMuteRow(), row.muteRow);

        // Looked up for both kinds of row, as the first expects null and the second a component.
        auto* label = t::findLabel (*content, "Feedback Loop:");
        auto* toggle = t::findToggle (*content, "Mute audio input");
        auto& selector = content->getDeviceSelector();
        const auto itemHeight = selector.getItemHeight();

        if (! row.muteRow)
        {
            EXPECT_EQ (label, nullptr);
            EXPECT_EQ (toggle, nullptr);
            // Without the mute row the selector starts at the top and fills the whole content.
            EXPECT_EQ (selector.getBounds(), content->getLocalBounds());
            continue;
        }

        ASSERT_NE (label, nullptr);
        ASSERT_NE (toggle, nullptr);
        EXPECT_EQ (label->getAttachedComponent(), toggle);
        EXPECT_TRUE (label->isAttachedOnLeft());
        const auto width = content->getWidth();
        // The toggle starts at 35% of the width and takes 60% of it, half an item height from the
        // top. With a width of 500 and an item height of 24 that is x 175, y 12, width 300 and
        // height 24.
        EXPECT_EQ (toggle->getBounds(), juce::Rectangle<int> (juce::roundToInt ((float) width * 0.35f), itemHeight / 2, juce::roundToInt ((float) width * 0.6f), itemHeight));
        // Half an item of space plus the toggle's own height: 12 + 24 = 36 for an item height of
        // 24. The division is an integer one, so an item height of 25 gives 25 + 12 = 37.
        EXPECT_EQ (selector.getY(), itemHeight + itemHeight / 2);
        EXPECT_EQ (content->getHeight(), selector.getHeight() + itemHeight + itemHeight / 2);

        // The toggle is bound to the holder's mute value.
        const auto before = (bool) holder->getMuteInputValue().getValue();
        // triggerClick only posts the click, so the value changes once the message loop has run.
        // The wait ends as soon as it flips, and the check after it tells a change from a timeout.
        toggle->triggerClick();
        testSupport::runMessageLoopUntil ([&] { return (bool) holder->getMuteInputValue().getValue() != before; }, 30000);
        EXPECT_NE ((bool) holder->getMuteInputValue().getValue(), before);
    }
}

TEST (AppAudioSettings, OffersTheManagersDeviceTypesAndMidiInputsAndOutput)
{
    namespace t = audioSettingsDialogTest;
    auto holder = t::makeHolder();
    auto content = t::makeContent (*holder);

    const auto& types = holder->deviceManager.getAvailableDeviceTypes();
    juce::StringArray typeNames;
    for (auto* type : types)
        typeNames.add (type->getTypeName());

    // ALSA and JACK are JUCE's device types on Linux, so these two checks tie the test to that
    // platform.
    EXPECT_TRUE (typeNames.contains ("ALSA")) << typeNames.joinIntoString (", ");
    EXPECT_TRUE (typeNames.contains ("JACK")) << typeNames.joinIntoString (", ");

    auto* typeLabel = t::findLabel (*content, "Audio device type:");
    ASSERT_NE (typeLabel, nullptr);
    // The label is attached to the box it describes, which gives access to a control that JUCE's
    // selector keeps private.
    auto* typeBox = dynamic_cast<juce::ComboBox*> (typeLabel->getAttachedComponent());
    ASSERT_NE (typeBox, nullptr);
    juce::StringArray offered;
    for (int i = 0; i < typeBox->getNumItems(); ++i)
        offered.add (typeBox->getItemText (i));
    // StringArray compares element by element, so the order of the types counts as well as their
    // names.
    EXPECT_EQ (offered, typeNames);

    // The program makes MIDI, so both MIDI choices are there.
    ASSERT_NE (holder->processor, nullptr);
    EXPECT_TRUE (holder->processor->producesMidi());
    EXPECT_NE (t::findLabel (*content, "Active MIDI inputs:"), nullptr);
    EXPECT_NE (t::findLabel (*content, "MIDI Output:"), nullptr);
}

TEST (AppAudioSettings, OffersTheOutputsAsOneStereoPairAndNoInputs)
{
    namespace t = audioSettingsDialogTest;
    auto holder = t::makeHolder();
    holder->deviceManager.addAudioDeviceType (
        std::make_unique<testSupport::FakeAudioDeviceType> ("Quiet", "quiet", false));
    // The device is opened before the content is built, so the selector finds it at construction;
    // no message loop runs here to bring it a later change notice.
    holder->deviceManager.setCurrentAudioDeviceType ("Quiet", true);
    ASSERT_NE (holder->deviceManager.getCurrentAudioDevice(), nullptr);

    auto content = t::makeContent (*holder);

    // The device has two inputs, but the processor takes none.
    EXPECT_EQ (t::findLabel (*content, "Active input channels:"), nullptr);
    auto* outputs = t::findLabel (*content, "Active output channels:");
    ASSERT_NE (outputs, nullptr);
    auto* list = dynamic_cast<juce::ListBox*> (outputs->getAttachedComponent());
    ASSERT_NE (list, nullptr);
    ASSERT_NE (list->getModel(), nullptr);
    // Shown as stereo pairs, two output channels make 2 / 2 = 1 row; listed singly they would make
    // 2.
    EXPECT_EQ (list->getModel()->getNumRows(), 1); // "out_1 + out_2"

    holder->deviceManager.closeAudioDevice();
}

TEST (AppAudioSettings, DropsItsLookAndFeelBeforeItsChildrenGo)
{
    namespace t = audioSettingsDialogTest;
    auto holder = t::makeHolder();
    auto content = t::makeContent (*holder);
    auto* own = &content->getLookAndFeel();
    EXPECT_NE (own, &juce::LookAndFeel::getDefaultLookAndFeel());

    // Lives on the stack and is merely a child of the content, which does not delete it, so its
    // record can be read after the content is gone.
    t::LookAndFeelProbe probe;
    content->addAndMakeVisible (probe);
    ASSERT_EQ (&probe.getLookAndFeel(), own);
    // Drops anything recorded while the probe was being added, so that the first entry comes from
    // the destruction below.
    probe.seen.clear();

    content.reset();

    // The children were handed JUCE's default while the content's own was still alive.
    ASSERT_FALSE (probe.seen.empty());
    EXPECT_EQ (probe.seen.front(), &juce::LookAndFeel::getDefaultLookAndFeel());
    // This alone would not prove the order: a component without a parent falls back to JUCE's
    // default in any case. The first recorded entry is what shows when the switch took place.
    EXPECT_EQ (&probe.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
}

TEST (AppAudioSettings, TheWindowsOptionsMenuKeepsJucesItems)
{
    const auto menu = juce::CustomStandaloneFilterWindow::createOptionsMenu();
    juce::StringArray rows;
    juce::PopupMenu::MenuItemIterator it (menu);

    // Each item becomes its id, a space and its text, so ids, texts, order and separators are all
    // compared in one step.
    while (it.next())
        rows.add (it.getItem().isSeparator ? "----" : juce::String (it.getItem().itemID) + " " + it.getItem().text);

    EXPECT_EQ (rows, (juce::StringArray { "1 Audio/MIDI Settings...", "----", "2 Save current state...", "3 Load a saved state...",
                                          "----", "4 Reset to default state" }));
}

//==============================================================================
// These need a display; the end-to-end test runs the AppShellWindow suite
// under its virtual one.
TEST (AppShellWindow, TheOptionsItemTheEditMenuAndTheDeviceQuestionOpenTheOneAudioSettingsDialog)
{
    if (! audioSettingsDialogTest::hasDisplay())
        GTEST_SKIP() << "no display";

    namespace t = audioSettingsDialogTest;
    // Set before the application starts, so that the dialog's background can be compared with this
    // theme's window colour.
    const testSupport::ScopedTheme theme ("Dark");

    juce::CustomStandaloneFilterApp app;
    app.initialise ({});
    auto* window = t::windowOf (app);
    ASSERT_NE (window, nullptr);
    auto* processor = t::processorOf (app);
    ASSERT_NE (processor, nullptr);
    ASSERT_NE (processor->showAudioSettings, nullptr);
    auto& dialogs = window->getAudioSettingsDialog();
    EXPECT_EQ (dialogs.getWindow(), nullptr);
    EXPECT_EQ (t::audioSettingsWindowsOnDesktop(), 0);

    // 1: the window's "Options" button, its menu's first item chosen with the keys.
    auto* options = t::findOptionsButton (*window);
    ASSERT_NE (options, nullptr);
    // Also the index of the next window to appear: with 1 component on the desktop, at index 0,
    // the menu becomes index 1.
    const auto onDesktop = juce::Desktop::getInstance().getNumComponents();
    options->triggerClick();
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > onDesktop; }, 30000));
    auto* menuWindow = juce::Desktop::getInstance().getComponent (onDesktop);
    ASSERT_NE (menuWindow->getPeer(), nullptr);
    // The keys go through the native peer as real ones would: Down highlights the first item,
    // Return chooses it. The choice is delivered later, hence the wait for the dialog.
    menuWindow->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([&] { return dialogs.getWindow() != nullptr; }, 30000));
    // Turns null when the dialog is deleted, so it serves both to recognise the same dialog later
    // and to prove its destruction at the end.
    juce::Component::SafePointer<juce::DialogWindow> dialog (dialogs.getWindow());
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isOnDesktop());
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getName(), "Audio/MIDI Settings");
    EXPECT_TRUE (dialog->isUsingNativeTitleBar());
    EXPECT_FALSE (dialog->isResizable());
    EXPECT_EQ (dialog->getBackgroundColour(), t::themeWindowColour());
    auto* content = dynamic_cast<AudioSettingsContent*> (dialog->getContentComponent());
    ASSERT_NE (content, nullptr);
    // Compares addresses: the dialog must act on the device manager the application plays through.
    EXPECT_EQ (&content->getDeviceSelector().deviceManager, &app.getPluginHolder()->deviceManager);
    EXPECT_EQ (t::findLabel (*content, "Feedback Loop:"), nullptr);
    EXPECT_EQ (t::audioSettingsWindowsOnDesktop(), 1);

    // 2: the Edit menu's "Audio Settings" brings the same dialog forward.
    {
        MainMenu menu (*processor, false);
        // Guards against an empty success: the dialog is already open, so the checks after this
        // block would hold even if no such menu item existed.
        auto chosen = false;
        const auto edit = menu.getMenuForIndex (MainMenu::editMenu, {});
        juce::PopupMenu::MenuItemIterator it (edit);

        while (it.next())
            if (it.getItem().text == "Audio Settings" && it.getItem().action != nullptr)
            {
                // Runs the item's action directly, without showing the menu, so no message loop is
                // needed.
                it.getItem().action();
                chosen = true;
            }

        EXPECT_TRUE (chosen);
    }
    EXPECT_EQ (dialogs.getWindow(), dialog.getComponent());
    EXPECT_EQ (t::audioSettingsWindowsOnDesktop(), 1);

    // 3: "Open Audio Settings", the answer to the device question.
    std::deque<std::function<void()>> steps;
    std::function<void (bool)> answer;
    // Queues the deferred steps and ignores the int argument, so the test runs them one after
    // another without waiting. The queue and the answer are captured by reference, so the
    // processor must not use these callbacks once the test has returned.
    processor->deferCall = [&steps] (int, std::function<void()> step) { steps.push_back (std::move (step)); };
    processor->confirmCallback = [&answer] (juce::String, juce::String, juce::String, std::function<void (bool)> reply) { answer = reply; };
    processor->audioDeviceReady = false;
    processor->deviceWait.start();

    // Ends when the question has been asked or no step is left; the assertion after the loop tells
    // the two apart.
    while (answer == nullptr && ! steps.empty())
    {
        // Taken off the queue before it runs, since a step may queue further ones.
        auto step = std::move (steps.front());
        steps.pop_front();
        step();
    }

    ASSERT_NE (answer, nullptr);
    answer (true);
    EXPECT_EQ (dialogs.getWindow(), dialog.getComponent());
    EXPECT_EQ (t::audioSettingsWindowsOnDesktop(), 1);
    steps.clear();

    // Quitting with the dialog open closes it before the holder goes.
    app.shutdown();
    // No message loop runs after shutdown, so the dialog must be deleted within that call, not
    // merely hidden or scheduled for deletion.
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (t::audioSettingsWindowsOnDesktop(), 0);
}

TEST (AppShellWindow, EscapeClosesAndDestroysTheAudioSettingsDialog)
{
    if (! audioSettingsDialogTest::hasDisplay())
        GTEST_SKIP() << "no display";

    namespace t = audioSettingsDialogTest;
    juce::CustomStandaloneFilterApp app;
    app.initialise ({});
    auto* window = t::windowOf (app);
    ASSERT_NE (window, nullptr);
    auto* processor = t::processorOf (app);
    ASSERT_NE (processor, nullptr);

    // The second round shows that the opener makes a new dialog after the first one has been
    // destroyed.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        processor->showAudioSettings();
        juce::Component::SafePointer<juce::DialogWindow> dialog (window->getAudioSettingsDialog().getWindow());
        ASSERT_NE (dialog, nullptr);
        // Watched separately from the dialog, to show that the content is destroyed along with its
        // window.
        juce::Component::SafePointer<juce::Component> content (dialog->getContentComponent());
        ASSERT_NE (content, nullptr);
        auto* peer = dialog->getPeer();
        ASSERT_NE (peer, nullptr);

        EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
        // The key press only starts the closing; both objects are gone once the message loop has
        // run.
        EXPECT_TRUE (testSupport::runMessageLoopUntil ([&] { return dialog == nullptr && content == nullptr; }, 30000));
        EXPECT_EQ (window->getAudioSettingsDialog().getWindow(), nullptr);
        EXPECT_EQ (t::audioSettingsWindowsOnDesktop(), 0);
        // A modal component left behind would go on blocking input to the main window.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }

    app.shutdown();
}

TEST (AppShellWindow, ResetToDefaultStateGivesTheNewProcessorTheSameOpener)
{
    if (! audioSettingsDialogTest::hasDisplay())
        GTEST_SKIP() << "no display";

    namespace t = audioSettingsDialogTest;
    juce::CustomStandaloneFilterApp app;
    app.initialise ({});
    auto* window = t::windowOf (app);
    ASSERT_NE (window, nullptr);
    // Only checked for null. After the reset the pointer may dangle, and it is not compared with
    // the new one because a new processor could be given the same address.
    const auto* before = t::processorOf (app);
    ASSERT_NE (before, nullptr);

    // Calls the handler directly with the item's id, as the menu itself is covered by other tests.
    window->handleOptionsItem (juce::CustomStandaloneFilterWindow::resetItem);

    auto* after = t::processorOf (app);
    ASSERT_NE (after, nullptr);
    // The opener is a member of the processor, so a replacement starts without the one set on its
    // predecessor and has to be given its own.
    ASSERT_NE (after->showAudioSettings, nullptr);
    after->showAudioSettings();
    EXPECT_NE (window->getAudioSettingsDialog().getWindow(), nullptr);
    EXPECT_EQ (t::audioSettingsWindowsOnDesktop(), 1);

    app.shutdown();
    EXPECT_EQ (t::audioSettingsWindowsOnDesktop(), 0);
}

TEST (AppAudioSettings, WithoutADisplayNothingOpensAndTheOpenerStaysEmpty)
{
    if (audioSettingsDialogTest::hasDisplay())
        GTEST_SKIP() << "a display is present";

    namespace t = audioSettingsDialogTest;
    {
        // The block ends the holder and the dialog before the application makes its own; the
        // dialog, declared second, goes first.
        auto holder = t::makeHolder();
        AudioSettingsDialog dialog (*holder);
        dialog.show();
        EXPECT_EQ (dialog.getWindow(), nullptr);
    }

    juce::CustomStandaloneFilterApp app;
    app.initialise ({});
    ASSERT_EQ (app.getMainWindow(), nullptr);
    // The processor exists even without a main window, since the holder is reached through the
    // application. Its opener stays empty, so code that calls it has to check it first.
    auto* processor = t::processorOf (app);
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->showAudioSettings, nullptr);
    app.shutdown();
}
