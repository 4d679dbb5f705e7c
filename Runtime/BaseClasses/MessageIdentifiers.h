#pragma once
// The built-in engine messages. Their IDs are those that numbering at start-up in byte-wise
// name order gives the built-in set; "OnDestroyedComponent" takes no part in numbering. The set
// is fixed, so the records and their IDs are worked out when the program is compiled.

#include "Runtime/BaseClasses/MessageHandler.h"

#include <cstddef>

// X(record, name, options, parameter class ID, script parameter type name), in registration order.
#define ZEMRA_BUILTIN_MESSAGES(X)                                                                            \
    X(kOnTriggerEnter, "OnTriggerEnter", 1, 56, nullptr)                                                     \
    X(kOnTriggerExit, "OnTriggerExit", 1, 56, nullptr)                                                       \
    X(kOnTriggerStay, "OnTriggerStay", 1, 56, nullptr)                                                       \
    X(kOnCollisionEnter, "OnCollisionEnter", 1, 100004, nullptr)                                             \
    X(kOnCollisionExit, "OnCollisionExit", 1, 100004, nullptr)                                               \
    X(kOnCollisionStay, "OnCollisionStay", 1, 100004, nullptr)                                               \
    X(kOnCollisionEnter2D, "OnCollisionEnter2D", 1, 100007, nullptr)                                         \
    X(kOnCollisionExit2D, "OnCollisionExit2D", 1, 100007, nullptr)                                           \
    X(kOnCollisionStay2D, "OnCollisionStay2D", 1, 100007, nullptr)                                           \
    X(kOnTriggerEnter2D, "OnTriggerEnter2D", 1, 53, nullptr)                                                 \
    X(kOnTriggerExit2D, "OnTriggerExit2D", 1, 53, nullptr)                                                   \
    X(kOnTriggerStay2D, "OnTriggerStay2D", 1, 53, nullptr)                                                   \
    X(kOnJointBreak, "OnJointBreak", 1, 100002, nullptr)                                                     \
    X(kOnTransformChanged, "OnTransformChanged", 0, 100000, nullptr)                                         \
    X(kOnBeforeTransformParentChanged, "OnBeforeTransformParentChanged", 1, 0, nullptr)                      \
    X(kOnTransformParentChanged, "OnTransformParentChanged", 1, 0, nullptr)                                  \
    X(kOnTransformChildrenChanged, "OnTransformChildrenChanged", 1, 0, nullptr)                              \
    X(kOnParticleCollision, "OnParticleCollision", 1, 1, nullptr)                                            \
    X(kOnDidModifyMeshValidity, "OnDidModifyMeshValidity", 0, 0, nullptr)                                    \
    X(kOnDidModifyMeshDelete, "OnDidModifyMeshDelete", 0, 43, nullptr)                                       \
    X(kOnDidModifyMeshBounds, "OnDidModifyMeshBounds", 0, 0, nullptr)                                        \
    X(kOnDidModifyMesh, "OnDidModifyMesh", 0, 0, nullptr)                                                    \
    X(kOnLayersChanged, "OnLayersChanged", 0, 0, nullptr)                                                    \
    X(kOnDestroyedComponent, "OnDestroyedComponent", 2, 0, nullptr)                                          \
    X(kOnDidAddComponent, "OnDidAddComponent", 0, 2, nullptr)                                                \
    X(kOnBecameVisible, "OnBecameVisible", 1, 0, nullptr)                                                    \
    X(kOnBecameInvisible, "OnBecameInvisible", 1, 0, nullptr)                                                \
    X(kOnWillRenderObject, "OnWillRenderObject", 5, 0, nullptr)                                              \
    X(kOnPreCull, "OnPreCull", 5, 0, nullptr)                                                                \
    X(kOnPostRender, "OnPostRender", 5, 0, nullptr)                                                          \
    X(kOnPreRender, "OnPreRender", 5, 0, nullptr)                                                            \
    X(kOnControllerColliderHit, "OnControllerColliderHit", 1, 100003, nullptr)                               \
    X(kOnAnimatorMove, "OnAnimatorMove", 5, 0, nullptr)                                                      \
    X(kOnAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0, 100006, nullptr)                                   \
    X(kOnAnimatorIK, "OnAnimatorIK", 5, 100000, nullptr)                                                     \
    X(kForceRecreateCollider, "ForceRecreateCollider", 0, 0, nullptr)                                        \
    X(kRecreateRigidBodyDependencies2D, "RecreateRigidBodyDependencies2D", 0, 50, nullptr)                   \
    X(kOnServerInitialized, "OnServerInitialized", 1, 100000, "NetworkPlayer")                               \
    X(kOnPlayerConnected, "OnPlayerConnected", 1, 100000, "NetworkPlayer")                                   \
    X(kOnConnectedToServer, "OnConnectedToServer", 1, 0, nullptr)                                            \
    X(kOnPlayerDisconnected, "OnPlayerDisconnected", 1, 100000, "NetworkPlayer")                             \
    X(kOnDisconnectedFromServer, "OnDisconnectedFromServer", 1, 100000, "NetworkDisconnection")              \
    X(kOnFailedToConnect, "OnFailedToConnect", 1, 100000, "NetworkConnectionError")                          \
    X(kOnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", 1, 100000,                        \
      "NetworkConnectionError")                                                                              \
    X(kOnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", 1, 100000, "NetworkDisconnection")  \
    X(kOnMasterServerEvent, "OnMasterServerEvent", 1, 100000, "MasterServerEvent")                           \
    X(kOnLevelWasLoaded, "OnLevelWasLoaded", 1, 100000, nullptr)                                             \
    X(kOnApplicationPause, "OnApplicationPause", 1, 100001, nullptr)                                         \
    X(kOnApplicationFocus, "OnApplicationFocus", 1, 100001, nullptr)                                         \
    X(kOnApplicationQuit, "OnApplicationQuit", 1, 0, nullptr)                                                \
    X(kOnTerrainChanged, "OnTerrainChanged", 1, 100000, "TerrainChangedFlags")                               \
    X(kSetLightmapIndex, "SetLightmapIndex", 1, 100000, nullptr)                                             \
    X(kShiftLightmapIndex, "ShiftLightmapIndex", 1, 100000, nullptr)                                         \
    X(kOnDidModifyAnimatorController, "OnDidModifyAnimatorController", 0, 0, nullptr)                        \
    X(kOnDidModifyMotion, "OnDidModifyMotion", 0, 0, nullptr)                                                \
    X(kOnDidVelocityChange, "OnDidVelocityChange", 4, 100005, nullptr)                                       \
    X(kOnDidModifyAvatar, "OnDidModifyAvatar", 0, 0, nullptr)                                                \
    X(kOnRectTransformRemoved, "OnRectTransformRemoved", 1, 0, nullptr)                                      \
    X(kOnRectTransformDimensionsChange, "OnRectTransformDimensionsChange", 1, 0, nullptr)                    \
    X(kOnCanvasGroupChanged, "OnCanvasGroupChanged", 1, 0, nullptr)                                          \
    X(kOnCanvasHierarchyChanged, "OnCanvasHierarchyChanged", 1, 0, nullptr)

