# One CTest test per GoogleTest suite of a test executable: the cases of a
# suite run in one process (--gtest_filter=<Suite>.*), which saves a process
# start per case, most of all in the sanitizer tree where each start costs
# about half a second. Each process still has a temporary home of its own.
#
# The suites are listed when ctest runs (like gtest_discover_tests in
# PRE_TEST mode): cmake/KorvaniListSuites.cmake runs the executable with
# --gtest_list_tests whenever it is newer than its list, and writes one
# add_test per suite. A suite's test is named <label>.<Suite>; on failure its
# output names the failed cases. A run in which every case was skipped exits
# with 77 (see tests/support/TestMain.cpp), which ctest counts as skipped; a
# failure among skipped cases still fails.
set(KORVANI_LIST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KorvaniListSuites.cmake")

# Suites per ctest test. A process start costs about half a second in the
# sanitizer trees (a few hundredths in the others), so `make test` gives
# those several consecutive suites of an executable per test, named
# <label>.<FirstSuite>+<more>; 1 keeps one test per suite.
set(KORVANI_SUITES_PER_TEST 1 CACHE STRING "GoogleTest suites run by one ctest test")

# LABEL: the tests' label and name prefix. TIMEOUT: seconds for a suite of one
# case; each further case adds TIMEOUT_PER_CASE. SUITE_TIMEOUTS: <Suite>=<seconds>
# for a suite whose work is longer than that gives, in place of it.
function(korvani_add_suite_tests target)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;TIMEOUT_PER_CASE" "SUITE_TIMEOUTS" ${ARGN})

    # The list is written again when the timeouts change, not only the executable.
    string(MD5 timeouts_hash "${ARG_SUITE_TIMEOUTS}")
    string(SUBSTRING "${timeouts_hash}" 0 8 timeouts_hash)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_${KORVANI_SUITES_PER_TEST}_${timeouts_hash}.cmake")
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")

    file(GENERATE OUTPUT "${include_file}" CONTENT
"set(korvani_executable [==[$<TARGET_FILE:${target}>]==])
set(korvani_list_file [==[${list_file}]==])
if(NOT EXISTS \"\${korvani_executable}\")
    add_test([==[${ARG_LABEL}.NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
else()
    if(NOT EXISTS \"\${korvani_list_file}\" OR \"\${korvani_executable}\" IS_NEWER_THAN \"\${korvani_list_file}\")
        set(korvani_label [==[${ARG_LABEL}]==])
        set(korvani_timeout ${ARG_TIMEOUT})
        set(korvani_timeout_per_case ${ARG_TIMEOUT_PER_CASE})
        set(korvani_suite_timeouts [==[${ARG_SUITE_TIMEOUTS}]==])
        set(korvani_suites_per_test ${KORVANI_SUITES_PER_TEST})
        set(korvani_working_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
        include([==[${KORVANI_LIST_SUITES_SCRIPT}]==])
    endif()
    include(\"\${korvani_list_file}\")
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
