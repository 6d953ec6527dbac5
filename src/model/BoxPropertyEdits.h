#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The writes the sample and loop editors' property controls make: every key
    goes into the edited box and then into the template that the next box of
    that kind is made from ("lastSample", "lastLoop").

    Either object may be void or not an object (no box loaded, a settings tree
    without the template); that side is then skipped. Message thread (or
    whichever thread owns the document); nothing here fails.
*/
struct BoxPropertyEdits
{
    /** Names of sample, loop and beat boxes are cut to this many characters. */
    static constexpr int maxNameLength = 12;

    /** The text cut to its first maxNameLength characters. */
    static juce::String cutName (const juce::String& text);

    /** Sets key = value in box, then in templ. */
    static void write (const juce::var& box, const juce::var& templ, const juce::Identifier& key, const juce::var& value);

    /** Removes key from box, then from templ, each only where present. */
    static void remove (const juce::var& box, const juce::var& templ, const juce::Identifier& key);

    /** The key select's change to newKeyId (a KeyCodes code, 0 for "-"; a code
        that names no key counts as 0).

        Writes "key" = newKeyId into box and template, or removes it from both
        for 0. When the box had a key (BoxKeys::getKey: a stored code that names
        no key counts as none) and its name holds that key's name between two
        spaces, returns the new name: every such " old " replaced by " new " (by
        a single space for 0), case-sensitively, trailing blanks removed, cut to
        maxNameLength ("Bass Am Loop" from Am to C gives "Bass C Loop", to "-"
        gives "Bass Loop"). Returns nothing when the name stays as it is ("Bass
        Am" keeps its name); the caller applies a returned name.
    */
    static std::optional<juce::String> changeKey (const juce::var& box, const juce::var& templ, int newKeyId);
};
