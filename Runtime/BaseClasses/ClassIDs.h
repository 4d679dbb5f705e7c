#pragma once
// Every native class ID with its registered name, base class ID and abstract flag.
// The data files name the class of each stored object by these IDs.

#include <cstdint>

// X(id, Name, baseId, isAbstract): the core classes, registered by RegisterAllClasses.
#define ZEMRA_CORE_CLASSES(X)                                                                                \
    X(1, GameObject, 18, false)                                                                              \
    X(2, Component, 18, false)                                                                               \
    X(3, LevelGameManager, 9, true)                                                                          \
    X(4, Transform, 2, false)                                                                                \
    X(5, TimeManager, 6, false)                                                                              \
    X(6, GlobalGameManager, 9, true)                                                                         \
    X(8, Behaviour, 2, true)                                                                                 \
    X(9, GameManager, 0, true)                                                                               \
    X(12, ParticleAnimator, 2, false)                                                                        \
    X(13, InputManager, 6, false)                                                                            \
    X(15, EllipsoidParticleEmitter, 88, false)                                                               \
    X(17, Pipeline, 2, false)                                                                                \
    X(18, EditorExtension, 0, false)                                                                         \
    X(20, Camera, 8, false)                                                                                  \
    X(21, Material, 130, false)                                                                              \
    X(23, MeshRenderer, 25, false)                                                                           \
    X(25, Renderer, 2, true)                                                                                 \
    X(26, ParticleRenderer, 25, false)                                                                       \
    X(27, Texture, 130, true)                                                                                \
    X(28, Texture2D, 27, false)                                                                              \
    X(29, SceneSettings, 3, false)                                                                           \
    X(30, GraphicsSettings, 6, false)                                                                        \
    X(33, MeshFilter, 2, false)                                                                              \
    X(41, OcclusionPortal, 2, false)                                                                         \
    X(43, Mesh, 130, false)                                                                                  \
    X(45, Skybox, 8, false)                                                                                  \
    X(47, QualitySettings, 6, false)                                                                         \
    X(48, Shader, 49, false)                                                                                 \
    X(49, TextAsset, 130, false)                                                                             \
    X(72, ComputeShader, 130, false)                                                                         \
    X(76, WorldParticleCollider, 2, false)                                                                   \
    X(78, TagManager, 6, false)                                                                              \
    X(84, RenderTexture, 27, false)                                                                          \
    X(87, MeshParticleEmitter, 88, false)                                                                    \
    X(88, ParticleEmitter, 2, true)                                                                          \
    X(89, Cubemap, 28, false)                                                                                \
    X(92, GUILayer, 8, false)                                                                                \
    X(94, ScriptMapper, 6, false)                                                                            \
    X(96, TrailRenderer, 25, false)                                                                          \
    X(98, DelayedCallManager, 6, false)                                                                      \
    X(102, TextMesh, 2, false)                                                                               \
    X(104, RenderSettings, 3, false)                                                                         \
    X(108, Light, 8, false)                                                                                  \
    X(109, CGProgram, 49, false)                                                                             \
    X(114, MonoBehaviour, 8, false)                                                                          \
    X(115, MonoScript, 49, false)                                                                            \
    X(116, MonoManager, 6, false)                                                                            \
    X(117, Texture3D, 27, false)                                                                             \
    X(119, Projector, 8, false)                                                                              \
    X(120, LineRenderer, 25, false)                                                                          \
    X(121, Flare, 130, false)                                                                                \
    X(122, Halo, 8, false)                                                                                   \
    X(123, LensFlare, 8, false)                                                                              \
    X(124, FlareLayer, 8, false)                                                                             \
    X(125, HaloLayer, 8, false)                                                                              \
    X(127, HaloManager, 3, false)                                                                            \
    X(128, Font, 130, false)                                                                                 \
    X(129, PlayerSettings, 6, false)                                                                         \
    X(130, NamedObject, 18, true)                                                                            \
    X(131, GUITexture, 133, false)                                                                           \
    X(132, GUIText, 133, false)                                                                              \
    X(133, GUIElement, 8, true)                                                                              \
    X(137, SkinnedMeshRenderer, 25, false)                                                                   \
    X(141, BuildSettings, 6, false)                                                                          \
    X(142, AssetBundle, 130, false)                                                                          \
    X(147, ResourceManager, 6, false)                                                                        \
    X(148, NetworkView, 8, false)                                                                            \
    X(149, NetworkManager, 6, false)                                                                         \
    X(150, PreloadData, 130, false)                                                                          \
    X(155, MasterServerInterface, 6, false)                                                                  \
    X(157, LightmapSettings, 3, false)                                                                       \
    X(171, SparseTexture, 27, false)                                                                         \
    X(182, WindZone, 8, false)                                                                               \
    X(184, SubstanceArchive, 130, false)                                                                     \
    X(185, ProceduralMaterial, 21, false)                                                                    \
    X(186, ProceduralTexture, 27, false)                                                                     \
    X(192, OcclusionArea, 2, false)                                                                          \
    X(197, LightProbes, 130, false)                                                                          \
    X(198, ParticleSystem, 2, false)                                                                         \
    X(199, ParticleSystemRenderer, 25, false)                                                                \
    X(205, LODGroup, 2, false)                                                                               \
    X(212, SpriteRenderer, 25, false)                                                                        \
    X(213, Sprite, 130, false)                                                                               \
    X(220, LightProbeGroup, 8, false)                                                                        \
    X(236, LowerResBlitTexture, 27, false)

