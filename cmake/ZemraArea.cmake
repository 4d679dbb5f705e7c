# Helpers that every area uses to declare its library and its tests.
#
#   zemra_area(NAME <target> SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
#       A static library. Include paths are rooted at the project folder, so
#       headers are included as "base/Utilities/Log.h". Sources that are all
#       headers (a test fixture) make an interface library instead.
#
#   zemra_area_tests(NAME <target> SOURCES ... [DEPS ...] [SHARDS n] [COST c] [TIMEOUT s] [LABEL l])
#       One GoogleTest executable for the area, registered with CTest as one test (or as
#       SHARDS tests, each running its share of the cases; COST: a rough run time in seconds
#       for long ones, which CTest starts first; LABEL: a CTest label, ctest -L / -LE). Test
#       support (testing/) and gmock are linked in. With ZEMRA_TEST_PER_CASE every test case is
#       a CTest test of its own.
#
#   zemra_benchmark(NAME <target> SOURCES ... [DEPS ...])
#       A Google Benchmark executable (with ZEMRA_BUILD_BENCHMARKS: the release preset, for
#       figures, and the debug preset, where CTest runs each benchmark once so that every one
#       keeps building and running).
#
# With ZEMRA_BATCHED (on in the debug preset) libraries and test executables compile
# their sources in batches of ZEMRA_BATCH_SIZE files. Names at file scope (anonymous
# namespaces, statics, macros) then share a translation unit with the other files of the
# batch: give them distinct names (scripts/check-batches lists the clashes), or list the file in
# cmake/BatchExclusions.cmake where a shared name is wanted. Sources with using-directives at
# file scope (other than of a std namespace) share batches only with sources that have the same
# directives, so that a directive cannot change what names mean in the sources after it.

include(${CMAKE_CURRENT_LIST_DIR}/BatchExclusions.cmake)

# Marks the target for batched compilation; the batches are made once the directory's list
# file has run, so that source properties set after the target's declaration are seen.
function(zemra_batched target)
    if(NOT ZEMRA_BATCHED)
        return()
    endif()
    # g++ warns when a class of one included source derives from a class in an anonymous
    # namespace (every fixture-based test); that is meant for headers, not for batched sources.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # A deferred call's arguments are expanded when it runs: pass the name, not the variable.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL zemra_write_batches [[${target}]])")
endfunction()

# How the source may be batched: "alone" when it must compile on its own (listed as an
# exception or using the script API's namespace), else the group of sources it may share a
# translation unit with: "" for sources without a file-scope using-directive (other than of a
# std namespace), and for the others a key of their directives, so that only sources with the
# same directives share one (a directive then changes nothing in the sources after it). A
# source with compile settings of its own also compiles alone (zemra_has_own_settings), but
# those settings belong to one configuration (the sanitizer's) and the source shares a batch in
# the others.
function(zemra_batch_group source path result)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(relative IN_LIST ZEMRA_BATCH_EXCLUSIONS)
        set(${result} alone PARENT_SCOPE)
        return()
    endif()
    set(group "")
    if(EXISTS ${path})
        file(STRINGS ${path} directives REGEX "^using namespace ")
        list(FILTER directives EXCLUDE REGEX "^using namespace std(::[A-Za-z_:]+)?;")
        # The script API's namespace repeats the engine's class names: after its directive a
        # header that a later source of the batch includes first would find both.
        set(api ${directives})
        list(FILTER api INCLUDE REGEX "^using namespace ZemraEngine")
        if(api)
            set(${result} alone PARENT_SCOPE)
            return()
        endif()
        if(directives)
            list(SORT directives)
            list(REMOVE_DUPLICATES directives)
            string(MD5 group "${directives}")
        endif()
    endif()
    set(${result} "${group}" PARENT_SCOPE)
endfunction()

function(zemra_has_own_settings source result)
    foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${source} ${property})
        if(value)
            set(${result} ON PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${result} OFF PARENT_SCOPE)
endfunction()

