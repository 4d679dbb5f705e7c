#pragma once
// The script classes and methods native code needs by name, looked up once when the
// scripting manager wakes. Class slots hold a class or null, method slots a method or
// none (null).
//
// Each entry: ZEMRA_CORE_CLASS(kind, member, assembly, namespace, class) or
// ZEMRA_CORE_METHOD(kind, member, assembly, namespace, class, method); kind is Required,
// Optional or, for classes reached through the engine-class look-up, EngineLogged /
// EngineSilent. The order is the look-up order.

#include "Runtime/Mono/ScriptingBackend.h"

#define ZEMRA_ENGINE_DLL "ZemraEngine.dll"
#define ZEMRA_CORLIB_DLL "mscorlib.dll"
#define ZEMRA_ENGINE_NS "ZemraEngine"
#define ZEMRA_GAMECENTER_NS "ZemraEngine.SocialPlatforms.GameCenter"

#define ZEMRA_ENGINE_CLASS(kind, member, name)                                                               \
    ZEMRA_CORE_CLASS(kind, member, ZEMRA_ENGINE_DLL, ZEMRA_ENGINE_NS, name)
#define ZEMRA_ENGINE_METHOD(kind, member, klass, method)                                                     \
    ZEMRA_CORE_METHOD(kind, member, ZEMRA_ENGINE_DLL, ZEMRA_ENGINE_NS, klass, method)

