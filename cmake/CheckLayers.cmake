# The layer order, lowest first. A file may include headers of its own layer and of the
# layers below it, never of a layer above. Run by CTest (test "LayerOrder"):
#   cmake -DSOURCE_DIR=<project> -P cmake/CheckLayers.cmake
# A new area adds its folder to the line of its layer (or a new line in its place); a
# folder missing from the table fails the check so that no area is left unplaced.
set(ZEMRA_LAYERS
    "Runtime/Utilities Runtime/Threads Runtime/Math"
    "Runtime/Allocator"
    "Runtime/Files Runtime/Jobs Runtime/Misc platform"
    "Runtime/Serialize"
    "Runtime/BaseClasses"
    "Runtime/SerializedFile"
    "Runtime/GameCode Runtime/Input Runtime/Settings"
    "Runtime/Mono"
    "Runtime/GfxDevice Runtime/GfxDeviceGLES Runtime/Shaders Runtime/Image"
    "Runtime/Graphics Runtime/Camera Runtime/Filters Runtime/Fonts"
    "Runtime/Audio Runtime/Dynamics Runtime/Physics2D Runtime/Animation Runtime/NavMesh Runtime/Terrain Runtime/Particles Runtime/Network Runtime/IMGUI Runtime/UI Runtime/iPhone"
    "Runtime/Player"
    "scripting-api"
    "toolkit"
    "game"
    "Classes"
    "testing tools bench")

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayers: pass -DSOURCE_DIR=<project folder>")
endif()

set(rank 0)
foreach(line IN LISTS ZEMRA_LAYERS)
    string(REPLACE " " ";" folders "${line}")
    foreach(folder IN LISTS folders)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        set(layer_${key} ${rank})
        set(layer_name_${rank} "${line}")
    endforeach()
    math(EXPR rank "${rank} + 1")
endforeach()

# The layer of a project path: its two-part folder (Runtime/Math) when listed, else its
# top folder (platform, game, testing ...). Empty when neither is listed.
function(layer_of path out_var)
    string(REGEX MATCH "^[^/]+/[^/]+" two "${path}")
    string(REGEX MATCH "^[^/]+" one "${path}")
    string(MAKE_C_IDENTIFIER "${two}" two_key)
    string(MAKE_C_IDENTIFIER "${one}" one_key)
    if(DEFINED layer_${two_key})
        set(${out_var} ${layer_${two_key}} PARENT_SCOPE)
    elseif(DEFINED layer_${one_key})
        set(${out_var} ${layer_${one_key}} PARENT_SCOPE)
    else()
        set(${out_var} "" PARENT_SCOPE)
    endif()
endfunction()

set(violations "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/Runtime/*.h" "${SOURCE_DIR}/Runtime/*.cpp"
    "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp"
    "${SOURCE_DIR}/scripting-api/*.h" "${SOURCE_DIR}/scripting-api/*.cpp"
    "${SOURCE_DIR}/toolkit/*.h" "${SOURCE_DIR}/toolkit/*.cpp"
    "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.cpp"
    "${SOURCE_DIR}/Classes/*.h" "${SOURCE_DIR}/Classes/*.cpp" "${SOURCE_DIR}/Classes/*.mm"
    "${SOURCE_DIR}/testing/*.h" "${SOURCE_DIR}/testing/*.cpp")
foreach(source IN LISTS sources)
    layer_of("${source}" own)
    if(own STREQUAL "")
        string(REGEX MATCH "^[^/]+/[^/]+" folder "${source}")
        list(APPEND violations "${source}: its folder ${folder} is not in the layer table (cmake/CheckLayers.cmake)")
        continue()
    endif()
    # Tests sit on top of every layer, with the shared test support and the tools.
    if(source MATCHES "/Tests/")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
        if(NOT EXISTS "${SOURCE_DIR}/${header}")
            continue() # a local or generated header, not a project path
        endif()
        layer_of("${header}" theirs)
        if(theirs STREQUAL "")
            continue()
        endif()
        if(theirs GREATER own)
            list(APPEND violations
                 "${source} (layer '${layer_name_${own}}') includes ${header} (higher layer '${layer_name_${theirs}}')")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Layer order broken:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "Layer order holds in ${count} files")
