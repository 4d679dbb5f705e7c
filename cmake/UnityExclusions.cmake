# Sources compiled on their own in a batched build: each shares a file-scope name with
# another source of its target (a table pointer, a small helper). Paths from the project
# folder.
set(ZEMRA_UNITY_EXCLUSIONS
    Runtime/Animation/kinemot/Tests/ValueArrayTests.cpp
    Runtime/BaseClasses/MessageHandler.cpp
    Runtime/BaseClasses/Object.cpp
    Runtime/GameCode/GameObjectConsistency.cpp
    Runtime/GameCode/TagManager.cpp
    Runtime/GameCode/Tests/GameObjectSearchTests.cpp
    Runtime/GameCode/Tests/ResourceManagerTests.cpp
    Runtime/GfxDevice/GfxDeviceNull.cpp
    Runtime/Graphics/Texture2D.cpp
    Runtime/Graphics/Texture3D.cpp
    Runtime/Image/PVRTCDecompressor.cpp
    Runtime/Image/PixelBlitter.cpp
    Runtime/Image/SurfaceClearFlipRegion.cpp
    Runtime/Mono/ResourceBindings.cpp
    Runtime/Mono/Tests/ResourceBindingTests.cpp
    Runtime/NavMesh/NavMeshQuery.cpp
    Runtime/NavMesh/NavMeshSurfaceQueries.cpp
    Runtime/iPhone/SendMessageQueue.cpp
    Runtime/iPhone/TouchToMouse.cpp
    game/Net/Tests/PayloadCiphersTests.cpp
    game/Net/Tests/SocketClientTests.cpp
)
