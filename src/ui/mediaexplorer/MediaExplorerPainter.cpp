#include "ui/mediaexplorer/MediaExplorerPainter.h"

#include "ui/mediaexplorer/AllFoldersTreeItem.h"
#include "ui/mediaexplorer/MediaExplorerLayout.h"
#include "zetgui/themes/Themes.h"

namespace mediaExplorerPainter
{
constexpr juce::uint8 separatorAlpha = 0x1f;
constexpr float headerFontHeight = 11.0f;
constexpr int headerTextX = 15;
constexpr int headerTextHeight = 16;
constexpr int scanAnimationSteps = 20;
} // namespace mediaExplorerPainter

void MediaExplorerPainter::paint (juce::Graphics& g, const Frame& frame, const MediaExplorerListing::Progress& progress)
{
    namespace local = mediaExplorerPainter;
    auto& theme = *zet::Themes::getInstance().theme;
    const auto w = frame.width;
    const auto h = frame.height;

    g.fillAll (theme.backgroundColor);

    const auto card = juce::Rectangle<float> (0.5f, 40.5f, (float) w - 1.0f, (float) h - 94.0f);

    if (! card.isEmpty())
    {
        g.setColour (theme.cardColor);
        g.fillRoundedRectangle (card, 6.0f);
        g.setColour (theme.cardBorderColor);
        g.drawRoundedRectangle ({ 0.5f, 40.5f, (float) w - 1.5f, (float) h - 94.5f }, 6.0f, 1.0f);
    }

    g.setFont (theme.fontBold.withHeight (local::headerFontHeight));
    g.setColour (theme.explorerCaptionColor);

    const auto headerY = frame.foldersHeaderY + 2;

    if (frame.selectedFolder.isEmpty())
    {
        g.drawText ("FOLDERS", local::headerTextX, headerY, 100, local::headerTextHeight,
                    juce::Justification::centredLeft, true);
    }
    else
    {
        g.drawText ("FOLDERS: ", local::headerTextX, headerY, 60, local::headerTextHeight,
                    juce::Justification::centredLeft, true);
        g.drawText (folderDisplayName (frame.selectedFolder), 65, headerY, w - 100, local::headerTextHeight,
                    juce::Justification::centredLeft, true);
    }

    g.drawText (frame.filesTitle, local::headerTextX, frame.filesHeaderY + 2, w - 30, local::headerTextHeight,
                juce::Justification::centredLeft, true);

    if (w - MediaExplorerLayout::listInset > MediaExplorerLayout::listInset)
    {
        g.setColour (theme.textColor.withAlpha (local::separatorAlpha));
        const auto line = [&g, w] (int y) { g.fillRect (MediaExplorerLayout::listInset, y, w - 2 * MediaExplorerLayout::listInset, 1); };

        line (frame.foldersHeaderY + frame.sectionHeaderHeight);

        if (frame.foldersShown)
            line (frame.filesHeaderY - 2);

        line (frame.filesHeaderY + frame.filesHeaderHeight);
    }

    paintProgress (g, frame, progress);
}

void MediaExplorerPainter::paintProgress (juce::Graphics& g, const Frame& frame,
                                          const MediaExplorerListing::Progress& progress)
{
    if (! progress.scanning && ! progress.parsing)
        return;

    auto& theme = *zet::Themes::getInstance().theme;
    const auto w = frame.width;
    const auto x0 = w / 2 - 50;
    const auto bar = w / 2 - 12;
    const auto y = (float) (frame.filesHeaderY + 5);
    const auto colour = theme.textColor;

    g.setColour (colour.withAlpha ((juce::uint8) 0x26));
    g.fillRoundedRectangle ((float) x0, y, (float) bar, 6.0f, 3.0f);

    juce::String caption;

    if (progress.scanning)
    {
        const auto block = 0.3f * (float) bar;
        const auto phase = (float) (progress.animationTick % mediaExplorerPainter::scanAnimationSteps)
                         / (float) mediaExplorerPainter::scanAnimationSteps;
        g.setColour (colour.withAlpha ((juce::uint8) 0x73));
        g.fillRoundedRectangle ((float) x0 + phase * ((float) bar - block), y, block, 6.0f, 3.0f);
        caption = "Scanning... " + juce::String (progress.found) + " files";
    }
    else
    {
        const auto total = progress.total;
        const auto done = progress.done;
        const auto fraction = total > 0 ? (double) done / (double) total : 0.0;
        const auto filled = (int) ((double) bar * fraction);

        if (filled > 0)
        {
            g.setColour (colour.withAlpha ((juce::uint8) 0x80));
            g.fillRoundedRectangle ((float) x0, y, (float) filled, 6.0f, 3.0f);
        }

        caption = juce::String (done) + "/" + juce::String (total);
    }

    // As faint as the caption still reads at 3:1 in the light header.
    g.setColour (colour.withAlpha ((juce::uint8) 0xa0));
    g.setFont (theme.fontBold.withHeight (9.0f));
    g.drawText (caption, x0, frame.filesHeaderY + 12, bar, 10, juce::Justification::centred, true);
}

juce::String MediaExplorerPainter::folderDisplayName (const juce::String& path)
{
    if (path == AllFoldersTreeItem::allToken)
        return "All Folders";

    const auto separator = juce::File::getSeparatorString();
    return path.containsChar (juce::File::getSeparatorChar()) ? path.fromLastOccurrenceOf (separator, false, false)
                                                              : path;
}
