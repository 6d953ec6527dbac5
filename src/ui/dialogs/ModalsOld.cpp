#include "ui/dialogs/ModalsOld.h"

#include "processor/TsAudioProcessor.h"

ModalsOld::ModalsOld (TsAudioProcessor& processorToUse) : processor (processorToUse)
{
    setComponentID ("ModalsOld");
    setName ("ModalsOld");
}

ModalsOld::~ModalsOld() = default;

void ModalsOld::initialiseBeatWindow()
{
    // The beat-loading window holds nothing to refresh until it exists;
    // the host stays hidden while no window is open.
    setVisible (openCount > 0);
}
