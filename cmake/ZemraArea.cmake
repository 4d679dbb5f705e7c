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
#
# With ZEMRA_BATCHED (on in the debug preset) libraries and test executables compile
# their sources in batches of ZEMRA_BATCH_SIZE files. Names at file scope (anonymous
# namespaces, statics, macros) then share a translation unit with the other files of the
# batch: give them distinct names (scripts/check-batches lists the clashes), or list the file in
# cmake/BatchExclusions.cmake where a shared name is wanted. A source with a using-directive
# at file scope (other than of a std namespace) is compiled alone, so that the directive
# cannot change what names mean in the sources after it.

include(${CMAKE_CURRENT_LIST_DIR}/BatchExclusions.cmake)

# Marks the target for batched compilation and keeps the listed files out of the batches.
function(zemra_batched target)
    if(NOT ZEMRA_BATCHED)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZEMRA_BATCH_SIZE})
    # g++ warns when a class of one included source derives from a class in an anonymous
    # namespace (every fixture-based test); that is meant for headers, not for batched sources.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|c)$")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        set(alone OFF)
        if(relative IN_LIST ZEMRA_BATCH_EXCLUSIONS)
            set(alone ON)
        elseif(EXISTS ${path})
            file(STRINGS ${path} directives REGEX "^using namespace ")
            list(FILTER directives EXCLUDE REGEX "^using namespace std(::[A-Za-z_:]+)?;")
            if(directives)
                set(alone ON)
            endif()
        endif()
        if(alone)
            set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

function(zemra_area)
    cmake_parse_arguments(A "" "NAME" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${A_NAME} STATIC ${A_SOURCES})
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    zemra_batched(${A_NAME})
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
    zemra_batched(${A_NAME})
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