# Replaces the target's batchable sources by generated files that include ZEMRA_BATCH_SIZE of
# them each, in the order the target lists them (C and C++ apart). A batch file is written only
# when its contents change, so reconfiguring rebuilds nothing.
function(zemra_write_batches target)
    get_target_property(sources ${target} SOURCES)
    set(kept)
    # Lists of batchable sources: "c", "cxx" (no using-directive) and one "cxx_<key>" per set
    # of using-directives.
    set(lists cxx c)
    set(c)
    set(cxx)
    # Every source that shares a batch in some configuration, for scripts/check-batches.
    set(candidates)
    foreach(source ${sources})
        if(NOT source MATCHES "^\\$<" AND source MATCHES "\\.(cpp|c)$")
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            zemra_batch_group(${source} ${path} group)
            if(NOT group STREQUAL "alone")
                file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
                string(APPEND candidates "${relative}\n")
                zemra_has_own_settings(${source} own)
                if(own)
                    set(group alone)
                endif()
            endif()
            if(NOT group STREQUAL "alone")
                if(source MATCHES "\\.c$")
                    set(list c)
                elseif(group STREQUAL "")
                    set(list cxx)
                else()
                    set(list cxx_${group})
                    if(NOT list IN_LIST lists)
                        list(APPEND lists ${list})
                        set(${list})
                    endif()
                endif()
                list(APPEND ${list} ${path})
                continue()
            endif()
        endif()
        list(APPEND kept ${source})
    endforeach()
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/batches/${target})
    file(CONFIGURE OUTPUT ${folder}/candidates.txt CONTENT "${candidates}" @ONLY)
    set(index 0)
    foreach(language ${lists})
        set(extension cpp)
        if(language STREQUAL "c")
            set(extension c)
        endif()
        set(batch)
        set(inBatch 0)
        list(LENGTH ${language} left)
        foreach(path ${${language}})
            # From the project folder (on every target's include path), so that the batch's
            # text does not depend on where the project was checked out (compiler caches).
            file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
            if(relative MATCHES "^\\.\\./")
                set(relative ${path})
            endif()
            string(APPEND batch "#include \"${relative}\"\n")
            math(EXPR inBatch "${inBatch} + 1")
            math(EXPR left "${left} - 1")
            if(inBatch EQUAL ZEMRA_BATCH_SIZE OR left EQUAL 0)
                set(file ${folder}/batch_${index}.${extension})
                file(CONFIGURE OUTPUT ${file} CONTENT "// Generated: a batch of ${target}'s sources.\n${batch}" @ONLY)
                list(APPEND kept ${file})
                math(EXPR index "${index} + 1")
                set(batch)
                set(inBatch 0)
            endif()
        endforeach()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
endfunction()

# The layer check (cmake/CheckLayers.cmake, test "LayerOrder") needs to know which target
# compiles which file and what each target declares it uses. Every library and test executable
# made here is recorded with its own sources (before batching replaces them); once the whole
# project is configured, ZemraTargets.cmake in the build folder lists, per target, its sources,
# its folder, its direct dependencies and those it passes on (PUBLIC and INTERFACE).
function(zemra_record_target target)
    set(sources)
    foreach(source ${ARGN})
        if(source MATCHES "^\\$<")
            continue() # object files of another target
        endif()
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
        list(APPEND sources ${relative})
    endforeach()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ZEMRA_RECORDED_TARGETS ${target})
    set_property(TARGET ${target} PROPERTY ZEMRA_RECORDED_SOURCES ${sources})
    set_property(TARGET ${target} PROPERTY ZEMRA_RECORDED_FOLDER ${folder})
endfunction()

# Link entries that are recorded targets; $<LINK_ONLY:x> (a static library's PRIVATE
# dependency as its consumers see it) is dropped unless keep_link_only.
function(zemra_recorded_links entries keep_link_only out_var)
    get_property(recorded GLOBAL PROPERTY ZEMRA_RECORDED_TARGETS)
    set(result)
    foreach(entry ${entries})
        if(entry MATCHES "^\\$<LINK_ONLY:([^>]+)>$")
            if(NOT keep_link_only)
                continue()
            endif()
            set(entry ${CMAKE_MATCH_1})
        endif()
        if(entry IN_LIST recorded)
            list(APPEND result ${entry})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(zemra_write_target_map)
    get_property(recorded GLOBAL PROPERTY ZEMRA_RECORDED_TARGETS)
    set(text "# Generated at configure time (cmake/ZemraArea.cmake); read by cmake/CheckLayers.cmake.\n")
    string(APPEND text "set(ZEMRA_TARGETS ${recorded})\n")
    foreach(target ${recorded})
        get_target_property(type ${target} TYPE)
        get_target_property(sources ${target} ZEMRA_RECORDED_SOURCES)
        get_target_property(folder ${target} ZEMRA_RECORDED_FOLDER)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        if(NOT interface)
            set(interface)
        endif()
        if(type STREQUAL "INTERFACE_LIBRARY")
            set(linked ${interface})
        else()
            get_target_property(linked ${target} LINK_LIBRARIES)
            if(NOT linked)
                set(linked)
            endif()
        endif()
        zemra_recorded_links("${linked}" ON direct)
        set(public)
        if(NOT type STREQUAL "EXECUTABLE")
            zemra_recorded_links("${interface}" OFF public)
        endif()
        string(APPEND text "set(ZEMRA_${target}_FOLDER \"${folder}\")\n")
        string(APPEND text "set(ZEMRA_${target}_TYPE ${type})\n")
        string(APPEND text "set(ZEMRA_${target}_SOURCES ${sources})\n")
        string(APPEND text "set(ZEMRA_${target}_DEPS ${direct})\n")
        string(APPEND text "set(ZEMRA_${target}_PUBLIC ${public})\n")
    endforeach()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/ZemraTargets.cmake CONTENT "${text}" @ONLY)
