/*
 * Draws a beat as a grid of tracks and steps with a moving playhead. setBeat fills the track list,
 * the step count and the encoder grid that paint reads. The playhead takes another path: the bus
 * listener stores a position, timerCallback turns it into playheadX, and paint draws it while the
 * player runs. follow starts both listener and timer; resetPosition stops the timer alone and
 * leaves the subscription in place.
 */
#include "ui/dialogs/BeatPreview.h"

#include "model/Identifiers.h"
#include "model/NamedColour.h"
#include "model/PosInfoEventBus.h"
#include "model/VarReader.h"
#include "processor/TsAudioProcessor.h"

#include <cmath>
#include <limits>

namespace beatPreview
{
namespace
{
namespace ids = projectIdentifiers;

constexpr int anyInt = std::numeric_limits<int>::max();

// Accepts every int except the lowest, since the range is symmetric.
int readAnyInt (const juce::var& object, const juce::Identifier& key, int absent)
{
    return VarReader::readInt (object, key, absent, -anyInt, anyInt);
}
} // namespace
} // namespace beatPreview

BeatPreview::BeatPreview (TsAudioProcessor& processorToUse) : processor (processorToUse)
{
    // Each note maps to itself until setColourTable supplies another table.
    for (int note = 0; note < numNotes; ++note)
        colourTable[(size_t) note] = note;

    setInterceptsMouseClicks (false, false);
}

BeatPreview::~BeatPreview()
{
    unsubscribeEvents();
}

void BeatPreview::setBeat (const juce::var& newBeat)
{
    // The deep copy keeps later edits of the caller's beat out of the picture.
    beat = newBeat.clone();
    grid.setBeat (beat);

    // Cleared first, so a value without a track list leaves zero tracks and steps, which paint and
    // the timer take as nothing to show.
    tracks = juce::var();
    trackCount = 0;
    steps = 0;

    if (beat.getDynamicObject() != nullptr)
    {
        const auto gridValue = VarReader::find (beat, beatPreview::ids::g);

        if (gridValue != nullptr && gridValue->isArray())
        {
            tracks = *gridValue;
            trackCount = gridValue->size();
            // Steps outside 1-32 would index past the 64 fine positions.
            steps = juce::jlimit (1, numRows, beatPreview::readAnyInt (beat, beatPreview::ids::s, numRows));
        }
    }

    updateGeometry();
    setVisible (true);
    startTimer (timerIntervalMs);
    repaint();
}

void BeatPreview::subscribeEvents()
{
    // The id -1 means not subscribed. A second subscription would overwrite the first id, which
    // could then never be removed.
    if (positionListenerId != -1)
        return;

    // The emitting thread only stores the position; the timer does the rest.
    positionListenerId = PosInfoEventBus::subscribe ([this] (PosInfo& info) {
        position.store ((float) (info.position * 2.0));
    });
}

void BeatPreview::unsubscribeEvents()
{
    if (positionListenerId == -1)
        return;

    PosInfoEventBus::unsubscribe (positionListenerId);
    positionListenerId = -1;
}

void BeatPreview::follow()
{
    subscribeEvents();
    startTimer (timerIntervalMs);
}

void BeatPreview::resetPosition()
{
    position.store (0.0f);
    // Set along with position, so the next tick sees no movement until the listener stores
    // something other than 0.
    lastPosition = 0.0f;
    playheadX = -1.0f;
    stopTimer();
    repaint();
}

void BeatPreview::setColourTable (const std::array<int, numNotes>& table)
{
    colourTable = table;
    repaint();
}

void BeatPreview::updateGeometry()
{
    width = (float) getWidth();
    height = (float) getHeight();
    // 0.03125 is 1/32. A height of 321 gives rows of 10, with one pixel left for the closing line;
    // likewise a width of 321 with 16 steps gives cells of 20.
    rowHeight = (height - 1.0f) * 0.03125f;
    rowsExtent = (float) trackCount * height * 0.03125f;
    stepWidth = steps > 0 ? (width - 1.0f) / (float) steps : 0.0f;
}

