# The include rules of the project, run by CTest (test "LayerOrder"):
#   cmake -DSOURCE_DIR=<project> -DTARGET_MAP=<build>/ZemraTargets.cmake -P cmake/CheckLayers.cmake
#
# 1. Layers. The table below lists the layers, lowest first. A file may include headers of
#    its own layer and of the layers below it, never of a layer above. A new area adds its
#    folder to the line of its layer (or a new line in its place); a folder missing from the
#    table fails the check so that no area is left unplaced. Tests sit on top of every layer.
#
# 2. No cycles inside a layer. Folders of one layer (Runtime/GfxDevice, Runtime/Shaders ...)
#    may include each other in one direction only: the graph of includes between the folders
#    of a layer has no cycle. Sub-folders count as their folder (Runtime/GfxDevice/X is
#    Runtime/GfxDevice). Tests are left out, as above.
#
# 3. Declared dependencies. A file compiled into target X (a library or a test executable)
#    that includes a header of library Y needs Y among what X may use:
#      - Y is X itself or a direct dependency of X (PUBLIC, PRIVATE or INTERFACE), or
#      - Y is passed on to X: reached from a direct dependency of X through PUBLIC (or
#        INTERFACE) dependencies only.
#    This is what CMake's usage requirements promise: a PUBLIC dependency is part of the
#    library's interface, so whoever uses the library gets it too; a PRIVATE dependency is the
#    library's own business and may go away without its users noticing, so reaching it that
#    way is not sound (in a static build it links anyway, which is why only this check sees
#    it). Every target includes from the project folder, so the compiler cannot tell.
#    Which target a file belongs to comes from the map cmake/ZemraArea.cmake writes at
#    configure time (every zemra_area and zemra_area_tests target, its sources and its
#    dependencies): the targets that list the file, else those listing a source of the same
#    name beside it (Foo.h with Foo.cpp), else the targets with sources in its folder or, going
#    up, the nearest folder that has some (libraries before test executables). A header of
#    several targets may be included where any one of them may be used.
#
# 4. Tiers. The top-level folders are the tiers (base, platform, Runtime, scripting-api, toolkit,
#    game, Classes, testing, tools, bench): each line of the layer table lies in one tier, and
#    the lines of a tier are consecutive and come in the tiers' order, so that by rule 1 every
#    include between two top-level folders runs down.
#
# 5. Script code. The toolkit and the game are written against the engine API: their files
#    (tests aside) include only the folders below, never the engine's own areas.
#
# 6. Private state. An area's state header (a header named *State.h: the object its start-up
#    step makes) is private to the area's folder (the folder as the layer table names it, with
#    its sub-folders): a file of another area includes the header the area declares its
#    functions in, never the state. Tests, test support (testing/) and tools are left out, as
#    above. Headers named so that hold a public type rather than an area's state are listed
#    below with the reason.
cmake_policy(VERSION 3.25)

set(ZEMRA_LAYERS
    "base/Utilities base/Threads base/Math base/Curl"
    "platform"
    "Runtime/Allocator"
    "Runtime/Files Runtime/Jobs Runtime/Misc"
    "Runtime/Serialize"
    "Runtime/BaseClasses"
    "Runtime/SerializedFile"
    "Runtime/GameCode Runtime/Input Runtime/Settings Runtime/Downloads"
    "Runtime/Mono"
    "Runtime/GfxDevice Runtime/GfxDeviceGLES Runtime/GfxDeviceMetal Runtime/Shaders Runtime/Image"
    "Runtime/Graphics Runtime/Camera Runtime/Filters Runtime/Fonts"
    "Runtime/Audio Runtime/Dynamics Runtime/Physics2D Runtime/Animation Runtime/NavMesh Runtime/Terrain Runtime/Particles Runtime/Network Runtime/IMGUI Runtime/UI Runtime/iPhone"
    "Runtime/Player"
    "scripting-api"
    "scripting-api/UI"
    "toolkit"
    "game"
    "Classes"
    "testing"
    "tools"
    "bench")

