// The toolkit's scene tools: a whole UI built by CreateUI, the camera look-ups (valid layers
// only), depth queries and dense renumbering, files confined to the persistent data folder and
// written through a temporary file, hierarchy, names, activation, pixel snapping, colours,
// the sound volume, the shared sides array and calls by method name.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "base/Utilities/Settings.h"
#include "scripting-api/ZemraEngine/Audio.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>

namespace
{
using ZemraEngine::Camera;
using ZemraEngine::CameraClearFlags;
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::Object;
using ZemraEngine::Transform;
using ZemraEngine::Vector3;

constexpr int32_t kUILayer = 5;

// Counts its pings: a private method reached by name.
class Pinged : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Pinged, ZemraEngine::MonoBehaviour)
public:
    int32_t pings = 0;

private:
    void Ping() { ++pings; }
};
} // namespace

ZRT_BEGIN_CLASS(Pinged, zrt::kGameAssemblyName, "")
    ZRT_FIELD(pings);
    ZRT_METHOD(Ping).Private();
ZRT_END_CLASS()

namespace
{
class TolkToolsTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<Pinged>(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Zemra::TagManager::RegisterLayer(kUILayer, "UI");
        SetScreenSizeIOS(640, 480);
    }
    void TearDown() override
    {
        SettingsTesting::Clear();
        ToolkitTest::TearDown();
    }

    static GameObject* Child(const char* name, GameObject* parent)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    // On its parent's layer, as a panel wants its widgets.
    static UIWidget* WidgetAt(const char* name, GameObject* parent, int32_t depth)
    {
        GameObject* go = Child(name, parent);
        go->set_layer(parent->layer());
        UIWidget* widget = go->AddComponent<UIWidget>();
        widget->set_depth(depth);
        return widget;
    }
    static Camera* NewCamera(const char* name) { return GameObject::New(name)->AddComponent<Camera>(); }
};

TEST_F(TolkToolsTest, CreateUIBuildsARootWithACameraAndAPanel)
{
    UIPanel* panel = TolkTools::CreateUI(false);
    ASSERT_NE(panel, nullptr);
    GameObject* root = panel->gameObject();
    EXPECT_EQ(root->name(), "UI Root");
    EXPECT_EQ(root->layer(), kUILayer);
    EXPECT_EQ(root->transform()->parent(), nullptr);
    UIRoot* uiRoot = root->GetComponent<UIRoot>();
    ASSERT_NE(uiRoot, nullptr);
    EXPECT_EQ(uiRoot->scalingStyle, UIRoot::Scaling::Flexible);
    ASSERT_EQ(UIRoot::list()->Count(), 1);
    EXPECT_EQ((*UIRoot::list())[0], uiRoot);

    ASSERT_EQ(root->transform()->childCount(), 1);
    GameObject* cameraObject = root->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(cameraObject->name(), "Camera");
    EXPECT_EQ(cameraObject->layer(), kUILayer);
    Camera* camera = cameraObject->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(cameraObject->GetComponent<UICamera>(), nullptr);
    EXPECT_NE(cameraObject->GetComponent<ZemraEngine::AudioListener>(), nullptr);
    EXPECT_TRUE(camera->orthographic());
    EXPECT_EQ(camera->orthographicSize(), 1.0f);
    EXPECT_EQ(camera->nearClipPlane(), -10.0f);
    EXPECT_EQ(camera->farClipPlane(), 10.0f);
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::SolidColor);
    EXPECT_TRUE(camera->backgroundColor().Equals(Color::grey()));
    EXPECT_EQ(camera->cullingMask(), 1 << kUILayer);
    EXPECT_EQ(camera->depth(), 0.0f);

    // Asked again, the root on the layer is used; a 3D request refuses the orthographic root.
    Frame();
    EXPECT_EQ(TolkTools::CreateUI(false, kUILayer), panel);
    UIPanel* advanced = TolkTools::CreateUI(true, kUILayer);
    ASSERT_NE(advanced, panel);
    EXPECT_EQ(advanced->gameObject()->name(), "UI Root (3D)");
    EXPECT_EQ(advanced->GetComponent<UIRoot>()->scalingStyle, UIRoot::Scaling::Constrained);
    Camera* perspective = advanced->transform()->GetChild(0)->gameObject()->GetComponent<Camera>();
    EXPECT_FALSE(perspective->orthographic());
    EXPECT_TRUE(perspective->transform()->localPosition().Equals(Vector3(0, 0, -700)));
    EXPECT_EQ(perspective->farClipPlane(), 4.0f);
}

