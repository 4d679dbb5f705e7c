#include "toolkit/Core/Tools/TolkTools.h"

#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/GUI.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "scripting-api/ZemraEngine/Physics2D.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

using ZemraEngine::Behaviour;
using ZemraEngine::Camera;
using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

namespace
{
// A bare file name: no path separators, no "..", not empty.
bool IsPlainFileName(const std::string& fileName)
{
    return !fileName.empty() && fileName.find_first_of("/\\") == std::string::npos &&
           fileName.find("..") == std::string::npos && fileName.find('\0') == std::string::npos;
}

std::string PersistentPath(const std::string& fileName)
{
    return zrt::String::ToUTF8(ZemraEngine::Application::persistentDataPath()) + "/" + fileName;
}

// The file name is refused with an error naming the operation.
bool CheckFileName(const char* operation, const std::string& fileName)
{
    if (IsPlainFileName(fileName))
        return true;
    ZemraEngine::Debug::LogError(std::string(operation) + ": \"" + fileName +
                                 "\" is not a file name of the persistent data folder");
    return false;
}
} // namespace

// ---- Sound ----

float TolkTools::soundVolume()
{
    ToolkitCoreState& state = GetToolkitCoreState();
    if (!state.mLoaded)
    {
        state.mLoaded = true;
        state.mGlobalVolume = ZemraEngine::PlayerPrefs::GetFloat(zrt::String::New("Sound"), 1.0f);
    }
    return state.mGlobalVolume;
}

void TolkTools::set_soundVolume(float value)
{
    ToolkitCoreState& state = GetToolkitCoreState();
    if (state.mGlobalVolume == value)
        return;
    state.mLoaded = true;
    state.mGlobalVolume = value;
    ZemraEngine::PlayerPrefs::SetFloat(zrt::String::New("Sound"), value);
}

ZemraEngine::AudioSource* TolkTools::PlaySound(ZemraEngine::AudioClip* clip, float volume, float pitch)
{
    volume *= soundVolume();
    if (!Object::Alive(clip) || volume <= 0.01f)
        return nullptr;
    ZemraEngine::AudioListener*& chosen = GetToolkitCoreState().objects->mListener;
    if (!GetActive(chosen))
    {
        // The first enabled, active listener; none keeps the one held (it may be disabled).
        for (ZemraEngine::AudioListener* listener : FindActive<ZemraEngine::AudioListener>())
            if (GetActive(listener))
            {
                chosen = listener;
                break;
            }
    }
    if (!Object::Alive(chosen))
    {
        Camera* camera = Camera::main();
        if (!Object::Alive(camera))
        {
            const std::vector<Camera*> cameras = FindActive<Camera>();
            camera = cameras.empty() ? nullptr : cameras.front();
        }
        if (Object::Alive(camera))
            chosen = camera->gameObject()->AddComponent<ZemraEngine::AudioListener>();
    }
    if (!GetActive(chosen))
        return nullptr;
    ZemraEngine::AudioSource* source = AddMissingComponent<ZemraEngine::AudioSource>(chosen->gameObject());
    source->set_pitch(pitch);
    source->PlayOneShot(clip, volume);
    return source;
}

// ---- Activity ----

bool TolkTools::GetActive(Behaviour* mb)
{
    return Object::Alive(mb) && mb->enabled() && mb->gameObject()->activeInHierarchy();
}

bool TolkTools::GetActive(GameObject* go)
{
    return Object::Alive(go) && go->activeInHierarchy();
}

int32_t TolkTools::RandomRange(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    // max + 1 would overflow at the top of the integers: one lower and one added back takes the
    // same draw. The whole range is min up to, but not including, max.
    if (max == std::numeric_limits<int32_t>::max())
        return min == std::numeric_limits<int32_t>::min() ? ZemraEngine::Random::Range(min, max)
                                                          : ZemraEngine::Random::Range(min - 1, max) + 1;
    return ZemraEngine::Random::Range(min, max + 1);
}

// ---- Activation ----

void TolkTools::SetActiveSelf(GameObject* go, bool state)
{
    go->SetActive(state);
}

