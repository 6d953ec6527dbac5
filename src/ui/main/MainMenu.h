#pragma once

#include "model/ModalTypes.h"
#include "model/WorkingStateKeys.h"
#include "ui/main/GridTesting.h"
#include "ui/main/UpdateChecker.h"
#include "ui/WebPageOpener.h"
#include "zetgui/themes/Themes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TsAudioProcessor;

/** The controller panel's menu bar: "File", "Edit", "View", "Help" and, in
    builds with the developer menu, "Developer".

    The component is also the model of the juce::MenuBarComponent it shows over
    its whole area. Every menu is built anew each time it opens, from the
    settings as they are then: the four side-panel keys are copied into the
    snapshot fields first, and the items' enabled states, ticks and alternating
    texts follow the settings of that moment. Each item carries its own action;
    nearly all of them post a modal code, write a setting, call one of the
    processor's dialog openers, send a Launchpad event or open a page of the
    web site. An action whose menu outlived the component does nothing.

    Drawn by the look-and-feel the window installs (zet::ZETLookAndFeel); the
    component itself only fills its background. Message thread.
*/
class MainMenu : public juce::Component,
                 public juce::MenuBarModel
{
public:
    /** The menu indices getMenuForIndex builds. */
    enum MenuIndex
    {
        fileMenu = 0,
        editMenu,
        viewMenu,
        helpMenu,
        developerMenu
    };

    /** developerMenuFlag says whether the bar offers "Developer"; it defaults
        to the build setting and is read only here. Message thread.
    */
    explicit MainMenu (TsAudioProcessor& processor, bool developerMenuFlag = developerMenuBuildSetting());
    ~MainMenu() override;

    /** Whether this build was configured with the developer menu
        (KORVANI_DEVELOPER_MENU); never read from projects, settings or the
        environment.
    */
    static bool developerMenuBuildSetting() noexcept;

    //==============================================================================
    /** Fills the whole area with the current theme's background colour. */
    void paint (juce::Graphics& g) override;

    /** The menu bar covers the whole component. */
    void resized() override;

    /** "File", "Edit", "View", "Help", then "Developer" when the flag is set. */
    juce::StringArray getMenuBarNames() override;

    /** Takes the side-panel snapshot, then builds the menu of the index (see
        MenuIndex); any other index, and the developer menu without the flag,
        give an empty menu. The name is not read. Message thread.
    */
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** Empty: every item runs its own action. */
    void menuItemSelected (int, int) override {}

    //==============================================================================
    /** Posts, from the snapshot and in this order: 27 when the arranger is
        open, 25 for the page editor, 23 for the box editor, 45 for the media
        explorer. Message thread.
    */
    void closeSidePanels();

    /** "Check for Updates": starts a check on the menu's own thread and
        returns at once; nothing while one runs. The verdict reaches the
        processor's showCheckForUpdatesDialog on the message thread, unless
        the menu is gone by then. Message thread.
    */
    void checkForUpdates();

    /** Opens an address in the browser through openBrowser, only when it is an
        https address with a host; returns whether it was handed on.
    */
    bool openWebPage (const juce::String& address);

    /** The page of the web site at path (which starts with "/"). */
    static juce::String webSitePage (const juce::String& path);

    /** Hands a page to the browser; webPages by default. Tests replace it. */
    std::function<bool (const juce::URL&)> openBrowser;

    /** Starts the browser for the Help pages and tells an address it could
        not open in an alert. */
    WebPageOpener webPages;

    //==============================================================================
    // The fields, in the order they are built.

    const bool showDeveloperMenu; ///< read once by the constructor
    int cachedThemeId = 0; ///< id of the theme of the last paint
    zet::Theme* theme = nullptr; ///< the theme of the last paint
    TsAudioProcessor& processor;
    juce::MenuBarComponent menuBar; ///< shows this model; the only child
    zet::Themes& themes;

    // The side-panel settings as the last menu build found them.
    bool timelineActive = false;
    bool boxEdited = false;
    bool pageEdited = false;
    bool mediaExplorerActive = false;

    /** The window scales "Zoom In" and "Zoom Out" step through. */
    static constexpr const auto& zoomLevels = WorkingStateKeys::zoomLevels;

    GridTesting gridTesting; ///< idle until "Start Grid Test"

    /** The update check's own thread; destroyed first, which cancels a
        waiting request and joins the thread.
    */
    UpdateChecker updateChecker;

private:
    using Action = std::function<void (MainMenu&)>;

    /** Adds an item whose action runs only while this menu exists. */
    void addItem (juce::PopupMenu& menu, const juce::String& text, Action action, bool enabled = true, bool ticked = false);

    void takeSnapshot();
    void post (ModalTypes code);

    juce::PopupMenu buildFileMenu();
    juce::PopupMenu buildEditMenu();
    juce::PopupMenu buildViewMenu();
    juce::PopupMenu buildHelpMenu();
    juce::PopupMenu buildDeveloperMenu();

    void addSidePanelItems (juce::PopupMenu& menu);
    void addZoomItems (juce::PopupMenu& menu);
    void addThemeItems (juce::PopupMenu& menu);

    void openAudioSettings();
    void selectTheme (const juce::String& currentName, const juce::String& name);
    void requestQuit();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainMenu)
};
