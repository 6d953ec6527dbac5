/*
 * Draws clips either at rest in their cells or as previews of a running drag. The caller passes
 * the cell's pixel position; for a preview the drag state then shifts, limits or stretches it, and
 * over the delete column a single preview is not drawn. Loop clips get their height from the
 * number of bars to show, cut to the view at rest and taken from placeLoopPreview in a drag, while
 * sample clips have a fixed size. Colours come from the current theme, with the clip's own palette
 * colour used only on an audible track.
 */
#include "ui/timeline/TimelineClipPainter.h"

#include "model/Context.h"
#include "model/NamedColour.h"
#include "resources/EmbeddedFonts.h"
#include "resources/Icons.h"
#include "ui/timeline/TimelineDragState.h"
#include "ui/timeline/TimelineLaneGeometry.h"
#include "ui/timeline/TimelineLaneSelection.h"
#include "ui/timeline/TimelineLaneView.h"
#include "zetgui/themes/Themes.h"

namespace clipPainter
{
namespace
{
constexpr float previewOpacity = 0.75f;
constexpr int faultIcon = 16; // "Warning 2"
constexpr int maxIcon = 325;

const zet::Theme& currentTheme()
{
    // Looked up at each call and not kept, so a change of theme shows with the next paint.
    return *zet::Themes::getInstance().theme;
}

int shownIcon (const TimelineClip& clip) noexcept
{
    // Numbers outside 0 to maxIcon become 0, which the painting code treats as no icon, putting
    // the label in its place.
    return clip.icon >= 0 && clip.icon <= maxIcon ? clip.icon : 0;
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    g.setFont (EmbeddedFonts::robotoMediumFont().withHeight (9.0f));
    // The text may wrap to 3 lines and be squeezed to half its width before it is cut short.
    g.drawFittedText (text, area, justification, 3, 0.5f);
}
} // namespace
} // namespace clipPainter

TimelineClipPainter::TimelineClipPainter (const zet::Icons& iconsToUse, const TimelineLaneGeometry& geometryToUse, const TimelineLaneView& viewToUse, const TimelineDragState& dragToPaint,
                                          const TimelineLaneSelection& selectionToPaint, Context& contextToUse)
    : icons (iconsToUse),
      geometry (geometryToUse),
      view (viewToUse),
      drag (dragToPaint),
      selection (selectionToPaint),
      context (contextToUse)
{
}

juce::Path TimelineClipPainter::clipShape (float x, float y, float w, float h, bool squareTop, bool squareBottom)
{
    juce::Path path;
    // JUCE's flags name the corners to round, in the order top left, top right, bottom left,
    // bottom right, hence the negations.
    path.addRoundedRectangle (x, y, w, h, cornerRadius, cornerRadius, ! squareTop, ! squareTop, ! squareBottom,
                              ! squareBottom);
    return path;
}

bool TimelineClipPainter::trackAudible (int lane) const noexcept
{
    // The range tests come first so that a lane outside the table never reaches the index.
    return lane < 0 || lane >= (int) context.trackAudible.size() || context.trackAudible[(size_t) lane].load();
}

juce::Colour TimelineClipPainter::clipFill (const TimelineClip& clip, bool audible, const zet::Theme& theme) const noexcept
{
    // Tested before the palette, so a muted track hides the clip's own colour.
    if (! audible)
        return theme.clipMutedColor;

    // A colour number from outside the palette takes the default fill.
    if (clip.colour > 0 && clip.colour < numNamedColours)
        return juce::Colour ((juce::uint32) namedColourTable[(size_t) clip.colour].argb);

    return theme.clipColor;
}