void TolkTools::Deactivate(Transform* t)
{
    SetActiveSelf(t->gameObject(), false);
}

void TolkTools::Activate(Transform* t, bool compatibilityMode)
{
    SetActiveSelf(t->gameObject(), true);
    if (!compatibilityMode)
        return;
    const int32_t count = t->childCount();
    for (int32_t i = 0; i < count; ++i)
        if (t->GetChild(i)->gameObject()->activeSelf())
            return;
    for (int32_t i = 0; i < count; ++i)
        Activate(t->GetChild(i), true);
}

void TolkTools::SetActive(GameObject* go, bool state, bool compatibilityMode)
{
    if (!Object::Alive(go))
        return;
    if (state)
    {
        Activate(go->transform(), compatibilityMode);
        CallCreatePanel(go->transform());
    }
    else
        Deactivate(go->transform());
}

void TolkTools::CallCreatePanel(Transform* t)
{
    UIWidget* widget = t->GetComponent<UIWidget>();
    if (Object::Alive(widget))
        widget->CreatePanel();
    for (int32_t i = 0, count = t->childCount(); i < count; ++i)
        CallCreatePanel(t->GetChild(i));
}

void TolkTools::SetActiveChildren(GameObject* go, bool state)
{
    Transform* t = go->transform();
    for (int32_t i = 0, count = t->childCount(); i < count; ++i)
    {
        if (state)
            Activate(t->GetChild(i));
        else
            Deactivate(t->GetChild(i));
    }
}

// ---- Hierarchy and layers ----

bool TolkTools::IsChild(Transform* parent, Transform* child)
{
    if (!Object::Alive(parent) || !Object::Alive(child))
        return false;
    for (; Object::Alive(child); child = child->parent())
        if (Object::Equals(child, parent))
            return true;
    return false;
}

GameObject* TolkTools::GetRoot(GameObject* go)
{
    Transform* t = go->transform();
    for (Transform* above = t->parent(); Object::Alive(above); above = t->parent())
        t = above;
    return t->gameObject();
}

void TolkTools::SetLayer(GameObject* go, int32_t layer)
{
    go->set_layer(layer);
    Transform* t = go->transform();
    for (int32_t i = 0, count = t->childCount(); i < count; ++i)
        SetLayer(t->GetChild(i)->gameObject(), layer);
}

void TolkTools::SetChildLayer(Transform* t, int32_t layer)
{
    for (int32_t i = 0, count = t->childCount(); i < count; ++i)
    {
        Transform* child = t->GetChild(i);
        child->gameObject()->set_layer(layer);
        SetChildLayer(child, layer);
    }
}

std::string TolkTools::GetHierarchy(GameObject* go)
{
    if (!Object::Alive(go))
        return std::string();
    std::string path = go->name();
    for (Transform* above = go->transform()->parent(); Object::Alive(above); above = above->parent())
        path = above->gameObject()->name() + "\\" + path;
    return path;
}

void TolkTools::Destroy(Object* obj)
{
    if (!Object::Alive(obj))
        return;
    if (!ZemraEngine::Application::isPlaying())
    {
        Object::DestroyImmediate(obj);
        return;
    }
    if (GameObject* go = zrt::Cast<GameObject>(obj))
        go->transform()->set_parent(nullptr);
    Object::Destroy(obj);
}

void TolkTools::DestroyImmediate(Object* obj)
{
    if (!Object::Alive(obj))
        return;
    if (ZemraEngine::Application::isEditor())
        Object::DestroyImmediate(obj);
    else
        Object::Destroy(obj);
}

void TolkTools::Broadcast(const std::string& funcName, zrt::Object* param)
{
    for (GameObject* go : FindActive<GameObject>())
        go->SendMessage(funcName, param, ZemraEngine::SendMessageOptions::DontRequireReceiver);
}

void TolkTools::MarkParentAsChanged(GameObject* go)
{
    for (UIRect* rect : go->GetComponentsInChildren<UIRect>())
        rect->ParentHasChanged();
}