endfunction()
# Runs once the top list file (and every area it adds) is done.
cmake_language(DEFER CALL zemra_write_target_map)

# Layers and areas whose libraries the tests and fuzz targets do not run hot: in the sanitizer
# build they compile at -O0 like test code, in well under half the time. The toolkit's tests run
# as fast there and the fuzz targets over it about 5% slower; the test support (testing/) serves
# tests only; the game's fuzz targets run two and a half to four times slower an input, so their
# checks run fewer inputs (fuzz/*/CMakeLists.txt), which the two-core test command's time needs.
# The script API's UI, the animation areas, the legacy networking, the navigation meshes, the
# Metal device, the immediate-mode GUI and the particles are no part of the game's frame: at -O0
# they compile in about 165 s of processor time less, and their tests and fuzz checks take about
# 25 s more.
set(ZEMRA_COLD_LAYERS "toolkit;game;testing;scripting-api/UI;Runtime/Animation/Animator;Runtime/Animation/Clips;Runtime/Animation/kinemot;Runtime/Network;Runtime/NavMesh;Runtime/GfxDeviceMetal;Runtime/IMGUI;Runtime/Particles"
    CACHE STRING "Top folders and area folders whose libraries the sanitizer build compiles at -O0")
function(zemra_cold_layer_options target)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "/.*" "" layer "${relative}")
    set(pch zemra_lib_pch)
    if(layer IN_LIST ZEMRA_COLD_LAYERS OR relative IN_LIST ZEMRA_COLD_LAYERS)
        target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
        set(pch zemra_cold_lib_pch)
    endif()
    # The standard library's precompiled header of the same optimization (batched builds only,
    # root CMakeLists.txt).
    if(TARGET ${pch})
        target_precompile_headers(${target} REUSE_FROM ${pch})
    endif()
endfunction()

# clang 14 cannot emit the sanitizer's check of indirect call types for a coroutine ("Cannot
# represent a difference across sections"): sources that hold coroutine bodies compile without
# it, on their own (a coroutine in a header, which any source may instantiate, carries
# no_sanitize("function") itself). Every other source has it.
function(zemra_coroutine_sources)
    if(NOT ZEMRA_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    foreach(source IN LISTS ARGN)
        if(NOT source MATCHES "\\.(cpp|mm)$")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE)
        if(EXISTS ${path})
            file(STRINGS ${path} coroutine REGEX "co_(await|yield|return)[ ;(]" LIMIT_COUNT 1)
            if(coroutine)
                set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
            endif()
        endif()
    endforeach()
endfunction()

# Test code: -O0 in the sanitizer build (the sanitizers' instrumentation of the many test bodies
# costs several times more to optimise than the tests gain at run time; the libraries they test
# keep -O1) and no fuzzer coverage counters (root CMakeLists.txt). Nor line tables or UndefinedBehaviorSanitizer in its own code (AddressSanitizer stays): a
# report names the test's functions, and the libraries it calls keep every check and their line
# tables. The two took 29% of a test source's compile, which the test command's time on two
# cores cannot carry.
function(zemra_test_code target)
    set_target_properties(${target} PROPERTIES ZEMRA_TEST_CODE ON)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0 -g0>)
    if(ZEMRA_SANITIZE)
        target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
endfunction()

# Test code in a library of objects an executable links: also compiled position-independent for
# an executable (not for a library), so that it shares the tests' precompiled header (root
# CMakeLists.txt) and links as the test executables' own sources would.
function(zemra_executable_test_code target)
    zemra_test_code(${target})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
endfunction()

# The area's folder ("Runtime/Input") as ZEMRA_AREA_FOLDER: the owner of the seams it declares
# (ZEMRA_DECLARE_SEAM, base/Utilities/Seams.h).
function(zemra_area_folder target)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${target} PRIVATE ZEMRA_AREA_FOLDER="${folder}")
endfunction()

