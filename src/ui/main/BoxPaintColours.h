#pragma once

#include "model/NamedColour.h"

#include <juce_core/juce_core.h>

/** The box painters' fixed colours (ARGB), the same in every theme. */
struct BoxPaintColours
{
    BoxPaintColours() = delete;

    static constexpr juce::uint32 darkText = 0x99000000;
    static constexpr juce::uint32 iconFill = 0xbb000000;
    static constexpr juce::uint32 ghostIconFill = 0x99000000; ///< icons of ghost sample and loop boxes
    static constexpr juce::uint32 errorBadge = 0xfff6b034;
    static constexpr juce::uint32 pulseTarget = 0x55ffffff;
    static constexpr juce::uint32 emptyGhostBackground = 0xaa555555;
    static constexpr juce::uint32 selectedOutline = 0xffffa500;
    static constexpr juce::uint32 pressedOutline = 0xffffffff;
    static constexpr juce::uint32 unavailableOutline = 0xffff4444; ///< pressed, routed to a missing output pair
    static constexpr juce::uint32 tempoMismatchVeil = 0x99666666;
    static constexpr juce::uint32 progressTrack = 0x11000000;
    static constexpr juce::uint32 progressFill = 0x55000000;
    static constexpr juce::uint32 playbackArc = 0x88ffffff;
    static constexpr juce::uint32 groupCircle = 0x66000000;
    static constexpr juce::uint32 groupNumber = 0xffffffff;

    /** Stop boxes show palette rows "Coral Red" while their group plays and "Dark Red" otherwise. */
    static constexpr juce::uint32 stopActive = namedColourTable[22].argb;
    static constexpr juce::uint32 stopIdle = namedColourTable[20].argb;

    static_assert (stopActive == 0xfff44c2f && stopIdle == 0xff891e28, "the palette rows moved");
};
