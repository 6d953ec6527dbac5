#pragma once

#include <cstddef>
#include <cstdint>

// The entry point every harness defines: libFuzzer calls it in the fuzz tree,
// FuzzReplayMain.cpp in the test trees.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
