#include "model/TimelineText.h"

juce::String TimelineText::wrapLabelText (const juce::String& text)
{
    auto words = splitTokens (text, " ");
    words = joinShortWords (joinShortWords (words));
    words = splitLongWords (splitLongWords (words));
    words = joinShortWords (words);
    return words.joinIntoString ("\n");
}

juce::StringArray TimelineText::joinShortWords (const juce::StringArray& words)
{
    juce::StringArray result;

    for (int i = 0; i < words.size(); ++i)
    {
        if (i + 1 < words.size() && words[i].length() + words[i + 1].length() < joinBelowLength)
        {
            result.add (words[i] + " " + words[i + 1]);
            ++i;
        }
        else
        {
            result.add (words[i]);
        }
    }

    return result;
}

juce::StringArray TimelineText::splitLongWords (const juce::StringArray& words)
{
    constexpr int headLength = longWordLength - 1;
    juce::StringArray result;

    for (const auto& word : words)
    {
        if (word.length() < longWordLength)
        {
            result.add (word);
        }
        else
        {
            result.add (word.substring (0, headLength));
            result.add (word.substring (headLength));
        }
    }

    return result;
}

juce::StringArray TimelineText::splitTokens (const juce::String& text, const juce::String& breakCharacters)
{
    juce::StringArray tokens;
    tokens.addTokens (text, breakCharacters, "\"");
    return tokens;
}
