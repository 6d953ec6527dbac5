# The sanitizer tree instruments everything, JUCE included, and stops at the
# first report: a report must fail the run, never scroll past.
if(KORVANI_SANITIZE)
    set(korvani_sanitize_flags
        -fsanitize=address,undefined
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${korvani_sanitize_flags})
    add_link_options(${korvani_sanitize_flags})
endif()