// The Navigation module's classes, registered by its class-registration callback.
#define ZEMRA_NAVIGATION_MODULE_CLASSES(X)                                                                   \
    X(126, NavMeshLayers, 6, false)                                                                          \
    X(194, NavMesh, 130, false)                                                                              \
    X(195, NavMeshAgent, 8, false)                                                                           \
    X(196, NavMeshSettings, 3, false)                                                                        \
    X(191, OffMeshLink, 8, false)                                                                            \
    X(208, NavMeshObstacle, 8, false)

// The Animation module's classes, registered by its class-registration callback.
#define ZEMRA_ANIMATION_MODULE_CLASSES(X)                                                                    \
    X(111, Animation, 8, false)                                                                              \
    X(74, AnimationClip, 207, false)                                                                         \
    X(93, RuntimeAnimatorController, 130, true)                                                              \
    X(91, AnimatorController, 93, false)                                                                     \
    X(95, Animator, 8, false)                                                                                \
    X(90, Avatar, 130, false)                                                                                \
    X(207, Motion, 130, true)                                                                                \
    X(221, AnimatorOverrideController, 93, false)

// The Physics module's classes, registered by its class-registration callback.
#define ZEMRA_PHYSICS_MODULE_CLASSES(X)                                                                      \
    X(54, Rigidbody, 2, false)                                                                               \
    X(55, PhysicsManager, 6, false)                                                                          \
    X(56, Collider, 2, true)                                                                                 \
    X(57, Joint, 2, true)                                                                                    \
    X(59, HingeJoint, 57, false)                                                                             \
    X(64, MeshCollider, 56, false)                                                                           \
    X(65, BoxCollider, 56, false)                                                                            \
    X(75, ConstantForce, 8, false)                                                                           \
    X(134, PhysicMaterial, 130, false)                                                                       \
    X(135, SphereCollider, 56, false)                                                                        \
    X(136, CapsuleCollider, 56, false)                                                                       \
    X(138, FixedJoint, 57, false)                                                                            \
    X(140, RaycastCollider, 56, false)                                                                       \
    X(143, CharacterController, 56, false)                                                                   \
    X(144, CharacterJoint, 57, false)                                                                        \
    X(145, SpringJoint, 57, false)                                                                           \
    X(146, WheelCollider, 56, false)                                                                         \
    X(153, ConfigurableJoint, 57, false)                                                                     \
    X(183, Cloth, 8, true)                                                                                   \
    X(160, InteractiveCloth, 183, false)                                                                     \
    X(161, ClothRenderer, 25, false)                                                                         \
    X(163, SkinnedCloth, 183, false)                                                                         \
    X(154, TerrainCollider, 56, false)

// The Terrain module's classes, registered by its class-registration callback.
#define ZEMRA_TERRAIN_MODULE_CLASSES(X)                                                                      \
    X(156, TerrainData, 130, false)                                                                          \
    X(193, Tree, 2, false)

