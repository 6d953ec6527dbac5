#include "processor/XmlInput.h"

#include "processor/ProjectArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace
{
std::optional<juce::String> unescape (const char* raw)
{
    return XmlInput::unescapeAttribute (raw, raw + std::strlen (raw));
}

std::unique_ptr<juce::XmlElement> read (const juce::String& text)
{
    std::unique_ptr<juce::XmlElement> element;
    const auto result = XmlInput::parseSingleElement (text, element);
    EXPECT_EQ (result.wasOk(), element != nullptr) << text;
    return element;
}

/** The attributes of an element as name=value lines, in order. */
juce::String attributesOf (const juce::XmlElement& element)
{
    juce::String lines;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        lines << element.getAttributeName (i) << "=" << element.getAttributeValue (i) << "\n";

    return lines;
}
} // namespace

//==============================================================================
TEST (XmlInputUnescape, KnowsExactlyTheWritersAndTheStandardsReferences)
{
    const struct
    {
        const char* raw;
        std::optional<const char*> expected; // UTF-8
    } cases[] = {
        { "", "" },
        { "plain text, kept", "plain text, kept" },
        { "&amp;&lt;&gt;&quot;&apos;", "&<>\"'" },
        { "a&amp;b", "a&b" },
        { "&#65;&#x42;&#x63;&#X44;", std::nullopt }, // "&#X" is no reference
        { "&#65;&#x42;&#x6a;&#x6A;", "ABjj" },
        { "&#10;&#13;&#9;", "\n\r\t" },
        { "&#233;&#x20AC;&#128512;", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" },
        { "&#55357;", "\xed\xa0\xbd" }, // a lone surrogate, as juce::String holds it
        { "&#1114111;", "\xf4\x8f\xbf\xbf" },
        { "&#0001;", "\x01" },
        { "> and ' stay", "> and ' stay" },
        { "\xc3\xa9 raw UTF-8 stays", "\xc3\xa9 raw UTF-8 stays" },
        { "&#0;", std::nullopt },
        { "&#x0;", std::nullopt },
        { "&#1114112;", std::nullopt },
        { "&#x110000;", std::nullopt },
        { "&#99999999999999999999;", std::nullopt },
        { "&#xFFFFFFFFFFFFFFFF1;", std::nullopt },
        { "&#;", std::nullopt },
        { "&#x;", std::nullopt },
        { "&#12a;", std::nullopt },
        { "&#65", std::nullopt },
        { "&AMP;", std::nullopt },
        { "&nbsp;", std::nullopt },
        { "&amp", std::nullopt },
        { "&", std::nullopt },
        { "a < b", std::nullopt },
    };

    for (const auto& c : cases)
    {
        const auto result = unescape (c.raw);
        ASSERT_EQ (result.has_value(), c.expected.has_value()) << c.raw;

        if (result.has_value())
        {
            EXPECT_EQ (*result, juce::String::fromUTF8 (*c.expected)) << c.raw;
        }
    }
}

TEST (XmlInputUnescape, ReadsBackEveryCodePointJucesWriterEscapes)
{
    juce::String text;

    for (juce::juce_wchar c = 1; c < 0x3000; ++c)
        text += juce::String::charToString (c);

    text += juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9 \xf4\x8f\xbf\xbf");

    juce::XmlElement element ("e");
    element.setAttribute ("v", text);
    const auto written = element.toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());

    const auto parsed = read (written);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("v"), text);
}

//==============================================================================
TEST (XmlInputDocument, ReadsWhatJucesWriterWritesAsJucesReaderDoes)
{
    juce::XmlElement element ("saveData");
    element.setAttribute ("data", R"({"pages": [[{"name": "Kick \"A\" & <B>"}]], "notes": "line 1
