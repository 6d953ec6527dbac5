/*
 * Draws JUCE's stock widgets in the look of the current theme. The constructor copies the theme's
 * colours into JUCE colour ids, and popup menu items read them back through findColour, while
 * scrollbars and tree chevrons ask the current theme at the moment they are painted. Tooltips take
 * two steps that share state: getTooltipBounds measures the text and builds the shadow, then
 * drawTooltip paints it. installAsDefault and removeAsDefault form a pair around one flag, and the
 * destructor calls the second.
 */
#include "zetgui/themes/ZETLookAndFeel.h"

#include "resources/EmbeddedFonts.h"
#include "resources/Icons.h"
#include "zetgui/components/FocusCaret.h"

namespace zet
{
namespace
{
    constexpr int tickIconNumber = 25;
} // namespace

ZETLookAndFeel::ZETLookAndFeel()
    : themes (&Themes::getInstance())
{
    const auto& theme = *themes->theme;

    // An id equal to the cached one skips the whole set-up, and tooltipStyle is then not assigned
    // here; currentTooltipStyle covers that case.
    if (theme.id != cachedThemeId)
    {
        cachedThemeId = theme.id;
        // Points into the theme record itself, not at a copy. Both themes live until the process
        // ends, so the pointer stays valid, but it keeps naming this theme after selectTheme moves
        // to the other.
        tooltipStyle = &themes->theme->tooltipStyle;
        applyThemeColours();
    }
}

ZETLookAndFeel::~ZETLookAndFeel()
{
    // Done in the destructor body, while this object is still whole, so JUCE is not left with it
    // as the default look-and-feel.
    removeAsDefault();
}

// setColour stores values, not references, so a theme switch shows in the colour ids only once
// this has run again.
void ZETLookAndFeel::applyThemeColours()
{
    setDefaultSansSerifTypeface (EmbeddedFonts::robotoRegularTypeface());

    auto& theme = *themes->theme;

    // Each look-up goes through the current theme at the moment it is made,
    // as a look-up may insert a default record.
    setColour (juce::ResizableWindow::backgroundColourId, theme.windowBackgroundColor);
    setColour (juce::Label::textColourId, theme.textColor);
    setColour (juce::TextButton::buttonColourId, theme.getButtonStyle (0, 0).backgroundColor);
    setColour (juce::TextButton::textColourOffId, theme.getButtonStyle (0, 0).textColor);
    // Replaces the alpha with 64 of 255, about a quarter opacity, and keeps the hue of the normal
    // fill.
    setColour (juce::TextButton::buttonOnColourId, theme.getButtonStyle (0, 0).backgroundColor.withAlpha ((juce::uint8) 0x40));
    setColour (juce::TextButton::textColourOnId, theme.getButtonStyle (0, 0).textColor);

    const auto& select = theme.getSelectStyle (0, 0);
    // A colour id cannot say "no border", so a hidden border is written as a fully transparent
    // colour.
    const auto selectOutline = select.borderVisible ? select.borderColor : juce::Colour (0x00000000);
    setColour (juce::ComboBox::backgroundColourId, select.backgroundColor);
    setColour (juce::ComboBox::textColourId, select.textColor);
    setColour (juce::ComboBox::outlineColourId, selectOutline);
    setColour (juce::ComboBox::buttonColourId, select.textColor);
    setColour (juce::ComboBox::arrowColourId, select.textColor);
    setColour (juce::ComboBox::focusedOutlineColourId, selectOutline);

    // Button variant 8 supplies popup menus, list boxes and toggles; its state 1 is hover.
    const auto& menu = theme.getButtonStyle (8, 0);
    // menu is still read after this second look-up, which may insert a record, so the style
    // container has to keep references valid across insertions.
    const auto& menuHover = theme.getButtonStyle (8, 1);
    setColour (juce::PopupMenu::backgroundColourId, menu.backgroundColor);
    setColour (juce::PopupMenu::textColourId, menu.textColor);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, menuHover.backgroundColor);
    setColour (juce::PopupMenu::highlightedTextColourId, menuHover.textColor);
    setColour (juce::PopupMenu::headerTextColourId, menu.textColor);
    setColour (juce::ListBox::backgroundColourId, menu.backgroundColor);
    setColour (juce::ListBox::textColourId, menu.textColor);
    setColour (juce::ListBox::outlineColourId, menu.borderVisible ? menu.borderColor : juce::Colour (0x00000000));
    setColour (juce::ToggleButton::textColourId, menu.textColor);
    setColour (juce::ToggleButton::tickDisabledColourId, menu.textColor);
    setColour (juce::ToggleButton::tickColourId, theme.accentColor);

