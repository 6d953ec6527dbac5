/*
 * Builds the menu bar's popup menus on demand and carries out what their items do. Opening a menu
 * goes through getMenuForIndex, which copies the side-panel flags into the snapshot fields and
 * then calls the builder for that index. The builders add their items through addItem, which hands
 * the live component to the action at the click. Actions then reach the rest of the program
 * through the processor: codes on the context's buses, properties in the settings tree, or dialog
 * callbacks. Ticks, enabled states and zoom targets are fixed at build time, while side-panel
 * actions read the snapshot fields at the click.
 */
#include "ui/main/MainMenu.h"

#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/SidePanelRules.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/UpdateCheck.h"

#include <limits>

namespace mainMenu
{
namespace
{
// Passed to VarReader::readInt as upper bound and, negated, as lower bound, so the menu sets no
// narrower range of its own for a stored number. The negated maximum still fits an int.
constexpr int anyInt = std::numeric_limits<int>::max();

/** Emits the modal codes of a side-panel rule's answer, in its order. */
void postActions (Context& context, const std::vector<SidePanelRules::Action>& actions)
{
    for (const auto& action : actions)
    {
        // The menu's rules never stop the players; the toolbar's do.
        jassert (action.kind == SidePanelRules::Action::Kind::modalEvent);

        // jassert vanishes from release builds, so the kind is tested again here: an action of
        // another kind is then skipped instead of sending its modalType as a code.
        if (action.kind == SidePanelRules::Action::Kind::modalEvent)
            context.modalEvents.emit (action.modalType, juce::var());
    }
}
} // namespace
} // namespace mainMenu

MainMenu::MainMenu (TsAudioProcessor& processorToUse, bool developerMenuFlag)
    : showDeveloperMenu (developerMenuFlag),
      processor (processorToUse),
      themes (zet::Themes::getInstance()),
      gridTesting (processorToUse),
      updateChecker (processorToUse)
{
    // The default openBrowser goes through webPages, so a page that could not be opened comes back
    // through onNotOpened below. toString (true) keeps the address's query parameters.
    openBrowser = [this] (const juce::URL& url) { return webPages.open (url.toString (true)); };
    webPages.onNotOpened = [this] (const juce::String& address) {
        if (processor.alertCallback != nullptr)
            processor.alertCallback (WebPageOpener::notOpenedTitle, WebPageOpener::notOpenedMessage (address));
    };

    // An opaque component promises to cover its whole area, which paint keeps by filling all of
    // it.
    setOpaque (true);
    // setModel asks for the bar's names at once, so showDeveloperMenu must already be set; the
    // initialiser list sees to that.
    menuBar.setModel (this);
    menuBar.setAccessible (false);
    addAndMakeVisible (menuBar);
}

MainMenu::~MainMenu()
{
    // Detached while the object is still whole: the bar is a member and this object is its model,
    // so it must not call back once the members start to go.
    menuBar.setModel (nullptr);
}

// Decided when the program is compiled. A build that leaves KORVANI_DEVELOPER_MENU undefined
// counts as 0 and gives false.
bool MainMenu::developerMenuBuildSetting() noexcept
{
#if KORVANI_DEVELOPER_MENU
    return true;
#else
    return false;
#endif
}

//==============================================================================
void MainMenu::paint (juce::Graphics& g)
{
    auto* current = themes.theme;

    // cachedThemeId starts at 0, so the null test is what makes the first paint take the theme
    // even if its id is 0 as well. Later paints swap the pointer when the id has changed.
    if (theme == nullptr || current->id != cachedThemeId)
    {
        theme = current;
        cachedThemeId = current->id;
    }

    // Palette colour 3.
    g.fillAll (theme->backgroundColor);
}

void MainMenu::resized()
{
    menuBar.setBounds (0, 0, getWidth(), getHeight());
}

juce::StringArray MainMenu::getMenuBarNames()
{
    // The positions must match MenuIndex, because the bar passes a name's position to
    // getMenuForIndex. "Developer" comes last, at 4, so leaving it out moves none of the others.
    juce::StringArray names { "File", "Edit", "View", "Help" };

    if (showDeveloperMenu)
        names.add ("Developer");

    return names;
}

