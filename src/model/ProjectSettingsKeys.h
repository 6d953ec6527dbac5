#pragma once

#include "model/BoxAddress.h"
#include "model/TimelineModel.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <limits>
#include <vector>

/** The settings keys that travel with a project: their order, kinds and
    defaults, and the readers that turn stored values into safe ones.

    Everything here is a pure function of its arguments. Values in the settings
    tree may hold any kind (a document applied from disk leaves text behind),
    so every reader converts through VarReader, the way a juce::var converts
    (text "5" reads as 5, "5x" too), and validates the result.
*/
struct ProjectSettingsKeys
{
    /** The kind a key is given by the defaults. */
    enum class Kind
    {
        text,
        integer,
        real,
        boolean
    };

    /** One project key with its kind and default value. */
    struct KeyDefault
    {
        juce::Identifier key;
        Kind kind;
        juce::var defaultValue;
    };

    static constexpr int numProjectKeys = 44;
    static constexpr int numTracks = TimelineModel::numLanes;
    static constexpr int numLoopLanes = TimelineModel::numLoopLanes;
    static constexpr int numSampleLanes = TimelineModel::numSampleLanes;

    /** Base name of a project that was never saved. */
    static constexpr const char* newProjectBaseName = "New Project";

    /** Extension of project archives. */
    static constexpr const char* defaultProjectExtension = ".krv";

    /** Text shown by the notes dialog until the user writes notes. */
    static constexpr const char* defaultProjectNotes = "You can add your project notes here.";

    static constexpr int defaultLaunchpadType = 1;
    static constexpr int defaultPageNo = 0;
    static constexpr int numPages = BoxAddress::numPages;
    static constexpr double defaultBpm = 100.0;

    /** The tempos "bpm" takes: from 1 BPM to the largest int, so that every
        reader may take its whole BPM. A project's tempo outside them becomes
        defaultBpm; a host's is not taken.
    */
    static constexpr double minBpm = 1.0;
    static constexpr double maxBpm = (double) std::numeric_limits<int>::max();

    /** Whether tempo is a number within minBpm and maxBpm (a NaN is not). Any thread. */
    static constexpr bool isStorableBpm (double tempo) noexcept { return tempo >= minBpm && tempo <= maxBpm; }
    static constexpr int defaultTimeSignature = 4;
    static constexpr int defaultSampleOverallVol = 100;
    static constexpr int maxSampleOverallVol = 200;
    static constexpr int defaultMinTimelineLen = 16;

    /** The 44 keys saved with a project, in the order in which they are written
        into a state document, each with the kind and default that the defaults
        give it.

        "docFolder" is computed from the user's documents folder on every call,
        so call this once (e.g. in the processor's constructor) and keep the
        result. Any thread; allocates.
    */
    static std::vector<KeyDefault> projectKeys();

    /** The same 44 keys without kinds and defaults, in the same order. */
    static std::vector<juce::Identifier> projectKeyIdentifiers();

    /** True when the key is saved with a project. Any thread, allocation-free. */
    [[nodiscard]] static bool isProjectKey (const juce::Identifier& key) noexcept;

    /** The default of one project key; a void var for any other key.
        Any thread; "docFolder" asks the OS for the documents folder.
    */
    static juce::var defaultValue (const juce::Identifier& key);

    /** Full path of the user's documents folder, the default of "docFolder". */
    static juce::String documentsFolderPath();

    /** "New Project" followed by the project extension. */
    static juce::String defaultFileName();

    /** The project name shown in the title, derived from a "fileName": the text
        up to, not including, its last "."; empty when there is no "." or the
        only one is the first character.
    */
    static juce::String projectNameFromFileName (const juce::String& fileName);

    /** Computes which of the 12 arrangement lanes (8 loop lanes, then 4 sample
        lanes) are audible from the solo and mute keys of the settings tree.
        When any lane is soloed only soloed, unmuted lanes play; otherwise every
        unmuted lane plays. Absent keys count as false; text values "1"/"0"
        convert as usual. Message thread (the tree is not locked); allocation-free.
    */
    static std::array<bool, numTracks> computeTrackAudible (const juce::ValueTree& settings);

    /** Writes the result of computeTrackAudible into the first 12 entries of
        trackAudible, first growing it to 12 with true entries when shorter.
        Entries past the twelfth are left alone.
    */
    static void applyTrackAudible (const juce::ValueTree& settings, std::vector<bool>& trackAudible);

    //==============================================================================
    // Readers. Each falls back to the key's default when the key is absent or
    // holds a value outside its valid range, so callers may index and divide
    // with the result. Any thread that may read the tree; allocation-free.

    /** "pageNo": 0 to 7, else 0. */
    static int readPageNo (const juce::ValueTree& settings);

    /** "bpm": a finite tempo above 0, else 100.0. */
    static double readBpm (const juce::ValueTree& settings);

    /** "bpm" in whole BPM, as a var converts it to int (120.7 reads as 120);
        100 when absent or beyond an int, where the cast would be undefined.
        The loop player falls back to the same 100. Callers that need a
        tempo above 0 check the result.
    */
    static int readWholeBpm (const juce::ValueTree& settings);

    /** "launchpadType": the stored controller, any int (1 none, 3 a
        Launchpad X, Pro or MK3); 1 when absent or beyond an int.
    */
    static int readLaunchpadType (const juce::ValueTree& settings);

    /** "timeSigNumerator": above 0, else 4. */
    static int readTimeSigNumerator (const juce::ValueTree& settings);

    /** "timeSigDenominator": above 0, else 4. */
    static int readTimeSigDenominator (const juce::ValueTree& settings);

    /** "sampleOverallVol" in percent, clamped to 0..200; 100 when absent, not
        a finite number ("1e400", "nan") or a text that does not begin with one.
    */
    static double readSampleOverallVol (const juce::ValueTree& settings);

    /** "minTimelineLen": 1 or more, else 16. */
    static int readMinTimelineLen (const juce::ValueTree& settings);

    /** "timelineStart": a bar index of 0 or more, else 0. */
    static int readTimelineStart (const juce::ValueTree& settings);

    /** "timelineStart" as a play position in bars, a fraction kept: a finite
        number from 0 up to the largest int, else 0, where the players start.
    */
    static double readTimelineStartPosition (const juce::ValueTree& settings);

    /** "timelineEnd": a bar index of 0 or more, else 0. */
    static int readTimelineEnd (const juce::ValueTree& settings);
};
