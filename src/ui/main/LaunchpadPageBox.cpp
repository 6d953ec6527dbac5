/*
 * Turns mouse presses on a page button into side-button events and paints the button from its
 * public fields. It does not switch pages or change those fields itself; whoever sets them also
 * has to ask for the repaint.
 */
#include "ui/main/LaunchpadPageBox.h"

#include "model/NamedColour.h"
#include "processor/TsAudioProcessor.h"
#include "resources/EmbeddedFonts.h"
#include "zetgui/themes/Themes.h"

LaunchpadPageBox::LaunchpadPageBox (TsAudioProcessor& owner, int pageIndex) : processor (owner), index (pageIndex)
{
    setOpaque (true);
}

void LaunchpadPageBox::mouseDown (const juce::MouseEvent&)
{
    processor.getContext().launchpadEvents.emit ({ LaunchpadEvent::sideButtonPressed, index, 127, 0 });
}

void LaunchpadPageBox::mouseUp (const juce::MouseEvent&)
{
    // JUCE sends the release to the component that took the press, even if the pointer has left
    // it, so the button does not stay pressed.
    processor.getContext().launchpadEvents.emit ({ LaunchpadEvent::sideButtonReleased, index, 0, 0 });
}

void LaunchpadPageBox::paint (juce::Graphics& g)
{
    const auto& theme = *zet::Themes::getInstance().theme;
    const auto bounds = getLocalBounds().toFloat();

    // The component is opaque, so the corners outside the rounded shape need a fill too.
    g.fillAll (theme.gridBackgroundColor);
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (14.0f));

    g.setColour (current ? theme.pageButtonSelectedColor : theme.pageButtonColor);
    g.fillRoundedRectangle (bounds, 2.0f);

    // A colour outside the palette would read as its first row; it gets no frame.
    if (colour > 0 && colour < numNamedColours)
    {
        g.setColour (juce::Colour (NamedColour::at (colour).getArgb()));
        g.drawRoundedRectangle (bounds.reduced (0.5f), 2.0f, 0.5f);
    }

    g.setColour (juce::Colour (0xffdddddd));
    // Changes only the height; the typeface set above stays.
    g.setFont (22.0f);
    g.drawText (juce::String (index + 1), getLocalBounds(), juce::Justification::centred, false);
}
