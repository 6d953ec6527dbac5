#include "ui/mediaexplorer/MediaExplorer.h"

MediaExplorer::MediaExplorer (TsAudioProcessor&)
{
}

void MediaExplorer::activate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    active = true;
    repaint();
}

void MediaExplorer::deactivate()
{
    JUCE_ASSERT_MESSAGE_THREAD
    active = false;
}
