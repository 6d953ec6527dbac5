/*
 * Shows one pad by joining three sources at paint time: the display state stored by setState, the
 * pad's data from the page model and a snapshot of its playback slot. setState decides whether a
 * repaint is due; paint then fills the paint context and the live values and hands both to the
 * painters. The slot is copied under its lock before any drawing starts, so the lock is not held
 * while the pad is painted.
 */
#include "ui/main/LaunchpadMediaBox.h"

#include "model/PageModel.h"
#include "model/ProjectSettingsKeys.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "zetgui/themes/Themes.h"

#include <cmath>

LaunchpadMediaBox::LaunchpadMediaBox (TsAudioProcessor& owner, int padIndex) : processor (owner), index (padIndex)
{
    // Being opaque obliges paint to cover the whole area, which is why it fills the background
    // before it returns early for a dragged pad.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

bool LaunchpadMediaBox::setState (const State& newState)
{
    // The pulse is compared with the last stored value, not the last one offered, so small steps
    // add up: after 0.500, a step to 0.506 is ignored, but 0.512 is stored and painted.
    const auto changed = newState.hovered != state.hovered || newState.held != state.held
                      || newState.selected != state.selected || newState.flashOn != state.flashOn
                      || newState.pulsing != state.pulsing || newState.transportActive != state.transportActive
                      || newState.projectTempo != state.projectTempo || newState.dragged != state.dragged
                      || std::abs (newState.pulse - state.pulse) > 0.01f;

    if (! changed)
        return false;

    state = newState;
    repaint();
    return true;
}

LaunchpadMediaBox::SlotView LaunchpadMediaBox::viewOfSlot (TsAudioProcessor& processor, int pad, int kind)
{
    SlotView view;

    // Other kinds leave with the defaults, before the lock is taken.
    if (kind != 5 && kind != 6)
        return view;

    auto& context = processor.getContext();
    // Each page spans 64 ids and slots are numbered one higher: pad 5 on page 2 has id 133 and
    // uses slot 134. The test below keeps that number within maxCopySlotId.
    const auto id = pad + 64 * ProjectSettingsKeys::readPageNo (context.settings);
    // Eight output channels make four pairs, so outputs 0 to 3 count as available and 4 does not.
    const auto pairs = processor.getTotalNumOutputChannels() / 2;
    const juce::ScopedLock lock (context.slotLock);
    const auto& slot = id <= Context::maxCopySlotId - 1 ? context.getSlot (id + 1) : context.defaultSlot;

    view.outputAvailable = slot.output < pairs;
    view.playback.playing = slot.playing;
    // A negative position would turn into a huge unsigned number, so it is raised to 0 first.
    view.playback.position = (std::uint32_t) std::max (0, slot.position);
    view.playback.length = (std::uint32_t) std::max (0, slot.endPosition);
    return view;
}

void LaunchpadMediaBox::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    g.fillAll (theme.backgroundColor);

    // A dragged pad shows as a hole; its ghost follows the pointer.
    if (state.dragged)
        return;

    auto& context = processor.getContext();
    const auto& pageModel = context.pageModel;
    const auto& pad = pageModel.getPadState (index);
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));

    const auto slot = viewOfSlot (processor, index, pad.type);
    auto paintContext = BoxPaintContext::fromTheme (g, theme);
    paintContext.index = index;
    paintContext.hovered = state.hovered;
    paintContext.selected = state.selected;
    paintContext.pressed = state.held;
    paintContext.outputAvailable = slot.outputAvailable;

    BoxPainters::LiveValues values;
    values.launchpadType = ProjectSettingsKeys::readLaunchpadType (context.settings);
    values.noteName = pageModel.getPadNoteName (index);
    values.animation.flashOn = state.flashOn;
    values.animation.pulsing = state.pulsing;
    values.animation.pulse = state.pulse;
    values.transportActive = state.transportActive;
    values.projectTempo = state.projectTempo;
    values.stopGroup.groupState = pageModel.getGroupState (pad.stopGroup);
    values.stopGroup.flashOn = state.flashOn;
    values.playback = slot.playback;

    if (! painters.draw (paintContext, pad, values))
        BoxPainters::drawErrorBox (g, 0.0f, 0.0f);
}
