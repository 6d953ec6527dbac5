# Run by ctest (see KorvaniSuiteTests.cmake): lists the suites of
# korvani_executable and writes korvani_list_file, one add_test per suite.
# A function, so that nothing of one executable's listing stays for the next
# (ctest reads every executable's tests in one scope).
function(korvani_list_suites)
    execute_process(
        COMMAND "${korvani_executable}" --gtest_list_tests
        WORKING_DIRECTORY "${korvani_working_directory}"
        TIMEOUT 120
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${korvani_executable} failed (${result}):\n${listing}\n${errors}")
    endif()

    # Only names at the start of a line matter; brackets and semicolons in the
    # parameter comments would upset CMake's lists.
    string(REGEX REPLACE "[][;]" "" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")

    set(suites "")
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
            set(suite "${CMAKE_MATCH_1}")
            if(suite MATCHES "^DISABLED_|/DISABLED_")
                set(suite "")
            endif()
        elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)")
            if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
                if(NOT DEFINED cases_${suite})
                    list(APPEND suites "${suite}")
                    set(cases_${suite} 0)
                endif()
                math(EXPR cases_${suite} "${cases_${suite}} + 1")
            endif()
        endif()
    endforeach()

    if(NOT suites)
        message(FATAL_ERROR "${korvani_executable} lists no tests:\n${listing}")
    endif()

    foreach(entry IN LISTS korvani_suite_timeouts)
        if(NOT entry MATCHES "^([A-Za-z0-9_/]+)=([0-9]+)$")
            message(FATAL_ERROR "A suite timeout is <Suite>=<seconds>, not '${entry}'")
        endif()
        set(own_timeout_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endforeach()

    # Consecutive suites share a test (KORVANI_SUITES_PER_TEST), each adding
    # its own timeout.
    if(NOT korvani_suites_per_test GREATER 1)
        set(korvani_suites_per_test 1)
    endif()

    set(content "")
    list(LENGTH suites count)
    set(first 0)
    while(first LESS count)
        math(EXPR last "${first} + ${korvani_suites_per_test} - 1")
        if(last GREATER_EQUAL count)
            math(EXPR last "${count} - 1")
        endif()

        set(filter "")
        set(timeout 0)
        set(lock "")
        foreach(index RANGE ${first} ${last})
            list(GET suites ${index} suite)
            list(APPEND filter "${suite}.*")
            # Window suites press keys and move the pointer of a display given
            # to the run: two at a time would take each other's focus.
            if(suite MATCHES "Window$")
                set(lock " RESOURCE_LOCK display")
            endif()
            if(DEFINED own_timeout_${suite})
                math(EXPR timeout "${timeout} + ${own_timeout_${suite}}")
            else()
                math(EXPR timeout "${timeout} + ${korvani_timeout} + (${cases_${suite}} - 1) * ${korvani_timeout_per_case}")
            endif()
        endforeach()

        list(GET suites ${first} suite)
        set(name "${korvani_label}.${suite}")
        if(last GREATER first)
            math(EXPR more "${last} - ${first}")
            string(APPEND name "+${more}")
        endif()
        list(JOIN filter ":" filter)

        string(APPEND content
            "add_test([==[${name}]==] [==[${korvani_executable}]==] [==[--gtest_filter=${filter}]==])\n"
            "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${korvani_label}]==] TIMEOUT ${timeout}"
            " SKIP_RETURN_CODE 77 ENVIRONMENT KORVANI_TEST_ALL_SKIPPED_EXIT_CODE=77${lock}"
            " WORKING_DIRECTORY [==[${korvani_working_directory}]==])\n")
        math(EXPR first "${last} + 1")
    endwhile()
    file(WRITE "${korvani_list_file}" "${content}")
endfunction()

korvani_list_suites()
