#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace testSupport
{
/** Reads what the X server shows on the screen, through a connection of its
    own: the pixels anyone looking at the display sees, whatever a program
    believes it has painted. Closed when DISPLAY names no reachable server.
*/
class ScreenReader
{
public:
    ScreenReader();
    ~ScreenReader();

    [[nodiscard]] bool isOpen() const noexcept { return display != nullptr; }

    /** The screen's pixels in area (root window coordinates); an invalid
        image when closed or when the area lies off the screen. */
    [[nodiscard]] juce::Image read (juce::Rectangle<int> area) const;

    /** Where the server shows this top-level window's top-left corner. */
    [[nodiscard]] std::optional<juce::Point<int>> originOf (juce::ComponentPeer& peer) const;

private:
    void* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ScreenReader)
};
} // namespace testSupport
