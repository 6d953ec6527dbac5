/*
 * Dims the area behind one message box and keeps that box centred. Each show call centres the box,
 * fills it and then shows the layer; a click on one of its buttons hides the layer through onClose
 * before any answer is delivered.
 */
#include "zetgui/components/AlertOverlay.h"

namespace zet
{
AlertOverlay::AlertOverlay()
{
    closeOnOutsideClick = false;

    // The box keeps the size of the style current at construction.
    const auto& style = themes.theme->getDialogStyle (Theme::key (Theme::DialogVariant::defaultDialog));
    setContentRectangle ({ 0.0f, 0.0f, style.alertWidth, style.alertHeight });

    setComponentID ("AlertOverlay");
    setName ("AlertOverlay");
    setVisible (false);

    addAndMakeVisible (alert);
    alert.onClose = [this] { setVisible (false); };
}

AlertOverlay::~AlertOverlay()
{
    // The callback captures this layer, so it is dropped before the layer's members are destroyed.
    alert.onClose = nullptr;
}

void AlertOverlay::centreAlert()
{
    const auto host = getHostSize();
    auto rectangle = getContentRectangle();
    rectangle.setPosition ((host.x - rectangle.getWidth()) * 0.5f, (host.y - rectangle.getHeight()) * 0.5f);
    setContentRectangle (rectangle);

    alert.setBounds ((int) rectangle.getX(), (int) rectangle.getY(), (int) rectangle.getWidth(),
                     (int) rectangle.getHeight());
}

void AlertOverlay::showAlert (const juce::String& title, const juce::String& message)
{
    // The box takes its button positions from its size, so it gets its bounds before its texts and
    // buttons.
    centreAlert();
    alert.showAlert (title, message);
    setVisible (true);
    repaint();
}

void AlertOverlay::showConfirm (const juce::String& title, const juce::String& message,
                                std::function<void (bool)> resultFunction, const juce::String& confirmText)
{
    centreAlert();
    alert.showConfirm (title, message, std::move (resultFunction), confirmText);
    // Comes after the box's call, because answering a replaced question there runs onClose, which
    // hides the layer.
    setVisible (true);
    repaint();
}

void AlertOverlay::paint (juce::Graphics& g)
{
    g.fillAll (themes.theme->getDialogStyle (Theme::key (Theme::DialogVariant::defaultDialog)).overlayColor);
    paintContentShadow (g, 6.0f, juce::Colour (0x4c000000));
}

} // namespace zet
