#pragma once

namespace zet
{
/** The two ways the widgets' layouts turn a float geometry into whole
    pixels. Each widget keeps to one of them, as its pixel tests pin the
    exact edges.
*/
struct PixelRounding
{
    /** The nearest integer, halves away from zero. */
    static int nearest (float value) noexcept;

    /** Toward zero: the fraction is cut off. */
    static int truncated (float value) noexcept;
};

} // namespace zet