void TimelineClipPainter::paintLoopClip (juce::Graphics& g, int x, int y, const TimelineClip& clip, int cellBar, int bar,
                                         bool audible, bool preview)
{
    const auto& theme = clipPainter::currentTheme();
    int n = 0;

    if (! preview)
    {
        // Both ends are inclusive. With first visible bar 5 and 4 visible bars the last one is 8,
        // so a clip ending at bar 10 and painted from bar 5 gets 8 - 5 + 1 = 4 bars.
        n = juce::jmin (clip.endBar, view.firstVisibleBar() + geometry.visibleBars - 1) - bar + 1;
    }
    else
    {
        if (drag.overDeleteColumn())
            return;

        n = clip.endBar - clip.startBar + 1;
        placeLoopPreview (x, y, n);
    }

    if (n < 1)
        return;

    const auto fill = clipFill (clip, audible, theme);
    // Only a clip being moved is faded; one whose edge is dragged keeps its full colour.
    const auto fadedPreview = preview && drag.resizeMode() == 0;
    g.setColour (fadedPreview ? fill.withMultipliedAlpha (clipPainter::previewOpacity) : fill);

    const auto h = (float) geometry.spanHeight (n);
    const auto w = geometry.cellWidth;
    const auto startsAbove = ! preview && clip.startBar < view.firstVisibleBar();
    const auto endsBelow = ! preview && ! startsAbove && clip.endBar > view.firstVisibleBar() + geometry.visibleBars - 1;
    g.fillPath (clipShape ((float) x, (float) y, w, h, startsAbove, endsBelow));

    const auto icon = clipPainter::shownIcon (clip);
    const auto cellW = TimelineLaneGeometry::roundAway (geometry.cellWidth);
    const auto cellH = TimelineLaneGeometry::roundAway (geometry.cellHeight);
    g.setColour (theme.clipTextColor);

    if (cellBar == bar)
    {
        icons.drawIcon (g, icon, (float) x + 4.0f, (float) y + 4.0f, geometry.cellWidth - 8.0f, geometry.cellWidth - 8.0f);

        if (icon != 0 && n > 1)
            clipPainter::drawLabel (g, clip.label, { x, y + cellH, cellW, cellH }, juce::Justification::centredTop);

        if (clip.error)
        {
            g.setColour (theme.warningColor);
            icons.drawIcon (g, clipPainter::faultIcon, (float) x + geometry.cellWidth - 12.0f, (float) y + 2.0f, 10.0f, 10.0f);
            // Put back because a label drawn below uses the current colour.
            g.setColour (theme.clipTextColor);
        }
    }

    // Without an icon the label fills the first cell. With one it belongs to the second bar, so
    // when painting begins one bar after the clip's start it goes to the top of the painted part.
    if (icon == 0 && cellBar == bar)
        clipPainter::drawLabel (g, clip.label, { x, y, cellW, cellH }, juce::Justification::centred);
    else if (icon != 0 && clip.startBar == bar - 1)
        clipPainter::drawLabel (g, clip.label, { x, y, cellW, cellH }, juce::Justification::centredTop);

    // Where the audio of a one-shot box ends while its clip goes on.
    const auto offset = juce::jmax (view.firstVisibleBar() - clip.startBar, 0);

    // The offset is the number of the clip's bars above the view. A length of 4 with 2 bars hidden
    // and 4 shown passes as 4 <= 6, and the mark sits at the bottom of the second row shown, (4 -
    // 2) * rowPitch below y less its own 13 pixels.
    if (! clip.loop && clip.lengthBars <= offset + n)
    {
        // The glyph takes the default clip colour; on a clip filled with that
        // colour it takes the clip content colour so that it stays visible.
        const auto glyphColour = fill == theme.clipColor ? theme.clipTextColor : theme.clipColor;
        g.setColour (glyphColour);
        g.setFont (EmbeddedFonts::materialIconsFont().withHeight (12.0f));
        g.drawText (juce::String::charToString ((juce::juce_wchar) 0xe8e4), x,
                    TimelineLaneGeometry::roundAway ((float) (clip.lengthBars - offset) * geometry.rowPitch + (float) y - 13.0f),
                    TimelineLaneGeometry::roundAway (geometry.cellWidth - 1.0f), 12, juce::Justification::bottomRight, false);
    }
}

void TimelineClipPainter::paintSampleClip (juce::Graphics& g, int x, int y, const TimelineClip& clip, bool audible, bool preview)
{
    const auto& theme = clipPainter::currentTheme();

    if (preview)
    {
        if (drag.overDeleteColumn())
            return;

        if (drag.isDragging())
        {
            // Together with the test below this keeps x in 0 to 406 and y in 5 to 500: y 120
            // dragged by -130 gives -10 and is painted at 5.
            x = juce::jlimit (0, 406, x + drag.deltaX());
            y = juce::jmin (y + drag.deltaY(), 500);

            if (y <= 4)
                y = 5;
        }
        else
        {
            if (x > 405)
                x = 406;

            y = juce::jlimit (5, 500, y);
        }
    }

    const auto fill = clipFill (clip, audible, theme);
    g.setColour (preview ? fill.withMultipliedAlpha (clipPainter::previewOpacity) : fill);
    g.fillRoundedRectangle ((float) x, (float) y, 30.0f, 30.0f, cornerRadius);

    g.setColour (theme.clipTextColor);
    const auto icon = clipPainter::shownIcon (clip);

    if (icon == 0)
        clipPainter::drawLabel (g, clip.label, { x, y, TimelineLaneGeometry::roundAway (geometry.cellWidth), TimelineLaneGeometry::roundAway (geometry.cellHeight) },
                                juce::Justification::centred);
    else
        icons.drawIcon (g, icon, (float) x + 4.0f, (float) y + 4.0f, geometry.cellWidth - 8.0f, geometry.cellWidth - 8.0f);

    if (clip.error)
    {
        g.setColour (theme.warningColor);
        icons.drawIcon (g, clipPainter::faultIcon, (float) x + geometry.cellWidth - 12.0f, (float) y + 2.0f, 10.0f, 10.0f);
    }
}

