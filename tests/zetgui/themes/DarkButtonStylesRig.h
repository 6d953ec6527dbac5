#pragma once

#include "zetgui/themes/BuiltInThemes.h"
#include "zetgui/themes/Theme.h"
#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZETLookAndFeel.h"
#include "StyleRecordFields.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

/* What the tests of the dark theme's Button records share: the state
   numbers, a freshly built dark theme and readers of its records. */
namespace darkButtonStylesRig
{
using Theme = zet::Theme;
using Style = Theme::ButtonStyle;
using juce::Colour;
using juce::uint32;

constexpr int N = 0; // normal
constexpr int H = 1; // hover
constexpr int P = 2; // pressed
constexpr int D = 3; // disabled
constexpr int S = 4; // selected

constexpr int left = 1; // juce::Justification::left
constexpr int centred = 36; // juce::Justification::centred

inline std::unique_ptr<Theme> makeDark()
{
    auto theme = std::make_unique<Theme>();
    zet::createDarkTheme (*theme);
    return theme;
}

/** Reads a record without the inserting look-up. */
inline const Style& at (const Theme& theme, int variant, int state)
{
    return theme.buttonStyles.at (variant).at (state);
}

inline std::string where (int variant, int state, const char* field)
{
    return "variant " + std::to_string (variant) + ", state " + std::to_string (state) + ", " + field;
}

using styleRecords::differingFields;
} // namespace darkButtonStylesRig