# The tiers, lowest first (rule 4).
set(ZEMRA_TIERS base platform Runtime scripting-api toolkit game Classes testing tools bench)

# What script code may include (rule 5): the folders its files lie in, and the prefixes of the
# headers they may include.
set(ZEMRA_SCRIPT_FOLDERS toolkit game)
set(ZEMRA_SCRIPT_INCLUDES base/ platform/script-runtime/ scripting-api/ZemraEngine/ toolkit/ game/)

# Headers named *State.h that are not an area's state (rule 6).
set(ZEMRA_PUBLIC_STATE_HEADERS
    # the steps that make and end every area's state object
    base/Utilities/AreaState.h
    # the render state of one shader pass, which the rendering code applies
    Runtime/Shaders/ShaderLab/ShaderState.h
    # the engine's AnimationState class (one clip's playback in an Animation)
    Runtime/Animation/Clips/AnimationState.h)
set(ZEMRA_PRIVATE_STATE_EXEMPT_TIERS testing tools bench)

if(LAYER_TABLE)
    include("${LAYER_TABLE}") # a test's own table (cmake/CheckLayersTest.cmake)
endif()

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers: pass -DSOURCE_DIR=<project folder>")
endif()
if(NOT TARGET_MAP OR NOT EXISTS "${TARGET_MAP}")
    message(FATAL_ERROR "CheckLayers: pass -DTARGET_MAP=<build folder>/ZemraTargets.cmake (written by configuring)")
endif()
include("${TARGET_MAP}")

set(rank 0)
foreach(line IN LISTS ZEMRA_LAYERS)
    string(REPLACE " " ";" folders "${line}")
    foreach(folder IN LISTS folders)
        set("layer_${folder}" ${rank})
        set(layer_name_${rank} "${line}")
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

# Each line's folders lie in one tier, and the tiers come in their order, each in one run.
set(tier_violations "")
set(tier_at -1)
foreach(line IN LISTS ZEMRA_LAYERS)
    string(REPLACE " " ";" folders "${line}")
    set(line_tier "")
    foreach(folder IN LISTS folders)
        string(REGEX MATCH "^[^/]+" top "${folder}")
        if(line_tier STREQUAL "")
            set(line_tier "${top}")
        elseif(NOT top STREQUAL line_tier)
            list(APPEND tier_violations "layer '${line}' mixes the tiers ${line_tier} and ${top}")
        endif()
    endforeach()
    list(FIND ZEMRA_TIERS "${line_tier}" index)
    if(index EQUAL -1)
        list(APPEND tier_violations "layer '${line}': its top folder ${line_tier} is not in the tier list (ZEMRA_TIERS)")
    elseif(index LESS tier_at)
        list(GET ZEMRA_TIERS ${tier_at} above)
        list(APPEND tier_violations "layer '${line}' of tier ${line_tier} comes after a layer of tier ${above}, a higher tier")
    else()
        set(tier_at ${index})
    endif()
endforeach()

# The folder of a project path as the layer table names it, its two-part folder
# (base/Math) when listed, else its top folder (platform, game, testing ...), and its
# layer. Both empty when neither is listed.
function(folder_of path folder_var layer_var)
    get_filename_component(dir "${path}" DIRECTORY)
    string(REGEX MATCH "^[^/]+/[^/]+" two "${dir}")
    string(REGEX MATCH "^[^/]+" one "${dir}")
    if(DEFINED "layer_${two}")
        set(${folder_var} "${two}" PARENT_SCOPE)
        set(${layer_var} ${layer_${two}} PARENT_SCOPE)
    elseif(DEFINED "layer_${one}")
        # Areas of a top folder (game/Framework, toolkit/Core) are folders of its layer.
        if(two STREQUAL "")
            set(two "${one}")
        endif()
        set(${folder_var} "${two}" PARENT_SCOPE)
        set(${layer_var} ${layer_${one}} PARENT_SCOPE)
    else()
        set(${folder_var} "" PARENT_SCOPE)
        set(${layer_var} "" PARENT_SCOPE)
    endif()