    const auto& field = theme.getTextFieldStyle (0, 0);
    setColour (juce::TextEditor::textColourId, field.textColor);
    setColour (juce::TextEditor::backgroundColourId, field.backgroundColor);
    setColour (juce::TextEditor::highlightColourId, field.highlightColor);
    setColour (juce::TextEditor::highlightedTextColourId, field.highlightedTextColor);
    setColour (juce::CaretComponent::caretColourId, field.caretColor);

    // JUCE's own file chooser (used where the desktop offers none) takes its
    // frame from the alert colours and its rows, path and file name boxes
    // from ids of its own; left to LookAndFeel_V4's dark scheme they put
    // white names on the Light theme's white list.
    setColour (juce::AlertWindow::backgroundColourId, theme.windowBackgroundColor);
    setColour (juce::AlertWindow::textColourId, theme.textColor);
    setColour (juce::FileChooserDialogBox::titleTextColourId, theme.textColor);
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, menu.textColor);
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, menuHover.backgroundColor);
    setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, menuHover.textColor);
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, select.backgroundColor);
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, select.textColor);
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, select.textColor);
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, field.backgroundColor);
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, field.textColor);
}

void ZETLookAndFeel::installAsDefault()
{
    // Repeated calls do nothing, but if another look-and-feel has taken over as default since, the
    // test fails and this one is installed again.
    if (isInstalledAsDefault())
        return;

    juce::LookAndFeel::setDefaultLookAndFeel (this);
    installedAsDefault = true;

    // Fonts without a typeface resolve through the default look-and-feel and
    // the cache remembers the answer: forget what the previous default said.
    juce::Typeface::clearTypefaceCache();
}

void ZETLookAndFeel::removeAsDefault()
{
    // Only touch JUCE's Desktop when this object put itself there: at exit the
    // Desktop may already be gone, and asking for it would rebuild it.
    if (! installedAsDefault)
        return;

    // Cleared even when another look-and-feel has become the default in the meantime; that one is
    // then left in place.
    installedAsDefault = false;

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
    {
        // Null sends JUCE back to its own built-in default.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
}

bool ZETLookAndFeel::isInstalledAsDefault() const
{
    // The flag is tested first so that an object that never installed itself does not touch JUCE's
    // Desktop, the same rule removeAsDefault follows.
    return installedAsDefault && &juce::LookAndFeel::getDefaultLookAndFeel() == this;
}

const Theme::TooltipStyle& ZETLookAndFeel::currentTooltipStyle() const
{
    // Falls back to the current theme when the constructor set no pointer, so callers get a usable
    // record either way.
    return tooltipStyle != nullptr ? *tooltipStyle : themes->theme->tooltipStyle;
}

//==============================================================================
void ZETLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                    bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                                    bool isMouseDown)
{
    // Pressed wins over hover, since both flags can be set at once while the thumb is dragged.
    const int state = isMouseDown ? 2 : (isMouseOver ? 1 : 0);
    const auto& style = themes->theme->getScrollbarStyle (0, state);

    if (style.trackVisible)
        drawBox (g, style.trackColor, style.trackBorderColor, (float) x, (float) y, (float) width, (float) height,
                 style.trackBorderWidth, style.trackRadius);

    // With no thumb to show, the track drawn above stands alone.
    if (thumbSize <= 0)
        return;

    const auto inset = style.thumbInset;
    const auto start = (float) thumbStartPosition;
    const auto size = (float) thumbSize;

    // The inset comes off all four sides, so each dimension loses it twice. For a vertical bar at
    // 0, 0 and 10 wide, with a thumb at 30 of length 40 and an inset of 2, the box starts at 2, 32
    // and measures 6 by 36.
    if (isScrollbarVertical)
        drawBox (g, style.thumbColor, style.thumbBorderColor, (float) x + inset, (float) y + start + inset,
                 (float) width - 2.0f * inset, size - 2.0f * inset, style.thumbBorderWidth, style.thumbRadius);
    else
        drawBox (g, style.thumbColor, style.thumbBorderColor, (float) x + start + inset, (float) y + inset,
                 size - 2.0f * inset, (float) height - 2.0f * inset, style.thumbBorderWidth, style.thumbRadius);
}

