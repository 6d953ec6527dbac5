#include "app/AppInterfaceBehaviour.h"
#include "app/TsAudioProcessorEditor.h"
#include "processor/TsAudioProcessor.h"
#include "zetgui/themes/Themes.h"

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
/** Installs the application's behaviour for one test and puts the headless
    defaults back afterwards. */
class AppEditor : public ::testing::Test
{
protected:
    AppEditor() { InterfaceBehaviour::install (std::make_unique<AppInterfaceBehaviour>()); }
    ~AppEditor() override
    {
        zet::Themes::getInstance().selectThemeByName ("Dark");
        InterfaceBehaviour::install (nullptr);
    }
};
} // namespace

TEST_F (AppEditor, PaintsTheNameAndVersion)
{
    TsAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (TsAudioProcessorEditor::getTitleText(), "Korvani 1.2.0");

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    ASSERT_TRUE (image.isValid());

    const auto background = image.getPixelAt (2, 2);
    int textPixels = 0;
    const int midY = image.getHeight() / 2;

    for (int y = midY - 20; y < midY + 20; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
                ++textPixels;

    EXPECT_GT (textPixels, 200);
}

TEST_F (AppEditor, DestroyingTheEditorRestoresTheDefaultCallbacks)
{
    TsAudioProcessor processor;

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_NE (processor.themeChangedCallback, nullptr);
        EXPECT_NE (processor.alertCallback, nullptr);
        EXPECT_NE (processor.confirmCallback, nullptr);
    }

    EXPECT_EQ (processor.themeChangedCallback, nullptr);

    bool answered = false;
    processor.confirmCallback ("t", "m", "OK", [&answered] (bool) { answered = true; });
    processor.alertCallback ("t", "m");
    testSupport::runMessageLoopUntil ([] { return false; }, 50);

    EXPECT_FALSE (answered);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST_F (AppEditor, ProcessorThemesFollowTheRegistry)
{
    TsAudioProcessor processor;
    EXPECT_TRUE (processor.hasEditor());

    auto& themes = zet::Themes::getInstance();

    struct Case
    {
        juce::String name, current;
    };

    for (const auto& c : { Case { "Light", "Light" }, Case { "Solarized", "Light" }, Case { "Dark", "Dark" } })
    {
        processor.setTheme (c.name);
        EXPECT_EQ (processor.getCurrentThemeName(), c.current);
        EXPECT_EQ (themes.theme->name, c.current);
    }
}
