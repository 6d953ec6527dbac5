# What keeps a cold build short on a small machine (CI may have two cores):
# lld as the linker, and JUCE's own sources with line tables only (see
# korvani_add_juce_library).
#
# The trees are compiled with clang (the Makefile), with precompiled headers:
# a layer's unity batch takes 29 s with GCC 12 at -O2, 13.5 s with clang and
# 6 s with clang and JUCE's module headers precompiled; a batch of tests 15 s
# with GCC at -Og, 8.6 s with clang at -O0 and the headers precompiled. GCC
# gains nothing from a precompiled header: the header of all thirteen modules
# is 436 MB and loading it costs about 6 s per file, as much as parsing them.
option(KORVANI_LLD "Link with lld when it is installed" ON)

if(KORVANI_LLD)
    find_program(KORVANI_LLD_PROGRAM ld.lld)
    if(KORVANI_LLD_PROGRAM)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# Our own targets (the layers, the test executables, the benchmarks) get line
# tables only, like JUCE's sources: backtraces and sanitizer reports name
# functions, files and lines, and the debug information of the test
# executables (mostly GoogleTest's expansions) no longer costs a quarter of
# their compile time. KORVANI_FULL_DEBUG_INFO=ON brings back variables and
# types for a debugger.
#
# The layers are compiled in unity batches: each of our files includes JUCE's
# module headers, which take longer to parse than most of them take to
# compile, so a batch parses them once (a layer's files build three to four
# times faster). Batches of sixteen parse them half as often as batches of
# eight, which saves whole minutes of a cold build on two cores. The tests,
# their support and the benchmarks are batched too: a file whose file-scope
# helpers could clash with another's keeps them in a namespace of its own.
# KORVANI_UNITY=OFF compiles every file alone, which shows whether each file
# includes what it uses.
option(KORVANI_FULL_DEBUG_INFO "Full debug information in our own sources (else line tables only)" OFF)
option(KORVANI_UNITY "Compile the layers' sources in unity batches" ON)
option(KORVANI_PCH "Precompile JUCE's module headers with clang (with KORVANI_UNITY)" ON)
set(KORVANI_UNITY_BATCH 16 CACHE STRING "Files per unity batch")

# UNITY: the target's sources may be batched (and take the precompiled JUCE
# headers). TESTS: a test executable (KORVANI_TEST_OPTIMISATION).
function(korvani_build_speed target)
    cmake_parse_arguments(ARG "UNITY;TESTS" "" "" ${ARGN})
    if(ARG_TESTS)
        target_compile_options(${target} PRIVATE ${KORVANI_TEST_OPTIMISATION})
    endif()
    if(ARG_UNITY AND ARG_TESTS)
        korvani_precompiled_juce(${target} TESTS)
    elseif(ARG_UNITY)
        korvani_precompiled_juce(${target})
    endif()
    if(NOT KORVANI_FULL_DEBUG_INFO)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
    endif()
    if(ARG_UNITY AND KORVANI_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KORVANI_UNITY_BATCH})
        # A batch includes its files, so GCC takes a test fixture in a file's
        # anonymous namespace for one in a header, which a test class outside
        # it must not derive from. In a batch that is harmless.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# The tests' own code is compiled with little optimisation: what they time and
# stress is the layers' code, built as the program is, and their files then
# compile several times faster (GCC's -Og; clang's -O0, as its -O1 takes
# longer than GCC's -Og).
set(KORVANI_TEST_OPTIMISATION
    "$<$<CONFIG:RelWithDebInfo,Release>:$<IF:$<CXX_COMPILER_ID:GNU>,-Og,-O0>>")

# The precompiled JUCE headers: every module of the program, made once for
# each kind of code by a target of its own, then reused by each target. Clang
# takes a header only into code of the same kind: position-independent or not
# (the program's libraries or the executables), and optimised or not (the
# tests' own code). The makers take JUCE's definitions alone: clang accepts a
# -D that the header was made without (ours and GoogleTest's), and JUCE's are
# the same for every target of a tree. Off with KORVANI_UNITY=OFF, which shows
# whether each file includes what it uses.
set(KORVANI_PCH_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_audio_devices/juce_audio_devices.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_utils/juce_audio_utils.h>
    <juce_dsp/juce_dsp.h>
    <juce_cryptography/juce_cryptography.h>)

function(korvani_pch_enabled out)
    if(KORVANI_PCH AND KORVANI_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(${out} ON PARENT_SCOPE)
    else()
        set(${out} OFF PARENT_SCOPE)
    endif()
endfunction()

# The makers of the header, after korvani_juce.
function(korvani_add_precompiled_juce)
    korvani_pch_enabled(enabled)
    if(NOT enabled)
        return()
    endif()
    set(anchor "${PROJECT_BINARY_DIR}/generated/PrecompiledJuce.cpp")
    file(WRITE "${anchor}" "// Only the precompiled JUCE headers are made from this target.\n")
    foreach(kind IN ITEMS pic pie tests)
        set(maker korvani_precompiled_juce_${kind})
        add_library(${maker} OBJECT "${anchor}")
        target_link_libraries(${maker} PRIVATE korvani_juce)
        target_compile_options(${maker} PRIVATE ${KORVANI_WARNING_FLAGS})
        # The header's time stamp would keep ccache from reusing what uses it.
        target_compile_options(${maker} PRIVATE -Xclang -fno-pch-timestamp)
        target_precompile_headers(${maker} PRIVATE ${KORVANI_PCH_HEADERS})
    endforeach()
    set_target_properties(korvani_precompiled_juce_pic PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(korvani_precompiled_juce_tests PRIVATE ${KORVANI_TEST_OPTIMISATION})
endfunction()

# Makes target use the precompiled JUCE headers: a static library of the
# program is position-independent code, an executable or object library of the
# tests, benchmarks and harnesses is not. TESTS: a test executable, compiled
# with KORVANI_TEST_OPTIMISATION.
function(korvani_precompiled_juce target)
    cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
    korvani_pch_enabled(enabled)
    if(NOT enabled)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(ARG_TESTS)
        target_precompile_headers(${target} REUSE_FROM korvani_precompiled_juce_tests)
    elseif(type STREQUAL "STATIC_LIBRARY")
        target_precompile_headers(${target} REUSE_FROM korvani_precompiled_juce_pic)
    else()
        target_precompile_headers(${target} REUSE_FROM korvani_precompiled_juce_pie)
    endif()
endfunction()
