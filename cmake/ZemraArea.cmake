# Helpers that every area uses to declare its library and its tests.
#
#   zemra_area(NAME <target> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
#       A static library. Include paths are rooted at the project folder, so
#       headers are included as "Runtime/Utilities/Log.h".
#
#   zemra_area_tests(NAME <target> SOURCES ... [DEPS ...])
#       One GoogleTest executable for the area, registered with CTest. Test
#       support (testing/) and gmock are linked in.
#
#   zemra_benchmark(NAME <target> SOURCES ... [DEPS ...])
#       A Google Benchmark executable (release configuration only).

function(zemra_area)
    cmake_parse_arguments(A "" "NAME" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${A_NAME} STATIC ${A_SOURCES})
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# One variable: the test discovery would split a list of them. The leak and undefined-behaviour
# checks take their settings from testing/SanitizerDefaults.cpp, linked into every test.
set(ZEMRA_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_stack_use_after_return=0:detect_leaks=1:abort_on_error=0")

function(zemra_area_tests)
    if(NOT ZEMRA_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "NAME;TIMEOUT" "SOURCES;DEPS" ${ARGN})
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 300)
    endif()
    add_executable(${A_NAME} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/testing/SanitizerDefaults.cpp)
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} zemra_testing GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${A_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "${ZEMRA_TEST_ENVIRONMENT}" TIMEOUT ${A_TIMEOUT})
endfunction()

function(zemra_benchmark)
    if(NOT ZEMRA_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()
