#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <sys/types.h>

/** Asks the running JACK server for its first output device in a child
    process, so that this process talks to JACK only once a client survived.

    JACK's client library ends the process it runs in on some broken
    servers: one whose shared-memory registry cannot be mapped has it read
    through a null registry inside jack_client_open. JUCE's device manager
    opens such a client while the stand-alone holder sets up its devices, so
    the program asks in a child first; when the child does not come back
    with an answer, keepClientsAway() leaves JUCE's JACK device type without
    a server and the holder falls back to another device type (or none).

    The child is this executable started again with answerVariable set. Every
    main of ours calls answerIfAsked() first: in the child it asks the server,
    writes the answer to its standard output and ends.
*/
class JackServerProbe
{
public:
    /** Set in the child's environment: it answers instead of starting. */
    static constexpr const char* answerVariable = "KORVANI_JACK_PROBE";

    /** How long the child may take: a client that hangs counts as one that failed. */
    static constexpr int answerTimeoutMs = 20000;

    enum class Outcome
    {
        answered, ///< the child asked the server (or found no server) and ended normally
        clientFailed, ///< the child crashed, failed or hung while it asked
        notAsked ///< no child could be started
    };

    struct Answer
    {
        Outcome outcome = Outcome::notAsked;
        juce::String firstOutputDevice; ///< empty without a server or device
    };

    /** Starts the child; the answer is collected by waitForAnswer(). Any thread. */
    JackServerProbe();

    /** A child that has not answered is killed; every child is reaped. */
    ~JackServerProbe();

    /** The child's answer, waiting up to answerTimeoutMs for it (a child
        that takes longer is killed). The first call waits; later calls
        return the same answer.
    */
    Answer waitForAnswer();

    /** The whole question: a child started, waited for and its answer. */
    static Answer ask();

    /** In the child (answerVariable set): asks the server in this process,
        writes the first output device's name and a newline to the standard
        output and ends the process. Elsewhere it returns at once.
    */
    static void answerIfAsked();

    /** The running server's first output device, asked in this process
        through JUCE's JACK device type; empty without a server. The child's
        question.
    */
    static juce::String askInThisProcess();

    /** Points every later JACK client of this process at a server name no
        server uses (and forbids starting one), so that JUCE's JACK device
        type finds no device instead of opening a client on the broken
        server. Call before the holder sets up its devices.
    */
    static void keepClientsAway();

private:
    void collect();

    pid_t child = -1;
    int output = -1;
    bool collected = false;
    Answer answer;

    JUCE_DECLARE_NON_COPYABLE (JackServerProbe)
};
