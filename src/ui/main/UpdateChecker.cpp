/*
 * Runs each update check on a worker thread and posts its verdict back to the message thread. A
 * new check first joins the previous thread, and the destructor cancels, then joins, so the
 * request and the checker outlast the thread using them.
 */
#include "ui/main/UpdateChecker.h"

#include "ui/main/UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

UpdateChecker::UpdateChecker (TsAudioProcessor& owner)
    : processor (owner)
{
}

UpdateChecker::~UpdateChecker()
{
    if (request != nullptr)
        request->cancel();

    if (worker.joinable())
        worker.join();
}

bool UpdateChecker::start()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (running)
        return false;

    // The last check has ended, or is just leaving its thread.
    if (worker.joinable())
        worker.join();

    request = std::make_unique<WebRequest>();
    // Set before the thread starts: set afterwards, it could overwrite a quick check's false and
    // block every later start.
    running = true;

    // Made here: a weak reference is created on the thread that destroys its object.
    const juce::WeakReference<UpdateChecker> self (this);

    worker = std::thread ([this, self, job = UpdateCheck::makeJob (processor), &checkRequest = *request] {
        const auto result = UpdateCheck::runUpdateCheck (job, checkRequest);

        juce::MessageManager::callAsync ([self, result] {
            if (auto* checker = self.get())
                checker->deliver (result.title, result.message, result.downloadUrl);
        });

        // Cleared last, so a false here means the verdict was already handed to callAsync, though
        // not necessarily delivered.
        running = false;
    });

    return true;
}

bool UpdateChecker::isRunning() const
{
    return running;
}

void UpdateChecker::deliver (const juce::String& title, const juce::String& message, const juce::String& downloadUrl)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (processor.showCheckForUpdatesDialog)
        processor.showCheckForUpdatesDialog (title, message, downloadUrl);
}