TEST_F(TolkToolsTest, CreateUITakesTheUILayerFromTheCamerasAndAdoptsATree)
{
    Camera* world = NewCamera("World");
    world->set_clearFlags(CameraClearFlags::SolidColor);
    world->set_depth(3.0f);
    world->set_cullingMask(-1);
    GameObject* top = GameObject::New("Top");
    GameObject* leaf = Child("Leaf", Child("Middle", top));
    top->transform()->set_localScale(Vector3(3, 3, 3));

    UIPanel* panel = TolkTools::CreateUI(leaf->transform(), false, kUILayer);
    EXPECT_EQ(world->cullingMask(), ~(1 << kUILayer)) << "no other camera draws the UI layer";
    Camera* camera = panel->transform()->Find("Camera")->gameObject()->GetComponent<Camera>();
    EXPECT_EQ(camera->clearFlags(), CameraClearFlags::Depth) << "another camera clears already";
    EXPECT_EQ(camera->depth(), 4.0f);
    // The whole tree moved under the panel, onto its layer.
    EXPECT_EQ(top->transform()->parent(), panel->transform());
    EXPECT_TRUE(top->transform()->localScale().Equals(Vector3(1, 1, 1)));
    EXPECT_EQ(leaf->layer(), kUILayer);
    EXPECT_EQ(ZemraEngine::Object::FindObjectsOfType<ZemraEngine::AudioListener>().size(), 1u);
}

TEST_F(TolkToolsTest, CameraLookUpsPreferEventCamerasAndTakeValidLayersOnly)
{
    Camera* main = NewCamera("Main");
    ScriptingWrapperToNative<Zemra::GameObject>(main->gameObject())->SetTag(5); // "MainCamera"
    main->set_cullingMask(-1);
    Camera* events = NewCamera("Events");
    events->set_cullingMask(1 << kUILayer);
    UICamera* eventCamera = events->gameObject()->AddComponent<UICamera>();
    events->set_enabled(false);

    EXPECT_EQ(eventCamera->cachedCamera(), events);
    EXPECT_EQ(eventCamera->mCam, events) << "kept";
    EXPECT_EQ(TolkTools::FindCameraForLayer(kUILayer), events) << "an event camera, enabled or not";
    EXPECT_EQ(UICamera::FindCameraForLayer(kUILayer), eventCamera);
    EXPECT_EQ(TolkTools::FindCameraForLayer(0), main);
    EXPECT_EQ(UICamera::FindCameraForLayer(0), nullptr);
    EXPECT_EQ(TolkTools::FindCameraForLayer(31), main);
    // A layer number outside 0..31 names no bit of a mask: no camera renders it.
    for (int32_t layer : {-1, 32, 63, std::numeric_limits<int32_t>::min()})
    {
        EXPECT_EQ(TolkTools::FindCameraForLayer(layer), nullptr) << layer;
        EXPECT_EQ(UICamera::FindCameraForLayer(layer), nullptr) << layer;
    }

    // Event cameras are kept by camera depth, highest first.
    Camera* front = NewCamera("Front");
    front->set_depth(5.0f);
    UICamera* frontEvents = front->gameObject()->AddComponent<UICamera>();
    ASSERT_EQ(UICamera::list()->size, 2);
    EXPECT_EQ((*UICamera::list())[0], frontEvents);
    frontEvents->set_enabled(false);
    EXPECT_EQ(UICamera::list()->size, 1);
}

