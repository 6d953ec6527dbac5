// Timers and waits on the message thread, as a person would see them. The
// tests check what happens and in which order; these are how long it takes,
// in milliseconds:
//
// oneShotTimerDelay: a 100 ms OneShotTimer from start to its call (JUCE counts
// the first period from its timer thread's last pass, so it may come early).
// messageLoopGiveUp: the tests' runMessageLoopUntil with a 100 ms timeout and
// a condition that never holds, to its return (at least 100; aim: under 2000).
// gridTestTickInterval: two ticks of the grid test's 500 ms timer.
// spinnerFadeIn: a shown spinner until fully faded in (six 50 ms ticks).
// editorPanelSwitchCancelsLoader: the main editor switching to the
// instrument panel while a load job waits for a device, the job cancelled on
// the way (aim: under 1500).
#include "app/AppInterfaceBehaviour.h"
#include "app/TsAudioProcessorEditor.h"
#include "engine/samples/SampleLoader.h"
#include "model/Identifiers.h"
#include "processor/TsAudioProcessor.h"
#include "support/MessageLoop.h"
#include "ui/OneShotTimer.h"
#include "ui/main/MainMenu.h"
#include "zetgui/components/Spinner.h"
#include "zetgui/themes/Themes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
namespace ids = projectIdentifiers;
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

/** Reports the mean of a figure summed over the iterations. */
void reportMean (benchmark::State& state, const char* name, double sum)
{
    state.counters[name] = sum / (double) std::max<benchmark::IterationCount> (1, state.iterations());
}

void oneShotTimerDelay (benchmark::State& state)
{
    double delay = 0.0;

    for (auto _ : state)
    {
        OneShotTimer timer;
        bool called = false;
        const auto start = Clock::now();
        timer.start (100, [&called] { called = true; });

        if (! testSupport::runMessageLoopUntil ([&called] { return called; }, 30000))
        {
            state.SkipWithError ("the call never came");
            break;
        }

        const auto ms = millisecondsSince (start);
        delay += ms;
        state.SetIterationTime (ms / 1.0e3);
    }

    state.counters["asked_ms"] = 100;
    reportMean (state, "delay_ms", delay);
}

void messageLoopGiveUp (benchmark::State& state)
{
    double elapsed = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        benchmark::DoNotOptimize (testSupport::runMessageLoopUntil ([] { return false; }, 100));
        const auto ms = millisecondsSince (start);
        elapsed += ms;
        state.SetIterationTime (ms / 1.0e3);
    }

    state.counters["timeout_ms"] = 100;
    reportMean (state, "give_up_ms", elapsed);
}

void gridTestTickInterval (benchmark::State& state)
{
    TsAudioProcessor processor;
    int presses = 0;
    auto& bus = processor.getContext().launchpadEvents;
    const auto id = bus.subscribe ([&presses] (LaunchpadEvent& e) {
        if (e.type == LaunchpadEvent::padPressed)
            ++presses;
    });
    double interval = 0.0;

    for (auto _ : state)
    {
        MainMenu menu (processor, true);
        presses = 0;
        menu.gridTesting.start();

        if (! testSupport::runMessageLoopUntil ([&presses] { return presses >= 1; }, 30000))
        {
            state.SkipWithError ("no tick");
            break;
        }

        const auto first = Clock::now();

        if (! testSupport::runMessageLoopUntil ([&presses] { return presses >= 2; }, 30000))
        {
            state.SkipWithError ("no second tick");
            break;
        }

        const auto ms = millisecondsSince (first);
        menu.gridTesting.stop();
        interval += ms;
        state.SetIterationTime (ms / 1.0e3);
    }

    bus.unsubscribe (id);
    state.counters["period_ms"] = GridTesting::timerPeriodMs;
    reportMean (state, "interval_ms", interval);
}

void spinnerFadeIn (benchmark::State& state)
{
    double fadeIn = 0.0;

    for (auto _ : state)
    {
        juce::Component window;
        window.setBounds (0, 0, 603, 687);
        zet::Spinner spinner;
        window.addChildComponent (spinner);
        spinner.setBounds (window.getLocalBounds());

        const auto start = Clock::now();
        spinner.show ("Loading samples", {});

        if (! testSupport::runMessageLoopUntil ([&spinner] { return spinner.getFade() >= 1.0f; }, 30000))
        {
            state.SkipWithError ("the spinner never faded in");
            break;
        }

        const auto ms = millisecondsSince (start);
        spinner.hide();
        fadeIn += ms;
        state.SetIterationTime (ms / 1.0e3);
    }

    reportMean (state, "fade_in_ms", fadeIn);
}

void editorPanelSwitchCancelsLoader (benchmark::State& state)
{
    InterfaceBehaviour::install (std::make_unique<AppInterfaceBehaviour>());
    double switchMs = 0.0;

    {
        TsAudioProcessor processor;
        auto& settings = processor.getContext().settings;

        for (auto _ : state)
        {
            settings.setProperty (ids::panelType, 1, nullptr);
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            testSupport::deliverPosted (30000);

            // Waiting for a device, the job runs until cancelled.
            auto& loader = processor.getSampleLoader();
            loader.startLoadAllBoxes();
            processor.getContext().modalEvents.emit (ModalTypes::ShowSpinner);

            const auto start = Clock::now();
            settings.setProperty (ids::panelType, 2, nullptr);
            testSupport::deliverPosted (30000);
            const auto ms = millisecondsSince (start);

            if (loader.isBusy())
                state.SkipWithError ("the job was not cancelled");

            editor.reset();
            switchMs += ms;
            state.SetIterationTime (ms / 1.0e3);
        }

        settings.setProperty (ids::panelType, 1, nullptr);
    }

    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    zet::Themes::getInstance().selectThemeByName ("Dark");
    InterfaceBehaviour::install (nullptr);
    reportMean (state, "switch_ms", switchMs);
}
} // namespace

BENCHMARK (oneShotTimerDelay)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (messageLoopGiveUp)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (gridTestTickInterval)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (3);
BENCHMARK (spinnerFadeIn)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (editorPanelSwitchCancelsLoader)->Unit (benchmark::kMillisecond)->UseManualTime();
