#pragma once

#include "ui/main/MainMenu.h"

#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "processor/TsAudioProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

/** What the main menu's tests share: a processor and its menu with recorders
    on the modal bus, the Launchpad bus, the dialog openers, the browser and
    the settings tree, and the built menus read back row by row.
*/
namespace mainMenuRig
{
namespace ids = projectIdentifiers;

/** One row of a built menu: a separator, or an item with its text and states. */
struct Row
{
    juce::String text;
    bool separator = false;
    bool enabled = true;
    bool ticked = false;

    bool operator== (const Row& other) const
    {
        return text == other.text && separator == other.separator && enabled == other.enabled && ticked == other.ticked;
    }
};

inline std::ostream& operator<< (std::ostream& out, const Row& row)
{
    if (row.separator)
        return out << "----";

    return out << '"' << row.text << '"' << (row.enabled ? "" : " disabled") << (row.ticked ? " ticked" : "");
}

inline Row item (const char* text, bool enabled = true, bool ticked = false)
{
    return { text, false, enabled, ticked };
}

inline Row separator()
{
    return { {}, true, true, false };
}

/** The rows of a menu in order. Items carry no shortcut, icon, sub-menu or
    custom component, and each can be triggered (a non-zero id and an action).
*/
inline std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
    {
        const auto& i = it.getItem();

        if (i.isSeparator)
        {
            rows.push_back (separator());
            continue;
        }

        EXPECT_TRUE (i.shortcutKeyDescription.isEmpty()) << i.text;
        EXPECT_TRUE (i.image == nullptr) << i.text;
        EXPECT_TRUE (i.subMenu == nullptr) << i.text;
        EXPECT_TRUE (i.customComponent == nullptr) << i.text;
        EXPECT_FALSE (i.isSectionHeader) << i.text;
        EXPECT_NE (i.itemID, 0) << i.text;
        EXPECT_TRUE (i.action != nullptr) << i.text;
        rows.push_back ({ i.text, false, i.isEnabled, i.isTicked });
    }

    return rows;
}

/** The item with this text in a built menu; fails the test when there is none. */
inline juce::PopupMenu::Item findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
        if (! it.getItem().isSeparator && it.getItem().text == text)
            return it.getItem();

    ADD_FAILURE() << "no item \"" << text << "\"";
    return juce::PopupMenu::Item();
}

/** A Launchpad event as {kind, index, velocity, sample offset}. */
using Pad = std::array<int, 4>;

/** The processor and its menu (with the developer menu unless told
    otherwise), with every output recorded in order of arrival.
*/
struct Rig : private juce::ValueTree::Listener
{
    explicit Rig (bool developerMenu = true) : menu (processor, developerMenu)
    {
        auto& context = processor.getContext();
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, const juce::var&) { modal.push_back ((int) type); });
        padId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& e) {
            pads.push_back ({ e.type, e.index, (int) e.velocity, e.sampleOffset });
        });

        processor.showSettingsDialog = [this] { dialogs.add ("settings"); };
        processor.showProjectInfoDialog = [this] { dialogs.add ("notes"); };
        processor.showAboutDialog = [this] { dialogs.add ("about"); };
        processor.showExampleDialog = [this] { dialogs.add ("example"); };
        processor.showAudioSettings = [this] { dialogs.add ("audio"); };
        processor.themeChangedCallback = [this] { dialogs.add ("theme changed"); };
        processor.showCheckForUpdatesDialog = [this] (juce::String title, juce::String, juce::String url) {
            dialogs.add ("update: " + title);
            updateUrl = url;
        };
        menu.openBrowser = [this] (const juce::URL& url) {
            pages.add (url.toString (true));
            return true;
        };

        // Known starting values: the processor takes some from the machine's settings.
        set (ids::theme, "Light");
        set (ids::windowScale, 10000);
        set (ids::panelType, 1);
        context.settings.addListener (this);
    }

    ~Rig() override
    {
        auto& context = processor.getContext();
        context.settings.removeListener (this);
        context.modalEvents.unsubscribe (modalId);
        context.launchpadEvents.unsubscribe (padId);
    }

    juce::ValueTree& settings() { return processor.getContext().settings; }
    void set (const juce::Identifier& key, const juce::var& value) { settings().setProperty (key, value, nullptr); }

    /** Builds the menu of this index as the bar does when it opens. */
    juce::PopupMenu build (int index) { return menu.getMenuForIndex (index, {}); }

    /** Builds the menu and runs the action of the item with this text. */
    void choose (int index, const juce::String& text)
    {
        const auto chosen = findItem (build (index), text);

        if (chosen.action != nullptr)
            chosen.action();
    }

    /** Clears the recorders. */
    void forget()
    {
        modal.clear();
        pads.clear();
        dialogs.clear();
        pages.clear();
        writes.clear();
    }

    TsAudioProcessor processor;
    MainMenu menu;
    std::vector<int> modal;
    std::vector<Pad> pads;
    juce::StringArray dialogs; ///< openers and callbacks called, by name
    juce::StringArray pages; ///< addresses handed to the browser
    juce::StringArray writes; ///< settings keys whose values changed
    juce::String updateUrl; ///< the download page of the last update verdict shown

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& key) override { writes.add (key.toString()); }

    int modalId = -1;
    int padId = -1;
};
} // namespace mainMenuRig
