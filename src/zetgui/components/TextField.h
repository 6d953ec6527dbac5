#pragma once

#include "zetgui/themes/Themes.h"
#include "zetgui/themes/ZETLookAndFeel.h"
#include "zetgui/themes/ZetGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zet
{
/** The single-line text input: a juce::TextEditor over a themed rounded box.

    The style (variant, state) of the current theme's TextField map sets the
    box, the editor's place, font, text and caret colours; it is re-read at
    the next paint after a theme switch and whenever an owner forces it.
    Re-styling sets the text again without notification, so it fires no
    onChange. The editor's events arrive as the four callbacks below, from
    the message loop (JUCE posts them).

    To disable the field an owner disables `editor`, sets `state` to 1 and
    calls updateStyle (true); enabling reverses the three steps.

    Message thread only.
*/
class TextField : public juce::Component,
                  public ZetGraphics
{
public:
    /** The variant is the key of the TextField style map; any int works, an
        undefined one takes the default record. The style is applied at the
        first paint or resize.
    */
    explicit TextField (int variant = Theme::key (Theme::TextFieldVariant::defaultField));

    /** Detaches the field's look-and-feel from the editor first. */
    ~TextField() override;

    /** Re-reads the style of (variant, state) and re-styles the editor when
        the current theme changed since the last time, or always when force is
        set; then repaints.
    */
    void updateStyle (bool force);

    /** The editor's text. */
    [[nodiscard]] juce::String getText() const;

    /** Background fill (when fillBackground is set) and the style's box. */
    void paint (juce::Graphics& g) override;

    /** Places and styles the editor from the style held now. */
    void resized() override;

    /** The style held now; never null. */
    [[nodiscard]] const Theme::TextFieldStyle& getStyle() const noexcept { return *style; }

    /** The editor's font under the held style: the style's font at its height
        (kept within 0.1 to 10000), horizontal scale and extra kerning, plain.
    */
    [[nodiscard]] juce::Font getStyledFont() const;

    //==============================================================================
    /** The text changed (every keystroke and every notifying change); gets the
        whole text.
    */
    std::function<void (juce::String)> onChange;

    /** The editor lost the keyboard focus. */
    std::function<void()> onFocusLost;

    /** Return was pressed. */
    std::function<void()> onReturn;

    /** Escape was pressed. */
    std::function<void()> onEscape;

    /** The editor; owners configure it directly (input restrictions, length,
        text, prompt).
    */
    juce::TextEditor editor;

    /** Key of the TextField style map. */
    const int variant;

    /** 0 normal, 1 disabled (see the class comment). */
    int state = Theme::key (Theme::WidgetState::normal);

    /** Entry of the theme's background list filled behind the box when
        fillBackground is set; an index outside the list takes entry 0.
    */
    int backgroundIndex = 0;
    bool fillBackground = false;

private:
    void styleEditor();

    Themes& themes;
    Theme* theme = nullptr;
    int cachedThemeId = 0;
    const Theme::TextFieldStyle* style = nullptr;

    // Used by the editor alone; the destructor detaches it before either goes.
    ZETLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextField)
};
} // namespace zet