void BeatPreview::resized()
{
    updateGeometry();
}

void BeatPreview::timerCallback()
{
    const auto now = position.load();
    moved = now != lastPosition;

    if (! moved)
        return;

    lastPosition = now;

    if (steps <= 0)
        return;

    updateGeometry();
    // A negative position would give a negative remainder and a playhead left of the picture.
    const auto p = juce::jmax (0.0f, now);
    // The beat repeats after its last step. A bus position of 2.5 is stored as 5, and 5 * 32 / 16
    // is step 10; with 8 steps that wraps to step 2.
    const auto step = std::fmod (p * (float) numRows / (float) positionDivisor, (float) steps);
    playheadX = step * stepWidth + 0.5f;
    ++playheadMoves;
    repaint();
}

juce::Colour BeatPreview::trackColour (int index, bool soloPresent) const
{
    const auto track = tracks[index];
    const auto muted = VarReader::readBool (track, beatPreview::ids::mu, false);
    const auto solo = VarReader::readBool (track, beatPreview::ids::so, false);

    // Mute wins over solo: a track with both is grey.
    if (muted || (soloPresent && ! solo))
        return juce::Colour (dimmedArgb);

    auto colour = beatPreview::readAnyInt (track, beatPreview::ids::l, -1);

    if (colour == -1)
    {
        // A note outside 0-127 is taken as it is, never looked up.
        auto note = beatPreview::readAnyInt (track, beatPreview::ids::n, 0);
        if (note >= 0 && note < numNotes)
            note = colourTable[(size_t) note];

        // The second modulo brings negative notes into range, so the result is 1 to 16: note 36
        // gives 5, and -3 gives 13 + 1 = 14.
        colour = ((note % 16) + 16) % 16 + 1;
    }

    if (colour < 0 || colour >= numNamedColours)
        return juce::Colour (dimmedArgb);

    return juce::Colour (namedColourTable[(size_t) colour].getArgb());
}

void BeatPreview::paint (juce::Graphics& g)
{
    updateGeometry();

    if (steps == 0 || trackCount == 0)
        return;

    g.setColour (backgroundColour);
    g.fillRect (0, 0, (int) width, (int) height);

    // Looks through all tracks, so a solo below the last visible row still greys the others.
    bool soloPresent = false;
    for (int i = 0; i < trackCount && ! soloPresent; ++i)
        soloPresent = VarReader::readBool (tracks[i], beatPreview::ids::so, false);

    // Rows below the 32nd lie outside the picture.
    const auto shownTracks = juce::jmin (trackCount, numRows, (int) grid.trackSteps.size());

    for (int i = 0; i < shownTracks; ++i)
    {
        const auto colour = trackColour (i, soloPresent);
        const auto& entries = grid.trackSteps[(size_t) i];

        for (int j = 0; j < steps; ++j)
        {
            // Step j sits at fine position 2 * j, so 32 steps reach index 62 at most.
            const auto velocity = entries[(size_t) (2 * j)];

            if (velocity <= 0)
                continue;

            // Velocity scales the opacity: 64 is about half, and values above 127 count as 127.
            g.setColour (colour.withMultipliedAlpha ((float) juce::jmin (velocity, 127) / 127.0f));
            g.fillRect ((float) j * stepWidth + 0.5f, (float) i * rowHeight + 1.0f, stepWidth - 1.0f, rowHeight - 1.0f);
        }
    }

    g.setColour (lineColour);
    // 32 rows need 33 lines, drawn after the cells so that they stay visible.
    for (int k = 0; k <= numRows; ++k)
        g.drawLine (0.5f, (float) k * rowHeight, width, (float) k * rowHeight, 1.0f);

    // playheadX keeps its last value when the player stops, so the playing flag is tested as well.
    if (processor.beatPreview.isPlaying.load() && playheadX != -1.0f)
    {
        g.setColour (juce::Colour (playheadArgb));
        g.drawLine (playheadX, 0.5f, playheadX, height + 0.5f, 1.0f);
    }
}