// ---- Creation ----

namespace
{
// At the parent's origin, unrotated, unscaled, on its layer.
void PlaceUnder(GameObject* go, GameObject* parent)
{
    Transform* t = go->transform();
    t->set_parent(parent->transform());
    t->set_localPosition(Vector3::zero());
    t->set_localRotation(ZemraEngine::Quaternion::identity());
    t->set_localScale(Vector3::one());
    go->set_layer(parent->layer());
}
} // namespace

GameObject* TolkTools::AddChild(GameObject* parent, bool)
{
    GameObject* go = GameObject::New();
    if (Object::Alive(parent))
        PlaceUnder(go, parent);
    return go;
}

GameObject* TolkTools::AddChild(GameObject* parent, GameObject* prefab)
{
    GameObject* go = zrt::Cast<GameObject>(Object::Instantiate(prefab));
    if (Object::Alive(go) && Object::Alive(parent))
        PlaceUnder(go, parent);
    return go;
}

UISprite* TolkTools::AddSprite(GameObject* go, UIAtlas* atlas, const std::string& spriteName)
{
    zrt::String* name = zrt::String::New(spriteName);
    UISpriteData* record = ZemraEngine::Object::Alive(atlas) ? atlas->GetSprite(name) : nullptr;
    UISprite* sprite = AddWidget<UISprite>(go);
    sprite->set_type(record != nullptr && record->hasBorder() ? UIBasicSprite::Type::Sliced
                                                              : UIBasicSprite::Type::Simple);
    sprite->set_atlas(atlas);
    sprite->set_spriteName(name);
    return sprite;
}