endfunction()

# Ownership: the targets listing each file, and the targets with sources in each folder.
foreach(target IN LISTS ZEMRA_TARGETS)
    foreach(source IN LISTS ZEMRA_${target}_SOURCES)
        list(APPEND "owner_${source}" ${target})
        get_filename_component(dir "${source}" DIRECTORY)
        if(ZEMRA_${target}_TYPE STREQUAL "EXECUTABLE")
            list(APPEND "dir_tests_${dir}" ${target})
        else()
            list(APPEND "dir_libraries_${dir}" ${target})
        endif()
    endforeach()
endforeach()

# The targets a file belongs to (see the top), remembered per file. by_folder_var is set when
# they come from the file's folder alone: such a file (a header of several test executables,
# say) is compiled wherever it is included, so one of them may stand for it.
macro(owners_of path out_var by_folder_var)
    if(NOT DEFINED "owners_${path}")
        set(found "${owner_${path}}")
        if(NOT found)
            string(REGEX REPLACE "\\.[^./]+$" "" stem "${path}")
            foreach(extension cpp c mm)
                list(APPEND found ${owner_${stem}.${extension}})
            endforeach()
        endif()
        set("by_folder_${path}" OFF)
        if(NOT found)
            set("by_folder_${path}" ON)
        endif()
        get_filename_component(dir "${path}" DIRECTORY)
        while(NOT found AND NOT dir STREQUAL "")
            set(found ${dir_libraries_${dir}})
            if(NOT found)
                set(found ${dir_tests_${dir}})
            endif()
            get_filename_component(dir "${dir}" DIRECTORY)
        endwhile()
        list(REMOVE_DUPLICATES found)
        set("owners_${path}" "${found}")
    endif()
    set(${out_var} "${owners_${path}}")
    set(${by_folder_var} "${by_folder_${path}}")
endmacro()

# What each target may include: itself, its direct dependencies, and what those pass on
# through PUBLIC dependencies.
foreach(target IN LISTS ZEMRA_TARGETS)
    set(reached ${target} ${ZEMRA_${target}_DEPS})
    set(queue ${ZEMRA_${target}_DEPS})
    while(queue)
        list(POP_FRONT queue next)
        foreach(passed IN LISTS ZEMRA_${next}_PUBLIC)
            if(NOT passed IN_LIST reached)
                list(APPEND reached ${passed})
                list(APPEND queue ${passed})
            endif()
        endforeach()
    endwhile()
    set(may_use_${target} ${reached})
endforeach()

