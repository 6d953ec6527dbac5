# The sanitizer tree instruments everything, JUCE included, and stops at the
# first report: a report must fail the run, never scroll past.
if(KORVANI_SANITIZE AND KORVANI_TSAN)
    message(FATAL_ERROR "KORVANI_SANITIZE and KORVANI_TSAN cannot be combined: ThreadSanitizer does not run together with AddressSanitizer")
endif()
if(KORVANI_FUZZ AND (KORVANI_SANITIZE OR KORVANI_TSAN))
    message(FATAL_ERROR "KORVANI_FUZZ brings its own sanitizers: configure it in a tree of its own")
endif()

if(KORVANI_SANITIZE)
    set(korvani_sanitize_flags
        -fsanitize=address,undefined
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${korvani_sanitize_flags})
    add_link_options(${korvani_sanitize_flags})
endif()

# The thread tree finds data races between the message, audio and loader
# threads. It is meant for a Debug build, where nothing is inlined away from
# the reports.
if(KORVANI_TSAN)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
        message(WARNING "KORVANI_TSAN is meant for a Debug build (CMAKE_BUILD_TYPE is '${CMAKE_BUILD_TYPE}')")
    endif()
    set(korvani_tsan_flags
        -fsanitize=thread
        -fno-omit-frame-pointer)
    add_compile_options(${korvani_tsan_flags})
    add_link_options(${korvani_tsan_flags})
endif()

# The fuzz tree: everything, JUCE included, carries libFuzzer's coverage
# instrumentation and AddressSanitizer and UndefinedBehaviorSanitizer; only
# the harnesses link libFuzzer itself (fuzz/CMakeLists.txt), so the
# build-time generators keep their own main.
if(KORVANI_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KORVANI_FUZZ needs clang's libFuzzer: configure with -DCMAKE_C_COMPILER=clang "
                            "-DCMAKE_CXX_COMPILER=clang++ (`make fuzz` does)")
    endif()
    set(korvani_fuzz_flags
        -fsanitize=fuzzer-no-link,address,undefined
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${korvani_fuzz_flags})
    add_link_options(-fsanitize=address,undefined)
endif()