// clang-format off
#define ZEMRA_CORE_SCRIPTING_ENTRIES                                                                         \
    ZEMRA_ENGINE_CLASS(Required, monoBehaviour, "MonoBehaviour")                                             \
    ZEMRA_ENGINE_CLASS(Required, component, "Component")                                                     \
    ZEMRA_ENGINE_CLASS(Required, scriptableObject, "ScriptableObject")                                       \
    ZEMRA_ENGINE_CLASS(Required, vector2, "Vector2")                                                         \
    ZEMRA_ENGINE_CLASS(Required, vector3, "Vector3")                                                         \
    ZEMRA_ENGINE_CLASS(Required, vector4, "Vector4")                                                         \
    ZEMRA_ENGINE_CLASS(Required, rect, "Rect")                                                               \
    ZEMRA_ENGINE_CLASS(Required, rectOffset, "RectOffset")                                                   \
    ZEMRA_ENGINE_CLASS(Required, quaternion, "Quaternion")                                                   \
    ZEMRA_ENGINE_CLASS(Required, matrix4x4, "Matrix4x4")                                                     \
    ZEMRA_ENGINE_CLASS(Required, bounds, "Bounds")                                                           \
    ZEMRA_ENGINE_CLASS(Required, resolution, "Resolution")                                                   \
    ZEMRA_ENGINE_CLASS(Required, particle, "Particle")                                                       \
    ZEMRA_ENGINE_CLASS(Required, color, "Color")                                                             \
    ZEMRA_ENGINE_CLASS(Required, color32, "Color32")                                                         \
    ZEMRA_ENGINE_CLASS(Optional, raycastHit, "RaycastHit")                                                   \
    ZEMRA_ENGINE_CLASS(Optional, raycastHit2D, "RaycastHit2D")                                               \
    ZEMRA_ENGINE_CLASS(Optional, animationState, "AnimationState")                                           \
    ZEMRA_ENGINE_CLASS(Optional, collider, "Collider")                                                       \
    ZEMRA_ENGINE_CLASS(Required, camera, "Camera")                                                           \
    ZEMRA_ENGINE_CLASS(Required, renderTexture, "RenderTexture")                                             \
    ZEMRA_ENGINE_CLASS(Required, layerMask, "LayerMask")                                                     \
    ZEMRA_ENGINE_CLASS(Required, waitForSeconds, "WaitForSeconds")                                           \
    ZEMRA_ENGINE_CLASS(Required, waitForFixedUpdate, "WaitForFixedUpdate")                                   \
    ZEMRA_ENGINE_CLASS(Required, waitForEndOfFrame, "WaitForEndOfFrame")                                     \
    ZEMRA_ENGINE_CLASS(Required, characterInfo, "CharacterInfo")                                             \
    ZEMRA_ENGINE_METHOD(Required, fontInvokeTextureRebuilt, "Font", "InvokeTextureRebuilt_Internal")         \
    ZEMRA_ENGINE_CLASS(Optional, www, "WWW")                                                                 \
    ZEMRA_ENGINE_CLASS(Optional, mesh, "Mesh")                                                               \
    ZEMRA_ENGINE_CLASS(Required, coroutine, "Coroutine")                                                     \
    ZEMRA_ENGINE_CLASS(Optional, collision, "Collision")                                                     \
    ZEMRA_ENGINE_CLASS(Optional, contactPoint, "ContactPoint")                                               \
    ZEMRA_ENGINE_CLASS(Optional, controllerColliderHit, "ControllerColliderHit")                             \
    ZEMRA_ENGINE_CLASS(Optional, collision2D, "Collision2D")                                                 \
    ZEMRA_ENGINE_CLASS(Optional, contactPoint2D, "ContactPoint2D")                                           \
    ZEMRA_ENGINE_CLASS(Required, engineObject, "Object")                                                     \
    ZEMRA_ENGINE_CLASS(Required, event, "Event")                                                             \
    ZEMRA_ENGINE_CLASS(Required, serializeField, "SerializeField")                                           \
    ZEMRA_ENGINE_CLASS(EngineLogged, serializePrivateVariables, "SerializePrivateVariables")                 \
    ZEMRA_ENGINE_CLASS(EngineLogged, hideInInspector, "HideInInspector")                                     \
    ZEMRA_CORE_CLASS(EngineSilent, formerlySerializedAsAttribute, ZEMRA_ENGINE_DLL,                          \
                     "ZemraEngine.Serialization", "FormerlySerializedAsAttribute")                           \
    ZEMRA_ENGINE_CLASS(Required, iSerializationCallbackReceiver, "ISerializationCallbackReceiver")           \
    ZEMRA_ENGINE_METHOD(Required, onBeforeSerialize, "ISerializationCallbackReceiver", "OnBeforeSerialize")  \
    ZEMRA_ENGINE_METHOD(Required, onAfterDeserialize, "ISerializationCallbackReceiver", "OnAfterDeserialize")\
    ZEMRA_ENGINE_CLASS(Optional, rpc, "RPC")                                                                 \
    ZEMRA_ENGINE_CLASS(Optional, hostData, "HostData")                                                       \
    ZEMRA_ENGINE_CLASS(Optional, bitStream, "BitStream")                                                     \
    ZEMRA_ENGINE_CLASS(Optional, networkPlayer, "NetworkPlayer")                                             \
    ZEMRA_ENGINE_CLASS(Optional, networkViewID, "NetworkViewID")                                             \
    ZEMRA_ENGINE_CLASS(Optional, networkMessageInfo, "NetworkMessageInfo")                                   \
    ZEMRA_ENGINE_CLASS(Required, guiStyle, "GUIStyle")                                                       \
    ZEMRA_ENGINE_CLASS(Required, textGenerator, "TextGenerator")                                             \
    ZEMRA_ENGINE_CLASS(Required, animationCurve, "AnimationCurve")                                           \
    ZEMRA_ENGINE_CLASS(Required, boneWeight, "BoneWeight")                                                   \
    ZEMRA_ENGINE_CLASS(Optional, terrain, "Terrain")                                                         \
    ZEMRA_ENGINE_CLASS(Optional, detailPrototype, "DetailPrototype")                                         \
    ZEMRA_ENGINE_CLASS(Optional, treePrototype, "TreePrototype")                                             \
    ZEMRA_ENGINE_CLASS(Optional, treeInstance, "TreeInstance")                                               \
    ZEMRA_ENGINE_CLASS(Optional, splatPrototype, "SplatPrototype")                                           \
    ZEMRA_ENGINE_CLASS(Required, animationEvent, "AnimationEvent")                                           \
    ZEMRA_ENGINE_CLASS(Required, assetBundleRequest, "AssetBundleRequest")                                   \
    ZEMRA_ENGINE_CLASS(Optional, resourceRequest, "ResourceRequest")                                         \
    ZEMRA_ENGINE_CLASS(Required, asyncOperation, "AsyncOperation")                                           \
    ZEMRA_ENGINE_CLASS(Required, assetBundleCreateRequest, "AssetBundleCreateRequest")                       \
    ZEMRA_ENGINE_CLASS(Required, cacheIndex, "CacheIndex")                                                   \
    ZEMRA_ENGINE_CLASS(Optional, cachedFile, "CachedFile")                                                   \
    ZEMRA_ENGINE_CLASS(Required, keyframe, "Keyframe")                                                       \
    ZEMRA_ENGINE_CLASS(Required, eventAgain, "Event")                                                        \
    ZEMRA_ENGINE_CLASS(Optional, imageEffectOpaque, "ImageEffectOpaque")                                     \
    ZEMRA_ENGINE_CLASS(Optional, imageEffectTransformsToLDR, "ImageEffectTransformsToLDR")                   \
    ZEMRA_CORE_CLASS(Required, iEnumerator, ZEMRA_CORLIB_DLL, "System.Collections", "IEnumerator")           \
    ZEMRA_CORE_CLASS(Required, systemObject, ZEMRA_CORLIB_DLL, "System", "Object")                           \
    ZEMRA_CORE_CLASS(Required, systemString, ZEMRA_CORLIB_DLL, "System", "String")                           \
    ZEMRA_CORE_CLASS(Required, int_32, ZEMRA_CORLIB_DLL, "System", "Int32")                                  \
    ZEMRA_CORE_CLASS(Required, int_64, ZEMRA_CORLIB_DLL, "System", "Int64")                                  \
    ZEMRA_CORE_CLASS(Required, floatSingle, ZEMRA_CORLIB_DLL, "System", "Single")                            \
    ZEMRA_CORE_CLASS(Required, floatDouble, ZEMRA_CORLIB_DLL, "System", "Double")                            \
    ZEMRA_CORE_CLASS(Required, byte, ZEMRA_CORLIB_DLL, "System", "Byte")                                     \
    ZEMRA_CORE_CLASS(Required, intptr, ZEMRA_CORLIB_DLL, "System", "IntPtr")                                 \
    ZEMRA_CORE_CLASS(Required, uInt16, ZEMRA_CORLIB_DLL, "System", "UInt16")                                 \
    ZEMRA_CORE_CLASS(Required, uInt32, ZEMRA_CORLIB_DLL, "System", "UInt32")                                 \
    ZEMRA_CORE_CLASS(Required, int_16, ZEMRA_CORLIB_DLL, "System", "Int16")                                  \
    ZEMRA_CORE_CLASS(Required, boolean, ZEMRA_CORLIB_DLL, "System", "Boolean")                               \
    ZEMRA_CORE_CLASS(Required, multicastDelegate, ZEMRA_CORLIB_DLL, "System", "MulticastDelegate")          \
    ZEMRA_ENGINE_METHOD(Required, getRequiredComponents, "AttributeHelperEngine", "GetRequiredComponents")   \
    ZEMRA_ENGINE_METHOD(Required, getParentTypeDisallowingMultipleInclusion, "AttributeHelperEngine",        \
                        "GetParentTypeDisallowingMultipleInclusion")                                         \
    ZEMRA_ENGINE_METHOD(Required, invokeMember, "SetupCoroutine", "InvokeMember")                            \
    ZEMRA_ENGINE_METHOD(Required, invokeStatic, "SetupCoroutine", "InvokeStatic")                            \
    ZEMRA_ENGINE_METHOD(Required, checkIsEditorScript, "AttributeHelperEngine", "CheckIsEditorScript")       \
    ZEMRA_ENGINE_METHOD(Required, extractStackTrace, "StackTraceUtility", "ExtractStackTrace")               \
    ZEMRA_ENGINE_METHOD(Required, extractStringFromException, "StackTraceUtility",                           \
                        "ExtractStringFromExceptionInternal")                                                \
    ZEMRA_ENGINE_METHOD(Required, postprocessStacktrace, "StackTraceUtility", "PostprocessStacktrace")       \
    ZEMRA_CORE_METHOD(Required, iEnumeratorMoveNext, ZEMRA_CORLIB_DLL, "System.Collections", "IEnumerator",  \
                      "MoveNext")                                                                            \
    ZEMRA_ENGINE_METHOD(Required, callLogCallback, "Application", "CallLogCallback")                         \
    ZEMRA_CORE_METHOD(Required, iEnumeratorCurrent, ZEMRA_CORLIB_DLL, "System.Collections", "IEnumerator",   \
                      "get_Current")                                                                         \
    ZEMRA_CORE_METHOD(Required, iDisposableDispose, ZEMRA_CORLIB_DLL, "System", "IDisposable", "Dispose")    \
    ZEMRA_ENGINE_METHOD(Required, beginGUI, "GUIUtility", "BeginGUI")                                        \
    ZEMRA_ENGINE_METHOD(Required, endGUI, "GUIUtility", "EndGUI")                                            \
    ZEMRA_ENGINE_METHOD(Required, callWindowDelegate, "GUI", "CallWindowDelegate")                           \
    ZEMRA_ENGINE_METHOD(Required, makeMasterEventCurrent, "Event", "Internal_MakeMasterEventCurrent")        \
    ZEMRA_ENGINE_METHOD(Required, doSendMouseEvents, "SendMouseEvents", "DoSendMouseEvents")                 \
    ZEMRA_ENGINE_METHOD(Required, setProjectFolder, "StackTraceUtility", "SetProjectFolder")                 \
    ZEMRA_CORE_CLASS(Required, enumClass, ZEMRA_CORLIB_DLL, "System", "Enum")                                \
    ZEMRA_CORE_ARRAY(floatSingleArray, floatSingle)                                                          \
    ZEMRA_ENGINE_CLASS(Required, gradient, "Gradient")                                                       \
    ZEMRA_ENGINE_CLASS(Required, gradientColorKey, "GradientColorKey")                                       \
    ZEMRA_ENGINE_CLASS(Required, gradientAlphaKey, "GradientAlphaKey")                                       \
    ZEMRA_ENGINE_CLASS(Optional, proceduralPropertyDescription, "ProceduralPropertyDescription")             \
    ZEMRA_ENGINE_CLASS(Required, animatorStateInfo, "AnimatorStateInfo")                                     \
    ZEMRA_ENGINE_CLASS(Required, animatorTransitionInfo, "AnimatorTransitionInfo")                           \
    ZEMRA_ENGINE_CLASS(Optional, animationInfo, "AnimationInfo")                                             \
    ZEMRA_ENGINE_CLASS(Required, skeletonBone, "SkeletonBone")                                               \
    ZEMRA_ENGINE_CLASS(Required, humanBone, "HumanBone")                                                     \
    ZEMRA_ENGINE_CLASS(Required, uiVertex, "UIVertex")                                                       \
    ZEMRA_ENGINE_CLASS(Required, uiCharInfo, "UICharInfo")                                                   \
    ZEMRA_ENGINE_CLASS(Required, uiLineInfo, "UILineInfo")                                                   \
    ZEMRA_CORE_CLASS(Required, gameCenterPlatform, ZEMRA_ENGINE_DLL, ZEMRA_GAMECENTER_NS, "GameCenterPlatform") \
    ZEMRA_CORE_CLASS(Required, gcAchievementData, ZEMRA_ENGINE_DLL, ZEMRA_GAMECENTER_NS, "GcAchievementData")  \
    ZEMRA_CORE_CLASS(Required, gcAchievementDescriptionData, ZEMRA_ENGINE_DLL, ZEMRA_GAMECENTER_NS,          \
                     "GcAchievementDescriptionData")                                                         \
    ZEMRA_CORE_CLASS(Required, gcScoreData, ZEMRA_ENGINE_DLL, ZEMRA_GAMECENTER_NS, "GcScoreData")            \
    ZEMRA_CORE_CLASS(Required, gcUserProfileData, ZEMRA_ENGINE_DLL, ZEMRA_GAMECENTER_NS, "GcUserProfileData")  \
    ZEMRA_ENGINE_CLASS(Optional, webCamDevice, "WebCamDevice")                                               \
    ZEMRA_ENGINE_CLASS(Required, display, "Display")                                                         \
    ZEMRA_ENGINE_METHOD(Required, displayRecreateDisplayList, "Display", "RecreateDisplayList")              \
    ZEMRA_ENGINE_METHOD(Required, displayFireDisplaysUpdated, "Display", "FireDisplaysUpdated")              \
    ZEMRA_ENGINE_CLASS(Optional, adBannerView, "ADBannerView")                                               \
    ZEMRA_ENGINE_CLASS(Optional, adInterstitialAd, "ADInterstitialAd")                                       \
    ZEMRA_ENGINE_METHOD(Optional, fireBannerWasClicked, "ADBannerView", "FireBannerWasClicked")              \
    ZEMRA_ENGINE_METHOD(Optional, fireBannerWasLoaded, "ADBannerView", "FireBannerWasLoaded")                \
    ZEMRA_ENGINE_METHOD(Optional, fireInterstitialWasLoaded, "ADInterstitialAd", "FireInterstitialWasLoaded")\
    ZEMRA_ENGINE_CLASS(Optional, localNotification, "LocalNotification")                                     \
    ZEMRA_ENGINE_CLASS(Optional, remoteNotification, "RemoteNotification")
// clang-format on

struct CoreScriptingClasses
{
#define ZEMRA_CORE_CLASS(kind, member, assembly, nameSpace, name) ScriptingClassPtr member = nullptr;
#define ZEMRA_CORE_METHOD(kind, member, assembly, nameSpace, klass, method)                                  \
    ScriptingMethodPtr member = kScriptingMethodNone;
#define ZEMRA_CORE_ARRAY(member, element) ScriptingClassPtr member = nullptr;
    ZEMRA_CORE_SCRIPTING_ENTRIES
#undef ZEMRA_CORE_CLASS
#undef ZEMRA_CORE_METHOD
#undef ZEMRA_CORE_ARRAY
};

// The table of the scripting manager (empty until it wakes; empty without a manager).
const CoreScriptingClasses& GetCoreScriptingClasses();

// Fills the table in order; misses of required entries are logged, start-up goes on.
void InitEngineCommonScriptingClasses(CoreScriptingClasses& table);
ScriptingClassPtr RequireCoreScriptingClass(const char* assembly, const char* nameSpace, const char* name);
ScriptingMethodPtr RequireCoreScriptingMethod(const char* assembly, const char* nameSpace, const char* klass,
                                              const char* method);
