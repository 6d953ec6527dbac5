#pragma once

#include "ui/boxes/PageEditor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Context.h"
#include "model/Identifiers.h"
#include "model/LaunchpadEvent.h"
#include "model/ModalTypes.h"
#include "model/PlayerEvent.h"
#include "model/PlayerEventBus.h"
#include "processor/TsAudioProcessor.h"
#include "support/AudioHelpers.h"
#include "support/ComponentDriver.h"
#include "support/Contrast.h"
#include "support/GridSelection.h"
#include "support/MessageLoop.h"
#include "support/ProjectPages.h"
#include "support/ScopedTempFolder.h"
#include "zetgui/themes/Themes.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

/* What the page editor's tests share: the editor on a session of its own,
   audio files and boxes for its grid, and readers of its pictures. */
namespace pageEditorTest
{
namespace ids = projectIdentifiers;

const std::vector<const char*> themeNames { "Light", "Dark" };
constexpr int editorWidth = 464;
constexpr int editorHeight = 584;

/** A processor whose clipboard and edit history both hold entries. */
struct Session
{
    Session()
    {
        auto& context = processor.getContext();
        context.clipboardBoxes = { juce::var (1), juce::var (2) };
        context.clipboardSlots.resize (2);
        context.clipboardWidth = 1;
        context.pushHistorySnapshot();
        context.pushHistorySnapshot();
        context.pushHistorySnapshot();
        EXPECT_TRUE (context.undoHistory());
        EXPECT_TRUE (context.history.canUndo());
        EXPECT_TRUE (context.history.canRedo());
    }

    TsAudioProcessor processor;
    PageEditor editor { processor };
};

/** A processor with a project, an editor of the side panel's size, and what
    the editor sends: grid commands, other modal codes and Launchpad events.
*/
struct Rig
{
    explicit Rig (const std::vector<std::pair<int, const char*>>& boxes = {})
    {
        context.replaceProjectData (testSupport::makePagesProject (boxes));
        editor.setBounds (0, 0, editorWidth, editorHeight);

        modalId = context.modalEvents.subscribe ([this] (ModalTypes type, const juce::var& payload) {
            if (type == ModalTypes::GridCommand)
                gridCommands.push_back ((int) payload["msg"]);
            else if (type != ModalTypes::SelectionChanged)
                modalCodes.push_back ((int) type);

            if (type == ModalTypes::ShowSpinner)
                spinnerTitles.add (payload["title"].toString());
        });
        launchpadId = context.launchpadEvents.subscribe ([this] (const LaunchpadEvent& event) {
            launchpadKinds.push_back (event.type);
        });
    }

    ~Rig()
    {
        context.modalEvents.unsubscribe (modalId);
        context.launchpadEvents.unsubscribe (launchpadId);
    }

    /** Every button's state as the names of the enabled ones. */
    juce::String enabledButtons() const
    {
        juce::StringArray names;

        for (const auto* button : buttons())
            if (! button->isDisabled())
                names.add (button->text);

        return names.joinIntoString (", ");
    }

    std::vector<const zet::Button*> buttons() const
    {
        return { &editor.editBtn, &editor.copyBtn, &editor.pasteBtn, &editor.cutBtn,
                 &editor.delBtn, &editor.sampleBtn, &editor.loopBtn, &editor.tempoBtn,
                 &editor.deselectBtn, &editor.undoBtn, &editor.redoBtn, &editor.saveMetaBtn };
    }

    void click (zet::Button& button)
    {
        testSupport::MouseDriver mouse (button);
        mouse.press ({ 5.0f, 5.0f });
        mouse.release ({ 5.0f, 5.0f });
    }

    int count (const std::vector<int>& codes, int code) const { return (int) std::count (codes.begin(), codes.end(), code); }

    TsAudioProcessor processor;
    Context& context = processor.getContext();
    PageEditor editor { processor };
    std::vector<int> gridCommands;
    std::vector<int> modalCodes;
    std::vector<int> launchpadKinds;
    juce::StringArray spinnerTitles;
    int modalId = -1;
    int launchpadId = -1;
};

/** A short stereo WAV in folder; its path. */
inline juce::String writeAudio (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name);
    auto mono = testSupport::monoSine (440.0, 0.5, 44100.0);
    juce::AudioBuffer<float> stereo (2, mono.getNumSamples());
    stereo.copyFrom (0, 0, mono, 0, 0, mono.getNumSamples());
    stereo.copyFrom (1, 0, mono, 0, 0, mono.getNumSamples());
    EXPECT_TRUE (testSupport::writeWav16 (file, stereo, 44100.0));
    return file.getFullPathName();
}

inline juce::String boxJson (int type, int id, const juce::String& path, bool error = false)
{
    auto* box = new juce::DynamicObject();
    box->setProperty (ids::type, type);
    box->setProperty (ids::id, id);
    box->setProperty (ids::name, "Box " + juce::String (id));
    box->setProperty (ids::filePath, path);

    if (error)
        box->setProperty (ids::error, true);

    return juce::JSON::toString (juce::var (box), true);
}

/** The INFO "ISFT" entry of a WAV file (our metadata document), or empty. */
inline juce::String storedDocument (const juce::String& path)
{
    std::unique_ptr<juce::InputStream> in (juce::File (path).createInputStream());
    std::unique_ptr<juce::AudioFormatReader> reader (in == nullptr ? nullptr : juce::WavAudioFormat().createReaderFor (in.release(), true));
    return reader == nullptr ? juce::String() : reader->metadataValues.getValue ("ISFT", {});
}

/** The pixel of area that contrasts most with reference: the drawn text. */
inline double strongestContrast (const juce::Image& image, juce::Rectangle<int> area, juce::Colour reference)
{
    double best = 1.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = juce::jmax (best, testSupport::contrast (image.getPixelAt (x, y), reference));

    return best;
}

/** Puts the button style's default height and margin in place while it lives (S = 26). */
class DefaultButtonRecord
{
public:
    DefaultButtonRecord() : style (zet::Themes::getInstance().theme->getButtonStyle (11, 0)), saved (style)
    {
        const zet::Theme::ButtonStyle defaults;
        style.height = defaults.height;
        style.marginY = defaults.marginY;
    }

    ~DefaultButtonRecord() { style = saved; }

    DefaultButtonRecord (const DefaultButtonRecord&) = delete;
    DefaultButtonRecord& operator= (const DefaultButtonRecord&) = delete;

private:
    zet::Theme::ButtonStyle& style;
    const zet::Theme::ButtonStyle saved;
};

} // namespace pageEditorTest
