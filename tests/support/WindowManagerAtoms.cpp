#include "support/WindowManagerAtoms.h"

#include <X11/Xlib.h>

namespace windowManagerAtoms
{
namespace
{
Display* connection = nullptr;
bool allInterned = false;
} // namespace

bool prepare()
{
    if (connection != nullptr)
        return allInterned;

    // With DISPLAY at the unreachable socket (or at a server that is not
    // there) this fails at once, and the tests that need a window skip.
    connection = XOpenDisplay (nullptr);

    if (connection == nullptr)
        return false;

    allInterned = true;

    for (const auto* name : names)
        allInterned = XInternAtom (connection, name, False) != None && allInterned;

    // The atoms exist on the server once it has answered.
    XSync (connection, False);
    return allInterned;
}

bool prepared() { return allInterned; }

void release()
{
    if (connection == nullptr)
        return;

    XCloseDisplay (connection);
    connection = nullptr;
    allInterned = false;
}
} // namespace windowManagerAtoms
