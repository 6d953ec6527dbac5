/*
 * Drives the modal host through the processor's event bus and checks its visibility, its count of
 * open windows and the text in its code view. An emitted code reaches the host only once the
 * message loop runs, so the tests emit, deliver the posted calls and then look. The fixture's own
 * subscriber notes the codes on the same bus, which lets a test tell an event that was sent from
 * one the host has handled. Opening codes raise the count, closing codes lower it, and the host is
 * visible while the count is above 0.
 */
#include "ui/dialogs/ModalsOld.h"

#include "model/ModalTypes.h"
#include "processor/TsAudioProcessor.h"
#include "support/ComponentDriver.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace modalsOldTest
{
namespace
{
// With this size the layout test's numbers fit a box of 1000 by 550: (1077 - 1000) / 2 truncates
// to 38 and (687 - 550) / 2 to 68.
constexpr int editorWidth = 1077;
constexpr int editorHeight = 687;
} // namespace
} // namespace modalsOldTest

/** A processor and the host in an editor-sized parent, with the modal codes
    recorded in order. */
class ModalsOldHost : public ::testing::Test
{
protected:
    ModalsOldHost()
    {
        parent.setSize (modalsOldTest::editorWidth, modalsOldTest::editorHeight);
        host = std::make_unique<ModalsOld> (processor);
        host->setBounds (parent.getLocalBounds());
        // addChildComponent leaves the host's visible flag alone, so it stays hidden until an
        // event makes it show itself.
        parent.addChildComponent (*host);
        subscription = bus().subscribe ([this] (ModalTypes type, const juce::var&) { codes.push_back ((int) type); });
    }

    // The recorder captures this, so it has to leave the bus before the fixture's members go.
    ~ModalsOldHost() override
    {
        bus().unsubscribe (subscription);
        host.reset();
    }

    ModalEventBus& bus() { return processor.getContext().modalEvents; }

    /** Emits and lets the host's posted handler run. */
    void send (ModalTypes type, const juce::var& payload = {})
    {
        bus().emit (type, payload);
        // A failed ASSERT returns from send() only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE (testSupport::deliverPosted());
    }

    juce::String shownText() { return host->exportModal.document.getAllContent(); }

    // Declared first and so destroyed last: the bus lives in the processor, and both the host and
    // the subscription use it.
    TsAudioProcessor processor;
    juce::Component parent;
    std::unique_ptr<ModalsOld> host;
    std::vector<int> codes;
    int subscription = -1;
};

TEST_F (ModalsOldHost, StartsHiddenWithTheCodeViewAsHiddenChild)
{
    EXPECT_EQ (host->getName(), "ModalsOld");
    EXPECT_EQ (host->getComponentID(), "ModalsOld");
    EXPECT_FALSE (host->isVisible());
    EXPECT_EQ (host->getOpenCount(), 0);
    EXPECT_EQ (host->exportModal.getParentComponent(), host.get());
    EXPECT_FALSE (host->exportModal.isVisible());
}

// Two openings of the one view need two closings. The count runs 1, 2, 1, 0; the first closing
// already hides the view, while the host stays up until 0.
TEST_F (ModalsOldHost, CodeViewShowsTheLastTextAndCountsItsOpenings)
{
    send (ModalTypes::ShowCodeView, "{\n  \"id\": 1\n}");
    EXPECT_TRUE (host->isVisible());
    EXPECT_TRUE (host->exportModal.isVisible());
    EXPECT_EQ (host->getOpenCount(), 1);
    EXPECT_EQ (shownText(), "{\n  \"id\": 1\n}");

    // Laid out over the whole parent, the box centred, one Close below it.
    auto& view = host->exportModal;
    EXPECT_EQ (view.getBounds(), parent.getLocalBounds());
    EXPECT_EQ (view.boxX, 38);
    EXPECT_EQ (view.boxY, 68);
    EXPECT_EQ (view.closeButton.getBounds().getCentreX(), view.boxX + 500);
    EXPECT_EQ (view.closeButton.getY(), view.boxY + 553);
    EXPECT_EQ (view.closeButton.text, "Close");
    EXPECT_EQ (view.secondButton.getParentComponent(), nullptr);

    send (ModalTypes::ShowCodeView, "second");
    EXPECT_EQ (host->getOpenCount(), 2);
    EXPECT_EQ (shownText(), "second");
    // Undo must not bring back the text of the previous opening.
    EXPECT_FALSE (view.document.getUndoManager().canUndo());
    EXPECT_EQ (view.codeEditor->getCaretPos().getPosition(), 0);

    send (ModalTypes::CloseCodeView);
    EXPECT_FALSE (view.isVisible());
    EXPECT_TRUE (host->isVisible());
    EXPECT_EQ (host->getOpenCount(), 1);
    EXPECT_EQ (shownText(), "second");

    send (ModalTypes::CloseCodeView);
    EXPECT_FALSE (host->isVisible());
    EXPECT_EQ (host->getOpenCount(), 0);

    // Closings without openings never drive the count below 0.
    send (ModalTypes::CloseCodeView);
    send (ModalTypes::BeatWindowClosed);
    EXPECT_EQ (host->getOpenCount(), 0);
    // Had the two surplus closings been counted, this opening would go from -2 to -1 and the host
    // would stay hidden.
    send (ModalTypes::ShowCodeView, "again");
    EXPECT_TRUE (host->isVisible());
    EXPECT_EQ (host->getOpenCount(), 1);
}

