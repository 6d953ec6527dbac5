#include "engine/samples/XmlChunkText.h"

#include <gtest/gtest.h>

#include <string>

namespace xmlChunkTextTest
{
namespace
{
bool parseable (const std::string& text)
{
    return XmlChunkText::isParseable (text.data(), text.size());
}

TEST (XmlChunkText, TakesStrictUtf8UpToTheFirstZeroByte)
{
    EXPECT_TRUE (parseable (""));
    EXPECT_TRUE (parseable ("<BWFXML><NOTE>caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5</NOTE></BWFXML>"));
    EXPECT_TRUE (parseable (std::string ("<a/>\0\xff\xf0", 7))); // past the zero JUCE's string has ended
    EXPECT_TRUE (XmlChunkText::isParseable (nullptr, 0));

    // Sequences JUCE's parser would step over by their first byte alone.
    for (const auto* cut : { "\xf0", "\xf0\x9f", "\xf0\x9f\x8e", "\xe2\x82", "\xc3" })
    {
        SCOPED_TRACE (std::string (cut).size());
        EXPECT_FALSE (parseable ("<a>" + std::string (cut)));
        EXPECT_FALSE (parseable ("<a>" + std::string (cut) + std::string ("\0", 1)));
        EXPECT_FALSE (parseable ("<a>" + std::string (cut) + "</a>"));
    }

    // Bytes that start no sequence, over-long forms, surrogates, past U+10FFFF.
    for (const auto* bad : { "\x80", "\xbf", "\xff", "\xf8\x88\x80\x80\x80", "\xc0\xbc", "\xe0\x80\xbc", "\xed\xa0\x80", "\xf4\x90\x80\x80" })
        EXPECT_FALSE (parseable ("<a>" + std::string (bad) + "</a>")) << std::string (bad).size();
}

TEST (XmlChunkText, NoDeclarationButCommentsCdataAndADoctype)
{
    EXPECT_TRUE (parseable ("<?xml version=\"1.0\"?><!-- a note --><a><![CDATA[x < y]]></a>"));
    EXPECT_TRUE (parseable ("<!DOCTYPE BWFXML SYSTEM \"x.dtd\"><BWFXML/>"));

    // An entity is the only way to more elements than the text shows.
    EXPECT_FALSE (parseable ("<!DOCTYPE a [<!ENTITY e \"<a>&e;</a>\">]><a>&e;</a>"));
    EXPECT_FALSE (parseable ("<!doctype a><a/>"));
    EXPECT_FALSE (parseable ("<a><!ELEMENT a ANY></a>"));
    EXPECT_FALSE (parseable ("<a><!-</a>"));
    EXPECT_FALSE (parseable ("<a><!"));
}

TEST (XmlChunkText, EveryAmpersandStartsAReferenceTheParserReadsWithinTheText)
{
    EXPECT_TRUE (parseable ("<a b=\"&quot;&apos;\">&amp;&LT;&gt;&#65;&#123456789012;&#x41;&#X10FFFF;&#xFFFFFFFF;</a>"));

    // JUCE's parser steps over the character after a cut hexadecimal
    // reference, the string's end included, and parses the name of an
    // unknown entity as markup.
    for (const auto* bad : { "&#x", "&#x4", "&#x41", "&#x41 ;", "&#x123456789;", "&#x;", "&#;", "&#1234567890123;", "&#1x;",
                             "&", "&amp", "&nbsp;", "&<a><a>;", "AT&T" })
        EXPECT_FALSE (parseable ("<a>" + std::string (bad))) << bad;
}

TEST (XmlChunkText, NoInstructionWithinTheDocument)
{
    EXPECT_TRUE (parseable ("<?xml version=\"1.0\"?>\r\n<?style x?><BWFXML/>"));

    // JUCE's parser would loop for ever over the first, and could over the others.
    for (const auto* text : { "<a><?pi?>text</a>", "<a><?pi?> <b/></a>", "<a/><?pi?>", "<a><?" })
        EXPECT_FALSE (parseable (text)) << text;
}

TEST (XmlChunkText, CountsEveryElementStartUpToTheLimit)
{
    const auto elements = [] (size_t count, const std::string& each) {
        std::string text;

        for (size_t i = 0; i < count; ++i)
            text += each;

        return text;
    };

    const auto limit = XmlChunkText::maxElements;

    for (const auto* each : { "<a>", "<a/>", "<a></a>", "< a>", "<" })
    {
        SCOPED_TRACE (each);
        EXPECT_TRUE (parseable (elements (limit, each)));
        EXPECT_FALSE (parseable (elements (limit + 1, each)));
    }

    // Closing tags, comments and an instruction before the first element start none.
    EXPECT_TRUE (parseable ("<?xml version=\"1.0\"?>" + elements (limit, "<a>") + elements (3 * limit, "</a><!-- -->")));
}
} // namespace
} // namespace xmlChunkTextTest
