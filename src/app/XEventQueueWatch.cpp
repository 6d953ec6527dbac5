// Compiled alone, without the precompiled JUCE (cmake/KorvaniCore.cmake): JUCE's X
// headers must come with the first include of juce_gui_basics, and Xlib's
// macros (None, Bool, Status, Data) would reach the files batched after it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/XEventQueueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

// Last: xEvent and XESetWireToEvent, Xlib's hook on every event it queues.
#include <X11/Xlibint.h>

#include <array>
#include <atomic>

namespace
{
using WireToEvent = Bool (*) (Display*, XEvent*, xEvent*);

// The core events. An extension's converter is set when the extension is
// first used, which would drop a wrapper put there before it, and a restore
// would put back a converter that is no longer the extension's.
constexpr int firstCoreEvent = KeyRelease - 1; // KeyPress, a name juce_gui_basics takes back
constexpr int lastCoreEvent = MappingNotify;

Bool convertAndNote (Display* display, XEvent* event, xEvent* wire);
} // namespace

struct XEventQueueWatch::State : std::enable_shared_from_this<XEventQueueWatch::State>
{
    Display* display = nullptr;
    std::array<WireToEvent, lastCoreEvent + 1> previous {};
    std::atomic<bool> handOverPosted { false };

    /** Called with Xlib's display lock held, on any thread: no Xlib call here. */
    void postHandOver()
    {
        if (handOverPosted.exchange (true))
            return;

        juce::MessageManager::callAsync ([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->handOver();
        });
    }

    void handOver()
    {
        handOverPosted = false;

        // Events read by JUCE's own handler are gone from the queue by now.
        if (XEventsQueued (display, QueuedAlready) > 0)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (XConnectionNumber (display));
    }
};

namespace
{
// Xlib's hook takes no data of ours: the one watch installed.
std::atomic<XEventQueueWatch::State*> installed { nullptr };

Bool convertAndNote (Display* display, XEvent* event, xEvent* wire)
{
    // Installed and removed under the display lock, which Xlib holds here.
    auto* state = installed.load();
    const auto converted = state->previous[(size_t) (wire->u.u.type & 0x7f)](display, event, wire);
    state->postHandOver();
    return converted;
}

Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}
} // namespace

XEventQueueWatch::XEventQueueWatch()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* display = juceDisplay();
    jassert (installed.load() == nullptr);

    if (display == nullptr || installed.load() != nullptr)
        return;

    state = std::make_shared<State>();
    state->display = display;

    // Held throughout, so that no thread queues an event before its previous
    // converter is known.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    installed = state.get();

    for (int type = firstCoreEvent; type <= lastCoreEvent; ++type)
        state->previous[(size_t) type] = XESetWireToEvent (display, type, convertAndNote);
}

XEventQueueWatch::~XEventQueueWatch()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (state == nullptr)
        return;

    // A display closed before the watch went has taken the hooks with it.
    if (juceDisplay() == state->display)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        for (int type = firstCoreEvent; type <= lastCoreEvent; ++type)
            if (const auto current = XESetWireToEvent (state->display, type, state->previous[(size_t) type]);
                current != convertAndNote)
                XESetWireToEvent (state->display, type, current);
    }

    installed = nullptr;
}
