#include "zetgui/themes/Theme.h"

namespace zet
{
// The light Button look is the default one, value for value, the colours
// derived from accentColor included. The default builder rewrites variants 0
// to 28 in states 0 to 4 whole (variant 0 first, every other variant state by
// state a copy of it) and reads accentColor as it runs, which is all the light
// theme needs: one builder, so the two looks cannot drift apart.
void Theme::initLightButtonStyles()
{
    initButtonStyles();
}

} // namespace zet