set(violations ${tier_violations})
set(edges "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/base/*.h" "${SOURCE_DIR}/base/*.cpp"
    "${SOURCE_DIR}/Runtime/*.h" "${SOURCE_DIR}/Runtime/*.cpp"
    "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp"
    "${SOURCE_DIR}/scripting-api/*.h" "${SOURCE_DIR}/scripting-api/*.cpp"
    "${SOURCE_DIR}/toolkit/*.h" "${SOURCE_DIR}/toolkit/*.cpp"
    "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.cpp"
    "${SOURCE_DIR}/Classes/*.h" "${SOURCE_DIR}/Classes/*.cpp" "${SOURCE_DIR}/Classes/*.mm"
    "${SOURCE_DIR}/testing/*.h" "${SOURCE_DIR}/testing/*.cpp"
    "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
foreach(source IN LISTS sources)
    folder_of("${source}" own_folder own)
    if(own STREQUAL "")
        string(REGEX MATCH "^[^/]+/[^/]+" folder "${source}")
        list(APPEND violations "${source}: its folder ${folder} is not in the layer table (cmake/CheckLayers.cmake)")
        continue()
    endif()
    set(is_test OFF)
    if(source MATCHES "/Tests/")
        set(is_test ON)
    endif()
    owners_of("${source}" source_owners source_by_folder)
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
        if(NOT EXISTS "${SOURCE_DIR}/${header}")
            continue() # a local or generated header, not a project path
        endif()
        folder_of("${header}" their_folder theirs)
        string(REGEX MATCH "^[^/]+" source_tier "${source}")
        if(NOT is_test AND source_tier IN_LIST ZEMRA_SCRIPT_FOLDERS)
            set(api_header OFF)
            foreach(prefix IN LISTS ZEMRA_SCRIPT_INCLUDES)
                string(FIND "${header}" "${prefix}" at)
                if(at EQUAL 0)
                    set(api_header ON)
                endif()
            endforeach()
            if(NOT api_header)
                list(APPEND violations "${source} (script code) includes ${header}, which is not the engine API")
            endif()
        endif()
        get_filename_component(header_name "${header}" NAME)
        if(NOT is_test AND header_name MATCHES "State\\.h$" AND NOT header IN_LIST ZEMRA_PUBLIC_STATE_HEADERS
           AND NOT their_folder STREQUAL "" AND NOT their_folder STREQUAL own_folder
           AND NOT source_tier IN_LIST ZEMRA_PRIVATE_STATE_EXEMPT_TIERS)
            list(APPEND violations
                 "${source} includes ${header}, the private state of ${their_folder} (use the functions it declares)")
        endif()
        if(NOT is_test AND NOT theirs STREQUAL "")
            if(theirs GREATER own)
                list(APPEND violations
                     "${source} (layer '${layer_name_${own}}') includes ${header} (higher layer '${layer_name_${theirs}}')")
            elseif(theirs EQUAL own AND NOT their_folder STREQUAL own_folder)
                set(edge "${own_folder}>${their_folder}")
                if(NOT DEFINED "edge_${edge}")
                    set("edge_${edge}" "${source} includes ${header}")
                    list(APPEND "next_${own_folder}" "${their_folder}")
                    list(APPEND edges "${edge}")
                endif()
            endif()
        endif()
        if(NOT source_owners)
            continue()
        endif()
        owners_of("${header}" header_owners header_by_folder)
        if(NOT header_owners)
            continue()
        endif()
        set(refused "")
        foreach(owner IN LISTS source_owners)
            set(allowed OFF)
            foreach(candidate IN LISTS header_owners)
                if(candidate IN_LIST may_use_${owner})
                    set(allowed ON)
                    break()
                endif()
            endforeach()
            if(allowed AND source_by_folder)
                set(refused "")
                break()
            elseif(NOT allowed)
                list(APPEND refused ${owner})
            endif()
        endforeach()
        list(JOIN header_owners " or " named)
        foreach(owner IN LISTS refused)
            list(APPEND violations
                 "${source} (${owner}) includes ${header} of ${named}, which ${owner} does not declare")
        endforeach()
    endforeach()
endforeach()

# A cycle: an include from folder A to folder B of the same layer while B reaches A.
set(reported "")
foreach(edge IN LISTS edges)
    string(REPLACE ">" ";" ends "${edge}")
    list(GET ends 0 from)
    list(GET ends 1 to)
    set(seen ${to})
    set(queue ${to})
    set(back "")
    while(queue)
        list(POP_FRONT queue node)
        foreach(next IN LISTS "next_${node}")
            if(next STREQUAL from)
                set(back "${node}>${from}")
                set(queue "")
                break()
            endif()
            if(NOT next IN_LIST seen)
                list(APPEND seen ${next})
                list(APPEND queue ${next})
            endif()
        endforeach()
    endwhile()
    if(back AND NOT "${to}>${from}" IN_LIST reported)
        list(APPEND reported "${edge}")
        list(APPEND violations
             "${from} and ${to} (one layer) include each other: ${edge_${edge}}, and on the way back ${edge_${back}}")
    endif()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    list(LENGTH violations count)
    message(FATAL_ERROR "Include rules broken (${count}):\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layers, folder order and declared dependencies hold in ${count} files")