// The Physics2D module's classes, registered by its class-registration callback.
#define ZEMRA_PHYSICS2D_MODULE_CLASSES(X)                                                                    \
    X(19, Physics2DSettings, 6, false)                                                                       \
    X(50, Rigidbody2D, 2, false)                                                                             \
    X(53, Collider2D, 8, true)                                                                               \
    X(58, CircleCollider2D, 53, false)                                                                       \
    X(60, PolygonCollider2D, 69, false)                                                                      \
    X(69, PolygonColliderBase2D, 53, true)                                                                   \
    X(61, BoxCollider2D, 53, false)                                                                          \
    X(68, EdgeCollider2D, 53, false)                                                                         \
    X(230, Joint2D, 8, true)                                                                                 \
    X(229, AnchoredJoint2D, 230, true)                                                                       \
    X(231, SpringJoint2D, 229, false)                                                                        \
    X(232, DistanceJoint2D, 229, false)                                                                      \
    X(233, HingeJoint2D, 229, false)                                                                         \
    X(234, SliderJoint2D, 229, false)                                                                        \
    X(235, WheelJoint2D, 229, false)                                                                         \
    X(62, PhysicsMaterial2D, 130, false)

// The Audio module's classes, registered by its class-registration callback.
#define ZEMRA_AUDIO_MODULE_CLASSES(X)                                                                        \
    X(11, AudioManager, 6, false)                                                                            \
    X(81, AudioListener, 180, false)                                                                         \
    X(82, AudioSource, 180, false)                                                                           \
    X(83, AudioClip, 130, false)                                                                             \
    X(180, AudioBehaviour, 8, true)                                                                          \
    X(164, AudioReverbFilter, 181, false)                                                                    \
    X(165, AudioHighPassFilter, 181, false)                                                                  \
    X(166, AudioChorusFilter, 181, false)                                                                    \
    X(167, AudioReverbZone, 8, false)                                                                        \
    X(168, AudioEchoFilter, 181, false)                                                                      \
    X(169, AudioLowPassFilter, 181, false)                                                                   \
    X(170, AudioDistortionFilter, 181, false)                                                                \
    X(181, AudioFilter, 8, true)                                                                             \
    X(158, WebCamTexture, 27, false)

// The UI module's classes, registered by its class-registration callback.
#define ZEMRA_UI_MODULE_CLASSES(X)                                                                           \
    X(222, CanvasRenderer, 2, false)                                                                         \
    X(225, CanvasGroup, 8, false)                                                                            \
    X(224, RectTransform, 4, false)                                                                          \
    X(223, Canvas, 8, false)

#define ZEMRA_ALL_MODULE_CLASSES(X)                                                                          \
    ZEMRA_NAVIGATION_MODULE_CLASSES(X)                                                                       \
    ZEMRA_ANIMATION_MODULE_CLASSES(X)                                                                        \
    ZEMRA_PHYSICS_MODULE_CLASSES(X)                                                                          \
    ZEMRA_TERRAIN_MODULE_CLASSES(X)                                                                          \
    ZEMRA_PHYSICS2D_MODULE_CLASSES(X)                                                                        \
    ZEMRA_AUDIO_MODULE_CLASSES(X)                                                                            \
    ZEMRA_UI_MODULE_CLASSES(X)

enum ClassIDType : int32_t
{
    ClassID_Object = 0,
#define ZEMRA_CLASS_ID_ENUM(id, name, base, abstract) ClassID_##name = id,
    ZEMRA_CORE_CLASSES(ZEMRA_CLASS_ID_ENUM) ZEMRA_ALL_MODULE_CLASSES(ZEMRA_CLASS_ID_ENUM)
#undef ZEMRA_CLASS_ID_ENUM
};

#define ClassID(name) ClassID_##name

// Class IDs run from 0 to 236; the derivation table is kClassCount x kClassCount bits. 236
// (LowerResBlitTexture) is made only by code at run time; no data file stores one.
constexpr int32_t kClassCount = 237;
// Object, the core list and the module lists.
constexpr int32_t kRegisteredClassCount = 159;
