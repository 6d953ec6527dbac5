#pragma once

#include <juce_core/juce_core.h>

/** What WebRequest::perform got back: a plain value.

    error is empty when the exchange worked, whatever the status says;
    callers judge statusCode themselves.
*/
struct WebResponse
{
    /** Empty when the exchange worked; otherwise the reason. */
    juce::String error;

    /** The reply's header fields (keys compare without case). */
    juce::StringPairArray headers;

    /** The parsed body when the reply is declared JSON; void otherwise. */
    juce::var json;

    /** The whole reply body. */
    juce::String text;

    /** The reply's HTTP status; 0 when none was received. */
    int statusCode = 0;
};