TEST_F(TolkToolsTest, DepthsAreQueriedShiftedAndRenumberedDensely)
{
    GameObject* panelObject = GameObject::New("Panel");
    panelObject->set_layer(kUILayer);
    UIPanel* panel = panelObject->AddComponent<UIPanel>();
    EXPECT_EQ(TolkTools::CalculateNextDepth(GameObject::New("Empty")), 0);
    UIWidget* low = WidgetAt("Low", panelObject, 3);
    UIWidget* high = WidgetAt("High", panelObject, 7);
    UIWidget* added = TolkTools::AddWidget<UIWidget>(panelObject);
    EXPECT_EQ(added->depth(), 8);
    EXPECT_EQ(added->width(), 100);
    EXPECT_EQ(added->height(), 100);
    EXPECT_EQ(added->gameObject()->name(), "Widget");
    EXPECT_EQ(added->gameObject()->layer(), kUILayer);
    // Started, the widgets belong to the panel.
    Frame();
    ASSERT_EQ(low->panel, panel);
    EXPECT_EQ(panel->widgets->size, 3);
    EXPECT_EQ((*panel->widgets)[0], low) << "drawing order";

    // Bringing the lowest forward puts it on top with small, dense depths.
    TolkTools::BringForward(low->gameObject());
    EXPECT_EQ(high->depth(), 0);
    EXPECT_EQ(added->depth(), 1);
    EXPECT_EQ(low->depth(), 2);
    EXPECT_EQ((*panel->widgets)[2], low);
    TolkTools::PushBack(low->gameObject());
    EXPECT_EQ(low->depth(), 0);

    // Equal depths share a number.
    high->set_depth(2);
    added->set_depth(2);
    low->set_depth(9);
    TolkTools::NormalizeWidgetDepths(panelObject);
    EXPECT_EQ(high->depth(), 0);
    EXPECT_EQ(added->depth(), 0);
    EXPECT_EQ(low->depth(), 1);

    EXPECT_EQ(TolkTools::CalculateRaycastDepth(low->gameObject()), 1 + 1000 * panel->depth());
    GameObject* quiet = GameObject::New("Quiet");
    for (const char* name : {"A", "B"})
        WidgetAt(name, quiet, 1)->set_enabled(false);
    EXPECT_EQ(TolkTools::CalculateRaycastDepth(quiet), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TolkTools::AdjustDepth(nullptr, 10), 0);
    EXPECT_EQ(TolkTools::AdjustDepth(quiet, 10), 0) << "no panel above";

    // A panel moves with the panels below it, then panel depths are renumbered.
    UIPanel* other = GameObject::New("Other")->AddComponent<UIPanel>();
    other->set_depth(4);
    Frame();
    TolkTools::BringForward(panelObject);
    EXPECT_EQ(other->depth(), 0);
    EXPECT_EQ(panel->depth(), 1);
}

TEST_F(TolkToolsTest, FilesStayInThePersistentFolderAndAreReplacedWhole)
{
    const std::filesystem::path folder = std::filesystem::path(m_DataFolder) / "documents";
    SettingsTesting::Set("folders.documents", folder.string());
    ASSERT_TRUE(TolkTools::fileAccess());

    zrt::Array<uint8_t>* bytes = zrt::Array<uint8_t>::New(3);
    (*bytes)[0] = 'a', (*bytes)[1] = 0, (*bytes)[2] = 'z';
    ASSERT_TRUE(TolkTools::Save("settings.bin", bytes));
    zrt::Array<uint8_t>* loaded = TolkTools::Load("settings.bin");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(loaded->begin(), loaded->end()), std::string("a\0z", 3));
    EXPECT_FALSE(std::filesystem::exists(folder / "settings.bin.saving")) << "no temporary file left";
    EXPECT_EQ(TolkTools::Load("missing.bin"), nullptr);

    // A write that fails leaves the old file as it was.
    std::filesystem::create_directory(folder / "settings.bin.saving");
    {
        LogCapture log;
        EXPECT_FALSE(TolkTools::Save("settings.bin", zrt::Array<uint8_t>::New(10)));
        EXPECT_TRUE(log.ContainsText("Could not save"));
    }
    EXPECT_EQ(TolkTools::Load("settings.bin")->Length(), 3);
    std::filesystem::remove(folder / "settings.bin.saving");

    // Saving nothing deletes the file.
    EXPECT_TRUE(TolkTools::Save("settings.bin", nullptr));
    EXPECT_EQ(TolkTools::Load("settings.bin"), nullptr);

    // Names that would leave the folder are refused.
    std::ofstream(folder.parent_path() / "outside.bin") << "secret";
    for (const char* name : {"../outside.bin", "sub/file", "a\\b", "..", "", "x..y"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(TolkTools::Save(name, bytes));
        EXPECT_EQ(TolkTools::Load(name), nullptr);
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.ContainsText("is not a file name of the persistent data folder"));
    }
    EXPECT_EQ(std::filesystem::file_size(folder.parent_path() / "outside.bin"), 6u);
}

