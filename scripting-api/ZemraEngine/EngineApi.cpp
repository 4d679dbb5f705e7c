#include "scripting-api/ZemraEngine/EngineApi.h"

#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Canvas.h"
#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/Downloads.h"
#include "scripting-api/ZemraEngine/Events.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/GameCenterPlatform.h"
#include "scripting-api/ZemraEngine/Geometry.h"
#include "scripting-api/ZemraEngine/Gradient.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/Matrix4x4.h"
#include "scripting-api/ZemraEngine/Navigation.h"
#include "scripting-api/ZemraEngine/Network.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Particles.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Quaternion.h"
#include "scripting-api/ZemraEngine/RectTransform.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/StackTraceUtility.h"
#include "scripting-api/ZemraEngine/Terrain.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "scripting-api/ZemraEngine/TouchScreenKeyboard.h"
#include "scripting-api/ZemraEngine/Vectors.h"

namespace ZemraEngine
{
ZRT_BEGIN_CLASS(ZemraException, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(PlayerPrefsException, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(Vector2, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(x);
    ZRT_FIELD(y);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Vector3, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(x);
    ZRT_FIELD(y);
    ZRT_FIELD(z);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Vector4, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(x);
    ZRT_FIELD(y);
    ZRT_FIELD(z);
    ZRT_FIELD(w);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Color, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(r);
    ZRT_FIELD(g);
    ZRT_FIELD(b);
    ZRT_FIELD(a);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Color32, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(r);
    ZRT_FIELD(g);
    ZRT_FIELD(b);
    ZRT_FIELD(a);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Quaternion, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(x);
    ZRT_FIELD(y);
    ZRT_FIELD(z);
    ZRT_FIELD(w);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Matrix4x4, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m00);
    ZRT_FIELD(m10);
    ZRT_FIELD(m20);
    ZRT_FIELD(m30);
    ZRT_FIELD(m01);
    ZRT_FIELD(m11);
    ZRT_FIELD(m21);
    ZRT_FIELD(m31);
    ZRT_FIELD(m02);
    ZRT_FIELD(m12);
    ZRT_FIELD(m22);
    ZRT_FIELD(m32);
    ZRT_FIELD(m03);
    ZRT_FIELD(m13);
    ZRT_FIELD(m23);
    ZRT_FIELD(m33);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Rect, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_XMin);
    ZRT_FIELD(m_YMin);
    ZRT_FIELD(m_Width);
    ZRT_FIELD(m_Height);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Bounds, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Center);
    ZRT_FIELD(m_Extents);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Ray, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Origin);
    ZRT_FIELD(m_Direction);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Plane, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Normal);
    ZRT_FIELD(m_Distance);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(LayerMask, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_Mask);
ZRT_END_CLASS()
ZRT_BEGIN_STRUCT(Touch, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_FingerId);
    ZRT_FIELD(m_Position);
    ZRT_FIELD(m_RawPosition);
    ZRT_FIELD(m_PositionDelta);
    ZRT_FIELD(m_TimeDelta);
    ZRT_FIELD(m_TapCount);
    ZRT_FIELD(m_Phase);
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(RenderBuffer, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(m_RenderTextureInstanceID).Private();
    ZRT_FIELD(m_BufferPtr).Private();
ZRT_END_CLASS()

ZRT_BEGIN_ENUM(KeyCode, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(TouchPhase, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_ENUM_VALUE(Began);
    ZRT_ENUM_VALUE(Moved);
    ZRT_ENUM_VALUE(Stationary);
    ZRT_ENUM_VALUE(Ended);
    ZRT_ENUM_VALUE(Canceled);
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(RuntimePlatform, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(LogType, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()
ZRT_BEGIN_ENUM(UserAuthorization, zrt::kEngineAssemblyName, "ZemraEngine")
ZRT_END_ENUM()

void RegisterScriptingApiClasses()
{
    zrt::RegisterClasses<ZemraException, PlayerPrefsException, Vector2, Vector3, Vector4, Color, Color32,
                         Quaternion, Matrix4x4, Rect, Bounds, Ray, Plane, LayerMask, Touch, StackTraceUtility,
                         Application, Display, RenderBuffer, Gradient, GradientColorKey, GradientAlphaKey>();
    // The engine makes key arrays by element class: these make them arrays of the typed view.
    zrt::ClassOf<zrt::Array<GradientColorKey>>();
    zrt::ClassOf<zrt::Array<GradientAlphaKey>>();
    zrt::ClassOf<KeyCode>();
    zrt::ClassOf<LogType>();
    zrt::ClassOf<UserAuthorization>();
    zrt::ClassOf<TouchPhase>();
    zrt::ClassOf<RuntimePlatform>();
    RegisterObjectModelClasses();
    RegisterCoreTypeClasses();
    RegisterGUIClasses();
    RegisterRenderingClasses();
    RegisterTextureClasses();
    RegisterCameraClasses();
    RegisterRectTransformClasses();
    RegisterCanvasClasses();
    Events::RegisterEventClasses();
    RegisterTextClasses();
    RegisterTouchScreenKeyboardClasses();
    RegisterAnimationClasses();
    RegisterAudioClasses();
    RegisterPhysics2DClasses();
    RegisterDownloadClasses();
    Events::RegisterEventClasses();
    RegisterPhysicsClasses();
    RegisterNavigationClasses();
    RegisterNetworkClasses();
    RegisterTerrainClasses();
    RegisterParticleClasses();
    SocialPlatforms::GameCenter::RegisterGameCenterClasses();
}
} // namespace ZemraEngine
