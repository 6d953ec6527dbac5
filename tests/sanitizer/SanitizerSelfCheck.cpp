// Deliberately faulty code, built only in the sanitizer trees, proving that the
// sanitizers are compiled in and stop the run at the first report.
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

namespace
{
// volatile keeps the compiler from proving the faults away.
volatile int sink = 0;

int heapOverflow()
{
    auto* values = new int[4];
    volatile int index = 4;
    values[index] = 1;
    const int result = values[index];
    delete[] values;
    return result;
}

int signedOverflow()
{
    volatile int value = std::numeric_limits<int>::max();
    return value + 1;
}

// Two threads write one plain int without any ordering.
int dataRace()
{
    int shared = 0;
    std::thread other ([&shared] { shared = 1; });
    shared = 2;
    other.join();
    return shared;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return 2;

    if (std::strcmp (argv[1], "heap_overflow") == 0)
        sink = heapOverflow();
    else if (std::strcmp (argv[1], "signed_overflow") == 0)
        sink = signedOverflow();
    else if (std::strcmp (argv[1], "data_race") == 0)
        sink = dataRace();
    else
        return 2;

    std::puts ("SELF-CHECK SURVIVED");
    return 0;
}