function(zemra_area)
    cmake_parse_arguments(A "" "NAME" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
    zemra_coroutine_sources(${A_SOURCES})
    set(compiled ${A_SOURCES})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|c|mm)$")
    if(NOT compiled)
        # Headers only (test fixtures): an interface library that passes its dependencies on.
        add_library(${A_NAME} INTERFACE ${A_SOURCES})
        target_include_directories(${A_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${A_NAME} INTERFACE ${A_PUBLIC_DEPS} ${A_PRIVATE_DEPS})
        zemra_record_target(${A_NAME} ${A_SOURCES})
        return()
    endif()
    add_library(${A_NAME} STATIC ${A_SOURCES})
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} PUBLIC ${A_PUBLIC_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    zemra_area_folder(${A_NAME})
    zemra_cold_layer_options(${A_NAME})
    zemra_batched(${A_NAME})
    zemra_record_target(${A_NAME} ${A_SOURCES})
endfunction()

# One variable: the test discovery would split a list of them (ZEMRA_TEST_PER_CASE). The leak and undefined-behaviour
# checks take their settings from testing/SanitizerDefaults.cpp, linked into every test.
# intercept_tls_get_addr=0: clang 14's leak checker keeps a record of each thread's dynamic TLS
# blocks that goes stale with this glibc once the GL driver's threads have come and gone, and
# its exit-time scan then faults on it (seen with the OpenGL ES tests, depending on the
# process's environment); the blocks it would scan are the driver's.
set(ZEMRA_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_stack_use_after_return=0:detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")

function(zemra_area_tests)
    if(NOT ZEMRA_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(A "" "NAME;TIMEOUT;SHARDS;COST;LABEL" "SOURCES;DEPS" ${ARGN})
    if(ZEMRA_TEST_TARGETS AND NOT A_NAME IN_LIST ZEMRA_TEST_TARGETS)
        return()
    endif()
    zemra_coroutine_sources(${A_SOURCES})
    # zemra_test_main (root CMakeLists.txt): GoogleTest's main with the listener that fails a test
    # for an error it logged and nothing captured, and the sanitizers' settings.
    add_executable(${A_NAME} ${A_SOURCES} $<TARGET_OBJECTS:zemra_test_main>)
    zemra_area_folder(${A_NAME})
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} zemra_testing GTest::gmock GTest::gtest)
    zemra_test_code(${A_NAME})
    if(TARGET zemra_test_pch)
        target_precompile_headers(${A_NAME} REUSE_FROM zemra_test_pch)
    endif()
    zemra_batched(${A_NAME})
    zemra_record_target(${A_NAME} ${A_SOURCES})
    if(ZEMRA_TEST_PER_CASE)
        if(NOT A_TIMEOUT)
            set(A_TIMEOUT 300)
        endif()
        gtest_discover_tests(${A_NAME}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 120
            PROPERTIES ENVIRONMENT "${ZEMRA_TEST_ENVIRONMENT}" TIMEOUT ${A_TIMEOUT})
        return()
    endif()
    # One CTest entry per executable (or per shard of it): a process per test case spent more
    # time starting sanitized processes than running the tests.
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 1500)
    endif()
    if(NOT A_SHARDS)
        set(A_SHARDS 1)
    endif()
    math(EXPR last "${A_SHARDS} - 1")
    foreach(shard RANGE ${last})
        set(test ${A_NAME})
        set(environment "${ZEMRA_TEST_ENVIRONMENT}")
        if(A_SHARDS GREATER 1)
            set(test ${A_NAME}/${shard})
            list(APPEND environment GTEST_TOTAL_SHARDS=${A_SHARDS} GTEST_SHARD_INDEX=${shard})
        endif()
        add_test(NAME ${test} COMMAND ${A_NAME} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${A_TIMEOUT})
        # The longest executables start first (CTest runs tests of higher cost first).
        if(A_COST)
            set_tests_properties(${test} PROPERTIES COST ${A_COST})
        endif()
        if(A_LABEL)
            set_tests_properties(${test} PROPERTIES LABELS ${A_LABEL})
        endif()
    endforeach()
endfunction()

function(zemra_benchmark)
    if(NOT ZEMRA_BUILD_BENCHMARKS)
        return()
    endif()
    cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_executable(${A_NAME} ${A_SOURCES})
    target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} benchmark::benchmark)
    if(NOT ZEMRA_BUILD_TESTS)
        return()
    endif()
    # In a test build the benchmark is a check that it builds and runs, not a measurement:
    # compiled as test code (-O0, no fuzzer counters, like the test executables), and run by
    # CTest with every benchmark for one iteration (a minimum time of 0 s: the first
    # iteration's time already reaches it; a benchmark that fixes its own iteration count says
    # it through ZEMRA_BENCH_ITERATIONS, bench/BenchIterations.h, which is 1 here). Labelled
    # "benchmark" (ctest -L / -LE). No leak check: a benchmark may keep its fixture for the
    # life of the process (the tests check the engine's leaks).
    zemra_test_code(${A_NAME})
    target_compile_definitions(${A_NAME} PRIVATE ZEMRA_BENCHMARK_ONCE=1)
    target_sources(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testing/SanitizerDefaults.cpp)
    add_test(NAME ${A_NAME}_once COMMAND ${A_NAME} --benchmark_min_time=0
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    string(REPLACE "detect_leaks=1" "detect_leaks=0" environment "${ZEMRA_TEST_ENVIRONMENT}")
    set_tests_properties(${A_NAME}_once PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600 LABELS benchmark)
endfunction()
