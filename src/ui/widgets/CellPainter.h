#pragma once

#include "ui/widgets/CellPointerState.h"
#include "ui/widgets/Shapes.h"

#include <juce_graphics/juce_graphics.h>

/** The box of one cell of the older cell widgets (grid list, icon grid,
    colour grid, list): rounded at the corners it is given when the radius
    is > 0, bordered when the border width is > 0, else square or plain.
    What the cell holds (text, icon, colour) is the widget's to draw on top.
    Message thread, where painting happens.
*/
class CellPainter : private Shapes
{
public:
    /** The corners of a cell that are rounded (when the radius is > 0). */
    struct Corners
    {
        bool topLeft = false;
        bool topRight = false;
        bool bottomRight = false;
        bool bottomLeft = false;
    };

    /** How a rounded cell with a border is drawn. */
    enum class RoundedBorder
    {
        /** Fill and border share the rectangle inset by half the border
            width; the fill stops under the border's middle.
        */
        fillUnderBorder,
        /** The fill covers the whole cell; the border is stroked over it. */
        strokeOverFill
    };

    CellPainter (float radius, float borderWidth, RoundedBorder roundedBorder = RoundedBorder::fillUnderBorder) noexcept;

    /** Paints the cell's box on area in fill and border. Leaves g's colour
        at the border colour when a border is drawn, else at the fill colour.
    */
    void paintBox (juce::Graphics& g, Corners corners, juce::Colour fill, juce::Colour border,
                   juce::Rectangle<float> area) const;

    /** The value of a look: one of a cell's normal, hover and selected colours. */
    template <typename Value>
    static Value byLook (CellPointerState::Look look, Value normal, Value hover, Value selected)
    {
        return look == CellPointerState::Look::selected ? selected
             : look == CellPointerState::Look::hover    ? hover
                                                        : normal;
    }

private:
    float radius;
    float borderWidth;
    RoundedBorder roundedBorder;
};