juce::PopupMenu MainMenu::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    JUCE_ASSERT_MESSAGE_THREAD

    takeSnapshot();

    switch (topLevelMenuIndex)
    {
        case fileMenu:
            return buildFileMenu();
        case editMenu:
            return buildEditMenu();
        case viewMenu:
            return buildViewMenu();
        case helpMenu:
            return buildHelpMenu();
        case developerMenu:
            // The flag is tested here too, so that index 4 yields an empty menu even if a caller
            // asks for it while the bar does not offer it.
            return showDeveloperMenu ? buildDeveloperMenu() : juce::PopupMenu();
        default:
            return {};
    }
}

//==============================================================================
void MainMenu::closeSidePanels()
{
    // The flags go in by position: box, page, arranger, media explorer. All four are bools, so the
    // compiler would not notice a swap. They come from the snapshot, so a panel opened or closed
    // since the last menu build is not taken into account.
    mainMenu::postActions (processor.getContext(),
                           SidePanelRules::closeAllPanels ({ boxEdited, pageEdited, timelineActive, mediaExplorerActive }));
}

void MainMenu::checkForUpdates()
{
    // Returns at once; a choice while a check runs starts nothing.
    updateChecker.start();
}

bool MainMenu::openWebPage (const juce::String& address)
{
    const juce::URL url (address);

    // Only the web site's own secure pages leave the program.
    if (! WebPageOpener::isOpenableAddress (address) || openBrowser == nullptr)
        return false;

    // The browser's answer is dropped: true means the address was passed on, not that a page
    // opened. With the default openBrowser, a failure is told by the alert set up in the
    // constructor.
    openBrowser (url);
    return true;
}

juce::String MainMenu::webSitePage (const juce::String& path)
{
    return UpdateCheck::websiteUrl() + path;
}

//==============================================================================
void MainMenu::addItem (juce::PopupMenu& menu, const juce::String& text, Action action, bool enabled, bool ticked)
{
    // A menu shown by the bar may outlive the component that built it.
    menu.addItem (text, enabled, ticked, [safeThis = juce::Component::SafePointer<MainMenu> (this), run = std::move (action)] {
        // The action receives the component as an argument, so the builders' lambdas capture plain
        // values and no this pointer that could dangle.
        if (safeThis != nullptr)
            run (*safeThis);
    });
}

// Reads the four flags together in one go, so the ticks of one menu all describe the same moment.
void MainMenu::takeSnapshot()
{
    const auto open = SidePanelRules::readFlags (processor.getContext().settings);
    timelineActive = open.timelineActive;
    pageEdited = open.pageEdited;
    boxEdited = open.boxEdited;
    mediaExplorerActive = open.mediaExplorerActive;
}

void MainMenu::post (ModalTypes code)
{
    processor.getContext().modalEvents.emit (code, juce::var());
}

juce::PopupMenu MainMenu::buildFileMenu()
{
    juce::PopupMenu menu;

    const auto addPost = [this, &menu] (const char* text, ModalTypes code) {
        // menu is captured by reference because addPost runs only during the build; the stored
        // action outlives the build and therefore copies just the code.
        addItem (menu, text, [code] (MainMenu& m) { m.post (code); });
    };

    addPost ("New Project", ModalTypes::NewProject);
    addPost ("Reload Project", ModalTypes::ReloadProject);
    addPost ("Open Project", ModalTypes::OpenProject);
    addPost ("Save", ModalTypes::SaveProject);
    addPost ("Save As", ModalTypes::SaveProjectAs);
    menu.addSeparator();
    addPost ("Render Audio", ModalTypes::RenderProject);
    addPost ("Export Project", ModalTypes::ExportProject);
    menu.addSeparator();
    addItem (menu, "Exit", [] (MainMenu& m) { m.requestQuit(); });
    return menu;
}

