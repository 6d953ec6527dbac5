/*
 * Checks four dialog contents (example, generic text, about and project notes) for layout, initial
 * controls, closing, text and painting, and then how the notes are saved, discarded and
 * recoloured. A LayerRig supplies the processor, the settings tree and the overlay, and it is
 * declared before the contents that use it, so it is destroyed after them. Notes travel from the
 * projectNotes setting into the editor through openNotes, and return to the setting when Save is
 * clicked. Contents pick up the current theme, so each test puts a ScopedTheme in place before
 * building the contents whose colours or sizes it checks.
 */
#include "DialogHostRig.h"

#include "support/ComponentDriver.h"

#include "model/Identifiers.h"
#include "ui/dialogs/AboutContent.h"
#include "ui/dialogs/ExampleDialogContent.h"
#include "ui/dialogs/GenericTextContent.h"
#include "ui/dialogs/ProjectInfoContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <vector>

namespace simpleContentsTest
{
namespace
{
namespace ids = projectIdentifiers;

/** The button height the contents lay out with: height and both vertical
    margins of the button's current style, truncated or rounded.
*/
int buttonHeight (const zet::Button& button, bool rounded)
{
    // The style depends on the current theme and on the button's state at the moment of the call,
    // so measure under the same theme as the layout under test. With a height of 20 and a vertical
    // margin of 3.3 the exact value is 26.6, which gives 26 truncated and 27 rounded.
    const auto& style = zet::Themes::getInstance().theme->getButtonStyle (button.variant, button.getState());
    const auto exact = style.height + 2.0f * style.marginY;
    return rounded ? juce::roundToInt (exact) : (int) exact;
}

/** Counts the changes of one settings key that the tree's listeners hear of. */
struct KeyChanges : private juce::ValueTree::Listener
{
    // JUCE attaches a listener to one particular ValueTree object, not to the data it shares, so
    // the tree is taken by reference. Adding to a temporary copy would lose the callbacks along
    // with the copy.
    KeyChanges (juce::ValueTree& treeToWatch, const juce::Identifier& keyToCount) : tree (treeToWatch), key (keyToCount)
    {
        tree.addListener (this);
    }

    ~KeyChanges() override { tree.removeListener (this); }

    int count = 0;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        // Only the key is compared. The same key changed in a child tree would count too, because
        // JUCE passes property changes of children up to the parent's listeners.
        if (property == key)
            ++count;
    }

    // Must outlive this object, since the destructor removes the listener through it.
    juce::ValueTree& tree;
    juce::Identifier key;
};

/** The notes dialog as the host opens it: restyled, then loaded from "projectNotes". */
void openNotes (dialogHostRig::LayerRig& rig, ProjectInfoContent& notes)
{
    // Styling comes before loading because a JUCE TextEditor gives inserted text the font and
    // colour it holds at that moment.
    notes.updateStyle();
    // A missing property loads as empty text, and false keeps the editor from sending a text
    // change message for the load.
    notes.notesEditor.setText (rig.settings().getProperty (ids::projectNotes, "").toString(), false);
    // Typed text is then appended to the stored notes, which the expected strings of the notes
    // tests rely on.
    notes.notesEditor.moveCaretToEnd();
    rig.show (notes, 500, 400, "Project Notes");
}
} // namespace
} // namespace simpleContentsTest

