#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

/** One row of the box palette: the Launchpad's own palette index, the screen
    colour and a display name.

    Boxes, settings and the page model store a palette position (0 to 52),
    never a colour: the LED output sends `ledIndex` as the note velocity, the
    screen paints `argb`. `rgb` travels with the row and is not derived from
    `argb` (six rows differ on purpose).

    The table and the named rows are compile-time constants: they exist before
    anything can read them and are safe to read from any thread.
*/
struct NamedColour
{
    int ledIndex = 0;                  ///< Launchpad palette index; 0 shows the LED off
    std::uint32_t argb = 0;            ///< screen colour, alpha in the top byte
    std::array<int, 3> rgb {};         ///< red, green, blue as stored with the row
    const char* name = "";             ///< display name (names repeat across rows)

    /** The row at a palette position; positions outside 0-52 (from documents)
        read as row 0, "off". Any thread.
    */
    static const NamedColour& at (int position) noexcept;

    /** The LED index of a palette position; 0 (off) outside 0-52. Any thread. */
    static int ledIndexOf (int position) noexcept    { return at (position).ledIndex; }

    /** The screen colour of a palette position (row 0 outside 0-52). */
    juce::uint32 getArgb() const noexcept    { return argb; }
};

/** Rows in the palette. */
inline constexpr int numNamedColours = 53;

/** The palette in position order. */
inline constexpr std::array<NamedColour, numNamedColours> namedColourTable { {
    { 0, 0xff444444, { 68, 68, 68 }, "off" },
    { 9, 0xffff8800, { 255, 136, 0 }, "Orange" },
    { 109, 0xffffd363, { 255, 211, 99 }, "Golden Tainoi" },
    { 13, 0xffffee00, { 255, 238, 0 }, "Canary" },
    { 100, 0xffd6be3e, { 214, 190, 62 }, "Pale yellow" },
    { 17, 0xff94e729, { 148, 231, 41 }, "Inch Worm" },
    { 21, 0xff00c415, { 0, 196, 21 }, "Green" },
    { 28, 0xff9dffb6, { 157, 255, 182 }, "Mint Green" },
    { 33, 0xff00fab2, { 0, 250, 178 }, "Spring Green" },
    { 37, 0xff78e2ff, { 120, 226, 255 }, "Bright Turquoise" },
    { 45, 0xff71acff, { 113, 172, 255 }, "Blue" },
    { 48, 0xffc391ff, { 195, 145, 255 }, "Melrose" },
    { 80, 0xff8c6aff, { 140, 106, 255 }, "Violet" },
    { 49, 0xffb061ff, { 176, 97, 255 }, "Indigo" },
    { 53, 0xffe74bff, { 231, 75, 255 }, "Light Violet" },
    { 57, 0xffff40b3, { 255, 64, 179 }, "Rose" },
    { 56, 0xffffa4e2, { 255, 164, 226 }, "Dusty Pink" },
    { 1, 0xff999999, { 187, 187, 187 }, "Light Gray" },
    { 2, 0xffbbbbbb, { 221, 221, 221 }, "Silver" },
    { 3, 0xffdddddd, { 255, 255, 255 }, "White Smoke" },
    { 7, 0xff891e28, { 137, 30, 40 }, "Dark Red" },
    { 6, 0xffb82834, { 184, 40, 52 }, "Crimson" },
    { 5, 0xfff44c2f, { 244, 76, 47 }, "Coral Red" },
    { 59, 0xffb40a57, { 180, 10, 87 }, "Deep Magenta" },
    { 58, 0xffd40b78, { 212, 11, 120 }, "Fuchsia" },
    { 57, 0xffef1ab0, { 239, 26, 176 }, "Hot Pink" },
    { 11, 0xffb65e38, { 186, 95, 58 }, "Burnt Orange" },
    { 10, 0xffea793a, { 234, 121, 58 }, "Orange" },
    { 9, 0xfff39650, { 243, 150, 80 }, "Light Orange" },
    { 47, 0xff2115f8, { 33, 21, 248 }, "Royal Blue" },
    { 46, 0xff214af9, { 33, 74, 249 }, "Azure Blue" },
    { 45, 0xff33bffa, { 51, 191, 250 }, "Sky Blue" },
    { 15, 0xffd3ea45, { 211, 234, 69 }, "Lime" },
    { 14, 0xffe3fc62, { 227, 252, 98 }, "Lemon" },
    { 13, 0xfff9febd, { 249, 254, 198 }, "Light Yellow" },
    { 23, 0xff0ed018, { 14, 208, 24 }, "Emerald" },
    { 22, 0xff1afb2f, { 26, 251, 47 }, "Spring Green" },
    { 21, 0xff2ffe80, { 47, 254, 128 }, "Mint" },
    { 55, 0xffc525f4, { 197, 37, 244 }, "Vivid Magenta" },
    { 54, 0xffe83af4, { 232, 58, 244 }, "Orchid" },
    { 53, 0xfff672e0, { 246, 114, 224 }, "Light Pink" },
    { 39, 0xff1baedc, { 27, 174, 220 }, "Cyan" },
    { 38, 0xff1aa6b2, { 26, 166, 178 }, "Teal" },
    { 37, 0xff1aeefa, { 26, 238, 250 }, "Aqua" },
    { 43, 0xff288ecd, { 40, 142, 205 }, "Cerulean" },
    { 42, 0xff257f9b, { 37, 127, 155 }, "Steel Blue" },
    { 41, 0xff2bd9dc, { 45, 185, 220 }, "Turquoise" },
    { 51, 0xff6637d5, { 102, 55, 213 }, "Indigo" },
    { 50, 0xff743ada, { 116, 58, 218 }, "Purple" },
    { 49, 0xff7d4bda, { 125, 75, 218 }, "Lavender" },
    { 35, 0xff128267, { 18, 130, 103 }, "Deep Turquoise" },
    { 34, 0xff18ab97, { 24, 171, 151 }, "Medium Turquoise" },
    { 33, 0xff10e9ba, { 16, 233, 186 }, "Light Turquoise" },
} };