// Empty on purpose of the override: the look-and-feel paints no box behind a text editor, although
// the background colour id is set and can still be looked up.
void ZETLookAndFeel::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&)
{
}

// The caller takes ownership of the returned caret.
juce::CaretComponent* ZETLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new FocusCaret (keyFocusOwner);
}

void ZETLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

// Draws a chevron instead of a plus or minus box: pointing down when open, right when closed. The
// background colour passed in is ignored.
void ZETLookAndFeel::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                               bool isOpen, bool isMouseOver)
{
    const auto& theme = *themes->theme;
    g.setColour (isMouseOver ? theme.accentColor : theme.textColor.withAlpha ((juce::uint8) 0xbf));

    // Taking 40 % off each side leaves the middle fifth. A 20 by 20 area gives s = 4 and x0 = y0 =
    // 8, so the open chevron runs from 8, 8.8 down to 10, 12 and up to 12, 8.8.
    const auto reduced = area.reduced (area.getWidth() * 0.4f, area.getHeight() * 0.4f);
    // The shorter side sets the size, so the chevron keeps its proportions in an oblong area.
    const auto s = juce::jmin (reduced.getWidth(), reduced.getHeight());
    const auto x0 = reduced.getCentreX() - s * 0.5f;
    const auto y0 = reduced.getCentreY() - s * 0.5f;

    juce::Path chevron;

    if (isOpen)
    {
        chevron.startNewSubPath (x0, y0 + 0.2f * s);
        chevron.lineTo (x0 + 0.5f * s, y0 + s);
        chevron.lineTo (x0 + s, y0 + 0.2f * s);
    }
    else
    {
        chevron.startNewSubPath (x0 + 0.18f * s, y0);
        chevron.lineTo (x0 + s, y0 + 0.5f * s);
        chevron.lineTo (x0 + 0.18f * s, y0 + s);
    }

    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Works by cutting pieces off r: the icon column from the left, the submenu arrow from the right,
// and the text and shortcut in what remains. The order of the cuts therefore decides the layout.
void ZETLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Leaves the one-pixel line in the middle: a height of 9 gives 4, so four rows are skipped
        // and the fifth is filled.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    // An inactive item gets no highlight even under the mouse. For an active one the highlight
    // text colour also replaces a textColour passed by the caller.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        // Multiplying keeps the transparency the colour already has; an inactive item shows at
        // half of it.
        g.setColour (colour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // Side padding is a twentieth of the item's width, capped at 5: a width of 60 gives 3, and
    // from 100 upwards it stays 5.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // Keeps the font within the row. An item 24 high leaves 22 after the reduction, a limit of
    // about 16.9, so 14 stands; one 16 high leaves 14 and shrinks the font to about 10.8.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // Taken off even when there is neither icon nor tick, so plain and ticked items start their
    // text at the same x. An icon pushes the text a further half column to the right.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tickArea = iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f);

        if (! tickArea.isEmpty())
            Icons::getInstance().drawIcon (g, tickIconNumber, tickArea.getX(), tickArea.getY(), tickArea.getWidth(), tickArea.getHeight());
    }

    if (hasSubMenu)
    {
        // Measured from the full menu font, not the local one that may have been shrunk, so the
        // arrow keeps its size in low rows.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto cy = (float) r.getCentreY();

        juce::Path arrow;
        arrow.startNewSubPath (x, cy - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, cy);
        arrow.lineTo (x, cy + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // Scaled from the font already fitted to the row, so the shortcut stays at three quarters
        // of the item text: 10.5 beside 14.
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font ZETLookAndFeel::getPopupMenuFont()
{
    return juce::Font (14.0f);
}

void ZETLookAndFeel::drawMenuBarBackground (juce::Graphics&, int, int, bool, juce::MenuBarComponent&)
{
}

juce::Font ZETLookAndFeel::getMenuBarFont (juce::MenuBarComponent& menuBar, int, const juce::String&)
{
    // The bar's own proportion is overridden on purpose: items are always 13 high.
    juce::Font font ((float) menuBar.getHeight() * 0.7f);
    font.setHeight (13.0f);
    return font;
}

// Returns the tooltip's place and size, and as a side effect stores the shadow that drawTooltip
// uses, so it has to run before each tooltip is painted.
juce::Rectangle<int> ZETLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto& style = currentTooltipStyle();

    // A copy, because the style record belongs to the theme and must not take on the new height.
    auto font = style.font;
    font.setHeight (style.fontHeight);

    // A text 100 wide with marginX 4 and paddingX 6 gives 100 + 6 + 8 + 12 = 126.
    const auto w = (float) juce::roundToInt (getTextWidth (tipText, font)) + 6.0f + 2.0f * style.marginX
                   + 2.0f * style.paddingX;
    const auto h = (float) juce::roundToInt (font.getHeight()) + 2.0f * style.marginY + 2.0f * style.paddingY;

    if (style.shadowVisible)
    {
        tooltipShadowPath.clear();
        tooltipShadowPath.addRoundedRectangle (style.marginX, style.marginY, w - 4.0f, h - 6.0f, style.radius);
        tooltipShadow = juce::DropShadow (style.shadowColor, (int) style.shadowRadius,
                                          { (int) style.shadowOffsetX, (int) style.shadowOffsetY });
    }

    // 64-bit arithmetic: screen positions near the int limits must not overflow.
    const auto wi = (juce::int64) w;
    const auto hi = (juce::int64) h;
    const auto sx = (juce::int64) screenPos.x;
    const auto sy = (juce::int64) screenPos.y;
    const auto ax = (juce::int64) parentArea.getX();
    const auto ay = (juce::int64) parentArea.getY();
    const auto aw = (juce::int64) parentArea.getWidth();
    const auto ah = (juce::int64) parentArea.getHeight();

    // The tip goes to the side of the pointer with more room. In a parent from 0 to 1000, a tip
    // 126 wide lands at 762 for a pointer at 900, and at 124 for a pointer at 100.
    auto x = sx > ax + aw / 2 ? sx - wi - 12 : sx + 24;
    auto y = sy > ay + ah / 2 ? sy - hi - 6 : sy + 6;

    // The inner jmax keeps the upper limit from falling below the lower one when the tip is larger
    // than the parent; it then sits at the parent's edge and its size is cut to the parent's
    // below.
    x = juce::jlimit (ax, ax + juce::jmax (aw - wi, (juce::int64) 0), x);
    y = juce::jlimit (ay, ay + juce::jmax (ah - hi, (juce::int64) 0), y);

    return { (int) x, (int) y, (int) juce::jmin (wi, aw), (int) juce::jmin (hi, ah) };
}

void ZETLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto& style = currentTooltipStyle();

    if (style.shadowVisible)
        tooltipShadow.drawForPath (g, tooltipShadowPath);

    // Filled after the shadow, so the box covers the part of it that lies underneath.
    g.setColour (style.backgroundColor);
    g.fillRoundedRectangle (style.marginX, style.marginY, (float) width - 2.0f * style.marginX,
                            (float) height - 2.0f * style.marginY, style.radius);

    auto font = style.font;
    font.setHeight (style.fontHeight);
    g.setColour (style.textColor);
    g.setFont (font);
    // Centred in the full component, margins included; as these are equal on opposite sides, the
    // text is centred in the box too.
    g.drawFittedText (text, { 0, 0, width, height }, juce::Justification::centred, 1);
}
} // namespace zet