TEST_F(TolkToolsTest, HierarchyNamesAndActivation)
{
    GameObject* a = GameObject::New("A");
    GameObject* b = Child("B", a);
    GameObject* c = Child("C", b);
    EXPECT_EQ(TolkTools::GetHierarchy(c), "A\\B\\C");
    EXPECT_EQ(TolkTools::GetHierarchy(a), "A");
    EXPECT_EQ(TolkTools::GetHierarchy(nullptr), "");
    EXPECT_EQ(TolkTools::GetRoot(c), a);
    EXPECT_TRUE(TolkTools::IsChild(a->transform(), a->transform()));
    EXPECT_TRUE(TolkTools::IsChild(a->transform(), c->transform()));
    EXPECT_FALSE(TolkTools::IsChild(c->transform(), a->transform()));
    EXPECT_FALSE(TolkTools::IsChild(a->transform(), nullptr));
    TolkTools::SetLayer(a, 3);
    TolkTools::SetChildLayer(a->transform(), 4);
    EXPECT_EQ(a->layer(), 3);
    EXPECT_EQ(c->layer(), 4);

    EXPECT_EQ(TolkTools::GetTypeName(a->AddComponent<UIRoot>()), "Root");
    EXPECT_EQ(TolkTools::GetTypeName<Camera>(), "Camera");
    EXPECT_EQ(TolkTools::GetTypeName<Pinged>(), "Pinged");
    EXPECT_EQ(TolkTools::GetTypeName(nullptr), "Null");
    EXPECT_EQ(TolkTools::GetFuncName(nullptr, "Anything"), "<null>");
    EXPECT_EQ(TolkTools::GetFuncName(a, "Start"), "ZemraEngine.GameObject/Start");
    EXPECT_EQ(TolkTools::GetFuncName(a, ""), "ZemraEngine.GameObject");

    // Compatibility activation turns the children on only when none is on.
    b->SetActive(false);
    c->SetActive(false);
    GameObject* d = Child("D", a);
    TolkTools::SetActive(a, true);
    EXPECT_FALSE(b->activeSelf()) << "D was active";
    d->SetActive(false);
    TolkTools::Activate(a->transform(), true);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_TRUE(c->activeSelf());
    EXPECT_TRUE(d->activeSelf());
    TolkTools::SetActiveChildren(a, false);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(c->activeSelf());

    EXPECT_EQ(TolkTools::RandomRange(3, 3), 3);
    std::set<int32_t> seen;
    for (int i = 0; i < 100; ++i)
        seen.insert(TolkTools::RandomRange(1, 2));
    EXPECT_EQ(seen, (std::set<int32_t>{1, 2}));
    // Both ends come up as often as the values between them: a chi-square over 1 to 4 (three
    // degrees of freedom, 16.27 is the 0.1 % bound), with a fixed seed.
    ZemraEngine::Random::seed(2027);
    int counts[4] = {};
    constexpr int kDraws = 8000;
    for (int i = 0; i < kDraws; ++i)
    {
        const int32_t drawn = TolkTools::RandomRange(1, 4);
        ASSERT_TRUE(drawn >= 1 && drawn <= 4) << drawn;
        ++counts[drawn - 1];
    }
    double chiSquare = 0.0;
    for (int count : counts)
        chiSquare += (count - kDraws / 4.0) * (count - kDraws / 4.0) / (kDraws / 4.0);
    EXPECT_LT(chiSquare, 16.27);
    // At the top of the integers the range still ends at max, with the same draws as below it.
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    seen.clear();
    for (int i = 0; i < 100; ++i)
    {
        const int32_t drawn = TolkTools::RandomRange(kTop - 1, kTop);
        ASSERT_TRUE(drawn == kTop - 1 || drawn == kTop) << drawn;
        seen.insert(drawn);
    }
    EXPECT_EQ(seen.size(), 2u);
    ZemraEngine::Random::seed(5);
    const int32_t low = TolkTools::RandomRange(0, 9);
    ZemraEngine::Random::seed(5);
    EXPECT_EQ(TolkTools::RandomRange(kTop - 9, kTop), kTop - 9 + low);
    const int32_t widest = TolkTools::RandomRange(std::numeric_limits<int32_t>::min(), kTop);
    EXPECT_LE(widest, kTop);

    // While playing, a destroyed object leaves its parent at once.
    TolkTools::Destroy(d);
    EXPECT_EQ(d->transform()->parent(), nullptr);
    TolkTools::Destroy(nullptr);
}

