# Run by ctest (see CMakeLists.txt beside this file): lists the categories of
# juce_core's unit tests with the runner and writes korvani_list_file, one
# add_test per category, harness.juce_core.<Category>, running korvani_command
# with the category's name after it.
function(korvani_list_juce_core_categories)
    execute_process(
        COMMAND "${korvani_runner}" --list
        WORKING_DIRECTORY "${korvani_working_directory}"
        TIMEOUT 120
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Listing the categories of ${korvani_runner} failed (${result}):\n${listing}\n${errors}")
    endif()

    string(STRIP "${listing}" listing)
    string(REPLACE "\n" ";" categories "${listing}")
    if(NOT categories)
        message(FATAL_ERROR "${korvani_runner} lists no category")
    endif()

    set(content "")
    foreach(category IN LISTS categories)
        # A name ctest and the runner take as it is: JUCE's categories are words.
        if(NOT category MATCHES "^[A-Za-z0-9_]+$")
            message(FATAL_ERROR "${korvani_runner} lists a category named \"${category}\"")
        endif()
        set(name "harness.juce_core.${category}")
        set(command "")
        foreach(word IN LISTS korvani_command ITEMS "${category}")
            string(APPEND command " [==[${word}]==]")
        endforeach()
        # The time-out is for a hang only: the test builds Debian's copy when the
        # patched one fails (about a minute of one core in the normal tree), then
        # runs both, under the sanitizers too, on two busy cores. The cost starts
        # the tests early in a run without timings yet (a fresh tree), so that
        # such a build overlaps the other tests instead of ending the run.
        string(APPEND content
            "add_test([==[${name}]==]${command})\n"
            "set_tests_properties([==[${name}]==] PROPERTIES LABELS juce_core TIMEOUT 1800 COST 100"
            " WORKING_DIRECTORY [==[${korvani_working_directory}]==])\n")
    endforeach()
    file(WRITE "${korvani_list_file}" "${content}")
endfunction()

korvani_list_juce_core_categories()
