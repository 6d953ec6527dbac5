/*
 * Shows a list inside a padded box and adds a scrollbar when the content is taller than the view.
 * pendingScrollPosition ties the parts together: the bar, the wheel and a resize write the wanted
 * offset there, and layOutChildren passes it to the bar, with -1 standing for none waiting.
 * scrollListTo moves the rows themselves. Code that adds many items passes layOutNow as false and
 * calls layOut once at the end.
 */
#include "zetgui/components/ListScrollable.h"

#include "zetgui/components/PixelRounding.h"

namespace zet
{
namespace listScrollableDetail
{
namespace
{
/** Pixels scrolled per wheel unit. */
constexpr float wheelStep = 40.0f;

// Goes through the singleton instead of a member, so the constructor can use it for panel and list
// without relying on themes or style being initialised yet.
const Theme::ListScrollableStyle& styleOf (int variant)
{
    return Themes::getInstance().theme->getListScrollableStyle (variant);
}
} // namespace
} // namespace listScrollableDetail

// scrollbarThickness reads scrollbar.variant, so scrollbar has to be declared ahead of it.
ListScrollable::ListScrollable (int variantToUse)
    : variant (variantToUse),
      panel (listScrollableDetail::styleOf (variantToUse).panelVariant),
      list (listScrollableDetail::styleOf (variantToUse).listVariant),
      themes (Themes::getInstance()),
      style (&themes.theme->getListScrollableStyle (variantToUse)),
      scrollbarThickness (
          themes.theme->getScrollbarStyle (scrollbar.variant, Theme::key (Theme::WidgetState::normal)).thickness)
{
    if (style->panelVisible)
        addAndMakeVisible (panel);

    addAndMakeVisible (list);
    addChildComponent (scrollbar);

    scrollbar.onScroll = [this] (float offset) {
        // The offset is remembered as well as applied; otherwise the next layout would put the bar
        // back to an older position.
        pendingScrollPosition = offset;
        scrollListTo (offset);
    };

    list.onChange = [this] (int id, juce::String text) {
        if (onChange)
            onChange (id, std::move (text));
    };
}

ListScrollable::~ListScrollable() = default;

//==============================================================================
void ListScrollable::addItem (const juce::String& text, int id, bool layOutNow)
{
    list.addItem (text, id, layOutNow);

    // One more row can make the content outgrow the view, so the children are laid out again to
    // bring in the scrollbar and narrow the list.
    if (layOutNow)
    {
        layOutChildren();
        repaint();
    }
}

void ListScrollable::clear (bool layOutNow)
{
    list.clear (layOutNow);
    pendingScrollPosition = 0.0f;
    scrollbar.scrollOffset = 0.0f;
    scrollbar.updateThumb();

    if (layOutNow)
    {
        layOutChildren();
        repaint();
    }
}

void ListScrollable::layOut()
{
    list.layOutRows();
    layOutChildren();
    repaint();
}

void ListScrollable::layOutChildren()
{
    const auto truncated = PixelRounding::truncated;

    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    if (width <= 0.0f || height <= 0.0f)
        return;

    const auto padding = style->padding;
    viewHeight = height - 2.0f * padding;
    contentHeight = list.getContentHeight();
    // One pixel of overflow is tolerated. A height of 200 with a padding of 4 leaves a view of
    // 192, so content of 193 shows no bar and content of 194 does.
    scrolling = viewHeight > 0.0f && contentHeight > viewHeight + 1.0f;

    // With a width of 200, a padding of 4, a gap of 2 and a thickness of 8, the list is 182 wide
    // and ends at 186, and the bar starts at 188.
    const auto block = scrolling ? style->scrollbarGap + scrollbarThickness : 0.0f;

    list.setBounds (truncated (padding), truncated (padding), juce::jmax (0, truncated (width - 2.0f * padding - block)),
                    juce::jmax (0, truncated (height - 2.0f * padding)));

    if (scrolling)
    {
        scrollbar.setBounds (truncated (width - scrollbarThickness - padding), truncated (padding),
                             truncated (scrollbarThickness), juce::jmax (0, truncated (height - 2.0f * padding)));
        scrollbar.contentSize = contentHeight;
        scrollbar.viewSize = viewHeight;

        // The sizes and the offset are all set before updateThumb is called, so the thumb is
        // updated from one consistent set.
        if (pendingScrollPosition != -1.0f)
            scrollbar.scrollOffset = pendingScrollPosition;

        scrollbar.updateThumb();
    }

    panel.setBounds (0, 0, truncated (width), truncated (height));
    scrollbar.setVisible (scrolling);
}

void ListScrollable::scrollListTo (float offset)
{
    if (list.getHeight() <= 0)
        return;

    // The rows are limited by the list's own maximum, and the layout that follows is what makes
    // the offset visible.
    list.scrollOffset = juce::jlimit (0.0f, list.getMaxScrollOffset(), offset);
    list.layOutRows();
}

//==============================================================================
void ListScrollable::resized()
{
    // This comes first because scrollToSelected centres the row by the list's height, which must
    // already be the new one.
    layOutChildren();

    const auto selected = list.scrollToSelected();

    if (selected >= 0.0f)
    {
        pendingScrollPosition = selected;
    }
    else
    {
        // Nothing selected: the list keeps its place within the new height
        // and the scrollbar follows it.
        scrollListTo (list.scrollOffset);
        pendingScrollPosition = list.scrollOffset;
    }

    // layOutChildren gave the bar the position from before the resize, so it is corrected here. A
    // position of 154 with a maxOffset of 120 becomes 120.
    const auto offset = juce::jmax (0.0f, juce::jmin (pendingScrollPosition, scrollbar.maxOffset));

    if (offset != scrollbar.scrollOffset)
    {
        scrollbar.scrollOffset = offset;
        scrollbar.updateThumb();
    }
}

void ListScrollable::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! scrolling)
        return;

    const auto view = viewHeight;
    const auto content = list.getContentHeight();

    if (view <= 0.0f || content <= 0.0f)
        return;

    // With no position waiting, the step starts from where the bar stands.
    const auto from = pendingScrollPosition < 0.0f ? scrollbar.scrollOffset : pendingScrollPosition;
    // A positive deltaY scrolls towards the top: from 100, a delta of 0.5 gives 80 and -0.5 gives
    // 120. Content of 500 in a view of 192 stops at 308.
    pendingScrollPosition = juce::jlimit (0.0f, content - view, from - wheel.deltaY * listScrollableDetail::wheelStep);

    scrollListTo (pendingScrollPosition);
    scrollbar.setScrollPosition (pendingScrollPosition, false);
}

void ListScrollable::paint (juce::Graphics& g)
{
    auto* current = themes.theme;

    if (current->id != cachedThemeId)
    {
        cachedThemeId = current->id;
        style = &current->getListScrollableStyle (variant);
        // Runs after the style is fetched, because the padding and the scrollbar gap are read from
        // it.
        layOutChildren();

        if (style->listVariant != list.getVariant())
            list.setVariant (style->listVariant);

        if (style->panelVariant != panel.variant)
        {
            panel.variant = style->panelVariant;
            panel.style = &current->getPanelStyle (panel.variant);
            panel.repaint();
        }

        panel.setVisible (style->panelVisible);
        repaint();
    }

    if (fillBackground)
        g.fillAll (current->getBackgroundColor (backgroundIndex));
}

} // namespace zet
