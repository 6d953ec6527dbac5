#pragma once

#include "ui/boxes/SampleBoxEditor.h"
#include "engine/players/ControllerPanelProcessor.h"
#include "engine/players/SamplePlayerProcessor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioBoxEditorPageRig.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/Contrast.h"
#include "support/JsonHelpers.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

/* What the sample editor's tests share: the editor on a page of its own
   with a tone file, and readers of its pictures. */
namespace sampleBoxEditorTest
{
namespace ids = projectIdentifiers;

const std::vector<const char*> themeNames { "Light", "Dark" };

// The host gives its editors (0, 10, W, H - 50) of its 460 x 677.
constexpr int editorWidth = 460;
constexpr int editorHeight = 627;
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

inline const zet::Theme& theme()
{
    return *zet::Themes::getInstance().theme;
}

inline juce::String describe (juce::Colour c)
{
    return c.toDisplayString (true);
}

/** A tone of seconds at 48 kHz: a 220 Hz sine at level, with a decay when
    decaying (a struck sound for the screenshots), on every channel.
*/
inline juce::File writeTone (const juce::File& file, double seconds, int channels, float level = 0.3f, bool decaying = false)
{
    const auto frames = (int) std::lround (seconds * rate);
    juce::AudioBuffer<float> buffer (channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const auto envelope = decaying ? std::exp (-3.0 * i / (double) frames) : 1.0;
            buffer.setSample (c, i,
                              (float) (level * envelope
                                       * std::sin (juce::MathConstants<double>::twoPi * 220.0 * (c + 1) * i / rate)));
        }

    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (testSupport::writeWav16 (file, buffer, rate)) << file.getFullPathName();
    return file;
}

/** A box object from JSON text. */
inline juce::var parse (const juce::String& json)
{
    return testSupport::parseJson (json.toRawUTF8());
}

/** The keys of object among wanted, in the object's order. */
inline juce::String keysAmong (const juce::var& object, const juce::StringArray& wanted)
{
    juce::StringArray keys;

    if (auto* o = object.getDynamicObject())
        for (const auto& p : o->getProperties())
            if (wanted.contains (p.name.toString()))
                keys.add (p.name.toString());

    return keys.joinIntoString (",");
}

/** The shared rig on a device of outputs output channels with the sample editor. */
struct Rig : testSupport::AudioBoxEditorPageRig<SampleBoxEditor>
{
    explicit Rig (int outputs = 2) : AudioBoxEditorPageRig ("SampleBoxEditor")
    {
        // A device of outputs channels: the first outputs / 2 stereo buses on.
        auto layout = processor.getBusesLayout();

        for (int i = 0; i < layout.outputBuses.size(); ++i)
            layout.outputBuses.getReference (i) = i < outputs / 2 ? juce::AudioChannelSet::stereo()
                                                                  : juce::AudioChannelSet::disabled();

        EXPECT_TRUE (processor.setBusesLayout (layout));
        EXPECT_EQ (processor.getTotalNumOutputChannels(), outputs);
        prepare (blockSize);
        attach (editorWidth);
    }

    juce::var lastSample() { return context().settings[ids::lastSample]; }

    bool slotPlays (int id)
    {
        const juce::ScopedLock lock (context().slotLock);
        return context().hasSlot (id) && context().getSlot (id).playing;
    }

    /** Frames of the audio the box's slot plays; 0 without. */
    double slotLength (int id) { return processor.samplePlayer.getBoxSampleLength (id); }

    /** A press on the on-screen grid's pad of the shown page. */
    void press (int pad) { context().launchpadEvents.emit ({ LaunchpadEvent::padPressed, pad, 127, 0 }); }

    /** Types text into a field key by key, then lets the field's posted change arrive. */
    static void type (zet::TextField& field, const juce::String& text)
    {
        for (int i = 0; i < text.length(); ++i)
            field.editor.keyPressed (juce::KeyPress ((int) text[i], juce::ModifierKeys(), text[i]));

        EXPECT_TRUE (testSupport::deliverPosted());
    }

    /** The field loses the keyboard focus; its posted notice arrives. */
    static void leave (zet::TextField& field)
    {
        static_cast<juce::Component&> (field.editor).focusLost (juce::Component::focusChangedDirectly);
        EXPECT_TRUE (testSupport::deliverPosted());
    }
};

/** A sample box of 1 s mono audio at box id, open in the editor and loaded. */
inline void openToneBox (Rig& rig, int id, const juce::String& keys = {}, double seconds = 1.0, int channels = 1)
{
    const auto wav = writeTone (rig.file ("tone" + juce::String (id) + ".wav"), seconds, channels);
    rig.put (id, R"({"type": 5, "id": )" + juce::String (id) + R"(, "name": "Tone")" + keys + "}",
             wav.getFullPathName());
    ASSERT_TRUE (rig.openAndWait (id));
    ASSERT_TRUE (rig.e().loaded);
    ASSERT_TRUE (rig.context().hasSlot (id));
}

/** How often each colour occurs in area. */
inline juce::Colour dominantColour (const juce::Image& image, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    auto best = counts.begin();

    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second)
            best = it;

    return juce::Colour (best->first);
}

/** The pixel of area that stands out most from background: the core of the text drawn there. */
inline juce::Colour strongestInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    auto ink = background;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (testSupport::contrast (pixel, background) > testSupport::contrast (ink, background))
                ink = pixel;
        }

    return ink;
}

/** image's area (an editor rendered at scale) as an image of its own. */
inline juce::Image crop (const juce::Image& image, juce::Rectangle<int> area)
{
    return image.getClippedImage (area).createCopy();
}

} // namespace sampleBoxEditorTest
