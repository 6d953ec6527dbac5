/*
 * Checks the helpers that pack event data into juce::var payloads and read it back, and those that
 * keep a target tempo in a ValueTree. Written payloads are compared down to property order and
 * JSON text. Readers are fed tables of odd input and must fall back to empty text, code 0 or no
 * tempo. Reading a grid command and deciding whether it is handled are separate steps, so a code
 * can read back correctly and still be refused.
 */
#include "model/EventPayloads.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

namespace
{
namespace ids = projectIdentifiers;

// Builds an object payload from key and value pairs. Keys are pointers that get dereferenced here,
// so none may be null; a repeated key keeps its last value, and an empty list gives an object
// without properties.
juce::var objectWith (std::initializer_list<std::pair<const juce::Identifier*, juce::var>> values)
{
    auto* object = new juce::DynamicObject();

    for (const auto& [key, value] : values)
        object->setProperty (*key, value);

    // The var takes a counted reference to the new object, which is deleted when the last var
    // holding it goes.
    return juce::var (object);
}

//==============================================================================
TEST (EventPayloadsSpinner, HoldsExactlyTitleAndMessage)
{
    const auto payload = EventPayloads::makeSpinnerPayload ("Loading", "3 of 10");

    auto* object = payload.getDynamicObject();
    ASSERT_NE (object, nullptr);

    const auto& properties = object->getProperties();
    // The exact count rules out extra properties and makes the two indices below valid.
    ASSERT_EQ (properties.size(), 2);
    EXPECT_EQ (properties.getName (0), ids::title);
    EXPECT_EQ (properties.getName (1), ids::message);
    EXPECT_EQ (properties.getValueAt (0), juce::var ("Loading"));
    EXPECT_EQ (properties.getValueAt (1), juce::var ("3 of 10"));

    EXPECT_EQ (juce::JSON::toString (payload, true), R"({"title": "Loading", "message": "3 of 10"})");

    const auto text = EventPayloads::readSpinnerPayload (payload);
    EXPECT_EQ (text.title, "Loading");
    EXPECT_EQ (text.message, "3 of 10");
}

TEST (EventPayloadsSpinner, MissingOrOddValuesReadAsEmptyText)
{
    // A number turns into its digits, 42 into "42", while a nested object counts as empty text.
    // Payloads that are not objects give two empty strings.
    const struct
    {
        const char* description;
        juce::var payload;
        const char* title;
        const char* message;
    } table[] {
        { "title alone", objectWith ({ { &ids::title, "Saving" } }), "Saving", "" },
        { "message alone", objectWith ({ { &ids::message, "please wait" } }), "", "please wait" },
        { "void payload", juce::var(), "", "" },
        { "text payload", juce::var ("title"), "", "" },
        { "array payload", juce::var (juce::Array<juce::var> { "a", "b" }), "", "" },
        { "number as message", objectWith ({ { &ids::title, "Step" }, { &ids::message, 42 } }), "Step", "42" },
        { "object as title", objectWith ({ { &ids::title, objectWith ({}) } }), "", "" },
    };

    for (const auto& row : table)
    {
        const auto text = EventPayloads::readSpinnerPayload (row.payload);
        EXPECT_EQ (text.title, juce::String (row.title)) << row.description;
        EXPECT_EQ (text.message, juce::String (row.message)) << row.description;
    }
}

//==============================================================================
TEST (EventPayloadsGridCommand, RoundTripsTheCode)
{
    const auto payload = EventPayloads::makeGridCommandPayload (10);

    auto* object = payload.getDynamicObject();
    ASSERT_NE (object, nullptr);
    ASSERT_EQ (object->getProperties().size(), 1);
    EXPECT_EQ (juce::JSON::toString (payload, true), R"({"msg": 10})");

    EXPECT_EQ (EventPayloads::readGridCommand (payload), 10);
}

TEST (EventPayloadsGridCommand, UnreadablePayloadsAreCodeZero)
{
    // The code must sit in an object: a bare 5 reads as 0, yet the text "7" under msg is converted
    // to 7. Code 9 comes back unchanged, because the reader does not filter by known codes.
    const struct
    {
        const char* description;
        juce::var payload;
        int code;
    } table[] {
        { "void", juce::var(), 0 },
        { "plain number", juce::var (5), 0 },
        { "object without msg", objectWith ({ { &ids::title, 5 } }), 0 },
        { "msg as text", objectWith ({ { &ids::msg, "7" } }), 7 },
        { "msg as object", objectWith ({ { &ids::msg, objectWith ({}) } }), 0 },
        { "msg 9", objectWith ({ { &ids::msg, 9 } }), 9 },
    };

    for (const auto& row : table)
        EXPECT_EQ (EventPayloads::readGridCommand (row.payload), row.code) << row.description;
}

TEST (EventPayloadsGridCommand, OnlyKnownCodesAreHandled)
{
    // Runs past both ends of the known codes and over the gap at 8 and 9; 0 must be refused
    // because it also stands for an unreadable payload.
    for (int code = -2; code <= 14; ++code)
    {
        const bool expected = (code >= 1 && code <= 7) || code == 10 || code == 11;
        EXPECT_EQ (EventPayloads::isHandledGridCommand (code), expected) << code;
    }

    EXPECT_FALSE (EventPayloads::isHandledGridCommand (EventPayloads::readGridCommand (objectWith ({ { &ids::msg, 9 } }))));
    EXPECT_FALSE (EventPayloads::isHandledGridCommand (EventPayloads::readGridCommand (juce::var())));
}

//==============================================================================
TEST (EventPayloadsTargetTempo, IsVoidUntilWrittenAndPositiveOnly)
{
    // A fresh tree has no tmp property at all, unlike the first table row, where the property is
    // set but void.
    juce::ValueTree settings (ids::settings);
    EXPECT_FALSE (EventPayloads::readTargetTempo (settings).has_value());

    EventPayloads::writeTargetTempo (settings, 128);
    EXPECT_TRUE (settings.getProperty (ids::tmp).isInt());
    EXPECT_EQ (EventPayloads::readTargetTempo (settings), std::optional<int> (128));

    // Values are converted to int first and must then be above zero. "96" gives 96, whereas "fast"
    // converts to 0 and is refused just like a stored 0.
    const struct
    {
        juce::var stored;
        std::optional<int> expected;
    } table[] {
        { juce::var(), std::nullopt },
        { "96", 96 },
        { 120.0, 120 },
        { 0, std::nullopt },
        { -90, std::nullopt },
        { "fast", std::nullopt },
    };

    for (const auto& row : table)
    {
        // Each row overwrites the same property, so no value carries over; the null argument means
        // no undo manager records the change.
        settings.setProperty (ids::tmp, row.stored, nullptr);
        EXPECT_EQ (EventPayloads::readTargetTempo (settings), row.expected) << row.stored.toString();
    }
}
} // namespace
