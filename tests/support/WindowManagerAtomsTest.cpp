// Part of every test executable: on a reachable display the test environment
// has interned the window manager's atoms before JUCE opened it, so a window
// made on a bare X server gets its protocols instead of ending the process
// with BadAtom.
#include "support/MessageLoop.h"
#include "support/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with JUCE's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace windowManagerAtomsTest
{
namespace
{
/** A connection of the test's own to DISPLAY; display is null when none can be reached. */
struct Connection
{
    Connection() = default;
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    Display* display = XOpenDisplay (nullptr);
};

std::string displayName()
{
    const char* name = std::getenv ("DISPLAY");
    return name != nullptr ? name : "<unset>";
}

/** The names of the protocols the window offers its window manager. */
std::vector<std::string> protocolsOf (Display* display, Window window)
{
    std::vector<std::string> result;
    Atom* protocols = nullptr;
    int count = 0;

    if (XGetWMProtocols (display, window, &protocols, &count) == 0)
        return result;

    for (int i = 0; i < count; ++i)
    {
        if (char* name = XGetAtomName (display, protocols[i]))
        {
            result.emplace_back (name);
            XFree (name);
        }
    }

    XFree (protocols);
    return result;
}

bool offers (const std::vector<std::string>& protocols, const std::string& name)
{
    return std::find (protocols.begin(), protocols.end(), name) != protocols.end();
}
} // namespace
} // namespace windowManagerAtomsTest

TEST (TestEnvironmentWindow, TheWindowManagerAtomsExistOnTheDisplay)
{
    windowManagerAtomsTest::Connection connection;

    if (connection.display == nullptr)
        GTEST_SKIP() << "no reachable display at DISPLAY=" << windowManagerAtomsTest::displayName()
                     << ": there is nothing to prepare";

    EXPECT_TRUE (windowManagerAtoms::prepared());

    for (const auto* name : windowManagerAtoms::names)
        EXPECT_NE (XInternAtom (connection.display, name, True), static_cast<Atom> (None)) << name;
}

TEST (TestEnvironmentWindow, ADocumentWindowOffersTheCloseAndFocusProtocols)
{
    windowManagerAtomsTest::Connection connection;

    if (connection.display == nullptr)
        GTEST_SKIP() << "no reachable display at DISPLAY=" << windowManagerAtomsTest::displayName()
                     << ": no window can be made";

    // JUCE reads the atoms when it opens the display: a window offers these
    // protocols only when they were interned before that.
    juce::DocumentWindow window ("Window manager atoms", juce::Colours::black, juce::DocumentWindow::closeButton);
    window.setBounds (20, 20, 200, 120);
    window.setVisible (true);

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto handle = static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));

    std::vector<std::string> protocols;
    const auto offersBoth = [&] {
        protocols = windowManagerAtomsTest::protocolsOf (connection.display, handle);
        return windowManagerAtomsTest::offers (protocols, "WM_DELETE_WINDOW")
            && windowManagerAtomsTest::offers (protocols, "WM_TAKE_FOCUS");
    };
    testSupport::runMessageLoopUntil (offersBoth, 30000);

    EXPECT_TRUE (windowManagerAtomsTest::offers (protocols, "WM_DELETE_WINDOW"));
    EXPECT_TRUE (windowManagerAtomsTest::offers (protocols, "WM_TAKE_FOCUS"));
}
