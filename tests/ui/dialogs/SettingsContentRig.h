#pragma once

#include "ui/dialogs/SettingsContent.h"
#include "model/Identifiers.h"
#include "model/SampleInfoCache.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"
#include "support/PopupHost.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/components/DialogOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

/* What the settings dialog's tests share: the content on a processor of its
   own, a recorder of the settings it writes, cache and media files. */
namespace settingsContentTest
{
namespace ids = projectIdentifiers;

const char* const themeNames[] = { "Light", "Dark" };

const juce::String cacheNameA = juce::String::repeatedString ("a", 64) + ".wav";
const juce::String cacheNameB = juce::String::repeatedString ("0123456789abcdef", 4) + ".wav";

/** Installs the media-database load hook before any Context exists and
    removes it once the test's processor is gone.
*/
class ScopedLoadHook
{
public:
    explicit ScopedLoadHook (std::function<void()> hook) { Context::mediaDbLoadHook = std::move (hook); }
    ~ScopedLoadHook() { Context::mediaDbLoadHook = nullptr; }

    ScopedLoadHook (const ScopedLoadHook&) = delete;
    ScopedLoadHook& operator= (const ScopedLoadHook&) = delete;
};

/** A question the content put to the confirm callback. */
struct Question
{
    juce::String title, message, confirmText;
    std::function<void (bool)> answer;
};

/** A real processor and, in an editor-sized window with the popup layer the
    selects open in, the dialog layer in which the content opens as the host
    opens it: settings loaded, 390 × 250, "Project Settings", onClose hiding
    the layer. Records the modal and Launchpad events, theme changes and the
    confirm questions.
*/
class Rig
{
public:
    Rig()
    {
        window.add (overlay, window.editor().getLocalBounds());
        overlay.setVisible (false);

        auto& context = processor->getContext();
        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, juce::var payload) {
            modals.push_back ({ type, payload });
            if (onModal)
                onModal (type);
        });
        launchpadId = context.launchpadEvents.subscribe ([this] (LaunchpadEvent& event) {
            launchpadTypes.push_back (event.type);
            log.add ("launchpad " + juce::String (event.type));
        });
        processor->themeChangedCallback = [this] {
            ++themeChanges;
            log.add ("theme changed");
        };
        processor->confirmCallback = [this] (juce::String title, juce::String message, juce::String confirmText,
                                             std::function<void (bool)> answer) {
            questions.push_back ({ title, message, confirmText, std::move (answer) });
        };
    }

    ~Rig() { destroy(); }

    /** The content first, then the processor. */
    void destroy()
    {
        if (processor == nullptr)
            return;

        content.reset();
        auto& context = processor->getContext();
        context.modalEvents.unsubscribe (modalId);
        context.launchpadEvents.unsubscribe (launchpadId);
        processor.reset();
    }

    void open()
    {
        content->loadSettings();
        overlay.open (content.get(), 390.0f, 250.0f, "Project Settings");
        content->onClose = [this] {
            ++closes;
            log.add ("closed");
            overlay.setVisible (false);
            overlay.removeChildComponent (content.get());
        };
    }

    bool isOpen() const { return overlay.isVisible() && content->getParentComponent() == &overlay; }

    static void click (juce::Component& component)
    {
        testSupport::MouseDriver (component).click (component.getLocalBounds().getCentre().toFloat());
    }

    /** Opens the select's popup with a click and clicks the row of id. */
    void pick (zet::Select& select, int id)
    {
        click (select);
        ASSERT_TRUE (window.overlay().isVisible()) << "the popup opened";
        auto& rows = select.list.list;

        for (int i = 0; i < rows.getNumRows(); ++i)
        {
            if (rows.getRowId (i) == id)
            {
                ASSERT_NE (rows.getRow (i), nullptr);
                click (*rows.getRow (i));
                return;
            }
        }

        FAIL() << "no item " << id;
    }

    int count (ModalTypes type) const
    {
        return (int) std::count_if (modals.begin(), modals.end(), [type] (const auto& m) { return m.first == type; });
    }

    juce::ValueTree& settings() { return processor->getContext().settings; }
    AppSettings& app() { return processor->getContext().appSettings; }

    std::unique_ptr<TsAudioProcessor> processor { std::make_unique<TsAudioProcessor>() };
    testSupport::PopupHost window;
    zet::DialogOverlay overlay;
    std::unique_ptr<SettingsContent> content { std::make_unique<SettingsContent> (*processor) };

    std::vector<std::pair<ModalTypes, juce::var>> modals;
    std::function<void (ModalTypes)> onModal;
    std::vector<int> launchpadTypes;
    std::vector<Question> questions;
    juce::StringArray log;
    int themeChanges = 0;
    int closes = 0;

private:
    int modalId = -1;
    int launchpadId = -1;
};

/** Records every settings property change as "key=value", in order, into a log. */
class SettingsRecorder : public juce::ValueTree::Listener
{
public:
    SettingsRecorder (juce::ValueTree& treeToWatch, juce::StringArray& logToFill) : tree (treeToWatch), log (logToFill)
    {
        tree.addListener (this);
    }

    ~SettingsRecorder() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& key) override
    {
        log.add (key.toString() + "=" + changed.getProperty (key).toString());
    }

private:
    juce::ValueTree& tree;
    juce::StringArray& log;
};

/** Points the cache folder elsewhere for one test and back afterwards. */
class ScopedCacheFolder
{
public:
    ScopedCacheFolder (AppSettings& appToUse, const juce::String& path) : app (appToUse), previous (app.cacheFolder)
    {
        app.cacheFolder = path;
    }

    ~ScopedCacheFolder() { app.cacheFolder = previous; }

    ScopedCacheFolder (const ScopedCacheFolder&) = delete;
    ScopedCacheFolder& operator= (const ScopedCacheFolder&) = delete;

private:
    AppSettings& app;
    juce::String previous;
};

inline bool writeBytes (const juce::File& file, size_t size)
{
    juce::MemoryBlock bytes (size, true);
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

/** A file of size bytes that occupies (almost) no disk: a hole and one byte. */
inline bool writeSparse (const juce::File& file, juce::int64 size)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk() || ! out.setPosition (size - 1))
        return false;

    return out.writeByte (0) && (out.flush(), out.getStatus().wasOk());
}

/** The media database of the test's application-data folder. */
inline juce::File mediaDbFile()
{
    return AppSettings::userApplicationDataFolder().getChildFile ("Korvani").getChildFile (SampleInfoCache::databaseFileName);
}

/** Writes a database of one analysed file, before any processor reads it. */
inline void writeMediaDb()
{
    mediaDbFile().getParentDirectory().createDirectory();
    SampleInfoCache db;
    db.databaseFile = mediaDbFile();
    MediaExplorerFileData data;
    data.parsed = true;
    db.store ("/music/one.wav", data);
    ASSERT_TRUE (db.save());
    ASSERT_TRUE (mediaDbFile().existsAsFile());
}

inline size_t mediaDbEntries (TsAudioProcessor& processor)
{
    auto& db = processor.getContext().mediaDb;
    const juce::ScopedLock lock (db.lock);
    return db.entries.size();
}

/** The number of pixels of the image near colour inside area. */
inline int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (testSupport::coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++n;

    return n;
}

inline int buttonHeight (int variant)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (variant, 0);
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

} // namespace settingsContentTest
