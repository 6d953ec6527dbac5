/*
 * Paints the grid's own layers straight from the live state of its collaborators and keeps no
 * state between calls apart from the box painters. paintTopRow fills the whole background, so it
 * has to run before anything that should stay visible on top of it. paintDragImages draws the
 * moving boxes first and then the frames of the landing pads, whose colour comes from the verdict
 * held by the drag targets.
 */
#include "ui/main/GridPainter.h"

#include "model/PageModel.h"
#include "model/ProjectSettingsKeys.h"
#include "resources/EmbeddedFonts.h"
#include "ui/main/GridDragTargets.h"
#include "processor/TsAudioProcessor.h"
#include "ui/main/GridAnimation.h"
#include "ui/main/GridHeld.h"
#include "ui/main/GridPointer.h"
#include "zetgui/themes/Themes.h"

#include <algorithm>

GridPainter::GridPainter (TsAudioProcessor& owner, const GridHeld& heldState, const GridPointer& mouse,
                          const GridAnimation& moving, const GridDragTargets& dragTargets)
    : processor (owner), held (heldState), pointer (mouse), animation (moving), targets (dragTargets)
{
}

void GridPainter::paintTopRow (juce::Graphics& g) const
{
    using G = GridGeometry;
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto& pageModel = processor.getContext().pageModel;
    const juce::Colour label (0xffdddddd);

    g.fillAll (theme.backgroundColor);

    g.setColour (theme.gridBackgroundColor);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) G::size, (float) G::size, G::backgroundRadius);

    // Button i stands above pad column i, so the origin of pad i, in the first pad row, gives its
    // x. Groups count from 1, hence i + 1 for the state and the label.
    for (int i = 0; i < 8; ++i)
    {
        const auto x = G::padOrigin (i).x;
        const auto state = pageModel.getGroupState (i + 1);
        // State 1 is lit steadily, state 2 only in the lit half of the blink, and any other state
        // is drawn unlit.
        const auto lit = state == 1 || (state == 2 && animation.isBlinkOn());

        g.setColour (lit ? theme.controlButtonActiveColor : theme.controlButtonColor);
        g.fillRoundedRectangle ((float) x, (float) G::topButtonTop, G::padSize, G::padSize, G::cornerRadius);

        // The labels keep the context's own font: only its height changes.
        g.setColour (label);
        g.setFont (16.0f);
        g.drawText ("stop", x, 35, 60, 25, juce::Justification::centred, false);
        g.setFont (20.0f);
        g.drawText (juce::String (i + 1), x, 8, 60, 50, juce::Justification::centred, false);

        if (GridHeld::contains (held.topButtons(), i))
        {
            g.setColour (juce::Colours::white);
            // The 3 pixel stroke is centred on its path, so an inset of 1.5 and a side of 57 keep
            // its outer edge exactly on the 60 pixel button.
            g.drawRoundedRectangle ((float) x + 1.5f, 9.5f, 57.0f, 57.0f, G::cornerRadius, 3.0f);
        }
    }

    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (16.0f));
    g.setColour (label);
    g.drawText ("pages", G::pageColumnLeft, 8, 60, 60, juce::Justification::centredBottom, false);
}

void GridPainter::paintDragImages (juce::Graphics& g) const
{
    if (! pointer.isDragging() && ! targets.isPreviewShown())
        return;

    const auto& theme = *zet::Themes::getInstance().theme;
    const auto& pageModel = processor.getContext().pageModel;
    const auto launchpadType = ProjectSettingsKeys::readLaunchpadType (processor.getContext().settings);
    const auto offset = pointer.getDragOffset();
    // A paste preview draws only the frames of its landing pads.
    const auto& imagePads = pointer.isDragging() ? pointer.draggedPads() : std::vector<int>();

    // During a paste preview without a drag this list is empty, so the loop is skipped and each
    // landing pad gets a frame below.
    for (auto p : imagePads)
    {
        const auto& pad = pageModel.getPadState (p);
        const auto origin = GridGeometry::padOrigin (p).toFloat();
        g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));

        const auto slot = LaunchpadMediaBox::viewOfSlot (processor, p, pad.type);
        auto paintContext = BoxPaintContext::fromTheme (g, theme);
        // Every image is shifted by the same offset from its own pad, so a dragged block keeps its
        // shape. With an offset of (10, -5), pad 9 at (71, 137) is drawn at (81, 132).
        paintContext.x = origin.x + (float) offset.x;
        paintContext.y = origin.y + (float) offset.y;
        paintContext.index = p;
        paintContext.hovered = p == pointer.hoveredPad();
        paintContext.selected = held.boxEdited();
        paintContext.ghost = true;
        paintContext.pressed = held.isPadHeld (p);
        paintContext.outputAvailable = slot.outputAvailable;

        BoxPainters::LiveValues values;
        values.launchpadType = launchpadType;
        values.noteName = pageModel.getPadNoteName (p);
        // Flashing is already combined with the blink phase here, while pulsing is passed as a
        // flag with its level beside it.
        values.animation.flashOn = pageModel.isFlashing (p) && animation.isBlinkOn();
        values.animation.pulsing = pageModel.isPulsing (p);
        values.animation.pulse = animation.pulse();
        values.transportActive = animation.isTransportActive();
        values.projectTempo = animation.shownTempo();
        values.stopGroup.groupState = pageModel.getGroupState (pad.stopGroup);
        values.stopGroup.flashOn = animation.isBlinkOn();
        values.playback = slot.playback;

        if (painters.draw (paintContext, pad, values))
            continue;

        // A kind without a painter stays where it is.
        BoxPainters::drawErrorBox (g, origin.x, origin.y);

        if (p == pointer.hoveredPad())
        {
            g.setFont (g.getCurrentFont().withHeight (14.0f));
            // Pads are numbered from 1 on screen. The width of 57 keeps the text 3 pixels away
            // from the right edge of the pad.
            g.drawText (juce::String (p + 1), juce::Rectangle<float> (origin.x, origin.y, 57.0f, 60.0f),
                        juce::Justification::bottomRight, false);
        }
    }

    // A blocked landing wins over an overflowing one, so a paste that is both gets the red frame.
    const auto frame = ! targets.areFree() ? juce::Colour (0xfff01c00)
                     : targets.overflows() ? juce::Colour (0xffffea8a)
                                           : juce::Colours::white;
    g.setColour (frame);

    // Pads whose boxes are being dragged get no frame, even when they are landing pads too. The
    // range check keeps out values that have no pad origin.
    for (auto h : held.pads())
        if (! GridHeld::contains (imagePads, h) && h >= 0 && h <= 63)
        {
            const auto origin = GridGeometry::padOrigin (h).toFloat();
            // The path lies 1.5 pixels outside the pad, so the stroke runs from 3 pixels outside
            // up to the pad's edge. It fills the gap between pads and covers none of the box.
            g.drawRoundedRectangle (origin.x - 1.5f, origin.y - 1.5f, 63.0f, 63.0f, GridGeometry::cornerRadius, 3.0f);
        }
}