UIPanel* TolkTools::CreateUI(Transform* trans, bool advanced3D, int32_t layer)
{
    UIRoot* root = Object::Alive(trans) ? FindInParents<UIRoot>(trans->gameObject()) : nullptr;
    if (!Object::Alive(root))
    {
        root = nullptr;
        zrt::List<UIRoot*>* roots = UIRoot::list();
        for (int32_t i = 0; i < roots->Count(); ++i)
        {
            UIRoot* candidate = (*roots)[i];
            if (Object::Alive(candidate) && candidate->gameObject()->layer() == layer)
            {
                root = candidate;
                break;
            }
        }
    }
    if (root != nullptr)
    {
        // A root of the other kind (orthographic for a 3D request, perspective for a 2D one)
        // is not used, and trans is not moved.
        UICamera* eventCamera = root->GetComponentInChildren<UICamera>();
        if (Object::Alive(eventCamera) && eventCamera->GetComponent<Camera>()->isOrthoGraphic() == advanced3D)
        {
            trans = nullptr;
            root = nullptr;
        }
    }
    if (root == nullptr)
    {
        GameObject* go = AddChild(nullptr, false);
        root = go->AddComponent<UIRoot>();
        if (layer == -1)
            layer = ZemraEngine::LayerMask::NameToLayer("UI");
        if (layer == -1)
            layer = ZemraEngine::LayerMask::NameToLayer("2D UI");
        go->set_layer(layer);
        go->set_name(advanced3D ? "UI Root (3D)" : "UI Root");
        root->scalingStyle = advanced3D ? UIRoot::Scaling::Constrained : UIRoot::Scaling::Flexible;
    }

    UIPanel* panel = root->GetComponentInChildren<UIPanel>();
    if (!Object::Alive(panel))
    {
        const int32_t mask = LayerBit(root->gameObject()->layer());
        float depth = -1.0f;
        bool cleared = false;
        for (Camera* existing : FindActive<Camera>())
        {
            const ZemraEngine::CameraClearFlags flags = existing->clearFlags();
            if (flags == ZemraEngine::CameraClearFlags::SolidColor ||
                flags == ZemraEngine::CameraClearFlags::Skybox)
                cleared = true;
            depth = std::max(depth, existing->depth());
            existing->set_cullingMask(existing->cullingMask() & ~mask);
        }
        Camera* camera = AddChild<Camera>(root->gameObject(), false);
        camera->gameObject()->AddComponent<UICamera>();
        camera->set_clearFlags(cleared ? ZemraEngine::CameraClearFlags::Depth
                                       : ZemraEngine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(ZemraEngine::Color::grey());
        camera->set_cullingMask(mask);
        camera->set_depth(depth + 1.0f);
        if (advanced3D)
        {
            camera->set_nearClipPlane(0.1f);
            camera->set_farClipPlane(4.0f);
            camera->transform()->set_localPosition(Vector3(0.0f, 0.0f, -700.0f));
        }
        else
        {
            camera->set_orthographic(true);
            camera->set_orthographicSize(1.0f);
            camera->set_nearClipPlane(-10.0f);
            camera->set_farClipPlane(10.0f);
        }
        if (FindActive<ZemraEngine::AudioListener>().empty())
            camera->gameObject()->AddComponent<ZemraEngine::AudioListener>();
        panel = root->gameObject()->AddComponent<UIPanel>();
    }

    if (Object::Alive(trans))
    {
        for (Transform* above = trans->parent(); Object::Alive(above); above = trans->parent())
            trans = above;
        if (IsChild(trans, panel->transform()))
            return trans->gameObject()->AddComponent<UIPanel>();
        trans->set_parent(panel->transform());
        trans->set_localScale(Vector3::one());
        trans->set_localPosition(Vector3::zero());
        SetChildLayer(panel->cachedTransform(), panel->cachedGameObject()->layer());
    }
    return panel;
}

// ---- Colliders ----

void TolkTools::AddWidgetCollider(GameObject* go, bool considerInactive)
{
    if (!Object::Alive(go))
        return;
    ZemraEngine::Collider* collider = go->GetComponent<ZemraEngine::Collider>();
    if (Object::Alive(collider))
    {
        // Another kind of 3D collider is left as it is.
        if (auto* box = zrt::Cast<ZemraEngine::BoxCollider>(collider))
            UpdateWidgetCollider(box, considerInactive);
        return;
    }
    ZemraEngine::BoxCollider2D* box2D = go->GetComponent<ZemraEngine::BoxCollider2D>();
    if (Object::Alive(box2D))
    {
        UpdateWidgetCollider(box2D, considerInactive);
        return;
    }
    UICamera* eventCamera = UICamera::FindCameraForLayer(go->layer());
    const bool flat = eventCamera != nullptr && (eventCamera->eventType == UICamera::EventType::World_2D ||
                                                 eventCamera->eventType == UICamera::EventType::UI_2D);
    UIWidget* widget = go->GetComponent<UIWidget>();
    if (flat)
    {
        box2D = go->AddComponent<ZemraEngine::BoxCollider2D>();
        box2D->set_isTrigger(true);
    }
    else
    {
        collider = go->AddComponent<ZemraEngine::BoxCollider>();
        collider->set_isTrigger(true);
    }
    if (Object::Alive(widget))
        widget->autoResizeBoxCollider = true;
    if (flat)
        UpdateWidgetCollider(box2D, considerInactive);
    else
        UpdateWidgetCollider(static_cast<ZemraEngine::BoxCollider*>(collider), considerInactive);
}

void TolkTools::UpdateWidgetCollider(GameObject* go, bool considerInactive)
{
    if (!Object::Alive(go))
        return;
    ZemraEngine::BoxCollider* box = go->GetComponent<ZemraEngine::BoxCollider>();
    if (Object::Alive(box))
    {
        UpdateWidgetCollider(box, considerInactive);
        return;
    }
    ZemraEngine::BoxCollider2D* box2D = go->GetComponent<ZemraEngine::BoxCollider2D>();
    if (Object::Alive(box2D))
        UpdateWidgetCollider(box2D, considerInactive);
}

namespace
{
// The centre and size of the box a collider on go takes: its widget's rectangle (the drawn part
// of it with useDrawRegion), else the widgets below it with a size of 0 in z.
void WidgetBox(GameObject* go, bool considerInactive, bool useDrawRegion, Vector3& center, Vector3& size)
{
    UIWidget* widget = go->GetComponent<UIWidget>();
    if (!Object::Alive(widget))
    {
        const ZemraEngine::Bounds bounds =
            TolkMath::CalculateRelativeWidgetBounds(go->transform(), considerInactive);
        center = bounds.center();
        size = Vector3(bounds.size().x, bounds.size().y, 0.0f);
        return;
    }
    const ZemraEngine::Vector4 region = widget->drawRegion();
    if (useDrawRegion && (region.x != 0.0f || region.y != 0.0f || region.z != 1.0f || region.w != 1.0f))
    {
        const ZemraEngine::Vector4 drawn = widget->drawingDimensions();
        center = Vector3((drawn.x + drawn.z) * 0.5f, (drawn.y + drawn.w) * 0.5f, 0.0f);
        size = Vector3(drawn.z - drawn.x, drawn.w - drawn.y, 0.0f);
        return;
    }
    zrt::Array<Vector3>* corners = widget->localCorners();
    center = Vector3::Lerp((*corners)[0], (*corners)[2], 0.5f);
    size = (*corners)[2] - (*corners)[0];
}
} // namespace

void TolkTools::UpdateWidgetCollider(ZemraEngine::BoxCollider* box, bool considerInactive)
{
    if (!Object::Alive(box))
        return;
    Vector3 center, size;
    WidgetBox(box->gameObject(), considerInactive, true, center, size);
    box->set_center(center);
    box->set_size(size);
}

// A 2D box does not consult the drawn region.
void TolkTools::UpdateWidgetCollider(ZemraEngine::BoxCollider2D* box, bool considerInactive)
{
    if (!Object::Alive(box))
        return;
    Vector3 center, size;
    WidgetBox(box->gameObject(), considerInactive, false, center, size);
    box->set_center(Vector2(center));
    box->set_size(Vector2(size));
}

// ---- Depth ----

int32_t TolkTools::CalculateRaycastDepth(GameObject* go)
{
    UIWidget* own = go->GetComponent<UIWidget>();
    if (Object::Alive(own))
        return own->raycastDepth();
    const std::vector<UIWidget*> widgets = go->GetComponentsInChildren<UIWidget>();
    if (widgets.empty())
        return 0;
    int32_t depth = std::numeric_limits<int32_t>::max();
    for (UIWidget* widget : widgets)
        if (widget->enabled())
            depth = std::min(depth, widget->raycastDepth());
    return depth;
}

int32_t TolkTools::CalculateNextDepth(GameObject* go, bool ignoreChildrenWithColliders)
{
    int32_t depth = -1;
    for (UIWidget* widget : go->GetComponentsInChildren<UIWidget>())
    {
        if (ignoreChildrenWithColliders)
        {
            GameObject* owner = widget->gameObject();
            if (!Object::Equals(owner, go) && (Object::Alive(owner->GetComponent<ZemraEngine::Collider>()) ||
                                               Object::Alive(owner->GetComponent<ZemraEngine::Collider2D>())))
                continue;
        }
        depth = std::max(depth, widget->depth());
    }
    return depth + 1;
}

int32_t TolkTools::AdjustDepth(GameObject* go, int32_t adjustment)
{
    if (!Object::Alive(go))
        return 0;
    if (Object::Alive(go->GetComponent<UIPanel>()))
    {
        for (UIPanel* panel : go->GetComponentsInChildren<UIPanel>(true))
            panel->set_depth(panel->depth() + adjustment);
        return 1;
    }
    UIPanel* panel = FindInParents<UIPanel>(go);
    if (panel == nullptr)
        return 0;
    for (UIWidget* widget : go->GetComponentsInChildren<UIWidget>(true))
        if (Object::Equals(widget->panel, panel))
            widget->set_depth(widget->depth() + adjustment);
    return 2;
}

void TolkTools::BringForward(GameObject* go)
{
    const int32_t changed = AdjustDepth(go, 1000);
    if (changed == 1)
        NormalizePanelDepths();
    else if (changed == 2)
        NormalizeWidgetDepths();
}

void TolkTools::PushBack(GameObject* go)
{
    const int32_t changed = AdjustDepth(go, -1000);
    if (changed == 1)
        NormalizePanelDepths();
    else if (changed == 2)
        NormalizeWidgetDepths();
}

void TolkTools::NormalizeDepths()
{
    NormalizeWidgetDepths();
    NormalizePanelDepths();
}

void TolkTools::NormalizeWidgetDepths()
{
    NormalizeWidgetDepths(FindActive<UIWidget>());
}

void TolkTools::NormalizeWidgetDepths(GameObject* go)
{
    NormalizeWidgetDepths(go->GetComponentsInChildren<UIWidget>());
}

namespace
{
// Dense numbers in sorted order: equal neighbours share one, each change adds exactly one.
template <class T, class Compare> void Renumber(std::vector<T*> list, Compare compare)
{
    if (list.empty())
        return;
    std::stable_sort(list.begin(), list.end(), [&](T* a, T* b) { return compare(a, b) < 0; });
    int32_t number = 0;
    int32_t current = list[0]->depth();
    for (T* item : list)
    {
        if (item->depth() == current)
            item->set_depth(number);
        else
        {
            current = item->depth();
            item->set_depth(++number);
        }
    }
}
} // namespace

void TolkTools::NormalizeWidgetDepths(std::vector<UIWidget*> list)
{
    Renumber(std::move(list), &UIWidget::FullCompareFunc);
}

void TolkTools::NormalizePanelDepths()
{
    Renumber(FindActive<UIPanel>(), &UIPanel::CompareFunc);
}

// ---- Pixel snapping, colour and text ----

Vector3 TolkTools::Round(const Vector3& v)
{
    return Vector3(std::round(v.x), std::round(v.y), std::round(v.z));
}

void TolkTools::MakePixelPerfect(Transform* t)
{
    UIWidget* widget = t->GetComponent<UIWidget>();
    if (Object::Alive(widget))
        widget->MakePixelPerfect();
    // The anchoring behaviour of the interaction layer, found by name: an object carrying one
    // keeps its placement.
    zrt::Class* anchorClass = zrt::FindClass("", "UIAnchor");
    const bool anchored =
        anchorClass != nullptr && Object::Alive(t->GetComponent(anchorClass->GetTypeObject()));
    if (!anchored && !Object::Alive(t->GetComponent<UIRoot>()))
    {
        t->set_localPosition(Round(t->localPosition()));
        t->set_localScale(Round(t->localScale()));
    }
    for (int32_t i = 0, count = t->childCount(); i < count; ++i)
        MakePixelPerfect(t->GetChild(i));
}

ZemraEngine::Color TolkTools::ApplyPMA(ZemraEngine::Color c)
{
    if (c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    return c;
}

std::string TolkTools::EncodeColor(const ZemraEngine::Color& c)
{
    return TolkMath::DecimalToHex24(int32_t(uint32_t(TolkMath::ColorToInt(c)) >> 8));
}

std::string TolkTools::ShortTypeName(const zrt::Class* klass)
{
    const std::string name = klass->GetFullName();
    if (name.rfind("UI", 0) == 0)
        return name.substr(2);
    if (name.rfind("ZemraEngine.", 0) == 0)
        return name.substr(12);
    return name;
}

std::string TolkTools::GetTypeName(zrt::Object* obj)
{
    return obj == nullptr ? "Null" : ShortTypeName(obj->GetClass());
}

std::string TolkTools::GetFuncName(zrt::Object* obj, const std::string& method)
{
    if (obj == nullptr)
        return "<null>";
    std::string type = obj->GetClass()->GetFullName();
    const size_t slash = type.rfind('/');
    if (slash != std::string::npos && slash > 0)
        type = type.substr(slash + 1);
    return method.empty() ? type : type + "/" + method;
}

// ---- Files, clipboard and screen ----

bool TolkTools::fileAccess()
{
    const ZemraEngine::RuntimePlatform platform = ZemraEngine::Application::platform();
    return platform != ZemraEngine::RuntimePlatform::OSXWebPlayer &&
           platform != ZemraEngine::RuntimePlatform::WindowsWebPlayer;
}

bool TolkTools::Save(const std::string& fileName, zrt::Array<uint8_t>* bytes)
{
    if (!fileAccess() || !CheckFileName("TolkTools.Save", fileName))
        return false;
    const std::string path = PersistentPath(fileName);
    if (bytes == nullptr)
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return true;
    }
    // A reader never sees half a file: the bytes go to a temporary file renamed over it.
    const std::string temporary = path + ".saving";
    std::string failure;
    if (std::FILE* file = std::fopen(temporary.c_str(), "wb"))
    {
        const size_t size = size_t(bytes->Length());
        const bool wrote = size == 0 || std::fwrite(bytes->begin(), 1, size, file) == size;
        const int writeError = errno;
        if (std::fclose(file) != 0 || !wrote)
            failure = std::strerror(wrote ? errno : writeError);
    }
    else
        failure = std::strerror(errno);
    if (failure.empty())
    {
        std::error_code renamed;
        std::filesystem::rename(temporary, path, renamed);
        if (!renamed)
            return true;
        failure = renamed.message();
    }
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    ZemraEngine::Debug::LogError("Could not save \"" + path + "\": " + failure);
    return false;
}

zrt::Array<uint8_t>* TolkTools::Load(const std::string& fileName)
{
    if (!fileAccess() || !CheckFileName("TolkTools.Load", fileName))
        return nullptr;
    std::ifstream file(PersistentPath(fileName), std::ios::binary);
    if (!file)
        return nullptr;
    const std::vector<char> content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return nullptr;
    zrt::Array<uint8_t>* bytes = zrt::Array<uint8_t>::New(int32_t(content.size()));
    std::copy(content.begin(), content.end(), bytes->begin());
    return bytes;
}

std::string TolkTools::clipboard()
{
    ZemraEngine::TextEditor* editor = ZemraEngine::TextEditor::New();
    (void)editor->Paste();
    return zrt::String::ToUTF8(editor->content->text());
}

void TolkTools::set_clipboard(const std::string& value)
{
    ZemraEngine::TextEditor* editor = ZemraEngine::TextEditor::New();
    editor->content = ZemraEngine::GUIContent::New(zrt::String::New(value));
    editor->OnFocus();
    editor->Copy();
}

Vector2 TolkTools::screenSize()
{
    return Vector2(float(ZemraEngine::Screen::width()), float(ZemraEngine::Screen::height()));
}

zrt::Array<Vector3>* TolkTools::Sides()
{
    return HeldOrMade(GetToolkitCoreState().objects->tools.mSides,
                      [] { return zrt::Array<Vector3>::New(4); });
}

namespace
{
// Half the orthographic view's width and height.
Vector2 OrthographicHalfSize(Camera* cam)
{
    const float size = cam->orthographicSize();
    const ZemraEngine::Rect rect = cam->rect();
    const Vector2 screen = TolkTools::screenSize();
    const float aspect = (screen.x / screen.y) * (rect.width() / rect.height());
    return Vector2(size * aspect, size);
}
} // namespace

zrt::Array<Vector3>* TolkTools::ViewPoints(Camera* cam, float depth, Transform* relativeTo,
                                           const Vector2 (&places)[4])
{
    zrt::Array<Vector3>* points = Sides();
    Vector3* out = points->begin();
    if (cam->orthographic())
    {
        const Vector2 half = OrthographicHalfSize(cam);
        Transform* t = cam->transform();
        const ZemraEngine::Quaternion rotation = t->rotation();
        const Vector3 position = t->position();
        for (int i = 0; i < 4; ++i)
            out[i] = rotation * Vector3((places[i].x * 2.0f - 1.0f) * half.x,
                                        (places[i].y * 2.0f - 1.0f) * half.y, depth) +
                     position;
    }
    else
    {
        for (int i = 0; i < 4; ++i)
            out[i] = cam->ViewportToWorldPoint(Vector3(places[i].x, places[i].y, depth));
    }
    if (Object::Alive(relativeTo))
        for (Vector3& point : *points)
            point = relativeTo->InverseTransformPoint(point);
    return points;
}

zrt::Array<Vector3>* TolkTools::GetSides(Camera* cam, float depth, Transform* relativeTo)
{
    // The midpoints of the left, top, right and bottom edges.
    static const Vector2 kPlaces[4] = {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}, {0.5f, 0.0f}};
    return ViewPoints(cam, depth, relativeTo, kPlaces);
}