/** Copies of row 0 and rows 17 to 52 under their names; the stop-box LEDs use
    coralRed (LED 5) and darkRed (LED 7).
*/
namespace namedColours
{
inline constexpr NamedColour off = namedColourTable[0];
inline constexpr NamedColour lightGray = namedColourTable[17];
inline constexpr NamedColour silver = namedColourTable[18];
inline constexpr NamedColour whiteSmoke = namedColourTable[19];
inline constexpr NamedColour darkRed = namedColourTable[20];
inline constexpr NamedColour crimson = namedColourTable[21];
inline constexpr NamedColour coralRed = namedColourTable[22];
inline constexpr NamedColour deepMagenta = namedColourTable[23];
inline constexpr NamedColour fuchsia = namedColourTable[24];
inline constexpr NamedColour hotPink = namedColourTable[25];
inline constexpr NamedColour burntOrange = namedColourTable[26];
inline constexpr NamedColour orange = namedColourTable[27];
inline constexpr NamedColour lightOrange = namedColourTable[28];
inline constexpr NamedColour royalBlue = namedColourTable[29];
inline constexpr NamedColour azureBlue = namedColourTable[30];
inline constexpr NamedColour skyBlue = namedColourTable[31];
inline constexpr NamedColour lime = namedColourTable[32];
inline constexpr NamedColour lemon = namedColourTable[33];
inline constexpr NamedColour lightYellow = namedColourTable[34];
inline constexpr NamedColour emerald = namedColourTable[35];
inline constexpr NamedColour springGreen = namedColourTable[36];
inline constexpr NamedColour mint = namedColourTable[37];
inline constexpr NamedColour vividMagenta = namedColourTable[38];
inline constexpr NamedColour orchid = namedColourTable[39];
inline constexpr NamedColour lightPink = namedColourTable[40];
inline constexpr NamedColour cyan = namedColourTable[41];
inline constexpr NamedColour teal = namedColourTable[42];
inline constexpr NamedColour aqua = namedColourTable[43];
inline constexpr NamedColour cerulean = namedColourTable[44];
inline constexpr NamedColour steelBlue = namedColourTable[45];
inline constexpr NamedColour turquoise = namedColourTable[46];
inline constexpr NamedColour indigo = namedColourTable[47];
inline constexpr NamedColour purple = namedColourTable[48];
inline constexpr NamedColour lavender = namedColourTable[49];
inline constexpr NamedColour deepTurquoise = namedColourTable[50];
inline constexpr NamedColour mediumTurquoise = namedColourTable[51];
inline constexpr NamedColour lightTurquoise = namedColourTable[52];
} // namespace namedColours