void TimelineClipPainter::paintDraggedSelection (juce::Graphics& g)
{
    const auto& theme = clipPainter::currentTheme();

    for (const auto& clip : selection.clips())
    {
        const auto x = juce::jlimit (0, 450, geometry.columnX (clip.lane + 1) + drag.deltaX());
        // Rows count from the scroll position at the drag's start, since deltaY is added to where
        // the clip lay then: start bar 6 with a start scroll of 4 is row 2. Unlike x, y has no
        // limit.
        const auto y = geometry.rowY (clip.startBar - drag.startScroll()) + drag.deltaY();
        const auto fill = clipFill (clip, trackAudible (clip.lane), theme);
        const auto icon = clipPainter::shownIcon (clip);
        g.setColour (fill.withMultipliedAlpha (clipPainter::previewOpacity));

        if (clip.kind == TimelineClip::kindLoop)
        {
            g.fillRoundedRectangle ((float) x + geometry.gap, (float) y, geometry.cellWidth,
                                    (float) geometry.spanHeight (clip.endBar - clip.startBar + 1), cornerRadius);
            g.setColour (theme.clipTextColor);

            if (icon != 0)
                icons.drawIcon (g, icon, (float) x + geometry.gap + 4.0f, (float) y + 4.0f, geometry.cellWidth - 8.0f, geometry.cellWidth - 8.0f);
        }
        else
        {
            g.fillRoundedRectangle ((float) x, (float) y, 30.0f, 30.0f, cornerRadius);
            g.setColour (theme.clipTextColor);

            if (icon != 0)
                icons.drawIcon (g, icon, (float) x + 4.0f, (float) y + 4.0f, geometry.cellWidth - 8.0f, geometry.cellWidth - 8.0f);
        }
    }
}

void TimelineClipPainter::placeLoopPreview (int& x, int& y, int& n) const noexcept
{
    x = TimelineLaneGeometry::roundAway (geometry.gap + (float) x);

    if (drag.resizeMode() == 0 && drag.isDragging())
    {
        x = juce::jlimit (0, 275, x + drag.deltaX());
        y = TimelineLaneGeometry::roundAway ((float) y + (float) drag.deltaY());
    }
    else if (drag.resizeMode() == 0)
    {
        if (x > 273)
            x = 275;

        y = juce::jlimit (5, 500, y);
    }
    else
    {
        const auto scrolled = view.firstVisibleBar() - drag.startScroll();
        // The y passed in is moved against the scrolling, so the edge that is not dragged stays
        // with its bar when the view scrolls.
        y = TimelineLaneGeometry::roundAway ((float) y - (float) scrolled * geometry.rowPitch);
        auto d = TimelineLaneGeometry::roundAway ((float) drag.deltaY() / geometry.rowPitch) + scrolled;

        if (drag.resizeMode() == 1)
        {
            d = juce::jmax (d, -drag.resizeLimit());
            // Here d is positive downwards and shift counts the bars gained at the top. With 3
            // bars, d = -2 gives shift 2: 5 bars, starting 2 rows higher. With d = 5 nothing would
            // remain, so shift becomes 1 - 3 = -2 and one bar is left, 2 rows lower.
            const auto shift = n - d > 0 ? -d : 1 - n;
            n += shift;
            y = TimelineLaneGeometry::roundAway ((float) y - (float) shift * geometry.rowPitch);
        }
        else
        {
            d = juce::jmin (d, drag.resizeLimit());

            // Keeps one bar when the bottom edge is dragged past the top: 3 bars with d = -6 take
            // d = -2.
            if (d + n < 1)
                d = 1 - n;

            n += d;
        }
    }
}