juce::PopupMenu MainMenu::buildEditMenu()
{
    juce::PopupMenu menu;

    // In a plug-in this item is left out, and the menu starts with "Project Settings".
    if (processor.isStandalone)
        addItem (menu, "Audio Settings", [] (MainMenu& m) { m.openAudioSettings(); });

    addItem (menu, "Project Settings", [] (MainMenu& m) {
        if (m.processor.showSettingsDialog)
            m.processor.showSettingsDialog();
    });
    menu.addSeparator();
    addItem (menu, "Turn off All Sounds", [] (MainMenu& m) {
        // One request to the player: it owns the voices and writes the slots'
        // flags back, so clearing them here would be undone by its next block.
        // The players' group states stay as they are.
        m.processor.samplePlayer.silenceAll();
    });
    addItem (menu, "Refresh MIDI Grid Device", [] (MainMenu& m) {
        m.processor.getContext().launchpadEvents.emit ({ LaunchpadEvent::reinitialise, 1, 127, 0 });
    });
    return menu;
}

juce::PopupMenu MainMenu::buildViewMenu()
{
    juce::PopupMenu menu;
    addSidePanelItems (menu);
    menu.addSeparator();
    addZoomItems (menu);
    menu.addSeparator();
    addThemeItems (menu);
    return menu;
}

juce::PopupMenu MainMenu::buildHelpMenu()
{
    juce::PopupMenu menu;

    addItem (menu, "Project Notes", [] (MainMenu& m) {
        // Calling an empty std::function throws, so the dialog callbacks are tested first; without
        // one, the item does nothing.
        if (m.processor.showProjectInfoDialog)
            m.processor.showProjectInfoDialog();
    });
    menu.addSeparator();
    addItem (menu, "Online Help", [] (MainMenu& m) { m.openWebPage (webSitePage ("/manual")); });
    addItem (menu, "User Panel", [] (MainMenu& m) { m.openWebPage (webSitePage ("/user-panel")); });
    addItem (menu, "Check for Updates", [] (MainMenu& m) { m.checkForUpdates(); });
    addItem (menu, "About", [] (MainMenu& m) {
        if (m.processor.showAboutDialog)
            m.processor.showAboutDialog();
    });
    return menu;
}

juce::PopupMenu MainMenu::buildDeveloperMenu()
{
    juce::PopupMenu menu;

    // Text and action are chosen together from the state at build time, so the menu offers "Stop
    // Grid Test" or "Start Grid Test", never both.
    if (gridTesting.isRunning())
        addItem (menu, "Stop Grid Test", [] (MainMenu& m) { m.gridTesting.stop(); });
    else
        addItem (menu, "Start Grid Test", [] (MainMenu& m) { m.gridTesting.start(); });

    // The fallback is the controller panel's own type, so settings without a usable "panelType"
    // are treated as showing that panel and the item reads "Developer Tools". Any other stored
    // type, not just 4, gives "Controller Panel", the way back.
    const auto panelType = VarReader::readInt (processor.getContext().settings, projectIdentifiers::panelType,
                                               WorkingStateKeys::controllerPanelType, -mainMenu::anyInt, mainMenu::anyInt);

    // "panelType" 4 leaves the window without a panel.
    if (panelType == WorkingStateKeys::controllerPanelType)
        addItem (menu, "Developer Tools", [] (MainMenu& m) {
            // The null undo manager keeps the panel switch out of the undo history.
            m.processor.getContext().settings.setProperty (projectIdentifiers::panelType, 4, nullptr);
        });
    else
        addItem (menu, "Controller Panel", [] (MainMenu& m) {
            m.processor.getContext().settings.setProperty (projectIdentifiers::panelType, WorkingStateKeys::controllerPanelType, nullptr);
        });

    addItem (menu, "Show Example Dialog", [] (MainMenu& m) {
        if (m.processor.showExampleDialog)
            m.processor.showExampleDialog();
    });
    menu.addSeparator();

    // Diagnostics this program does not show: the items stay for their place in the menu.
    for (const auto* text : { "Debug Sample Processor", "Debug Undo", "Debug Sample Load", "Debug BPM / Settings" })
        addItem (menu, text, [] (MainMenu&) {});

    menu.addSeparator();
    addItem (menu, "Debug Buffers", [] (MainMenu&) {});
    addItem (menu, "Show Log", [] (MainMenu&) {});
    addItem (menu, "Clear Log", [] (MainMenu& m) { m.processor.getContext().textLog.clear(); });
    return menu;
}

