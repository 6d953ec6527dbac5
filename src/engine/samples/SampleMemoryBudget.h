#pragma once

#include "engine/samples/AvailableMemory.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

/** The memory one sample load may take, and what a load would take.

    A load's buffers are sized from its header's claim and the box's
    conversion, so a small file can ask for gigabytes: 40 million frames of
    silence at 1 kHz fit in 700 KB of FLAC and take 14 GB once resampled to
    44.1 kHz. Every load is weighed against this budget from the header alone,
    before anything is allocated or decoded, and refused above it: no file
    from outside makes the system end the program.

    The budget of a load is the smaller of ceilingBytes and half of the
    memory the program may take when the load starts (AvailableMemory: the
    smaller of the system's available memory and what the program's memory
    cgroup leaves below its limit); where the system reports nothing,
    unreportedBudgetBytes. A refusal says which of them gave the budget.
    The boxes loaded before it are already out of what is available, so many
    large boxes cannot add up past it either. Loads on several threads (a
    project's boxes, converted ahead) hold reservations while they run, and
    each is weighed against the budget less them: one that fits the budget
    but not beside the loads under way waits for them to end and is weighed
    again, so a load is refused for the machine's memory, never for the
    timing of the loads beside it. A load that must not wait (on the message
    thread, whose window would freeze for as long as a holder takes, or in a
    device's preparation) is weighed once beside them and refused, saying
    so, when it does not fit.

    Any thread but the audio thread: a load reads files of the system and
    may wait.
*/
class SampleMemoryBudget
{
public:
    SampleMemoryBudget() = delete;

    /** The most one sample may take, whatever the system has: 4 GiB. */
    static constexpr juce::int64 ceilingBytes = (juce::int64) 4 << 30;

    /** The budget where the system reports no available memory: room for a
        10-minute stereo loop at 48 kHz converted to a tempo.
    */
    static constexpr juce::int64 unreportedBudgetBytes = (juce::int64) 1 << 30;

    //==============================================================================
    /** The buffers of one load as the decoder makes them, from the header's
        claim: the decoded (or tempo-stretched) audio, then each conversion.
    */
    struct Steps
    {
        double frames = 0.0; ///< the header's claim
        int channels = 0;

        /** A compressed stream decoded into blocks first: the blocks and the
            buffer they are copied into are held together at the copy.
        */
        bool throughBlocks = false;

        /** Above 0: the file is stretched to a tempo on its way in, its
            result then held beside the copy read back from its cache file.
        */
        double tempoRatio = 0.0;

        double stretch = 0.0; ///< above 0: the "stretch" speed change
        bool bandStop = false; ///< the band-stop filter sums a filtered copy
        double fileRate = 0.0; ///< resampled from this rate ...
        double deviceRate = 0.0; ///< ... to this one, when they differ
    };

    /** The most the load's float buffers hold at once, in bytes: each step
        holds its input and its result together. Any thread.
    */
    [[nodiscard]] static double bytesToLoad (const Steps& steps);

    //==============================================================================
    struct Budget
    {
        juce::int64 bytes = 0;
        bool reported = true; ///< false: the system reported no available memory
        AvailableMemory::Limit limit = AvailableMemory::Limit::system; ///< what gave the available memory
    };

    /** The budget with the available memory reported (nothing: not
        reported), less reservedNow held by the loads under way. Any thread.
    */
    [[nodiscard]] static Budget budgetFor (std::optional<AvailableMemory::Reading> available, juce::int64 reservedNow);

    /** The memory the program may take now and the limit that gave it
        (availableBytesSource when set, AvailableMemory::ofThisProcess
        otherwise); nothing when the system reports nothing.
    */
    [[nodiscard]] static std::optional<AvailableMemory::Reading> availableBytes();

    //==============================================================================
    /** bytes held back from the budget of the loads that start while it
        lives: a load holds one until its audio is stored.
    */
    class Reservation
    {
    public:
        Reservation (Reservation&& other) noexcept;
        Reservation& operator= (Reservation&&) = delete;
        ~Reservation();

    private:
        friend class SampleMemoryBudget;
        explicit Reservation (juce::int64 bytesToHold) noexcept : bytes (bytesToHold) {}

        juce::int64 bytes = 0;

        JUCE_DECLARE_NON_COPYABLE (Reservation)
    };

    /** Whether a load that fits the budget, but not beside the loads under
        way, waits for them.
    */
    enum class Wait
    {
        /** It waits, unless called on the message thread: there it is
            refused at once. The budget tells the thread itself, so that
            every load the interface makes is covered, whichever way it
            reaches the decoder.
        */
        offMessageThread,
        never ///< refused at once on any thread (a device's preparation)
    };

    /** Reserves bytes for a load that starts now. Above the budget (with no
        load under way) nothing comes back, and refusal gets why
        (refusalText); within it, but not beside the loads under way, it
        waits for them to end as wait allows, or is refused with the part
        they hold. Nothing, refusal untouched, once shouldStop (may be empty)
        says stop while it waits. Any thread but the audio thread.
    */
    [[nodiscard]] static std::optional<Reservation> reserve (double bytes, juce::String& refusal,
                                                             const std::function<bool()>& shouldStop,
                                                             Wait wait = Wait::offMessageThread);

    /** What the loads under way have reserved. Any thread. */
    [[nodiscard]] static juce::int64 reservedBytes();

    /** The refusal of a load that would take bytes over budget: how much it
        would take and the budget, with the rule that gave it, and what other
        loads under way hold of it when heldByOthers is above 0.
    */
    [[nodiscard]] static juce::String refusalText (double bytes, const Budget& budget, juce::int64 heldByOthers = 0);

    /** Whether why is a refusalText: the load failures it names are told
        apart from missing files when they are shown.
    */
    [[nodiscard]] static bool isRefusal (const juce::String& why);

    /** Test seam: when set, the memory the program may take; nothing for a
        system that reports nothing. Set only by tests, while no load runs.
    */
    static inline std::function<std::optional<AvailableMemory::Reading>()> availableBytesSource;

private:
    static inline std::mutex lock; // guards reservedTotal
    static inline std::condition_variable released;
    static inline juce::int64 reservedTotal = 0;
};
