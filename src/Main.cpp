// Entry point glue: JUCE's stand-alone wrapper asks for the application object here.
#include "app/CustomStandaloneFilterApp.h"

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new juce::CustomStandaloneFilterApp();
}
