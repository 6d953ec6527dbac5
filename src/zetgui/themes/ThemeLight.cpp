#include "zetgui/themes/Theme.h"

// The light theme's own Panel and TextField builders. The light look is the
// library's default look, so both start from the default builders, which read
// the palette as it is now; only the text fields differ from the defaults.

namespace zet
{
void Theme::initLightPanelStyles()
{
    // The nine default panels are exactly the light ones (fill gradient from
    // surfaceColor, borders from greys[11], radius and width from the sizes).
    initPanelStyles();
}

void Theme::initLightTextFieldStyles()
{
    initTextFieldStyles();

    // Light text fields draw their mono font at its natural width.
    for (int variant = 0; variant <= 3; ++variant)
        for (int state = 0; state <= 1; ++state)
            textFieldStyles[variant][state].horizontalScale = 1.0f;

    // The prompt of an empty field, darkened from 0xff999999 (2.85:1) to read
    // on the white box.
    for (int variant = 0; variant <= 3; ++variant)
        textFieldStyles[variant][0].spareColor = juce::Colour (0xff949494);
}

} // namespace zet