line 2	tab"})");
    element.setAttribute ("version", 1);
    element.setAttribute ("projectNotes", juce::String::fromUTF8 ("caf\xc3\xa9 \xe2\x82\xac 'single' \r\n"));
    element.setAttribute ("empty", juce::String());

    for (int i = 0; i < 40; ++i)
        element.setAttribute ("key" + juce::String (i), juce::String (i * 7)); // wrapped onto many lines

    const auto formats = { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine(),
                           juce::XmlElement::TextFormat().withoutHeader() };

    for (const auto& format : formats)
    {
        for (const auto& text : { element.toString (format), ProjectArchive::toCrlf (element.toString (format)) })
        {
            const auto ours = read (text);
            const auto juces = juce::parseXML (text);
            ASSERT_NE (ours, nullptr) << text;
            ASSERT_NE (juces, nullptr) << text;
            EXPECT_EQ (ours->getTagName(), juces->getTagName());
            EXPECT_EQ (attributesOf (*ours), attributesOf (*juces)) << text;
            EXPECT_EQ (ours->getNumAttributes(), 44);
        }
    }
}

TEST (XmlInputDocument, AcceptsTheFormsAroundTheElement)
{
    const char* const accepted[] = {
        "<saveData a=\"1\" b='2'/>",
        "<saveData a=\"1\" b='2' />",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<saveData a=\"1\" b='2'/>\r\n",
        "<!-- before --><?pi x?>\n<saveData\n   a = \"1\"\tb='2'></saveData>\n<!-- after -->\n",
        "<saveData a=\"1\" b='2'>\n  <!-- inside -->\n</saveData >",
        "<saveData a=\"1\"b='2'/>",
    };

    for (const auto* text : accepted)
    {
        const auto element = read (text);
        ASSERT_NE (element, nullptr) << text;
        EXPECT_EQ (element->getTagName(), juce::String ("saveData"));
        EXPECT_EQ (attributesOf (*element), juce::String ("a=1\nb=2\n")) << text;
    }
}

TEST (XmlInputDocument, RefusesEverythingButOneElementOfAttributes)
{
    juce::String tooManyAttributes ("<e");

    for (int i = 0; i <= XmlInput::maxAttributes; ++i)
        tooManyAttributes << " a" << i << "=\"\"";

    tooManyAttributes << "/>";

    // Made in one allocation: appending piece by piece grows a juce::String
    // in small steps and took most of this test's time.
    const auto deep = juce::String::repeatedString ("<a>", 100000);

    const juce::String refused[] = {
        "",
        "   \r\n ",
        "not xml",
        "<?xml version=\"1.0\"?>",
        "<!DOCTYPE saveData><saveData/>",
        "<?xml version=\"1.0\"?>\n<!doctype saveData [<!ENTITY x \"y\">]>\n<saveData a=\"&x;\"/>",
        "<saveData/><!DOCTYPE saveData>",
        "<saveData><![CDATA[text]]></saveData>",
        "<saveData><child/></saveData>",
        "<saveData>" + deep,
        "<saveData>text</saveData>",
        "<saveData>&amp;</saveData>",
        "<saveData></other>",
        "<saveData>",
        "<saveData a=\"1\"",
        "<saveData a=\"1/>",
        "<saveData a=1/>",
        "<saveData a/>",
        "<saveData a=\"&nbsp;\"/>",
        "<saveData a=\"x < y\"/>",
        "<saveData a=\"1\" a=\"2\"/>",
        "<saveData/><second/>",
        "<saveData/>trailing",
        "<!-- unterminated <saveData/>",
        "<?pi unterminated <saveData/>",
        "< saveData/>",
        "<1saveData/>",
        tooManyAttributes,
    };

    for (const auto& text : refused)
    {
        std::unique_ptr<juce::XmlElement> element;
        EXPECT_TRUE (XmlInput::parseSingleElement (text, element).failed()) << text.substring (0, 80);
        EXPECT_EQ (element, nullptr);
    }
}

TEST (XmlInputDocument, RefusesMoreThanTheSizeCap)
{
    const auto padding = juce::String::repeatedString (" ", (int) XmlInput::maxBytes - 4);
    std::unique_ptr<juce::XmlElement> element;

    EXPECT_TRUE (XmlInput::parseSingleElement ("<e/>" + padding, element).wasOk());
    EXPECT_TRUE (XmlInput::parseSingleElement ("<e/> " + padding, element).failed());
    EXPECT_EQ (element, nullptr);
}