zrt::Array<Vector3>* TolkTools::GetSides(Camera* cam)
{
    return GetSides(cam, ZemraEngine::Mathf::Lerp(cam->nearClipPlane(), cam->farClipPlane(), 0.5f), nullptr);
}

zrt::Array<Vector3>* TolkTools::GetSides(Camera* cam, float depth)
{
    return GetSides(cam, depth, nullptr);
}

zrt::Array<Vector3>* TolkTools::GetSides(Camera* cam, Transform* relativeTo)
{
    return GetSides(cam, ZemraEngine::Mathf::Lerp(cam->nearClipPlane(), cam->farClipPlane(), 0.5f),
                    relativeTo);
}

zrt::Array<Vector3>* TolkTools::GetWorldCorners(Camera* cam, float depth, Transform* relativeTo)
{
    // Bottom-left, top-left, top-right, bottom-right.
    static const Vector2 kPlaces[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    return ViewPoints(cam, depth, relativeTo, kPlaces);
}

zrt::Array<Vector3>* TolkTools::GetWorldCorners(Camera* cam)
{
    return GetWorldCorners(cam, ZemraEngine::Mathf::Lerp(cam->nearClipPlane(), cam->farClipPlane(), 0.5f),
                           nullptr);
}

zrt::Array<Vector3>* TolkTools::GetWorldCorners(Camera* cam, float depth)
{
    return GetWorldCorners(cam, depth, nullptr);
}

zrt::Array<Vector3>* TolkTools::GetWorldCorners(Camera* cam, Transform* relativeTo)
{
    return GetWorldCorners(cam, ZemraEngine::Mathf::Lerp(cam->nearClipPlane(), cam->farClipPlane(), 0.5f),
                           relativeTo);
}

int32_t TolkTools::LayerBit(int32_t layer)
{
    return layer >= 0 && layer < 32 ? int32_t(1u << uint32_t(layer)) : 0;
}

Camera* TolkTools::FindCameraForLayer(int32_t layer)
{
    const int32_t mask = LayerBit(layer);
    if (mask == 0)
        return nullptr;
    if (UICamera* eventCamera = UICamera::FindCameraForLayer(layer))
        return eventCamera->cachedCamera();
    Camera* main = Camera::main();
    if (Object::Alive(main) && (main->cullingMask() & mask) != 0)
        return main;
    zrt::Array<Camera*>* cameras = zrt::Array<Camera*>::New(Camera::allCamerasCount());
    const int32_t found = Camera::GetAllCameras(cameras);
    for (int32_t i = 0; i < found; ++i)
    {
        Camera* camera = (*cameras)[i];
        if (Object::Alive(camera) && camera->enabled() && (camera->cullingMask() & mask) != 0)
            return camera;
    }
    return nullptr;
}

// ---- Calling a named method ----

void TolkTools::ExecuteNamed(ZemraEngine::Component* component, const std::string& funcName)
{
    zrt::Method* method =
        component->GetClass()->GetMethodFromName(funcName.c_str(), 0, zrt::kSearchInstanceOnly);
    if (method != nullptr)
        zrt::CallMethod(method, component, nullptr);
}

void TolkTools::ImmediatelyCreateDrawCalls(GameObject* root)
{
    ExecuteAll<UIWidget>(root, "Start");
    ExecuteAll<UIPanel>(root, "Start");
    ExecuteAll<UIWidget>(root, "Update");
    ExecuteAll<UIPanel>(root, "Update");
    ExecuteAll<UIPanel>(root, "LateUpdate");
}
