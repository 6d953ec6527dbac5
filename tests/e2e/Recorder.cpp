// The end-to-end scripts' ear: one JACK client that lives as long as the
// script, joins the server before the program does, connects itself to the
// program's first two output ports once they appear, and cuts takes from what
// it hears on a signal. A client opened, connected and closed for every
// recording (jack_rec, with jack_lsp asked until it listed the ports) is where
// jackd 1.9.21 lost a client's wake-up on a starved machine; this one opens
// once and asks the server for nothing more after its connections.
//
//   korvani_e2e_recorder SERVER TAKE LOG
//
// SERVER names the JACK server; ports named "Korvani:out..." are connected.
// SIGUSR1 starts a take: TAKE is written afresh, a 16-bit WAV whose lengths
// stay unwritten while it grows, from the first frame the server had not yet
// given the recorder when the signal was handled. SIGUSR2 ends it, fills in
// the lengths and closes the file. SIGINT or SIGTERM ends a take and quits.
// LOG gets one line per event, written when it has happened:
//   connected | take N started at frame F | take N ended, F frames
//   take N: F frames lost to overruns | error ...
// A ring buffer holds 20 s, so a writer starved of processor time loses
// nothing; frames lost anyway are logged as overruns against the take.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int channels = 2;
constexpr double ringSeconds = 20.0;

volatile std::sig_atomic_t startRequests = 0;
volatile std::sig_atomic_t endRequests = 0;
volatile std::sig_atomic_t quitRequested = 0;

void onSignal (int signal)
{
    if (signal == SIGUSR1)
        startRequests = startRequests + 1;
    else if (signal == SIGUSR2)
        endRequests = endRequests + 1;
    else
        quitRequested = 1;
}

struct Shared
{
    jack_port_t* inputs[channels] {};
    jack_ringbuffer_t* ring = nullptr;
    std::vector<int16_t> scratch; // sized for the largest block before activation
    std::atomic<uint64_t> framesPushed { 0 }; // frames in the ring since the start
    std::atomic<uint64_t> framesLost { 0 };
};

int16_t toSample (float x)
{
    const float clipped = x > 1.0f ? 1.0f : (x < -1.0f ? -1.0f : x);
    return static_cast<int16_t> (clipped * 32767.0f);
}

// Real-time: no allocation, no lock, no I/O.
int process (jack_nframes_t frames, void* arg)
{
    auto& shared = *static_cast<Shared*> (arg);
    const size_t bytes = size_t (frames) * channels * sizeof (int16_t);
    if (size_t (frames) * channels > shared.scratch.size() || jack_ringbuffer_write_space (shared.ring) < bytes)
    {
        shared.framesLost.fetch_add (frames);
        return 0;
    }
    const auto* left = static_cast<const float*> (jack_port_get_buffer (shared.inputs[0], frames));
    const auto* right = static_cast<const float*> (jack_port_get_buffer (shared.inputs[1], frames));
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        shared.scratch[2 * i] = toSample (left[i]);
        shared.scratch[2 * i + 1] = toSample (right[i]);
    }
    jack_ringbuffer_write (shared.ring, reinterpret_cast<const char*> (shared.scratch.data()), bytes);
    shared.framesPushed.fetch_add (frames, std::memory_order_release);
    return 0;
}

class Log
{
public:
    explicit Log (const char* path) : file (std::fopen (path, "a")) {}
    ~Log()
    {
        if (file != nullptr)
            std::fclose (file);
    }
    bool ok() const { return file != nullptr; }
    void say (const std::string& line)
    {
        std::fprintf (file, "%s\n", line.c_str());
        std::fflush (file);
    }

private:
    FILE* file;
};

void putLE (std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back (static_cast<unsigned char> (value >> (8 * i)));
}

// A 44-byte header of 16-bit PCM; lengths 0 until the take ends.
std::vector<unsigned char> header (uint32_t rate, uint32_t dataBytes)
{
    std::vector<unsigned char> h;
    auto tag = [&h] (const char* t) { h.insert (h.end(), t, t + 4); };
    tag ("RIFF");
    putLE (h, dataBytes == 0 ? 0 : dataBytes + 36, 4);
    tag ("WAVE");
    tag ("fmt ");
    putLE (h, 16, 4);
    putLE (h, 1, 2);
    putLE (h, channels, 2);
    putLE (h, rate, 4);
    putLE (h, rate * channels * 2, 4);
    putLE (h, channels * 2, 2);
    putLE (h, 16, 2);
    tag ("data");
    putLE (h, dataBytes, 4);
    return h;
}

class Take
{
public:
    bool open (const char* path, uint32_t sampleRate)
    {
        rate = sampleRate;
        dataBytes = 0;
        file = std::fopen (path, "wb");
        if (file == nullptr)
            return false;
        const auto h = header (rate, 0);
        return std::fwrite (h.data(), 1, h.size(), file) == h.size() && std::fflush (file) == 0;
    }
    bool isOpen() const { return file != nullptr; }
    bool write (const char* data, size_t bytes)
    {
        dataBytes += bytes;
        return std::fwrite (data, 1, bytes, file) == bytes;
    }
    bool flush() { return std::fflush (file) == 0; }
    bool close()
    {
        const auto h = header (rate, static_cast<uint32_t> (dataBytes));
        bool ok = std::fseek (file, 0, SEEK_SET) == 0 && std::fwrite (h.data(), 1, h.size(), file) == h.size();
        ok = std::fclose (file) == 0 && ok;
        file = nullptr;
        return ok;
    }
    uint64_t frames() const { return dataBytes / (channels * 2); }

private:
    FILE* file = nullptr;
    uint32_t rate = 0;
    uint64_t dataBytes = 0;
};