TEST (SimpleDialogContents, LayOutAsTheirSizesSay)
{
    dialogHostRig::LayerRig rig;

    for (const auto& theme : dialogHostRig::themeCases)
    {
        // Declared ahead of the contents so that they are built under this theme and destroyed
        // before it leaves scope.
        const testSupport::ScopedTheme scopedTheme (theme.name);
        SCOPED_TRACE (theme.name);

        ExampleDialogContent example (rig.processor);
        GenericTextContent generic;
        AboutContent about (rig.processor);
        ProjectInfoContent notes (rig.processor);

        // Notes rounds the button height while the other three contents truncate it, so the cases
        // below need both values. They can differ by one pixel.
        const auto bh = simpleContentsTest::buttonHeight (example.closeBtn, false);
        const auto bhRounded = simpleContentsTest::buttonHeight (notes.closeBtn, true);
        // With a height of 0 the expected button bounds would be empty, and the cases would no
        // longer show that a usable button is laid out.
        ASSERT_GT (bh, 0);

        using R = juce::Rectangle<int>;
        using Expect = std::vector<std::pair<juce::Component*, R>>;
        struct Case
        {
            const char* what;
            juce::Component* content;
            int w, h;
            // Children left out of this list are not checked; the tiny notes case looks at the
            // editor alone.
            Expect expected;
        };

        // The example button ends 10 short of the right edge: 350 - 80 - 10 = 260. About centres
        // its button with integer division, so widths 270 and 271 both give 95. The generic text
        // field is 35 lower than its content, so at height 35 nothing remains and both children
        // stay empty. The notes editor is inset by 16 and keeps 56 free below: 400 - 16 - 56 =
        // 328, while height 50 would give -22 and is held at 0.
        const std::vector<Case> cases {
            { "example", &example, 350, 170, Expect { { &example.closeBtn, R (260, 170 - bh - 3, 80, bh) } } },
            { "example without a size", &example, 0, 170, Expect { { &example.closeBtn, R() } } },
            { "generic text", &generic, 500, 400,
              Expect { { &generic.textField, R (5, 5, 495, 365) }, { &generic.closeBtn, R (415, 400 - bh, 80, bh) } } },
            { "generic text too low", &generic, 300, 35, Expect { { &generic.textField, R() }, { &generic.closeBtn, R() } } },
            { "about", &about, 270, 160, Expect { { &about.closeBtn, R (95, 160 - bh - 5, 80, bh) } } },
            { "about, odd width", &about, 271, 160, Expect { { &about.closeBtn, R (95, 160 - bh - 5, 80, bh) } } },
            { "notes", &notes, 500, 400,
              Expect { { &notes.notesEditor, R (16, 16, 468, 328) },
                       { &notes.closeBtn, R (315, 400 - bhRounded - 5, 80, bhRounded) },
                       { &notes.saveBtn, R (405, 400 - bhRounded - 5, 80, bhRounded) } } },
            { "notes, tiny", &notes, 60, 50, Expect { { &notes.notesEditor, R (16, 16, 28, 0) } } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Cases share components, so bounds left by the previous case could pass for a fresh
            // layout; both about cases expect the same x. An expected R() thus means that the
            // layout did not place the child.
            for (const auto& [child, bounds] : c.expected)
                child->setBounds ({});

            c.content->setSize (c.w, c.h);
            c.content->resized(); // a content already at this size is laid out anyway

            for (const auto& [child, bounds] : c.expected)
                EXPECT_EQ (child->getBounds(), bounds);
        }
    }
}

TEST (SimpleDialogContents, StartWithTheirControls)
{
    dialogHostRig::LayerRig rig;
    ExampleDialogContent example (rig.processor);
    GenericTextContent generic;
    AboutContent about (rig.processor);
    ProjectInfoContent notes (rig.processor);

    EXPECT_EQ (example.theme, zet::Themes::getInstance().theme);
    EXPECT_EQ (example.closeBtn.text, "Close");
    EXPECT_EQ (example.buttonWidth, 80);

    EXPECT_EQ (generic.title, "Info");
    // Width and height here are fields of the content, not its component bounds; nothing has
    // called setSize yet.
    EXPECT_EQ (generic.width, 500.0f);
    EXPECT_EQ (generic.height, 400.0f);
    EXPECT_EQ (generic.textField.variant, 2);
    EXPECT_TRUE (generic.textField.editor.isReadOnly());
    EXPECT_TRUE (generic.textField.editor.isMultiLine());
    EXPECT_EQ (generic.textField.getText(), "");

    EXPECT_EQ (about.version, "1.2.0");
    // Stays empty until rebuildText is called.
    EXPECT_EQ (about.text, "");
    EXPECT_EQ (about.closeBtn.text, "Close");

    // Holds 0 until the content is styled; after a paint it equals the id of the theme in use.
    EXPECT_EQ (notes.themeId, 0);
    EXPECT_EQ (notes.saveBtn.text, "Save");
    EXPECT_EQ (notes.saveBtn.variant, 1);
    EXPECT_EQ (notes.closeBtn.variant, 0);
    EXPECT_FALSE (notes.notesEditor.isReadOnly());
    EXPECT_TRUE (notes.notesEditor.isMultiLine());
    EXPECT_TRUE (notes.notesEditor.getReturnKeyStartsNewLine());
    EXPECT_TRUE (notes.notesEditor.areScrollbarsShown());
    EXPECT_EQ (notes.notesEditor.getFont().getHeight(), 14.0f);
    // Compares addresses: the editor must use the look and feel object that is a member of this
    // content, not the default one.
    EXPECT_EQ (&notes.notesEditor.getLookAndFeel(), &notes.editorLookAndFeel);

    // JUCE components start out invisible, so a child that was added without being made visible
    // fails here. isVisible reads the child's own flag, so the contents need not be on screen.
    for (auto* content : std::initializer_list<juce::Component*> { &example, &generic, &about, &notes })
        for (auto* child : content->getChildren())
            EXPECT_TRUE (child->isVisible());
}

TEST (SimpleDialogContents, CloseButtonsCallOnCloseOnceAndNothingWhenUnset)
{
    dialogHostRig::LayerRig rig;
    ExampleDialogContent example (rig.processor);
    GenericTextContent generic;
    AboutContent about (rig.processor);
    ProjectInfoContent notes (rig.processor);

    struct Case
    {
        const char* what;
        juce::Component& content;
        // A reference, so that assigning through the case sets the callback of the content itself,
        // even though the case is const.
        std::function<void()>& onClose;
        zet::Button& close;
    };

    const Case cases[] {
        { "example", example, example.onClose, example.closeBtn },
        { "generic text", generic, generic.onClose, generic.closeBtn },
        { "about", about, about.onClose, about.closeBtn },
        { "notes", notes, notes.onClose, notes.closeBtn },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.content.setSize (400, 300);

        // Calling an empty std::function throws std::bad_function_call, so the content has to test
        // onClose before calling it.
        dialogHostRig::click (c.close); // unset: nothing happens

        int closes = 0;
        c.onClose = [&closes] { ++closes; };
        dialogHostRig::click (c.close);
        EXPECT_EQ (closes, 1);
    }
}

TEST (SimpleDialogContents, GenericTextIsReplacedWholeAndCannotBeEdited)
{
    GenericTextContent generic;
    generic.setSize (500, 400);
    // The requested size differs from the component size of 500 by 400, which shows that the
    // fields take their values from the arguments and not from the bounds.
    generic.setContent ("Error loading files", "missing.wav\nlost.aif", 520, 410);

    EXPECT_EQ (generic.title, "Error loading files");
    EXPECT_EQ (generic.width, 520.0f);
    EXPECT_EQ (generic.height, 410.0f);
    EXPECT_EQ (generic.textField.getText(), "missing.wav\nlost.aif");

    // Insertion and deletion are tried separately, as a read-only editor has to refuse both.
    dialogHostRig::type (generic.textField.editor, "xyz");
    generic.textField.editor.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_EQ (generic.textField.getText(), "missing.wav\nlost.aif");

    // The second call passes an empty text, which must clear the old one rather than be ignored.
    generic.setContent ("Info", "", 300, 200);
    EXPECT_EQ (generic.title, "Info");
    EXPECT_EQ (generic.width, 300.0f);
    EXPECT_EQ (generic.height, 200.0f);
    EXPECT_EQ (generic.textField.getText(), "");
}

TEST (SimpleDialogContents, AboutTextHasNameLicenceAndBuildLines)
{
    dialogHostRig::LayerRig rig;
    AboutContent about (rig.processor);
    about.rebuildText();

    const auto lines = juce::StringArray::fromLines (about.text);
    ASSERT_EQ (lines.size(), 3) << about.text;
    EXPECT_EQ (lines[0], "Korvani ver 1.2.0");
    EXPECT_EQ (lines[1], "Licensed under GPL-3.0-or-later");
    // regex_match has to cover the whole line. The day has neither a leading zero nor padding:
    // "Jan 5" fits, whereas "Jan 05" and the two spaces that __DATE__ puts before a one-digit day
    // do not.
    EXPECT_TRUE (std::regex_match (lines[2].toStdString(),
                                   std::regex ("Built: [A-Z][a-z]{2} [1-9][0-9]? [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
        << lines[2];

    // Rebuilt, not appended to.
    about.rebuildText();
    EXPECT_EQ (juce::StringArray::fromLines (about.text).size(), 3);
}

TEST (ProjectNotes, SaveTellsTheListenersOnlyOfAChangeAndCloses)
{
    struct Case
    {
        const char* what;
        juce::String stored;
        juce::String typed;
        int expectedChanges;
        juce::String expectedNotes;
    };

    // ValueTree sends no change message when a property is set to an equal value, so saving
    // untouched notes gives a count of 0. Typing ", chorus in C" after "Verse in Am" and saving
    // sets the property once.
    const Case cases[] {
        { "unchanged", "Verse in Am", "", 0, "Verse in Am" },
        { "unchanged, empty", "", "", 0, "" },
        { "typed", "Verse in Am", ", chorus in C", 1, "Verse in Am, chorus in C" },
        { "typed into empty notes", "", "Bridge", 1, "Bridge" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        dialogHostRig::LayerRig rig;
        rig.settings().setProperty (projectIdentifiers::projectNotes, c.stored, nullptr);

        ProjectInfoContent notes (rig.processor);
        simpleContentsTest::openNotes (rig, notes);
        dialogHostRig::type (notes.notesEditor, c.typed);

        int closes = 0;
        notes.onClose = [&closes] { ++closes; };
        // Attached after the setup and the typing, so the count covers the Save click alone.
        // Declared last, it also detaches before the rig and its settings go away.
        simpleContentsTest::KeyChanges changes (rig.settings(), projectIdentifiers::projectNotes);
        dialogHostRig::click (notes.saveBtn);

        EXPECT_EQ (changes.count, c.expectedChanges);
        EXPECT_EQ (rig.settings()[projectIdentifiers::projectNotes].toString(), c.expectedNotes);
        // Save closes the dialog even when nothing was changed.
        EXPECT_EQ (closes, 1);
    }
}

TEST (ProjectNotes, CloseKeepsTheStoredNotes)
{
    dialogHostRig::LayerRig rig;
    rig.settings().setProperty (projectIdentifiers::projectNotes, "Verse in Am", nullptr);

    ProjectInfoContent notes (rig.processor);
    simpleContentsTest::openNotes (rig, notes);
    dialogHostRig::type (notes.notesEditor, " and more");
    // Proves that the typing reached the editor; otherwise the stored notes would be unchanged for
    // the wrong reason.
    ASSERT_EQ (notes.notesEditor.getText(), "Verse in Am and more");

    int closes = 0;
    notes.onClose = [&closes] { ++closes; };
    simpleContentsTest::KeyChanges changes (rig.settings(), projectIdentifiers::projectNotes);
    dialogHostRig::click (notes.closeBtn);

    EXPECT_EQ (closes, 1);
    EXPECT_EQ (changes.count, 0);
    EXPECT_EQ (rig.settings()[projectIdentifiers::projectNotes].toString(), "Verse in Am");
}

TEST (ProjectNotes, AThemeSwitchRecoloursTheNotesAtTheNextPaint)
{
    dialogHostRig::LayerRig rig;
    const testSupport::ScopedTheme light ("Light");
    rig.settings().setProperty (projectIdentifiers::projectNotes, "Verse in Am\nChorus in C", nullptr);

    ProjectInfoContent notes (rig.processor);
    simpleContentsTest::openNotes (rig, notes);
    const auto lightImage = rig.snapshot();

    // A lambda, so that each call reads the editor's current colour instead of a copy taken before
    // the switch.
    const auto background = [&notes] { return notes.notesEditor.findColour (juce::TextEditor::backgroundColourId); };
    // The editor spans 16 to 484 across and 16 to 344 down, and two lines of height 14 end far
    // above 250.
    const auto probe = notes.getBounds().getTopLeft() + juce::Point<int> (250, 250); // inside the editor, below the text
    EXPECT_EQ (background(), juce::Colour (0xffd9d9da));
    EXPECT_EQ (lightImage.getPixelAt (probe.x, probe.y), juce::Colour (0xffd9d9da));

    const testSupport::ScopedTheme dark ("Dark");
    EXPECT_EQ (background(), juce::Colour (0xffd9d9da)); // not before the next paint

    // Taking the snapshot paints the content, and that paint notices the new theme and restyles
    // the editor. The pixel check below shows that the new colour already appears in this same
    // image.
    const auto image = rig.snapshot();
    EXPECT_EQ (background(), juce::Colour (0xff404144));
    EXPECT_EQ (image.getPixelAt (probe.x, probe.y), juce::Colour (0xff404144));
    EXPECT_EQ (notes.notesEditor.getText(), "Verse in Am\nChorus in C");
    EXPECT_EQ (notes.themeId, zet::Themes::getInstance().theme->id);

    // Looked up after the switch, so these are the dark theme's values.
    const auto& field = zet::Themes::getInstance().theme->getTextFieldStyle (0, 0);
    EXPECT_EQ (notes.notesEditor.findColour (juce::TextEditor::textColourId), field.textColor);
    EXPECT_EQ (notes.notesEditor.findColour (juce::CaretComponent::caretColourId), field.caretColor);
    // An alpha of 0x4c is 76 of 255, about 30 percent.
    EXPECT_EQ (notes.notesEditor.findColour (juce::TextEditor::highlightColourId),
               zet::Themes::getInstance().theme->accentColor.withAlpha ((juce::uint8) 0x4c));
}

TEST (SimpleDialogContents, PaintInBothThemes)
{
    dialogHostRig::LayerRig rig;
    rig.settings().setProperty (projectIdentifiers::projectNotes, "Verse in Am\nChorus in C, four bars", nullptr);

    for (const auto& theme : dialogHostRig::themeCases)
    {
        SCOPED_TRACE (theme.name);
        const testSupport::ScopedTheme scopedTheme (theme.name);

        ExampleDialogContent example (rig.processor);
        GenericTextContent generic;
        generic.setContent ("Error loading files", "Could not load:\nmissing.wav\nlost.aif", 500, 400);
        AboutContent about (rig.processor);
        // The text is empty until it is built, and the areas below expect three painted lines.
        about.rebuildText();
        ProjectInfoContent notes (rig.processor);

        using R = juce::Rectangle<int>;
        struct Case
        {
            const char* file;
            juce::Component& content;
            int w, h;
            const char* title;
            // Relative to the content and clear of its children: the notes point (5, 5) lies
            // outside the editor's inset of 16, and the generic point (2, 390) left of the text
            // field, which starts at 5.
            juce::Point<int> emptyPoint;
            std::vector<R> textAreas;
        };

        const std::vector<Case> cases {
            { "example", example, 350, 170, "Example Dialog Content", { 20, 150 }, { R (10, 14, 330, 22) } },
            { "generic_text", generic, 500, 400, "Error loading files", { 2, 390 }, { R (10, 8, 200, 50) } },
            { "about", about, 270, 160, "About", { 5, 150 }, { R (10, 6, 250, 16), R (10, 22, 250, 15), R (10, 37, 250, 15) } },
            { "project_notes", notes, 500, 400, "Project Notes", { 5, 5 }, { R (20, 18, 200, 36) } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.file);

            // Notes must be styled and loaded from the settings first. openNotes passes its own
            // size and title, so those in the case have to agree with it.
            if (&c.content == &notes)
                simpleContentsTest::openNotes (rig, notes);
            else
                rig.show (c.content, c.w, c.h, c.title);

            const auto image = rig.snapshot();
            const auto origin = c.content.getBounds().getTopLeft();
            const auto empty = origin + c.emptyPoint;
            EXPECT_EQ (image.getPixelAt (empty.x, empty.y), theme.windowBackground);

            for (const auto& area : c.textAreas)
            {
                const auto inContent = area + origin;
                // Samples the area's bottom left pixel as the local background, because text
                // fields need not have the window's colour. For R (10, 14, 330, 22) that is (10,
                // 35), so no glyph may reach that corner.
                const auto behind = image.getPixelAt (inContent.getX(), inContent.getBottom() - 1);
                EXPECT_GT (dialogHostRig::inkPixels (image, inContent, behind), 10) << area.toString();
            }

            EXPECT_TRUE (testSupport::writeScreenshot (rig.dialogSnapshot(),
                                                       juce::String ("dialog_") + c.file + "_" + theme.name + ".png"));
            // Leaves the overlay hidden and without this content, so that the next case starts
            // clean.
            rig.overlay().removeChildComponent (&c.content);
            rig.overlay().setVisible (false);
        }
    }
}
