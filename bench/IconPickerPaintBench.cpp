// Opening the note editor's icon picker, as the frame after the click meets it.
//
// One paint of the open popup (156 icons in five columns, 186 × 230, with
// its scroll bar) beside filling the same 156 icons, fitted once beforehand,
// into the same cells of an image of the popup's size: the floor any paint
// of these paths has. Both run in every iteration, in alternating order; the
// aim is a 16 ms frame for the popup and at most three times the plain fill.
#include "SideBySide.h"
#include "resources/Icons.h"
#include "ui/widgets/MyIconPicker.h"
#include "ui/widgets/WidgetStyle.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
/** The picker in the note editor's layout, open on icon 0, and two images
    of its popup's size.
*/
class OpenIconPicker
{
public:
    OpenIconPicker() : picker (style.iconPicker)
    {
        picker.setPickerBounds (140, 85, 186);
        picker.setGrid (5, 186);

        for (int icon = 0; icon < 156; ++icon)
            picker.addIcon (icon);

        picker.setSelectedIcon (0, false);
        picker.showPopup();

        const auto& popup = picker.popup;
        popupImage = juce::Image (juce::Image::ARGB, popup.getWidth(), popup.getHeight(), true,
                                  juce::SoftwareImageType());
        fillImage = popupImage.createCopy();

        // The cells as the grid places them, in the popup's coordinates.
        const auto& grid = popup.grid;
        const auto& theme = style.iconPicker.scrollableGrid.grid;
        const auto pad = static_cast<float> (theme.iconPadding);
        const auto side = static_cast<float> (grid.cellSize) - 2.0f * pad;

        for (int i = 0; i < grid.count; ++i)
        {
            const auto row = i / grid.columns;
            const auto column = i - row * grid.columns;
            const auto x = static_cast<float> (grid.getX() + column * grid.cellSize) + theme.padding + pad;
            const auto y = static_cast<float> (grid.getY() + row * grid.cellSize + grid.scrollOffset) + theme.padding
                         + pad;
            fitted.push_back (icons.getIconFitted (grid.items[static_cast<size_t> (i)], x, y, side, side));
        }
    }

    void paintPopup()
    {
        juce::Graphics g (popupImage);
        picker.popup.paintEntireComponent (g, true);
    }

    void fillFitted()
    {
        juce::Graphics g (fillImage);
        g.setColour (style.iconPicker.scrollableGrid.grid.normalIcon);

        for (const auto& path : fitted)
            g.fillPath (path);
    }

    bool isOpen() const { return picker.isOpen && picker.popup.getHeight() == 230; }

private:
    WidgetStyle style;
    MyIconPicker picker;
    zet::Icons icons;
    std::vector<juce::Path> fitted;
    juce::Image popupImage;
    juce::Image fillImage;
};

void iconPickerPopupPaint (benchmark::State& state)
{
    OpenIconPicker open;

    if (! open.isOpen())
    {
        state.SkipWithError ("the popup did not open in the note editor's layout");
        return;
    }

    bench::runSideBySide (
        state, [&open] { open.paintPopup(); }, [&open] { open.fillFitted(); }, "popup_ms", "fittedFill_ms", 1.0e3);
}
} // namespace

BENCHMARK (iconPickerPopupPaint)->Unit (benchmark::kMillisecond)->UseManualTime();
