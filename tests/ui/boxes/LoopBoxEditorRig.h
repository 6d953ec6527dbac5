#pragma once

#include "ui/boxes/LoopBoxEditor.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/FileNameTempo.h"
#include "engine/samples/SampleLoader.h"
#include "model/BoxFactory.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioBoxEditorPageRig.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

/* What the loop editor's tests share: the editor on a page of its own with
   a loop file, and readers of its pictures. */
namespace loopBoxEditorTest
{
namespace ids = projectIdentifiers;

const std::vector<const char*> themeNames { "Light", "Dark" };

// The host gives its editors (0, 10, W, H - 50) of its 460 x 677.
constexpr int editorWidth = 460;
constexpr int editorHeight = 627;
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

// The test files are mono at 8 kHz: small and quick to load, and the loader's
// resampling to 48 kHz multiplies their lengths by exactly 6, so the loaded
// durations stay exact.
constexpr double fileRate = 8000.0;

inline const zet::Theme& theme()
{
    return *zet::Themes::getInstance().theme;
}

inline juce::String describe (juce::Colour c)
{
    return c.toDisplayString (true);
}

enum class Sound
{
    silent,
    hits ///< a decaying noise hit on every beat of 120 BPM (a drum loop to look at)
};

/** A mono 16-bit WAV of seconds at 8 kHz, with metadata (such as "acid tempo"). */
inline juce::File writeLoop (const juce::File& file, double seconds, Sound sound = Sound::silent,
                             const juce::StringPairArray& metadata = {})
{
    const auto frames = (int) std::lround (seconds * fileRate);
    juce::AudioBuffer<float> buffer (1, frames);
    buffer.clear();

    if (sound == Sound::hits)
    {
        const auto beat = (int) (fileRate / 2.0);
        juce::Random random (frames);

        for (int i = 0; i < frames; ++i)
        {
            const auto accent = (i / beat) % 4 == 0 ? 0.9f : 0.5f;
            buffer.setSample (0, i, accent * (random.nextFloat() - 0.5f) * std::exp (-(float) (i % beat) / (beat / 10.0f)));
        }
    }

    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (testSupport::writeWav16 (file, buffer, fileRate, metadata)) << file.getFullPathName();
    return file;
}

/** The shared rig at 120 bpm in 4/4 with a loop editor width wide. */
struct Rig : testSupport::AudioBoxEditorPageRig<LoopBoxEditor>
{
    explicit Rig (int width = editorWidth) : AudioBoxEditorPageRig ("LoopBoxEditor")
    {
        prepare (blockSize);
        context().settings.setProperty (ids::bpm, 120, nullptr);
        context().settings.setProperty (ids::timeSigNumerator, 4, nullptr);
        attach (width);
    }

    juce::var lastLoop() { return context().settings[ids::lastLoop]; }

    /** The source file of the audio in the box's slot; empty without. */
    juce::String slotFile (int id)
    {
        const juce::ScopedLock lock (context().slotLock);

        if (! context().hasSlot (id))
            return {};

        const auto index = context().getSlot (id).bufferIndex;
        return index >= 0 && index < (int) context().loadedSamples.size() ? context().loadedSamples[(size_t) index].filePath
                                                                          : juce::String();
    }

    /** Empties the field as a person does: select all, Delete. */
    static void clear (zet::TextField& field)
    {
        field.editor.selectAll();
        field.editor.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
        EXPECT_TRUE (testSupport::deliverPosted());
    }

    /** Types text key by key; each key's posted change arrives before the next. */
    static void type (zet::TextField& field, const juce::String& text)
    {
        for (int i = 0; i < text.length(); ++i)
        {
            field.editor.keyPressed (juce::KeyPress ((int) text[i], juce::ModifierKeys(), text[i]));
            EXPECT_TRUE (testSupport::deliverPosted());
        }
    }
};

/** A loop box of a silent (or hits) file of seconds at box id, open in the editor and loaded. */
inline void openLoop (Rig& rig, int id, const juce::String& keys, double seconds, Sound sound = Sound::silent,
                      const juce::StringPairArray& metadata = {})
{
    const auto file = writeLoop (rig.file ("loop" + juce::String (id) + ".wav"), seconds, sound, metadata);
    rig.put (id, R"({"type": 6, "name": "Loop")" + keys + "}", file.getFullPathName());
    ASSERT_TRUE (rig.openAndWait (id));
    ASSERT_TRUE (rig.e().loaded);
    ASSERT_TRUE (rig.context().hasSlot (id));
}

inline juce::Image crop (const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getClippedImage (area).createCopy();
}

/** The share t (0-1) of over in pixel, taken as under.interpolatedWith (over, t),
    on the channel where the two differ most; -1 when the other channels do not
    agree with it within tolerance.
*/
inline double blendShare (juce::Colour pixel, juce::Colour under, juce::Colour over, int tolerance)
{
    const int p[] { pixel.getRed(), pixel.getGreen(), pixel.getBlue() };
    const int u[] { under.getRed(), under.getGreen(), under.getBlue() };
    const int o[] { over.getRed(), over.getGreen(), over.getBlue() };
    int widest = 0;

    for (int c = 1; c < 3; ++c)
        if (std::abs (o[c] - u[c]) > std::abs (o[widest] - u[widest]))
            widest = c;

    if (o[widest] == u[widest])
        return -1.0;

    const auto t = (double) (p[widest] - u[widest]) / (double) (o[widest] - u[widest]);

    for (int c = 0; c < 3; ++c)
        if (std::abs (p[c] - (u[c] + t * (o[c] - u[c]))) > tolerance)
            return -1.0;

    return t;
}

} // namespace loopBoxEditorTest
