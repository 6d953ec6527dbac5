// Compiled outside the unity batch (tests/support/CMakeLists.txt): Xlib's
// macros (None, Bool, Status) would reach the files batched after it.
#include "support/ScreenReader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testSupport
{
namespace
{
// The header keeps the connection as void*, so files including it see none of Xlib's macros; it is
// cast back here.
Display* connectionOf (void* display) { return static_cast<Display*> (display); }
} // namespace

// A null name makes Xlib take DISPLAY; with no server reachable the result is null, which read and
// originOf check before use.
ScreenReader::ScreenReader() : display (XOpenDisplay (nullptr)) {}

ScreenReader::~ScreenReader()
{
    if (display != nullptr)
        XCloseDisplay (connectionOf (display));
}

juce::Image ScreenReader::read (juce::Rectangle<int> area) const
{
    if (display == nullptr || area.isEmpty())
        return {};

    auto* connection = connectionOf (display);
    auto* xImage = XGetImage (connection, DefaultRootWindow (connection), area.getX(), area.getY(),
                              (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    // An area partly off the screen is a BadMatch error; null comes back only if the X error
    // handler returns, which Xlib's default one does not.
    if (xImage == nullptr)
        return {};

    // Not cleared first: the loops below write each pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    // Counts the zero bits below a channel's mask: 0xff0000 gives 16, 0x00ff00 gives 8. A zero
    // mask gives 0 instead of looping forever.
    const auto shiftOf = [] (unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        return shift;
    };
    const auto redShift = shiftOf (xImage->red_mask);
    const auto greenShift = shiftOf (xImage->green_mask);
    const auto blueShift = shiftOf (xImage->blue_mask);

    {
        // Each pixel written in place through one BitmapData: Image::setPixelAt
        // makes one per pixel and a juce::Colour, and the sanitizer tree then
        // takes seconds over a whole window.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // With masks of 0xff0000, 0x00ff00 and 0x0000ff, a pixel of 0x336699 gives 0x33,
                // 0x66 and 0x99.
                const auto pixel = XGetPixel (xImage, x, y);
                reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))
                    ->setARGB (255, (juce::uint8) ((pixel & xImage->red_mask) >> redShift),
                               (juce::uint8) ((pixel & xImage->green_mask) >> greenShift),
                               (juce::uint8) ((pixel & xImage->blue_mask) >> blueShift));
            }
    }

    // The caller owns what XGetImage returns; it is freed only after the last read of its masks
    // and pixels.
    XDestroyImage (xImage);
    return image;
}

std::optional<juce::Point<int>> ScreenReader::originOf (juce::ComponentPeer& peer) const
{
    if (display == nullptr)
        return std::nullopt;

    auto* connection = connectionOf (display);
    const auto window = (Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
    int x = 0;
    int y = 0;
    Window child = 0;

    // Translates the window's own (0, 0) into root coordinates; zero means the two windows are on
    // different screens.
    if (XTranslateCoordinates (connection, window, DefaultRootWindow (connection), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;

    return juce::Point<int> { x, y };
}
} // namespace testSupport
