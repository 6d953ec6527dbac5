/*
 * Edits a working copy of the settings: loadSettings() fills plain fields and the controls, the
 * controls' callbacks change only those fields, and saveSettings() writes them back, so Close
 * drops the edits. loadSettings() has to run before the fields reflect the project, as the
 * constructor only builds the controls. The two clear buttons work apart from Save and act once
 * confirmed. What they cannot finish at once is tracked in cacheWait and mediaDbClearPending,
 * which one shared timer polls until both are settled.
 */
#include "ui/dialogs/SettingsContent.h"

#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/ProjectSettingsKeys.h"
#include "model/SampleInfoCache.h"
#include "model/ThreadChecks.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

#include <climits>

#if ! JUCE_WINDOWS
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace settingsContent
{
namespace
{
constexpr int checkboxOnIcon = 22;
constexpr int checkboxOffIcon = 23;

constexpr int checkboxVariant = zet::Theme::key (zet::Theme::ButtonVariant::checkbox);
constexpr int smallSquareVariant = zet::Theme::key (zet::Theme::ButtonVariant::smallSquare);
constexpr int standardVariant = zet::Theme::key (zet::Theme::ButtonVariant::standard);
constexpr int primaryVariant = zet::Theme::key (zet::Theme::ButtonVariant::primary);

struct Item
{
    const char* text;
    int id;
};

// The ids are the stored "launchpadType" and "windowScale" values.
constexpr Item controllerItems[] = { { "No controller", 1 }, { "Launchpad X/Pro/MK3", 3 } };

// The id is the percentage times 100, so 125 % is stored as 12500.
constexpr Item zoomItems[] = { { "75%", 7500 }, { "85%", 8500 }, { "100%", 10000 }, { "125%", 12500 }, { "150%", 15000 }, { "175%", 17500 }, { "200%", 20000 }, { "225%", 22500 }, { "250%", 25000 }, { "275%", 27500 }, { "300%", 30000 }, { "400%", 40000 }, { "500%", 50000 } };

// Unlike the other two lists, the text is what gets stored; the ids only serve the selection.
// Renaming an entry would therefore change the stored value.
constexpr Item themeItems[] = { { "Light", 1 }, { "Dark", 2 } };

template <size_t n>
void fill (zet::Select& select, const Item (&items)[n])
{
    for (const auto& item : items)
        select.list.addItem (item.text, item.id, false);

    // The rows are added with false and laid out once here, after the last of them.
    select.list.layOut();
}

// The style height plus the margin above and below, taken for state 0 so that the layout does not
// shift with hover or selection.
int buttonHeight (const zet::Button& button)
{
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (button.variant, 0);
    return juce::roundToInt (style.height + 2.0f * style.marginY);
}

int selectHeight()
{
    return juce::roundToInt (zet::Themes::getInstance().theme->getSelectStyle (0, 0).height);
}
} // namespace
} // namespace settingsContent

//==============================================================================
SettingsContent::SettingsContent (TsAudioProcessor& processorToUse)
    : processor (processorToUse),
      settings (processorToUse.getContext().settings),
      themes (zet::Themes::getInstance()),
      latencyCheckbox (settingsContent::checkboxVariant),
      relativePathsCheckbox (settingsContent::checkboxVariant),
      autoConvertTempoCheckbox (settingsContent::checkboxVariant),
      clearCacheBtn (settingsContent::smallSquareVariant),
      clearMediaDbBtn (settingsContent::smallSquareVariant),
      closeBtn (settingsContent::standardVariant),
      saveBtn (settingsContent::primaryVariant)
{
    initLaunchpadTypeCombo();
    initRescaleCombo();
    initThemeCombo();
    initLatencyCheckbox();
    initRelativePathsCheckbox();
    initAutoConvertTempoCheckbox();
    initClearCacheBtn();
    initClearMediaDbBtn();
    initActionButtons();
}

SettingsContent::~SettingsContent()
{
    stopTimer();
}

//==============================================================================
void SettingsContent::initLaunchpadTypeCombo()
{
    settingsContent::fill (launchpadTypeCombo, settingsContent::controllerItems);
    launchpadTypeCombo.setSelectedId (1, false);
    launchpadTypeCombo.onChange = [this] (int id, juce::String) { launchpadType = id; };
    addAndMakeVisible (launchpadTypeCombo);
}