namespace BuiltinMessageTable
{
struct Definition
{
    const char* name;
    int32_t options;
    int32_t parameterClassId;
    const char* scriptParameterTypeName;
};

#define ZEMRA_BUILTIN_MESSAGE_DEFINITION(record, name, options, parameterClassId, typeName)                  \
    Definition{name, options, parameterClassId, typeName},
inline constexpr Definition kDefinitions[] = {ZEMRA_BUILTIN_MESSAGES(ZEMRA_BUILTIN_MESSAGE_DEFINITION)};
#undef ZEMRA_BUILTIN_MESSAGE_DEFINITION

[[nodiscard]] constexpr bool NameLess(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

// The record of definition `index` with its ID: the number of numbered built-in names that sort
// before its own; -1 for a message that takes no part in numbering.
consteval MessageIdentifier Numbered(size_t index)
{
    const Definition& own = kDefinitions[index];
    int32_t id = -1;
    if ((own.options & kNotNumbered) == 0)
    {
        id = 0;
        for (const Definition& other : kDefinitions)
            if ((other.options & kNotNumbered) == 0 && NameLess(other.name, own.name))
                ++id;
    }
    return MessageIdentifier{own.name, own.scriptParameterTypeName, id, own.parameterClassId, own.options};
}

enum Index : size_t
{
#define ZEMRA_BUILTIN_MESSAGE_INDEX(record, name, options, parameterClassId, typeName) record##Index,
    ZEMRA_BUILTIN_MESSAGES(ZEMRA_BUILTIN_MESSAGE_INDEX)
#undef ZEMRA_BUILTIN_MESSAGE_INDEX
        kCount
};
} // namespace BuiltinMessageTable

#define ZEMRA_BUILTIN_MESSAGE_RECORD(record, name, options, parameterClassId, typeName)                      \
    inline constexpr MessageIdentifier record =                                                              \
        BuiltinMessageTable::Numbered(BuiltinMessageTable::record##Index);
ZEMRA_BUILTIN_MESSAGES(ZEMRA_BUILTIN_MESSAGE_RECORD)
#undef ZEMRA_BUILTIN_MESSAGE_RECORD

// The built-in records in registration order.
inline constexpr const MessageIdentifier* kBuiltinMessages[] = {
#define ZEMRA_BUILTIN_MESSAGE_ADDRESS(record, name, options, parameterClassId, typeName) &record,
    ZEMRA_BUILTIN_MESSAGES(ZEMRA_BUILTIN_MESSAGE_ADDRESS)
#undef ZEMRA_BUILTIN_MESSAGE_ADDRESS
};

// Registers the 61 built-in messages in their fixed order, once in each run of the object model
// (later calls do nothing).
void RegisterBuiltinMessages();