TEST_F(TolkToolsTest, PixelSnappingColoursAndTheSoundVolume)
{
    GameObject* root = GameObject::New("Root");
    root->AddComponent<UIRoot>();
    root->transform()->set_localPosition(Vector3(0.4f, 0.6f, 0));
    GameObject* child = Child("Child", root);
    child->transform()->set_localPosition(Vector3(1.5f, -2.5f, 0.2f));
    child->transform()->set_localScale(Vector3(1.6f, 1, 1));
    TolkTools::MakePixelPerfect(root->transform());
    EXPECT_TRUE(root->transform()->localPosition().Equals(Vector3(0.4f, 0.6f, 0)))
        << "a root keeps its placement";
    EXPECT_TRUE(child->transform()->localPosition().Equals(Vector3(2, -3, 0)));
    EXPECT_TRUE(child->transform()->localScale().Equals(Vector3(2, 1, 1)));

    EXPECT_EQ(TolkTools::EncodeColor(Color(1, 0.5f, 0, 0.2f)), "FF8000");
    EXPECT_TRUE(TolkTools::ApplyPMA(Color(1, 0.5f, 1, 0.5f)).Equals(Color(0.5f, 0.25f, 0.5f, 0.5f)));
    EXPECT_TRUE(TolkTools::ApplyPMA(Color(0.3f, 0.5f, 1, 1)).Equals(Color(0.3f, 0.5f, 1, 1)));

    zrt::String* key = zrt::String::New("Sound");
    ZemraEngine::PlayerPrefs::DeleteKey(key);
    EXPECT_EQ(TolkTools::soundVolume(), 1.0f);
    TolkTools::set_soundVolume(1.0f);
    EXPECT_FALSE(ZemraEngine::PlayerPrefs::HasKey(key)) << "the same value writes nothing";
    TolkTools::set_soundVolume(0.25f);
    EXPECT_EQ(ZemraEngine::PlayerPrefs::GetFloat(key, 1.0f), 0.25f);
    EXPECT_EQ(TolkTools::soundVolume(), 0.25f);
    ZemraEngine::PlayerPrefs::DeleteKey(key);

    TolkTools::set_clipboard("copied text");
    EXPECT_EQ(TolkTools::clipboard(), "copied text");
}

TEST_F(TolkToolsTest, CameraSidesShareOneArrayAndNamedMethodsRunOnEveryComponent)
{
    Camera* camera = NewCamera("Eye");
    camera->set_orthographic(true);
    camera->set_orthographicSize(2.0f);
    camera->transform()->set_position(Vector3(10, 0, 0));
    zrt::Array<Vector3>* first = TolkTools::GetSides(camera, 5.0f);
    const Vector3 top = (*first)[1];
    EXPECT_TRUE(top.Equals(Vector3(10, 2, 5)));
    const float aspect = TolkTools::screenSize().x / TolkTools::screenSize().y;
    EXPECT_NEAR((*first)[2].x, 10 + 2 * aspect, 1e-4f);
    zrt::Array<Vector3>* corners = TolkTools::GetWorldCorners(camera, 1.0f);
    EXPECT_EQ(corners, first) << "one shared array";
    EXPECT_TRUE((*first)[1].Equals(Vector3(10 - 2 * aspect, 2, 1)));

    GameObject* parent = GameObject::New("Parent");
    Pinged* a = parent->AddComponent<Pinged>();
    Pinged* b = parent->AddComponent<Pinged>();
    Pinged* c = Child("Child", parent)->AddComponent<Pinged>();
    TolkTools::Execute<Pinged>(parent, "Ping");
    EXPECT_EQ(a->pings + b->pings + c->pings, 2);
    TolkTools::ExecuteAll<Pinged>(parent, "Ping");
    TolkTools::ExecuteAll<Pinged>(parent, "NoSuchMethod");
    EXPECT_EQ(c->pings, 1);
    EXPECT_EQ(a->pings, 2);
}
} // namespace