void SettingsContent::initRescaleCombo()
{
    // Thirteen zoom steps would make a long popup, so its height is capped.
    rescaleCombo.maxPopupHeight = 160.0f;
    settingsContent::fill (rescaleCombo, settingsContent::zoomItems);
    rescaleCombo.onChange = [this] (int id, juce::String) { windowScale = id; };
    addAndMakeVisible (rescaleCombo);
}

void SettingsContent::initThemeCombo()
{
    settingsContent::fill (themeCombo, settingsContent::themeItems);
    themeCombo.onChange = [this] (int, juce::String text) { theme = text; };
    addAndMakeVisible (themeCombo);
}

// Ties a checkbox to one of the working fields. The click handler keeps references to both, so
// they have to live as long as each other, as members of this component do. The field follows
// clicks only; code that sets the checkbox, such as loadSettings(), has to set the field itself.
void SettingsContent::initToggle (zet::Button& toggle, const juce::String& text, bool& field)
{
    toggle.setText (text);
    toggle.showIcon = true;
    toggle.selectedIcon = settingsContent::checkboxOnIcon;
    toggle.unselectedIcon = settingsContent::checkboxOffIcon;
    toggle.updateIcon();
    toggle.onClick = [&toggle, &field] {
        // Toggled first, so that the field receives the new state and not the one before the
        // click.
        toggle.toggleSelected();
        field = toggle.isSelected();
    };
    addAndMakeVisible (toggle);
}

void SettingsContent::initLatencyCheckbox()
{
    initToggle (latencyCheckbox, "Latency Compensation", latencyCom);
}

void SettingsContent::initRelativePathsCheckbox()
{
    initToggle (relativePathsCheckbox, "Use Relative Paths", relativePaths);
}

void SettingsContent::initAutoConvertTempoCheckbox()
{
    initToggle (autoConvertTempoCheckbox, "Auto-Convert Tempo", autoConvertTempo);
}

void SettingsContent::initClearCacheBtn()
{
    clearCacheBtn.setText ("Clear Cache");
    clearCacheBtn.onClick = [this] {
        // With no way to ask, nothing is cleared.
        if (processor.confirmCallback == nullptr)
            return;

        // The answer may come after this component has been destroyed; the pointer is then null
        // and the answer is ignored.
        juce::Component::SafePointer<SettingsContent> self (this);
        processor.confirmCallback ("Clear Cache", "Are you sure you want to clear the cache?", "OK", [self] (bool yes) {
            if (yes && self != nullptr)
                self->clearSampleCache();
        });
    };
    addAndMakeVisible (clearCacheBtn);
}

void SettingsContent::initClearMediaDbBtn()
{
    clearMediaDbBtn.setText ("Clear Media DB");
    clearMediaDbBtn.onClick = [this] {
        if (processor.confirmCallback == nullptr)
            return;

        // Guards against a late answer in the same way as the cache button.
        juce::Component::SafePointer<SettingsContent> self (this);
        processor.confirmCallback ("Clear Media Database",
                                   "This will delete the entire media database. All media folders will need to be scanned again.",
                                   "OK", [self] (bool yes) {
                                       if (yes && self != nullptr)
                                           self->clearMediaDatabase();
                                   });
    };
    addAndMakeVisible (clearMediaDbBtn);
}

void SettingsContent::initActionButtons()
{
    closeBtn.setText ("Close");
    closeBtn.onClick = [this] {
        if (onClose != nullptr)
            onClose();
    };
    addAndMakeVisible (closeBtn);

    saveBtn.setText ("Save");
    saveBtn.onClick = [this] { saveSettings(); };
    addAndMakeVisible (saveBtn);
}

//==============================================================================
void SettingsContent::selectId (zet::Select& select, int id)
{
    // The rows are searched first because the stored value may be one that the list does not
    // offer.
    auto& rows = select.list.list;

    for (int i = 0; i < rows.getNumRows(); ++i)
    {
        if (rows.getRowId (i) == id)
        {
            select.setSelectedId (id, false);
            return;
        }
    }

    // A stored value no item offers: show nothing rather than the last pick.
    select.clearSelection();
    // Keeps the stored value although nothing is shown. A "windowScale" of 11000 leaves the select
    // blank, and since the working field holds 11000 too, Save without a new pick does not change
    // it.
    select.selectedId = id;
}

