#include "zetgui/themes/BuiltInThemes.h"
#include "zetgui/themes/ThemeColours.h"

#include <new>

namespace zet
{
namespace
{
/** Runs the default constructor again on the record where it stands: themes
    are never copied or moved, and pointers handed out later must point here.
    noexcept: a constructor that ran out of memory would leave a destroyed
    record that its owner destroys again, so the process ends instead.
*/
void constructDefault (Theme& theme) noexcept
{
    theme.~Theme();
    new (&theme) Theme();
}

/** The dark header after name and id: sizes, fonts, grey ramp and the 68
    colours in declared order. The sizes, fonts and greys equal the default
    record's; they are written again so the dark record stands on its own.
*/
void writeDarkPalette (Theme& theme)
{
    theme.fontSize = 12.75f;
    theme.heading1Size = 22.1f;
    theme.heading2Size = 18.7f;
    theme.heading3Size = 15.3f;
    theme.heading4Size = 13.6f;
    theme.heading5Size = 11.9f;
    theme.heading6Size = 11.05f;
    theme.borderRadius = 5.1f;
    theme.borderWidth = 0.85f;
    theme.scale = 0.85f;

    theme.fontRegular = EmbeddedFonts::robotoRegularFont();
    theme.fontLight = EmbeddedFonts::robotoLightFont();
    theme.fontLightItalic = EmbeddedFonts::robotoLightItalicFont();
    theme.fontBold = EmbeddedFonts::robotoBoldFont();
    theme.fontItalic = EmbeddedFonts::robotoItalicFont();
    theme.fontBoldItalic = EmbeddedFonts::robotoBoldItalicFont();
    theme.fontMono = EmbeddedFonts::robotoMonoRegularFont();
    theme.fontMonoBold = EmbeddedFonts::robotoMonoBoldFont();
    theme.fontMonoLight = EmbeddedFonts::robotoMonoLightFont();

    for (size_t k = 0; k < theme.greys.size(); ++k)
        theme.greys[k] = ThemeColours::grey ((int) k);

    theme.auxColor1 = juce::Colour (0xff00ff00);
    theme.auxColor2 = juce::Colour (0xff66ff66);
    theme.auxColor3 = juce::Colour (0xff008000);
    theme.backgroundColor = juce::Colour (0xff404144);
    theme.noticeBackgroundColor = juce::Colour (0xff646465);
    theme.surfaceColor = juce::Colour (0xff313234);
    theme.surfaceAltColor = juce::Colour (0xff535455);
    theme.surfaceDarkColor = juce::Colour (0xff28292b);
    theme.gradientLightColor = juce::Colour (0xff434446);
    theme.gradientDarkColor = juce::Colour (0xff28292b);
    theme.borderColor = juce::Colour (0xff888888);
    theme.highlightColor = juce::Colour (0x22ffffff);
    theme.shadowColor = juce::Colour (0xbb000000);
    theme.textColor = juce::Colour (0xffe0e0e0);
    theme.textInverseColor = juce::Colour (0xff494848);
    theme.textLightColor = juce::Colour (0xffffffff);
    theme.selectionColor = juce::Colour (0xff2b4451);
    theme.accentColor = juce::Colour (0xff81cdf4);
    theme.accentLightColor = juce::Colour (0xff96d5f5);
    theme.accentDarkColor = juce::Colour (0xff6baacb);
    theme.secondaryColor = juce::Colour (0xffcd9060);
    theme.secondaryMidColor = juce::Colour (0xffffa000);
    theme.secondaryLightColor = juce::Colour (0xffffd149);
    theme.secondaryDarkColor = juce::Colour (0xffc67100);
    theme.mutedColor = juce::Colour (0xff888888);
    theme.mutedLightColor = juce::Colour (0xffaaaaaa);
    theme.mutedDarkColor = juce::Colour (0xff707070);
    theme.windowBackgroundColor = juce::Colour (0xff404144);
    theme.errorColor = juce::Colour (0xffff0000);
    theme.warningColor = juce::Colour (0xffffa500);
    theme.successColor = juce::Colour (0xff00c853);
    theme.infoColor = juce::Colour (0xff2196f3);
    theme.gridBackgroundColor = juce::Colour (0xff222222);
    theme.pageButtonColor = juce::Colour (0xff777777);
    // Darkened from 0xff5293b1 (2.51:1) to carry the grid's fixed 0xffdddddd numbers.
    theme.pageButtonSelectedColor = juce::Colour (0xff4985a1);
    theme.controlButtonColor = juce::Colour (0xff777777);
    theme.controlButtonActiveColor = juce::Colour (0xffbc3d3d);
    theme.boxIconColor = juce::Colour (0xff999999);
    theme.separatorColor = juce::Colour (0xff999999);
    theme.chartBackgroundColor = juce::Colour (0xff333333);
    theme.chartGridColor = juce::Colour (0xff444444);
    theme.chartLineColor = juce::Colour (0xff81cdf4);
    theme.chartFillColor = juce::Colour (0x3381cdf4);
    theme.sectionCaptionColor = juce::Colour (0xff666666);
    theme.waveformBackgroundColor = juce::Colour (0xff3c3c3c);
    theme.waveformGridColor = juce::Colour (0xff5293b1);
    theme.waveformMarkerColor = juce::Colour (0x33ffffff);
    theme.waveformColor = juce::Colour (0xff568cbe);
    theme.cardColor = juce::Colour (0xff3c3c3c);
    theme.cardBorderColor = juce::Colour (0xff555555);
    theme.timelineBackgroundColor = juce::Colour (0xff3c3c3c);
    theme.clipColor = juce::Colour (0xff888888);
    theme.clipTextColor = juce::Colour (0xbb000000);
    theme.timelineOutsideColor = juce::Colour (0x66111111);
    theme.timelineEndColor = juce::Colour (0xff888888);
    theme.clipMutedColor = juce::Colour (0xff999999);
    theme.dropAllowedColor = juce::Colour (0xffdddddd);
    theme.dropPreviewColor = juce::Colour (0xff888888);
    theme.controlBarColor = juce::Colour (0xff333333);
    theme.meterCaptionColor = juce::Colour (0xffbbbbbb);
    theme.meterBackgroundColor = juce::Colour (0xff555555);
    theme.explorerCaptionColor = juce::Colour (0xffaaaaaa);
    theme.thumbnailBackgroundColor = juce::Colour (0xff222222);
    theme.previewBackgroundColor = juce::Colour (0xff222222);
    theme.previewProgressColor = juce::Colour (0x66ffffff);
    theme.folderSelectedColor = juce::Colour (0xff444444);
    theme.fileSelectedColor = juce::Colour (0xff2e5163);
    theme.badgeTextColor = juce::Colour (0xff000000);
}
} // namespace

//==============================================================================
void createDarkTheme (Theme& theme)
{
    constructDefault (theme);
    theme.name = "Dark";
    theme.id = 2;

    writeDarkPalette (theme);

    // The background list copies the palette just written; box colours
    // 1 to 52 are the named box colours in either theme.
    theme.rebuildBoxColors (juce::Colour (0xff666666));
    theme.rebuildBackgroundColors();

    theme.initDarkPanelStyles();
    theme.initSpinnerStyles();
    theme.initDarkButtonStyles();
    theme.initDarkScrollbarStyles();
    theme.initDarkSelectStyles();
    theme.initDarkTextFieldStyles();

    // The colour grid of the dark look: white selection outline.
    auto& colorGrid = theme.getColorGridStyle (0);
    colorGrid = Theme::ColorGridStyle();
    colorGrid.panelVariant = 0;
    colorGrid.columns = 4;
    colorGrid.cellWidth = 25.5f;
    colorGrid.cellHeight = 17.0f;
    colorGrid.gap = 2.55f;
    colorGrid.padding = 3.4f;
    colorGrid.selectionColor = juce::Colour (0xffffffff);

    theme.initDarkColorPickerStyles();
    theme.initDarkIconGridStyles();
    theme.initDarkIconGridFilterStyles();
    theme.initDarkIconPickerStyles();
    theme.initDarkKnobStyles();
    theme.initDarkDialogStyles();
    theme.initListStyles();
    theme.initListScrollableStyles();

    // The searchable list's filter: a grey search box, as light as the dark
    // theme's light typed text allows at 3:1 (0xffeeeeee gave 1.14:1), with
    // the dark text grey halfway to white as its icon.
    auto& listFilter = theme.getListFilterStyle (0);
    listFilter = Theme::ListFilterStyle();
    listFilter.listScrollableVariant = 3;
    listFilter.panelVariant = 0;
    listFilter.margin = 2.55f;
    listFilter.searchGap = 1.7f;
    listFilter.iconInset = 3.4f;
    listFilter.searchFieldColor = juce::Colour (0xff7f7f7f);
    listFilter.searchIconColor = juce::Colour (0xffe0e0e0).brighter (1.0f);

    theme.initDarkSearchableSelectStyles();
    theme.initIconGridScrollableStyles();
}

void createLightTheme (Theme& theme)
{
    // The light header, palette and colour lists are the default record's.
    constructDefault (theme);
    theme.name = "Light";
    theme.id = 1;

    // The grid's labels are a fixed 0xffdddddd: its light grey buttons are
    // darkened just enough for 3:1 (0xff8f979b gave 2.19:1, 0xff84b3c9 1.67:1).
    theme.pageButtonColor = juce::Colour (0xff787e82);
    theme.pageButtonSelectedColor = juce::Colour (0xff608293);
    theme.controlButtonColor = juce::Colour (0xff787e82);
    theme.controlButtonActiveColor = juce::Colour (0xffef3030); // 0xfff14848 gave 2.68:1
    // Lightened from 0xffdddddd (2.89:1) under the selected folder's accent text.
    theme.folderSelectedColor = juce::Colour (0xffe2e2e2);
    theme.rebuildBoxColors (juce::Colour (0xffbbbbbb));
    theme.rebuildBackgroundColors();

    theme.initLightPanelStyles();
    theme.initSpinnerStyles();
    theme.initLightButtonStyles();
    theme.initScrollbarStyles();
    theme.initSelectStyles();
    theme.initLightTextFieldStyles();

    // The light ColorGrid, ListFilter and IconGridScrollable records are the
    // default ones.
    theme.initColorGridStyles();

    theme.initColorPickerStyles();
    theme.initIconGridStyles();
    theme.initIconGridFilterStyles();
    theme.initIconPickerStyles();
    theme.initKnobStyles();
    theme.initDialogStyles();
    theme.initListStyles();
    theme.initListScrollableStyles();

    theme.initListFilterStyles();

    theme.initSearchableSelectStyles();
    theme.initIconGridScrollableStyles();
}

} // namespace zet
