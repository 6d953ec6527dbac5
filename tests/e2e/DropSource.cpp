// A desktop's file manager in the smallest form, for the end-to-end test: one
// window whose pad starts an X drag and drop of the files named on the command
// line when the mouse drags it, as a file manager does. xdotool presses on the
// pad, moves onto the program's window and releases there.
//
//   korvani_e2e_drop_source [--at X Y] FILE...   drags FILE... (absolute paths)
//   korvani_e2e_drop_source [--at X Y] --target  accepts a drop and prints each
//                                                file, one a line
//
// The pad is 160 x 80 at (X, Y) on the screen (default 1100, 700). The source
// prints "ready", then "drag started" or "drag refused", then "drag finished"
// once the target answered or the drag was let go elsewhere, and quits. The
// target prints "ready", then "dropped N" and the files, and quits. Either
// gives up after 60 s with status 2.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace dropSource
{
namespace
{

void say (const juce::String& line)
{
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

int exitStatus = 0;

void quit (int status)
{
    exitStatus = status;
    juce::MessageManager::getInstance()->stopDispatchLoop();
}

class SourcePad : public juce::Component
{
public:
    explicit SourcePad (juce::StringArray filesToDrag) : files (std::move (filesToDrag)) {}

    void paint (juce::Graphics& g) override
    {
        g.fillAll (started ? juce::Colours::darkorange : juce::Colours::steelblue);
        g.setColour (juce::Colours::white);
        g.drawFittedText ("drag " + juce::String (files.size()) + " files", getLocalBounds(),
                          juce::Justification::centred, 1);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // JUCE keeps sending drags while its own drag holds the pointer.
        if (started || e.getDistanceFromDragStart() < 3)
            return;

        started = true;
        repaint();

        const auto accepted = juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, this, [] {
            say ("drag finished");
            // Leaves the answer to the target's selection request in flight
            // time to go out before the window is gone.
            juce::Timer::callAfterDelay (500, [] { quit (0); });
        });

        say (accepted ? "drag started" : "drag refused");

        if (! accepted)
            quit (1);
    }

private:
    juce::StringArray files;
    bool started = false;
};

class TargetPad : public juce::Component,
                  public juce::FileDragAndDropTarget
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (hovering ? juce::Colours::seagreen : juce::Colours::darkslategrey);
        g.setColour (juce::Colours::white);
        g.drawFittedText ("drop here", getLocalBounds(), juce::Justification::centred, 1);
    }

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }

    void fileDragEnter (const juce::StringArray&, int, int) override
    {
        hovering = true;
        repaint();
    }

    void fileDragExit (const juce::StringArray&) override
    {
        hovering = false;
        repaint();
    }

    void filesDropped (const juce::StringArray& dropped, int, int) override
    {
        say ("dropped " + juce::String (dropped.size()));

        for (const auto& file : dropped)
            say (file);

        quit (0);
    }

private:
    bool hovering = false;
};

} // namespace
} // namespace dropSource

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    juce::Point<int> origin (1100, 700);

    if (args.size() >= 3 && args[0] == "--at")
    {
        origin = { args[1].getIntValue(), args[2].getIntValue() };
        args.removeRange (0, 3);
    }

    const auto isTarget = args.size() == 1 && args[0] == "--target";

    if (args.isEmpty() || args.contains ("--at") || (! isTarget && args.contains ("--target")))
    {
        std::fprintf (stderr, "usage: korvani_e2e_drop_source [--at X Y] FILE... | [--at X Y] --target\n");
        return 64;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    std::unique_ptr<juce::Component> pad;

    if (isTarget)
        pad = std::make_unique<dropSource::TargetPad>();
    else
        pad = std::make_unique<dropSource::SourcePad> (args);

    pad->setName (isTarget ? "Drop Target" : "Drop Source");
    pad->setOpaque (true);
    pad->setBounds (origin.x, origin.y, 160, 80);
    pad->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    pad->setVisible (true);

    juce::Timer::callAfterDelay (60000, [] {
        dropSource::say ("gave up after 60 s");
        dropSource::quit (2);
    });

    dropSource::say ("ready");
    juce::MessageManager::getInstance()->runDispatchLoop();

    pad = nullptr;
    return dropSource::exitStatus;
}
