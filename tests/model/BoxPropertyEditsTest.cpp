/*
 * Checks the edits that change a box and its template together. The plain tests cover cutting
 * names, writing and removing one property, and changing the key when one of the two objects is
 * missing. The key table feeds a parameterised test, which builds both objects from a row, calls
 * changeKey, and compares the returned name and the key stored on both sides. Values are read back
 * as optionals, so an absent property can't be confused with one that holds void.
 */
#include "model/BoxPropertyEdits.h"
#include "model/KeyCodes.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace boxPropertyEditsTest
{
namespace
{
// Key codes by name, so that the cases read like the key select.
int code (const char* keyName)
{
    // Goes through the codes the selector offers, so a case can only name a key that is found
    // there.
    for (const auto id : KeyCodes::getSelectorOrder())
        if (KeyCodes::getName (id) == keyName)
            return id;

    // ADD_FAILURE records the failure but does not leave the function, so a value still has to be
    // returned.
    ADD_FAILURE() << "no key named " << keyName;
    return -1;
}

// A juce::var refers to its DynamicObject by reference count. Copies of the returned var therefore
// share one object, and the tests can edit it through a const var.
juce::var object()
{
    return juce::var (new juce::DynamicObject());
}

// Gives nothing both for a target that is no object and for an object without the key. A property
// that is present but void comes back as an optional holding a void var.
std::optional<juce::var> valueOf (const juce::var& target, const juce::Identifier& key)
{
    if (auto* o = target.getDynamicObject(); o != nullptr && o->hasProperty (key))
        return o->getProperty (key);

    return std::nullopt;
}

enum class Side
{
    object,
    none, // void
    array, // a value that is no object
};

juce::var make (Side side)
{
    switch (side)
    {
        case Side::object: return object();
        case Side::none: return {};
        // The single element lets the test see afterwards that neither write nor remove changed
        // the array's length.
        case Side::array: return juce::var (juce::Array<juce::var> { 7 });
    }

    // Reached only for a value outside the enumerators.
    return {};
}

//==============================================================================
TEST (BoxPropertyEdits, NamesAreCutToTwelveCharacters)
{
    struct Case
    {
        juce::String text;
        juce::String expected;
    };

    // "Bass Am Loop" is exactly twelve characters and stays whole, while a thirteenth is dropped.
    // Leading blanks count: two blanks, "lead", a blank and "space" make twelve. The last row has
    // thirteen letters of two UTF-8 bytes each and keeps twelve of them, so the limit counts
    // characters, not bytes.
    const Case cases[] = {
        { "", "" },
        { "Kick", "Kick" },
        { "Bass Am Loop", "Bass Am Loop" },
        { "Bass Am Loop1", "Bass Am Loop" },
        { "  lead spaces kept", "  lead space" },
        { juce::String (juce::CharPointer_UTF8 ("\xc3\x84\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\xc3\xa8\xc3\xa0\xc3\xa7\xc3\xb1\xc3\xb8\xc3\xa5\xc3\xa6")),
          juce::String (juce::CharPointer_UTF8 ("\xc3\x84\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\xc3\xa8\xc3\xa0\xc3\xa7\xc3\xb1\xc3\xb8\xc3\xa5")) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (BoxPropertyEdits::cutName (c.text), c.expected);
        EXPECT_LE (BoxPropertyEdits::cutName (c.text).length(), BoxPropertyEdits::maxNameLength);
    }
}

TEST (BoxPropertyEdits, WriteAndRemoveReachEveryObjectAndSkipTheRest)
{
    // Every pairing of the three kinds is run, nine in all, because a side that is no object must
    // not stop the other side from being written.
    const Side sides[] = { Side::object, Side::none, Side::array };

    for (const auto boxSide : sides)
    {
        for (const auto templSide : sides)
        {
            const auto box = make (boxSide);
            const auto templ = make (templSide);
            // The label shows the enumerator numbers, so "0/2" is an object box with an array as
            // its template.
            const auto label = juce::String ((int) boxSide) + "/" + juce::String ((int) templSide);

            BoxPropertyEdits::write (box, templ, "vol", 150);
            EXPECT_EQ (valueOf (box, "vol"), boxSide == Side::object ? std::optional<juce::var> (150) : std::nullopt) << label;
            EXPECT_EQ (valueOf (templ, "vol"), templSide == Side::object ? std::optional<juce::var> (150) : std::nullopt) << label;

            // A second write replaces the value in place.
            BoxPropertyEdits::write (box, templ, "vol", 20);
            EXPECT_EQ (valueOf (box, "vol"), boxSide == Side::object ? std::optional<juce::var> (20) : std::nullopt) << label;
            EXPECT_EQ (valueOf (templ, "vol"), templSide == Side::object ? std::optional<juce::var> (20) : std::nullopt) << label;

            // This also runs for pairings where nothing was written, and there it has to do
            // nothing.
            BoxPropertyEdits::remove (box, templ, "vol");
            EXPECT_EQ (valueOf (box, "vol"), std::nullopt) << label;
            EXPECT_EQ (valueOf (templ, "vol"), std::nullopt) << label;

            if (boxSide == Side::array)
            {
                EXPECT_EQ (box.size(), 1) << label;
            }
        }
    }
}

// The template has no "key" here, so the removal must pass over it without adding or losing a
// property.
TEST (BoxPropertyEdits, RemoveTouchesOnlyTheKeyAndOnlyWherePresent)
{
    const auto box = object();
    box.getDynamicObject()->setProperty ("name", "Kick");
    box.getDynamicObject()->setProperty ("key", 5);

    const auto templ = object();
    templ.getDynamicObject()->setProperty ("name", "Snare");

    BoxPropertyEdits::remove (box, templ, "key");

    EXPECT_EQ (valueOf (box, "key"), std::nullopt);
    EXPECT_EQ (valueOf (box, "name"), std::optional<juce::var> ("Kick"));
    EXPECT_EQ (templ.getDynamicObject()->getProperties().size(), 1);
    EXPECT_EQ (valueOf (templ, "name"), std::optional<juce::var> ("Snare"));
}

//==============================================================================
struct KeyCase
{
    const char* label;
    const char* name;
    // An optional that holds a void var is a third state: the box has the property "key", but
    // without a value.
    std::optional<juce::var> oldKey; // nothing: the box has no "key"
    bool templateHasKey;
    int newKey;
    // Nothing means that changeKey proposes no new name, either because the name doesn't contain
    // the old key as required or because it would not change.
    std::optional<juce::String> newName;
    std::optional<int> storedKey; // "key" in box and template afterwards
};

class BoxPropertyEditsKeyChange : public ::testing::TestWithParam<KeyCase>
{
};

// Each row gets fresh objects, so no row depends on the one before. The returned name is compared
// first, then the key on both sides, and last the box's own name, which changeKey must leave
// alone.
TEST_P (BoxPropertyEditsKeyChange, WritesTheKeyAndNamesTheNewName)
{
    const auto& c = GetParam();

    const auto box = object();
    box.getDynamicObject()->setProperty ("name", c.name);
    if (c.oldKey.has_value())
        box.getDynamicObject()->setProperty ("key", *c.oldKey);

    const auto templ = object();
    // The template's earlier key is 1 whatever the box holds, so the rows also cover a template
    // that disagrees with its box.
    if (c.templateHasKey)
        templ.getDynamicObject()->setProperty ("key", 1);

    EXPECT_EQ (BoxPropertyEdits::changeKey (box, templ, c.newKey), c.newName);

    // A row without a stored key expects the property to be gone from both objects, not to be 0.
    const auto stored = c.storedKey.has_value() ? std::optional<juce::var> (*c.storedKey) : std::nullopt;
    EXPECT_EQ (valueOf (box, "key"), stored);
    EXPECT_EQ (valueOf (templ, "key"), stored);

    // The caller applies the name; the box's own stays as it was.
    EXPECT_EQ (box["name"].toString(), juce::String (c.name));
}

// The old key is replaced only where it stands between two blanks and in the same case: "Bass Am"
// ends with it and gives no new name. Every such place is replaced, so "A Am x Am y" becomes "A D
// x D y". With no new key one blank remains, giving "Bass Loop", and a blank left at the end goes
// too.
std::vector<KeyCase> keyCases()
{
    // "Bass C#m7 Loop" would have fourteen characters, so the result is cut to "Bass C#m7 Lo". In
    // the row with old code 99 the name has two blanks in a row: an unknown key with an empty name
    // must not match the gap between them.
    return {
        { "key in the name", "Bass Am Loop", juce::var (code ("Am")), true, code ("C"), juce::String ("Bass C Loop"), code ("C") },
        { "key at the end", "Bass Am", code ("Am"), true, code ("C"), std::nullopt, code ("C") },
        { "key removed", "Bass Am Loop", code ("Am"), true, 0, juce::String ("Bass Loop"), std::nullopt },
        { "key removed, template without one", "Bass Am Loop", code ("Am"), false, 0, juce::String ("Bass Loop"), std::nullopt },
        { "first key", "Bass Am Loop", std::nullopt, true, code ("C"), std::nullopt, code ("C") },
        { "first key, old one void", "Bass Am Loop", juce::var(), false, code ("G"), std::nullopt, code ("G") },
        { "sharp key to A", "Kick F#m Hit", code ("F#m"), true, code ("A"), juce::String ("Kick A Hit"), code ("A") },
        { "sharp key removed", "Kick F#m Hit", code ("F#m"), true, 0, juce::String ("Kick Hit"), std::nullopt },
        { "same key", "Bass Am Loop", code ("Am"), true, code ("Am"), std::nullopt, code ("Am") },
        { "every occurrence", "A Am x Am y", code ("Am"), true, code ("D"), juce::String ("A D x D y"), code ("D") },
        { "cut to twelve", "Bass Am Loop", code ("Am"), true, code ("C#m7"), juce::String ("Bass C#m7 Lo"), code ("C#m7") },
        { "trailing blank removed", "Kick Am ", code ("Am"), true, 0, juce::String ("Kick"), std::nullopt },
        { "case-sensitive", "Bass am Loop", code ("Am"), true, code ("C"), std::nullopt, code ("C") },
        { "old key stored as text", "Bass Am Loop", "34", true, code ("C"), juce::String ("Bass C Loop"), code ("C") },
        { "old code naming no key", "Bass  Loop", 99, true, code ("C"), std::nullopt, code ("C") },
        { "new code naming no key counts as none", "Bass Am Loop", code ("Am"), true, 99, juce::String ("Bass Loop"), std::nullopt },
    };
}

// Without a name generator the tests are numbered by row, so inserting a row in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P (Keys, BoxPropertyEditsKeyChange, ::testing::ValuesIn (keyCases()));

TEST (BoxPropertyEdits, KeyChangeWithoutTemplateOrBox)
{
    const auto box = object();
    box.getDynamicObject()->setProperty ("name", "Kick F#m Hit");
    box.getDynamicObject()->setProperty ("key", code ("F#m"));

    // A void template is passed over, and the box still gets its key and the proposed name.
    EXPECT_EQ (BoxPropertyEdits::changeKey (box, juce::var(), code ("A")), std::optional<juce::String> ("Kick A Hit"));
    EXPECT_EQ (valueOf (box, "key"), std::optional<juce::var> (code ("A")));

    // Without a box there is neither an old key nor a name, but the template learns the key.
    const auto templ = object();
    EXPECT_EQ (BoxPropertyEdits::changeKey (juce::var(), templ, code ("B")), std::nullopt);
    EXPECT_EQ (valueOf (templ, "key"), std::optional<juce::var> (code ("B")));
}
} // namespace
} // namespace boxPropertyEditsTest
