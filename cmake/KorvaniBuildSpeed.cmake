# What keeps a cold build short on a small machine (CI may have two cores):
# lld as the linker, and JUCE's own sources with line tables only (see
# korvani_add_juce_library). Precompiled JUCE headers, once per kind of
# target, are an option (KORVANI_PCH), off by default: see below.
#
# GCC takes a precompiled header only where it was made with the same code
# model and the same predefined macros: the layer libraries are
# position-independent (-fPIC) and the executables are not, so a tree has two
# of them, korvani_pch's for the layers and korvani_test_support's for the
# tests, the benchmarks and the fuzz replays, each made with the warning
# flags of the files that use it. A header that cannot be used is an error
# (-Winvalid-pch with -Werror), never a silent slow-down.

# Off: measured on two cores with GCC 12, the header of all thirteen modules is
# 436 MB and loading it costs about 6 s per file (an empty file takes 6.6 s),
# more than most of our files take to parse the modules they include (model
# files: 5-8 s before, 12-14 s with it).
option(KORVANI_PCH "Precompile JUCE's module headers for our sources, tests and benchmarks" OFF)
option(KORVANI_LLD "Link with lld when it is installed" ON)

set(KORVANI_PCH_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_utils/juce_audio_utils.h>
    <juce_dsp/juce_dsp.h>
    <juce_cryptography/juce_cryptography.h>)

if(KORVANI_LLD)
    find_program(KORVANI_LLD_PROGRAM ld.lld)
    if(KORVANI_LLD_PROGRAM)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# korvani_pch: owns the precompiled JUCE headers the layer libraries reuse.
function(korvani_add_pch_owner)
    if(NOT KORVANI_PCH)
        return()
    endif()
    set(source "${PROJECT_BINARY_DIR}/pch/korvani_pch.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Compiles the precompiled header of the layer libraries.\n")
    add_library(korvani_pch STATIC "${source}")
    target_link_libraries(korvani_pch PRIVATE korvani_juce)
    target_compile_options(korvani_pch PRIVATE ${KORVANI_WARNING_FLAGS})
    korvani_precompile_juce(korvani_pch)
    set_target_properties(korvani_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# Makes the target the owner of a precompiled header of JUCE's modules.
function(korvani_precompile_juce target)
    if(KORVANI_PCH)
        target_precompile_headers(${target} PRIVATE ${KORVANI_PCH_HEADERS})
    endif()
endfunction()

# Reuses the owner's precompiled header in the target, when they are on.
function(korvani_reuse_pch target owner)
    if(KORVANI_PCH)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()