void SettingsContent::loadSettings()
{
    KORVANI_ASSERT_MESSAGE_THREAD
    namespace ids = projectIdentifiers;

    launchpadType = ProjectSettingsKeys::readLaunchpadType (settings);
    selectId (launchpadTypeCombo, launchpadType);

    windowScale = VarReader::readInt (settings, ids::windowScale, 10000, INT_MIN, INT_MAX);
    selectId (rescaleCombo, windowScale);

    theme = VarReader::readText (settings, ids::theme, "Light");
    // Any text other than "Light" is shown as Dark, but the field keeps the text as stored until
    // the user picks an entry.
    themeCombo.setSelectedId (theme == "Light" ? 1 : 2, false);

    latencyCom = VarReader::readBool (settings, ids::latencyCom, true);
    latencyCheckbox.setSelected (latencyCom);

    strictMode = false;

    relativePaths = VarReader::readBool (settings, ids::relativePaths, true);
    relativePathsCheckbox.setSelected (relativePaths);

    autoConvertTempo = VarReader::readBool (settings, ids::autoConvertTempo, true);
    autoConvertTempoCheckbox.setSelected (autoConvertTempo);

    // Both sizes are read from the disk on every load, on the message thread.
    updateCacheSize();
    updateMediaDbSize();
}

//==============================================================================
void SettingsContent::saveSettings()
{
    KORVANI_ASSERT_MESSAGE_THREAD
    namespace ids = projectIdentifiers;

    // Checked before anything is written, so without a close handler Save changes nothing at all.
    if (onClose == nullptr)
        return;

    auto& context = processor.getContext();

    // Only a real change is written and announced. The property is set before the event goes out,
    // so listeners read the new type.
    if (ProjectSettingsKeys::readLaunchpadType (settings) != launchpadType)
    {
        settings.setProperty (ids::launchpadType, launchpadType, nullptr);

        LaunchpadEvent event;
        event.type = LaunchpadEvent::refreshAfterHistory;
        context.launchpadEvents.emit (event);
    }

    // A missing key reads as 0 here but as 10000 in loadSettings(). The two then differ, so the
    // first Save writes the default out instead of leaving the key absent.
    if (VarReader::readInt (settings, ids::windowScale, 0, INT_MIN, INT_MAX) != windowScale)
        settings.setProperty (ids::windowScale, windowScale, nullptr);

    if (VarReader::readText (settings, ids::theme, "Light") != theme)
        processor.setTheme (theme);

    settings.setProperty (ids::latencyCom, latencyCom, nullptr);
    // No control sets this value; loadSettings() and Save both force it to false.
    settings.setProperty (ids::strictMode, false, nullptr);

    // The default is false here and true in loadSettings(), so a project without the key that
    // keeps the box ticked has its paths converted on the first Save. The key changes only after a
    // successful conversion, so that it keeps describing the form the paths are in.
    if (VarReader::readBool (settings, ids::relativePaths, false) != relativePaths)
    {
        // Without a "docFolder" (a project never saved) there is nothing to
        // be relative to: the key keeps its value.
        const auto converted = relativePaths ? context.makeFilePathsRelative() : context.makeFilePathsAbsolute();

        if (converted)
            settings.setProperty (ids::relativePaths, relativePaths, nullptr);
    }

    // Held in two places: the project's settings tree and the application settings, which are
    // saved just below.
    settings.setProperty (ids::autoConvertTempo, autoConvertTempo, nullptr);
    context.appSettings.autoConvertTempo = autoConvertTempo;

    // A failed write keeps the old file; the reason stays in lastError.
    juce::ignoreUnused (context.appSettings.save());

    // Sent after all the writes, so that listeners find the final values, and before the dialog
    // closes.
    context.modalEvents.emit (ModalTypes::SettingsSaved);

    // Tested again because listeners have run since the check at the top and could have reset it.
    if (onClose != nullptr)
        onClose();
}