// Each case starts from one open code view, so a count of 1 means the code was ignored, 2 that it
// opened something and 0 that it closed something.
TEST_F (ModalsOldHost, OnlyClosingCodesCountDown)
{
    struct Case
    {
        ModalTypes type;
        int count;
        bool codeViewShown;
    };

    const Case cases[] {
        { (ModalTypes) 12, 1, true },
        { ModalTypes::BoxContentsChanged, 1, true },
        { ModalTypes::ProjectReloaded, 1, true },
        { ModalTypes::SettingsSaved, 1, true },
        { ModalTypes::BeatLoaded, 1, true },
        // The beat windows open beside the code view and count too.
        { ModalTypes::OpenBeatLoad, 2, true },
        { ModalTypes::OpenBeatSave, 2, true },
        { ModalTypes::BeatWindowClosed, 0, true },
        { ModalTypes::CloseCodeView, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.type);
        send (ModalTypes::ShowCodeView, "text");
        ASSERT_EQ (host->getOpenCount(), 1);

        // The payload is an object, so a code that wrongly refilled the code view would replace
        // "text" below.
        send (c.type, juce::var (new juce::DynamicObject()));
        EXPECT_EQ (host->getOpenCount(), c.count);
        EXPECT_EQ (host->isVisible(), c.count > 0);
        // isVisible() reads the view's own flag, not its parent's. After BeatWindowClosed the host
        // is hidden at 0 while the view's flag is still set.
        EXPECT_EQ (host->exportModal.isVisible(), c.codeViewShown);
        EXPECT_EQ (shownText(), "text");

        // Back to nothing open for the next case.
        send (ModalTypes::CloseCodeView);
        // Two closings cover the highest count, 2. From lower counts the surplus stops at 0, and
        // the code view is hidden in every case.
        send (ModalTypes::CloseCodeView);
        ASSERT_FALSE (host->isVisible());
    }
}

TEST_F (ModalsOldHost, CloseButtonReportsAndTheHostCloses)
{
    send (ModalTypes::ShowCodeView, "text");

    testSupport::MouseDriver close (host->exportModal.closeButton);
    close.click ({ 5.0f, 5.0f });
    // Checked before delivery: the recorder already has the opening (3) and the button's closing
    // (4), while the host acts on the 4 only after the next line.
    EXPECT_EQ (codes, (std::vector<int> { 3, 4 }));
    ASSERT_TRUE (testSupport::deliverPosted());

    EXPECT_FALSE (host->exportModal.isVisible());
    EXPECT_FALSE (host->isVisible());
    EXPECT_EQ (host->getOpenCount(), 0);
}

TEST_F (ModalsOldHost, ObjectPayloadsShowAsJson)
{
    // The var takes a counted reference to the object, so the test doesn't delete it.
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", 5);
    send (ModalTypes::ShowCodeView, juce::var (object));

    EXPECT_TRUE (shownText().contains ("\"id\": 5")) << shownText();
}

TEST_F (ModalsOldHost, EventsFromOtherThreadsAreHandledOnTheMessageThread)
{
    std::thread emitter ([this] { bus().emit (ModalTypes::ShowCodeView, "from a thread"); });
    // After the join emit() has returned, so the next check can't pass merely because the thread
    // was slow.
    emitter.join();

    // Nothing happens before the message loop runs.
    EXPECT_FALSE (host->isVisible());
    ASSERT_TRUE (testSupport::runMessageLoopUntil ([this] { return host->isVisible(); }));
    EXPECT_EQ (shownText(), "from a thread");
}

TEST_F (ModalsOldHost, EventQueuedWhenTheHostDiesDoesNothing)
{
    bus().emit (ModalTypes::ShowCodeView, "late");
    // Destroyed between emit and delivery, with the call still queued. The fixture's later reset()
    // then finds a null pointer and does nothing.
    host.reset();

    // The posted call finds no host (the sanitizer build reports any access).
    ASSERT_TRUE (testSupport::deliverPosted());

    // A host built afterwards saw none of it.
    ModalsOld next (processor);
    ASSERT_TRUE (testSupport::deliverPosted());
    EXPECT_EQ (next.getOpenCount(), 0);
    EXPECT_FALSE (next.isVisible());
}
