// Entry point glue: JUCE's stand-alone wrapper asks for the application object here.
#include "app/CustomStandaloneFilterApp.h"
#include "app/JackServerProbe.h"

juce::JUCEApplicationBase* juce_CreateApplication()
{
    // Started again only to ask the JACK server: it answers and ends here.
    JackServerProbe::answerIfAsked();

    return new juce::CustomStandaloneFilterApp();
}