//==============================================================================
void SettingsContent::clearSampleCache()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    processor.showSpinner ("Clearing cache...", {});

    // Busy with another job: the poll starts ours once the loader is idle.
    cacheWait = startCacheJob() ? CacheWait::forJob : CacheWait::forIdleLoader;

    // Stays disabled until timerCallback() sees the job finished, so a second clear cannot be
    // requested meanwhile.
    clearCacheBtn.setDisabled (true);
    startTimer (pollIntervalMs);
}

// True only when the clear job has started and is running. False covers both a loader busy with
// other work and a job that did not start; in either case cacheWait stays at forIdleLoader and the
// timer tries again.
bool SettingsContent::startCacheJob()
{
    auto& loader = processor.getSampleLoader();

    if (loader.isBusy())
        return false;

    loader.startClearCache();

    // busy clears on the message thread only, so a started job shows here.
    return loader.isBusy();
}

void SettingsContent::clearMediaDatabase()
{
    KORVANI_ASSERT_MESSAGE_THREAD

    // The start-up load would refill what is cleared before it ends.
    if (! processor.getContext().mediaDbLoaded.load())
    {
        // Only notes the request; timerCallback() does the deletion at the first tick after the
        // load has finished.
        mediaDbClearPending = true;
        startTimer (pollIntervalMs);
        return;
    }

    deleteMediaDatabase();
}

void SettingsContent::deleteMediaDatabase()
{
    mediaDbClearPending = false;
    auto& mediaDb = processor.getContext().mediaDb;

    // Cleared first (the modified flag too: nothing is written back at exit),
    // then a save already under way is let finish, so that it cannot bring
    // the old file back after the deletion.
    mediaDb.clear();
    mediaDb.waitForBackgroundSave();

    const auto file = mediaDbFile();

    // mediaDbFile() may give an empty File, for which this is false, so nothing is deleted when no
    // data folder is set.
    if (file.existsAsFile())
        file.deleteFile();

    updateMediaDbSize();
}

// Moves both pending clears forward. A cache clear requested while the loader is busy goes from
// forIdleLoader to forJob at the first idle tick, and to none at a later tick that finds the
// loader idle again. One that started at once begins at forJob.
void SettingsContent::timerCallback()
{
    if (mediaDbClearPending && processor.getContext().mediaDbLoaded.load())
        deleteMediaDatabase();

    if (cacheWait != CacheWait::none && ! processor.getSampleLoader().isBusy())
    {
        if (cacheWait == CacheWait::forIdleLoader)
        {
            // The job has only just begun, so the spinner stays up and the end is looked for on a
            // later tick.
            if (startCacheJob())
                cacheWait = CacheWait::forJob;
        }
        else
        {
            cacheWait = CacheWait::none;
            // Takes down the spinner that clearSampleCache() put up; the button and the size text
            // follow once the files are gone.
            processor.getContext().modalEvents.emit (ModalTypes::HideSpinner);
            clearCacheBtn.setDisabled (false);
            updateCacheSize();
        }
    }

    // The timer serves both clears, so it stops only when neither is waiting. Tested last, because
    // the steps above may just have settled one.
    if (cacheWait == CacheWait::none && ! mediaDbClearPending)
        stopTimer();
}

//==============================================================================
juce::String SettingsContent::describeSize (juce::int64 bytes)
{
    return juce::File::descriptionOfSizeInBytes (bytes);
}

// Adds up the regular files directly in the folder; subfolders are not entered.
juce::int64 SettingsContent::sizeOfFilesIn (const juce::File& folder)
{
    juce::int64 total = 0;

#if JUCE_WINDOWS
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        total += entry.getFileSize();
#else
    // Straight from the directory entries: no juce::String per name (names
    // need not be UTF-8 here) and one stat per entry.
    auto* dir = ::opendir (folder.getFullPathName().toRawUTF8());

    // A folder that cannot be opened counts as empty.
    if (dir == nullptr)
        return 0;

    // Lets fstatat() resolve each name against the open folder, so no full path is built. The
    // descriptor belongs to dir and goes with closedir(); it must not be closed separately.
    const auto fd = ::dirfd (dir);

    while (const auto* entry = ::readdir (dir))
    {
        const auto* name = entry->d_name;

        // Skips "." and ".." only; a hidden file such as ".index" is still counted.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;

        // A cheap first sieve that saves a stat for folders and devices. Some file systems report
        // DT_UNKNOWN for everything, so those entries, like links, have to pass on to the check
        // below.
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;

        struct stat info = {};

        // The flag 0 follows links, so a link to a file counts with its target's size, while one
        // to a folder fails S_ISREG. A dangling link, or a file deleted since it was listed, makes
        // the call fail and adds nothing.
        if (::fstatat (fd, name, &info, 0) == 0 && S_ISREG (info.st_mode))
            total += static_cast<juce::int64> (info.st_size);
    }

    ::closedir (dir);
#endif

    return total;
}