// Connects each input to one of the program's first two outputs; true once
// both are connected.
bool connectToProgram (jack_client_t* client, Shared& shared)
{
    if (jack_port_connected (shared.inputs[0]) > 0 && jack_port_connected (shared.inputs[1]) > 0)
        return true;
    const char** ports = jack_get_ports (client, "^Korvani:out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    if (ports == nullptr)
        return false;
    int found = 0;
    while (ports[found] != nullptr)
        ++found;
    if (found >= channels)
        for (int c = 0; c < channels; ++c)
            if (jack_port_connected (shared.inputs[c]) == 0)
                jack_connect (client, ports[c], jack_port_name (shared.inputs[c]));
    jack_free (ports);
    return found >= channels && jack_port_connected (shared.inputs[0]) > 0 && jack_port_connected (shared.inputs[1]) > 0;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s SERVER TAKE LOG\n", argv[0]);
        return 2;
    }
    const char* takePath = argv[2];
    Log log (argv[3]);
    if (! log.ok())
    {
        std::fprintf (stderr, "cannot write %s: %s\n", argv[3], std::strerror (errno));
        return 2;
    }

    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset (&action.sa_mask);
    for (int signal : { SIGUSR1, SIGUSR2, SIGINT, SIGTERM })
        sigaction (signal, &action, nullptr);

    jack_status_t status {};
    jack_client_t* client = jack_client_open ("jackrec", JackOptions (JackNoStartServer | JackServerName), &status, argv[1]);
    if (client == nullptr)
    {
        log.say ("error: no JACK server " + std::string (argv[1]) + " (status " + std::to_string (int (status)) + ")");
        return 1;
    }
    Shared shared;
    shared.inputs[0] = jack_port_register (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    shared.inputs[1] = jack_port_register (client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    const uint32_t rate = jack_get_sample_rate (client);
    // The dummy driver keeps its block size; a larger one is counted as lost.
    shared.scratch.resize (size_t (jack_get_buffer_size (client)) * channels);
    shared.ring = jack_ringbuffer_create (size_t (ringSeconds * rate) * channels * sizeof (int16_t));
    if (shared.inputs[0] == nullptr || shared.inputs[1] == nullptr || shared.ring == nullptr
        || jack_set_process_callback (client, process, &shared) != 0 || jack_activate (client) != 0)
    {
        log.say ("error: cannot register and activate the recorder's client");
        return 1;
    }

    Take take;
    int takes = 0, startsHandled = 0, endsHandled = 0;
    bool connected = false, failed = false;
    uint64_t framesDrained = 0, takeFrom = 0, lostAtTakeStart = 0;
    std::vector<char> chunk (size_t (rate / 10) * channels * sizeof (int16_t));

    auto endTake = [&] {
        const uint64_t lost = shared.framesLost.load() - lostAtTakeStart;
        if (lost > 0)
            log.say ("take " + std::to_string (takes) + ": " + std::to_string (lost) + " frames lost to overruns");
        const uint64_t frames = take.frames();
        if (! take.close())
        {
            log.say ("error: cannot finish " + std::string (takePath) + ": " + std::strerror (errno));
            failed = true;
        }
        log.say ("take " + std::to_string (takes) + " ended, " + std::to_string (frames) + " frames");
    };

    while (! failed)
    {
        if (! connected && connectToProgram (client, shared))
        {
            connected = true;
            log.say ("connected");
        }
        // What the server has given so far goes before a take started now or
        // into the one running; a take ends after what was heard before its end.
        const int ends = endRequests;
        const int starts = startRequests;
        const bool quitting = quitRequested != 0;
        const uint64_t pushed = shared.framesPushed.load (std::memory_order_acquire);
        while (framesDrained < pushed)
        {
            const size_t frames = std::min<uint64_t> (pushed - framesDrained, chunk.size() / (channels * 2));
            const size_t bytes = frames * channels * 2;
            jack_ringbuffer_read (shared.ring, chunk.data(), bytes);
            if (take.isOpen() && framesDrained + frames > takeFrom)
            {
                const size_t skip = size_t (takeFrom > framesDrained ? takeFrom - framesDrained : 0) * channels * 2;
                if (! take.write (chunk.data() + skip, bytes - skip))
                {
                    log.say ("error: cannot write " + std::string (takePath) + ": " + std::strerror (errno));
                    failed = true;
                }
            }
            framesDrained += frames;
        }
        if (take.isOpen() && ! take.flush())
            failed = true;
        if (take.isOpen() && (ends != endsHandled || quitting))
            endTake();
        endsHandled = ends;
        if (quitting)
            break;
        if (starts != startsHandled)
        {
            startsHandled = starts;
            if (take.isOpen())
                endTake();
            ++takes;
            takeFrom = pushed;
            lostAtTakeStart = shared.framesLost.load();
            if (! take.open (takePath, rate))
            {
                log.say ("error: cannot write " + std::string (takePath) + ": " + std::strerror (errno));
                failed = true;
            }
            else
                log.say ("take " + std::to_string (takes) + " started at frame " + std::to_string (takeFrom));
        }
        usleep (10000);
    }
    // Closing the client may wait on a starved server; the take is already whole.
    jack_client_close (client);
    jack_ringbuffer_free (shared.ring);
    return failed ? 1 : 0;
}