//==============================================================================
void MainMenu::addSidePanelItems (juce::PopupMenu& menu)
{
    using Panel = SidePanelRules::Panel;

    // The rules read the snapshot as the last menu build left it.
    const auto addPanel = [this, &menu] (const char* text, Panel panel, bool open) {
        // The tick comes from the flag at build time; the action copies just the panel and lets
        // SidePanelRules::menu work out the codes from the fields at the click.
        addItem (
            menu, text, [panel] (MainMenu& m) {
                mainMenu::postActions (m.processor.getContext(),
                                       SidePanelRules::menu (panel, { m.boxEdited, m.pageEdited, m.timelineActive, m.mediaExplorerActive }));
            },
            true, open);
    };

    addPanel ("Media Explorer", Panel::mediaExplorer, mediaExplorerActive);
    menu.addSeparator();
    addPanel ("Box Editor", Panel::boxEditor, boxEdited);
    addPanel ("Page Editor", Panel::pageEditor, pageEdited);
    addPanel ("Arranger", Panel::arranger, timelineActive);
}

void MainMenu::addZoomItems (juce::PopupMenu& menu)
{
    const auto scale = VarReader::readInt (processor.getContext().settings, projectIdentifiers::windowScale,
                                           WorkingStateKeys::defaultWindowScale, -mainMenu::anyInt, mainMenu::anyInt);
    // A scale outside the list counts as its first level.
    const auto zoomIn = WorkingStateKeys::zoomInLevel (scale);
    // An empty optional means there is no further level in that direction; it greys the item out
    // below.
    const auto zoomOut = WorkingStateKeys::zoomOutLevel (scale);

    const auto writeScale = [] (MainMenu& m, int level) {
        m.processor.getContext().settings.setProperty (projectIdentifiers::windowScale, level, nullptr);
    };

    // The target level is worked out when the menu is built. The click writes that level rather
    // than stepping from the scale stored by then, and the test keeps an empty optional from being
    // dereferenced.
    addItem (
        menu, "Zoom In", [zoomIn, writeScale] (MainMenu& m) {
            if (zoomIn)
                writeScale (m, *zoomIn);
        },
        zoomIn.has_value());
    addItem (
        menu, "Zoom Out", [zoomOut, writeScale] (MainMenu& m) {
            if (zoomOut)
                writeScale (m, *zoomOut);
        },
        zoomOut.has_value());
}

void MainMenu::addThemeItems (juce::PopupMenu& menu)
{
    // "Light" is the fallback and so gets the tick when no theme name is stored. A stored name
    // that is neither "Light" nor "Dark" leaves both items unticked.
    const auto current = VarReader::readText (processor.getContext().settings, projectIdentifiers::theme, "Light");

    for (const auto* name : { "Light", "Dark" })
        addItem (
            menu, juce::String (name) + " Theme", [current, name] (MainMenu& m) { m.selectTheme (current, name); },
            true, current == name);
}

//==============================================================================
void MainMenu::openAudioSettings()
{
    auto& context = processor.getContext();
    // The loops stop before the preview slot is looked at, and the dialog opens last, once both
    // are dealt with.
    processor.loopPlayer.stopAll();

    bool hasPreview = false;
    {
        // slotLock is held for the lookup and taken again for the removal, but not across
        // stopSlot, so the call into the sample player runs without it.
        const juce::ScopedLock lock (context.slotLock);
        hasPreview = context.hasSlot (Context::previewSlotId);
    }

    // The preview slot is stopped at once and leaves the list, not only the mix.
    if (hasPreview)
    {
        processor.samplePlayer.stopSlot (Context::previewSlotId);
        const juce::ScopedLock lock (context.slotLock);
        context.removeSlot (Context::previewSlotId);
    }

    if (processor.showAudioSettings)
        processor.showAudioSettings();
}

void MainMenu::selectTheme (const juce::String& currentName, const juce::String& name)
{
    // currentName is the theme as the menu was built. Choosing "Dark" while "Dark" is current
    // skips setTheme but still sends the event below, so the pads are redrawn either way.
    if (currentName != name)
        processor.setTheme (name);

    // The listeners reload and redraw the current page in the theme's colours.
    processor.getContext().launchpadEvents.emit ({ LaunchpadEvent::refreshAfterHistory, 0, 0, 0 });
}

void MainMenu::requestQuit()
{
    // In a plug-in there is no application object: the host owns quitting.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
