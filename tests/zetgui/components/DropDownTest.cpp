/*
 * Checks how a DropDown field ties its state and its theme record to the popup it opens, and how
 * it paints its box and arrow. A click on the test field opens its popup in the overlay of a
 * PopupHost, which all fields of that host share; the tests then close it in different ways and
 * compare field and overlay. Tests that only paint need no host. Style records are compared by
 * address, so a theme must stay selected between fetching a record and comparing it.
 */
#include "zetgui/components/DropDown.h"

#include "support/ComponentDriver.h"
#include "support/PopupHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace dropDownTest
{
namespace
{
/** The least field: opens a 120 × 80 popup on a click. */
class Field : public zet::DropDown<zet::Theme::SelectStyle>
{
public:
    // The variant picks the set of records within selectStyles; a number the theme lacks leaves
    // the field without a style.
    explicit Field (int variantToUse = 0) : DropDown (&zet::Theme::selectStyles, variantToUse)
    {
        onClick = [this] { openPopup (popup, 120.0f, 80.0f); };
    }

    void paint (juce::Graphics& g) override { paintedField = paintField (g); }
    // These are brought into the public part so that the tests can close the popup and inspect the
    // held record directly.
    float getPreferredWidth() override { return 100.0f; }

    using DropDown::closePopup;
    using DropDown::dropDownStyle;

    // As a member of the derived class the popup is destroyed before the DropDown base, which
    // matters when a field is deleted while open.
    juce::Component popup;
    // Keeps the result of the last paintField call, which is false when there was no style to
    // paint with.
    bool paintedField = false;
};

constexpr int closedState = 0;
constexpr int openState = 1;
constexpr int disabledState = 2;

/** The record the theme holds for the Select of variant 0 in state. */
const zet::Theme::SelectStyle* selectRecord (int state)
{
    // Looks up the theme selected at the moment of the call and returns the address of its own
    // record, not a copy. A missing variant or state throws from at.
    return &zet::Themes::getInstance().theme->selectStyles.at (0).at (state);
}

juce::Image paintOf (Field& field)
{
    // Starts fully transparent, so whatever the field leaves unpainted stays at zero. The paint
    // call goes straight to the field and draws no child components.
    juce::Image image (juce::Image::ARGB, field.getWidth(), field.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    field.paint (g);
    return image;
}
} // namespace
} // namespace dropDownTest

TEST (DropDown, TheStateFollowsThePopupHoweverItCloses)
{
    struct Case
    {
        const char* how;
        std::function<void (testSupport::PopupHost&, dropDownTest::Field&)> close;
    };

    const Case cases[] {
        { "a press outside", [] (auto& host, auto&) { testSupport::MouseDriver (host.overlay()).click ({ 500.0f, 600.0f }); } },
        { "the owner closing the overlay", [] (auto& host, auto&) { host.overlay().close(); } },
        { "the field closing its popup", [] (auto&, auto& field) { field.closePopup(); } },
    };

    for (const char* themeName : { "Light", "Dark" })
    {
        for (const auto& c : cases)
        {
            testSupport::ScopedTheme scopedTheme (themeName);
            testSupport::PopupHost host;
            // Declared after the host and so destroyed before it, while the overlay still exists.
            dropDownTest::Field field;
            host.add (field, { 40, 50, 150, 21 });

            // Hovering alone changes nothing.
            testSupport::MouseDriver (field).enter ({ 10.0f, 10.0f });
            // Painting makes the field look up its record, so the comparison below sees the style
            // that belongs to the hovered state.
            dropDownTest::paintOf (field);
            EXPECT_EQ (field.getDropDownState(), dropDownTest::closedState) << c.how;
            EXPECT_EQ (field.dropDownStyle, dropDownTest::selectRecord (0)) << themeName << c.how;

            testSupport::MouseDriver (field).click ({ 10.0f, 10.0f });
            ASSERT_TRUE (field.isPopupOpen()) << c.how;
            EXPECT_EQ (field.getDropDownState(), dropDownTest::openState) << c.how;
            // The popup hangs from the field's lower left corner: 50 + 21 = 71 down, with the size
            // given to openPopup and not the field's width of 150.
            EXPECT_EQ (field.popup.getBounds(), juce::Rectangle<int> (40, 71, 120, 80)) << c.how;
            EXPECT_EQ (field.dropDownStyle, dropDownTest::selectRecord (1)) << themeName << c.how;

            c.close (host, field);
            EXPECT_FALSE (field.isPopupOpen()) << c.how;
            EXPECT_EQ (field.getDropDownState(), dropDownTest::closedState) << c.how;
            EXPECT_EQ (field.dropDownStyle, dropDownTest::selectRecord (0)) << themeName << c.how;
            // Closing has to detach the popup as well as hide the overlay, or the field's member
            // would remain a child of it.
            EXPECT_EQ (field.popup.getParentComponent(), nullptr) << c.how;
            EXPECT_FALSE (host.overlay().isVisible()) << c.how;
        }
    }
}

TEST (DropDown, DisabledTakesStateTwoAndAMissingRecordKeepsTheHeldOne)
{
    testSupport::ScopedTheme light ("Light");
    dropDownTest::Field field;
    field.setBounds (0, 0, 150, 21);

    field.setDisabled (true);
    dropDownTest::paintOf (field);
    EXPECT_EQ (field.getDropDownState(), dropDownTest::disabledState);
    EXPECT_EQ (field.dropDownStyle, dropDownTest::selectRecord (2));

    field.setDisabled (false);
    dropDownTest::paintOf (field);
    EXPECT_EQ (field.dropDownStyle, dropDownTest::selectRecord (0));

    // No theme defines variant 9: the field holds no style and paints nothing.
    dropDownTest::Field unknown (9);
    unknown.setBounds (0, 0, 150, 21);
    const auto image = dropDownTest::paintOf (unknown);
    EXPECT_EQ (unknown.dropDownStyle, nullptr);
    EXPECT_FALSE (unknown.paintedField);
    // A blank image of the same size is the reference, so a single painted pixel would fail this.
    EXPECT_TRUE (testSupport::sameImage (image, juce::Image (juce::Image::ARGB, 150, 21, true, juce::SoftwareImageType())));
}

TEST (DropDown, TheBoxAndTheArrowAtTheRightEnd)
{
    for (const char* themeName : { "Light", "Dark" })
    {
        testSupport::ScopedTheme scopedTheme (themeName);
        dropDownTest::Field field;
        field.setBounds (0, 0, 150, 21);
        const auto image = dropDownTest::paintOf (field);
        ASSERT_TRUE (field.paintedField);

        const auto& s = *dropDownTest::selectRecord (0);
        // Row 10 is the middle of the 21 rows, its centre at 10.5, so the expected colour is the
        // gradient's midpoint. Column 20 is well left of the arrow.
        EXPECT_TRUE (testSupport::coloursNear (image.getPixelAt (20, 10), s.backgroundTopColor.interpolatedWith (s.backgroundBottomColor, 0.5f), 24))
            << themeName;

        // The arrow's pixels lie in its square at the right end, none left of it.
        const auto arrowLeft = 150 - s.paddingRight - s.iconSize;
        // The scan leaves out three pixels on every side, so the box's edge cannot be mistaken for
        // the arrow. The field draws no text, which leaves the arrow as the user of the text
        // colour; one pixel of slack on its left allows for blended edges.
        int arrowPixels = 0, strayPixels = 0;
        for (int y = 3; y < 18; ++y)
            for (int x = 3; x < 147; ++x)
                if (testSupport::coloursNear (image.getPixelAt (x, y), s.textColor, 40))
                    ++((float) x >= arrowLeft - 1.0f ? arrowPixels : strayPixels);

        EXPECT_GT (arrowPixels, 10) << themeName;
        EXPECT_EQ (strayPixels, 0) << themeName;
    }
}

TEST (DropDown, ClosingTouchesOnlyItsOwnPopup)
{
    testSupport::ScopedTheme light ("Light");
    testSupport::PopupHost host;
    dropDownTest::Field first, second;
    host.add (first, { 40, 50, 150, 21 });
    host.add (second, { 240, 50, 150, 21 });

    testSupport::MouseDriver (first).click ({ 10.0f, 10.0f });
    // The first popup is dismissed through the overlay and not by its field, so the field has to
    // learn of it before the overlay passes to the second one.
    testSupport::MouseDriver (host.overlay()).click ({ 500.0f, 600.0f });
    testSupport::MouseDriver (second).click ({ 10.0f, 10.0f });
    ASSERT_TRUE (second.isPopupOpen());

    // The first field no longer owns what the overlay shows, so this call must change nothing
    // there.
    first.closePopup();
    EXPECT_TRUE (second.isPopupOpen());
    EXPECT_TRUE (host.overlay().isVisible());
    EXPECT_EQ (host.overlay().getContent(), &second.popup);
}

TEST (DropDown, AFieldDeletedWhileOpenClosesTheOverlay)
{
    testSupport::ScopedTheme light ("Light");
    testSupport::PopupHost host;
    // Held by pointer so that the field can be destroyed in the middle of the test while the host
    // lives on.
    auto field = std::make_unique<dropDownTest::Field>();
    host.add (*field, { 40, 50, 150, 21 });

    testSupport::MouseDriver (*field).click ({ 10.0f, 10.0f });
    ASSERT_TRUE (host.overlay().isVisible());

    field.reset();
    EXPECT_FALSE (host.overlay().isVisible());
    // The overlay outlives the popup, so it must keep neither a content pointer nor a child that
    // refers to the destroyed component.
    EXPECT_EQ (host.overlay().getContent(), nullptr);
    EXPECT_EQ (host.overlay().getNumChildComponents(), 0);
}
