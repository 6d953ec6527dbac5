// XmlInput reads project documents from archives and plug-in states nobody
// here wrote. Input: the document's bytes (UTF-8). What it accepts must come
// back the same through JUCE's writer, which the program saves with.
#include "FuzzHarness.h"

#include "processor/XmlInput.h"

#include <cstdint>
#include <cstdlib>

namespace
{
/** Whether every character of text is one the writer can escape and the
    reader take back: bytes that are not UTF-8 can decode beyond U+10FFFF.
*/
bool writable (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if ((juce::uint32) p.getAndAdvance() > 0x10ffff)
            return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    std::unique_ptr<juce::XmlElement> element;
    const auto result = XmlInput::parseSingleElement (text, element);

    if (result.wasOk() != (element != nullptr))
        std::abort();

    if (element == nullptr)
        return 0;

    // One element, nothing inside it: no depth for anything recursive to walk.
    if (element->getNumChildElements() != 0 || element->getNumAttributes() > XmlInput::maxAttributes)
        std::abort();

    for (int i = 0; i < element->getNumAttributes(); ++i)
        if (! writable (element->getAttributeValue (i)))
            return 0;

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        std::unique_ptr<juce::XmlElement> again;

        if (XmlInput::parseSingleElement (element->toString (format), again).failed() || ! again->isEquivalentTo (element.get(), false))
            std::abort();
    }

    return 0;
}
