// Searching in the choosers, as a user typing meets it.
//
// One keystroke in a searchable select's open popup: the query alternates
// between "k" and "ki", so every keystroke filters the items, rebuilds the
// list's rows and paints the popup once, as the next frame would. The side-by-
// side run does this for 100 and 1000 items in every iteration and reports
// both times and their ratio; the aim is a 16 ms frame for 1000 items and a
// ratio of at most 15.
//
// The icon picker's search over the whole icon table (326 icons): an empty
// query (every icon) and a one-letter one, each filtering and rebuilding the
// grid; the aim is a 16 ms frame.
#include "ShortPass.h"
#include "SideBySide.h"
#include "support/ComponentDriver.h"
#include "support/PopupHost.h"
#include "zetgui/components/IconGridFilter.h"
#include "zetgui/components/SearchableSelect.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
/** A searchable select of n drum names, its popup open in a 603 × 687
    editor, and an image to paint the popup into.
*/
class OpenSearchableSelect
{
public:
    explicit OpenSearchableSelect (int n)
    {
        static const std::array<const char*, 8> names { "Kick", "Snare", "Closed hat", "Open hat",
                                                        "Kit tom", "Clap", "Rim", "Sticks" };
        host.add (select, { 20, 20, 200, 21 });

        for (int i = 0; i < n; ++i)
            select.addItem (juce::String (names[(size_t) i % names.size()]) + " " + juce::String (i + 1), i + 1);

        select.maxPopupWidth = 260.0f;
        select.maxPopupHeight = 300.0f;
        select.onClick();

        image = juce::Image (juce::Image::ARGB, juce::jmax (1, select.filter.getWidth()),
                             juce::jmax (1, select.filter.getHeight()), true, juce::SoftwareImageType());
    }

    /** One keystroke: the next query, the rebuilt list, one paint. */
    void keystroke()
    {
        narrow = ! narrow;
        select.filter.applyFilter (narrow ? "ki" : "k");

        juce::Graphics g (image);
        select.filter.paintEntireComponent (g, true);
    }

    bool isOpen() const { return select.isPopupOpen(); }

private:
    testSupport::PopupHost host;
    zet::SearchableSelect select;
    juce::Image image;
    bool narrow = false;
};

void searchableSelectKeystroke (benchmark::State& state)
{
    testSupport::ScopedTheme light ("Light");
    OpenSearchableSelect open (bench::sizeFor ((int) state.range (0), (int) state.range (0) / 10));

    if (! open.isOpen())
    {
        state.SkipWithError ("the popup did not open");
        return;
    }

    for (auto _ : state)
        open.keystroke();
}

/** Both sizes in every iteration, in alternating order; reports each one's
    mean time and the ratio of the large to the small.
*/
void searchableSelectKeystrokeSideBySide (benchmark::State& state)
{
    testSupport::ScopedTheme light ("Light");
    OpenSearchableSelect small (bench::sizeFor (100, 10));
    OpenSearchableSelect large (bench::sizeFor (1000, 100));

    if (! small.isOpen() || ! large.isOpen())
    {
        state.SkipWithError ("a popup did not open");
        return;
    }

    bench::runSideBySide (
        state, [&large] { large.keystroke(); }, [&small] { small.keystroke(); }, "items1000_ms", "items100_ms", 1.0e3);
}

void iconFilterOverTheTable (benchmark::State& state)
{
    testSupport::ScopedTheme light ("Light");
    zet::IconGridFilter filter;
    filter.setSize (219, 187);

    const juce::String query = state.range (0) == 0 ? "" : "a";

    for (auto _ : state)
    {
        filter.applyFilter (query);
        benchmark::DoNotOptimize (filter.getVisibleList().data());
    }

    state.counters["icons_shown"] = (double) filter.getVisibleList().size();
}
} // namespace

BENCHMARK (searchableSelectKeystroke)->Arg (100)->Arg (1000)->Unit (benchmark::kMillisecond);
BENCHMARK (searchableSelectKeystrokeSideBySide)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (iconFilterOverTheTable)->Arg (0)->Arg (1)->ArgName ("oneLetter")->Unit (benchmark::kMillisecond);
