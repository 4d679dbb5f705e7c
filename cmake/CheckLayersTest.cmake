# The layer check's own test (CTest "LayerCheckFindsViolations"): run on the made-up project in
# cmake/layer-check-fixture, it must fail with exactly these findings.
#   cmake -DSOURCE_DIR=<project> -P cmake/CheckLayersTest.cmake
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckLayersTest: pass -DSOURCE_DIR=<project folder>")
endif()
set(fixture "${SOURCE_DIR}/cmake/layer-check-fixture")
execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixture} -DTARGET_MAP=${fixture}/ZemraTargets.cmake
            -P ${SOURCE_DIR}/cmake/CheckLayers.cmake
    RESULT_VARIABLE result
    ERROR_VARIABLE output
    OUTPUT_VARIABLE ignored)
if(result EQUAL 0)
    message(FATAL_ERROR "The layer check passed a project that breaks its rules")
endif()
set(expected
    # a layer above
    "platform/Kit/Kit.h (layer 'platform') includes Runtime/Camera/Camera.h (higher layer 'Runtime/Graphics Runtime/Camera Runtime/Filters Runtime/Fonts')"
    "base/Utilities/Log.h (layer 'base/Utilities base/Threads base/Math base/Curl') includes Runtime/Player/Player.h (higher layer 'Runtime/Player')"
    # a folder outside the table
    "Runtime/Unplaced/Unplaced.h: its folder Runtime/Unplaced is not in the layer table"
    # a cycle inside one layer
    "Runtime/GfxDevice and Runtime/Shaders (one layer) include each other"
    # no dependency at all
    "Runtime/GfxDevice/Device.h (zemra_gfxdevice) includes Runtime/Shaders/Shader.h of zemra_shaders, which zemra_gfxdevice does not declare"
    "base/Utilities/Log.h (zemra_utilities) includes Runtime/Player/Player.h of zemra_player"
    # script code past the engine API
    "game/Lobby/Lobby.cpp (script code) includes Runtime/Camera/Camera.h, which is not the engine API"
    # reached only through a PRIVATE dependency of a dependency
    "Runtime/Player/Player.cpp (zemra_player) includes Runtime/GfxDevice/Device.h of zemra_gfxdevice, which zemra_player does not declare"
    # another area's private state (the shader system's own source may include it)
    "Runtime/Camera/Camera.cpp includes Runtime/Shaders/ShadersState.h, the private state of Runtime/Shaders")
foreach(line IN LISTS expected)
    string(FIND "${output}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The layer check missed: ${line}\nIt said:\n${output}")
    endif()
endforeach()
# What the player reaches through PUBLIC dependencies (camera, shaders, utilities) is allowed.
if(output MATCHES "Player.cpp \\(zemra_player\\) includes Runtime/(Camera|Shaders|Utilities)/")
    message(FATAL_ERROR "The layer check refused an include passed on through PUBLIC dependencies:\n${output}")
endif()
if(output MATCHES "Shader.cpp includes Runtime/Shaders/ShadersState.h")
    message(FATAL_ERROR "The layer check refused an area's own state header to the area:\n${output}")
endif()
if(NOT output MATCHES "Include rules broken \\(9\\)")
    message(FATAL_ERROR "The layer check found other than the nine faults:\n${output}")
endif()

# A table whose tiers are out of order.
execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${fixture} -DTARGET_MAP=${fixture}/ZemraTargets.cmake
            -DLAYER_TABLE=${fixture}/TierTable.cmake -P ${SOURCE_DIR}/cmake/CheckLayers.cmake
    RESULT_VARIABLE result
    ERROR_VARIABLE output
    OUTPUT_VARIABLE ignored)
foreach(line
        "layer 'Runtime/Camera game' mixes the tiers Runtime and game"
        "layer 'platform' of tier platform comes after a layer of tier Runtime, a higher tier")
    string(FIND "${output}" "${line}" at)
    if(result EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "The layer check missed: ${line}\nIt said:\n${output}")
    endif()
endforeach()
message(STATUS "The layer check finds each kind of fault")
