#pragma once

#include "ui/boxes/SampleBoxEditor.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/ModalTypes.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioBoxEditorRig.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/FakeChooserFactory.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "ui/ExternalFileOpener.h"
#include "ui/boxes/BoxEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

/* What the tests of the sample editor's buttons share: the editor on a
   processor of its own, tone files and clicks. */
namespace sampleBoxEditorActionsTest
{
namespace ids = projectIdentifiers;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The host's panel is 460 x 677 and gives its editors (0, 10, W, H - 50).
constexpr int editorWidth = 460;
constexpr int editorHeight = 627;

// The waveform area of a 460-wide editor: x from 15, 430 wide; y from 69 to 204.
constexpr float waveX = 15.0f;
constexpr float waveWidth = 430.0f;

/** A stereo 440 Hz tone of frames frames at level 0.5, as 16-bit WAV. */
inline bool writeTone (const juce::File& file, int frames, double fileRate = rate, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (channel, i,
                              0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / fileRate));

    return file.getParentDirectory().createDirectory() && testSupport::writeWav16 (file, buffer, fileRate);
}

/** A sample box of box id id playing path (no "filePath" when path is empty). */
inline juce::var sampleBox (int id, const juce::String& path, const juce::String& name = "Tone")
{
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, 5);
    box->setProperty (ids::id, id);
    box->setProperty (ids::name, name);
    box->setProperty (ids::vol, 100);
    box->setProperty (ids::pan, 0);

    if (path.isNotEmpty())
        box->setProperty (ids::filePath, path);

    return juce::var (box);
}

/** A whole second a little in the past: JUCE 7.0.5 reads file times to the second. */
inline juce::Time wholeSecondsAgo (int seconds)
{
    const auto now = juce::Time::getCurrentTime().toMilliseconds() / 1000;
    return juce::Time ((now - seconds) * 1000);
}

/** A press and release at the centre of a button, as a person's click. */
inline void click (juce::Component& button)
{
    testSupport::MouseDriver mouse (button);
    const auto centre = button.getLocalBounds().toFloat().getCentre();
    mouse.click (centre);
}

/** A click on the knob's on/off lamp, on its label line. */
inline void switchKnob (zet::Knob& knob)
{
    const auto& geometry = knob.getGeometry();
    const juce::Point<float> lamp { (float) knob.getWidth() * 0.5f, geometry.labelTop + 0.25f * geometry.labelHeight };
    testSupport::MouseDriver mouse (knob);
    mouse.move (lamp);
    mouse.click (lamp);
}

/** The shared rig with the sample editor on the given boxes; outputChannels
    other than 2 prepare the sample player for a device with more outputs.
*/
struct Rig : testSupport::AudioBoxEditorRig<SampleBoxEditor>
{
    explicit Rig (const std::vector<std::pair<int, juce::var>>& boxes, int pageNo = 0, int outputChannels = 2)
        : AudioBoxEditorRig (blockSize)
    {
        // A device with more outputs than the stereo bus: only the player's count matters here.
        if (outputChannels != 2)
            processor.samplePlayer.prepare (rate, blockSize, outputChannels);

        loadProject (boxes, pageNo);
        attach (false);
    }

    /** Blocks of frames frames on this thread, which then owns the player's voices. */
    float render (int blocks, int frames = blockSize)
    {
        juce::AudioBuffer<float> buffer (2, frames);
        juce::MidiBuffer midi;
        float peak = 0.0f;

        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            peak = juce::jmax (peak, buffer.getMagnitude (0, frames));
        }

        return peak;
    }

    bool slotFading (int id)
    {
        const juce::ScopedLock lock (context().slotLock);
        return context().hasSlot (id) && context().getSlot (id).fading;
    }
};

/** Whether the bytes hold text somewhere (binary files hold zero bytes too). */
inline bool containsBytes (const juce::MemoryBlock& bytes, const char* text)
{
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* end = begin + bytes.getSize();
    return std::search (begin, end, text, text + std::strlen (text)) != end;
}

inline juce::String json (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

} // namespace sampleBoxEditorActionsTest