void SettingsContent::updateCacheSize()
{
    const auto& path = processor.getContext().appSettings.cacheFolder;
    juce::int64 total = 0;

    // The path is tested as text first, because juce::File expects an absolute path and asserts on
    // a relative one in debug builds. An unset or unusable path shows as a size of zero.
    if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
        total = sizeOfFilesIn (juce::File (path));

    cacheSizeText = describeSize (total);
    repaint();
}

juce::File SettingsContent::mediaDbFile() const
{
    const auto& folder = processor.getContext().appSettings.appDataFolder;

    // An unset data folder gives an empty File. Both callers test existsAsFile(), so they treat it
    // like a database that does not exist.
    if (folder == juce::File())
        return {};

    return folder.getChildFile (SampleInfoCache::databaseFileName);
}

void SettingsContent::updateMediaDbSize()
{
    const auto file = mediaDbFile();
    mediaDbSizeText = describeSize (file.existsAsFile() ? file.getSize() : 0);
    // The size is painted text, not a component, so it needs a repaint to show.
    repaint();
}

//==============================================================================
void SettingsContent::paint (juce::Graphics& g)
{
    const auto& current = *themes.theme;
    g.fillAll (current.windowBackgroundColor);
    g.setColour (current.textColor);
    g.setFont (current.fontRegular.withHeight (current.fontSize));

    const auto label = [&g] (const juce::String& text, int x, int y, int w, int h) {
        g.drawText (text, x, y, w, h, juce::Justification::centredLeft, true);
    };

    // The rows at 15, 45 and 75 match the selects placed in resized(), and the sizes at 180 stand
    // beside the clear buttons; move both together.
    label ("Controller", 15, 15, 80, 25);
    label ("Zoom", 15, 45, 80, 25);
    label ("Theme", 15, 75, 80, 25);
    label (cacheSizeText, 125, 180, 200, 25);
    label (mediaDbSizeText, 320, 180, 200, 25);
}

void SettingsContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto sh = settingsContent::selectHeight();

    launchpadTypeCombo.setBounds (80, 15, 180, sh);
    rescaleCombo.setBounds (80, 45, 90, sh);
    themeCombo.setBounds (80, 75, 90, sh);
    latencyCheckbox.setBounds (15, 115, 160, settingsContent::buttonHeight (latencyCheckbox));
    autoConvertTempoCheckbox.setBounds (15, 145, 180, settingsContent::buttonHeight (autoConvertTempoCheckbox));
    relativePathsCheckbox.setBounds (200, 115, 180, settingsContent::buttonHeight (relativePathsCheckbox));
    // Ends at 115, and paint() starts the cache size at 125. The media button below ends at 310,
    // with its size text at 320.
    clearCacheBtn.setBounds (15, 180, 100, settingsContent::buttonHeight (clearCacheBtn));
    clearMediaDbBtn.setBounds (200, 180, 110, settingsContent::buttonHeight (clearMediaDbBtn));

    const auto closeHeight = settingsContent::buttonHeight (closeBtn);
    // Both buttons share the top worked out from Close's height, which leaves 5 below Close. At a
    // width of 400 Close spans 215 to 295 and Save 305 to 385.
    const auto actionY = h - closeHeight - 5;
    closeBtn.setBounds (w - 185, actionY, 80, closeHeight);
    saveBtn.setBounds (w - 95, actionY, 80, settingsContent::buttonHeight (saveBtn));
}
