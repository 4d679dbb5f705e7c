// The game's data folder as the player loads it: every scene of the build settings and every
// shared-panel prefab of the resources holds the objects its description gives, and every
// look-up the game's controllers make finds its object with the behaviour it expects.

#include "Classes/App/AppController.h"
#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationState.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "game/BonusGame/SearchPanelController.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/UIMgr.h"
#include "game/MainGame/NewBie.h"
#include "game/Net/Response.h"
#include "game/SceneState/SceneRecords.h"
#include "platform/shell/ShellTouches.h"
#include "testing/LogCapture.h"
#include "testing/ShellWord.h"
#include "testing/player/PreferenceFile.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Text/UITextList.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Scrolling/UIDragScrollView.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"
#include "tools/demo-data/GameControls.h"
#include "tools/demo-data/GameMedia.h"
#include "tools/demo-data/GameScenes.h"
#include "tools/demo-data/Tests/LoadedObjects.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
using GameDataTests::BehavioursOf;
using GameDataTests::ChildNamed;
using GameDataTests::InstanceAt;
using GameDataTests::ScriptInstance;

void CollectBelow(Zemra::GameObject& go, std::vector<Zemra::GameObject*>& all)
{
    all.push_back(&go);
    Zemra::Transform* transform = go.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        CollectBelow(transform->GetChild(i)->GetGameObject(), all);
}

// The loaded object carries the component of the scene's component table as stored: one check
// per kind, in the order of GameComponentKind.
void ExpectTransform(Zemra::GameObject& go, const GameComponent& c)
{
    EXPECT_EQ(go.QueryTransform()->GetLocalPosition(), Vector3f(c.x, c.y, c.z));
}

void ExpectRigidbody(Zemra::GameObject& go, const GameComponent& c)
{
    const auto* body = go.QueryComponent<Zemra::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetMass(), c.x);
    EXPECT_TRUE(body->GetUseGravity());
    EXPECT_FALSE(body->GetIsKinematic());
    // Position z and the three rotations frozen.
    EXPECT_EQ(body->GetConstraints(), 0x78);
}

void ExpectBox(Zemra::GameObject& go, const GameComponent& c)
{
    const auto* box = go.QueryComponent<Zemra::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize(), Vector3f(c.x, c.y, c.z));
    EXPECT_FALSE(box->GetIsTrigger());
    const Zemra::PhysicMaterial* material = box->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetDynamicFriction(), 0.0f);
    EXPECT_EQ(material->GetStaticFriction(), 0.0f);
    EXPECT_EQ(material->GetBounciness(), 0.0f);
}

void ExpectQuad(Zemra::GameObject& go, const GameComponent& c)
{
    const auto* filter = go.QueryComponent<Zemra::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    const Mesh* mesh = filter->GetSharedMeshPPtr();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetBounds().GetMax() - mesh->GetBounds().GetMin(), Vector3f(c.x, c.y, 0));
    EXPECT_NE(go.QueryComponent<Zemra::MeshRenderer>(), nullptr);
}

void ExpectCamera(Zemra::GameObject& go, const GameComponent& c)
{
    const auto* camera = go.QueryComponent<Zemra::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetOrthographicSize(), c.x);
    EXPECT_EQ(camera->GetClearFlags(), int(Zemra::kClearSolidColor));
    EXPECT_EQ(camera->GetCullingMask(), 1u);
}

// A band's strip with a material of its own, whose main texture repeats along u and changes
// along it (a uniform texture would show no scrolling).
void ExpectBand(Zemra::GameObject& go, const GameComponent& c)
{
    ExpectQuad(go, c);
    const auto* renderer = go.QueryComponent<Zemra::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const auto* material = dynamic_cast<Material*>(PPtrToObject(renderer->GetMaterial(0).GetInstanceID()));
    ASSERT_NE(material, nullptr);
    EXPECT_NE(std::string(material->GetName()), "GameQuad");
    // Its shader places the texture by the material's offset, which a script scrolls.
    const Shader* shader = material->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->GetScript().find("_glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw"),
              std::string::npos);
    const auto* texture =
        dynamic_cast<Texture2D*>(PPtrToObject(material->GetTexture(FastPropertyName::Init("_MainTex"))));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 0) << "repeats";
    const uint8_t* pixels = texture->GetRawImageData();
    ASSERT_NE(pixels, nullptr);
    std::set<uint8_t> alphas;
    for (int x = 0; x < texture->GetDataWidth(); ++x)
        alphas.insert(pixels[x * 4 + 3]);
    EXPECT_GT(alphas.size(), 2u);
}

using ComponentCheck = void (*)(Zemra::GameObject&, const GameComponent&);
constexpr ComponentCheck kComponentChecks[] = {ExpectTransform, ExpectRigidbody, ExpectBox,
                                               ExpectQuad,      ExpectCamera,    ExpectBand};
static_assert(std::size(kComponentChecks) == size_t(GameComponentKind::Band) + 1);

// The loaded object against its description: name, behaviours (and after them the widget the
// writer adds at its path), the components of the component table, and children in order.
void ExpectAsDescribed(Zemra::GameObject& go, const GameObjectDescription& description,
                       const std::string& scene, const std::string& path)
{
    SCOPED_TRACE(path);
    EXPECT_EQ(go.GetName(), description.name);
    // Row templates are stored hidden (the controllers show and hide other objects as they start);
    // the game shows its copies.
    if (std::any_of(GameRowTemplates().begin(), GameRowTemplates().end(),
                    [&](const GameObjectAt& row) { return row.scene == scene && row.path == path; }))
        EXPECT_FALSE(go.IsSelfActive());
    // The screens give their buttons click listeners when they wake; those are not the data's.
    std::vector<std::string> stored = BehavioursOf(go);
    std::erase(stored, std::string("UIEventListener"));
    // A button the screen disables as it starts tints through a colour tween of its own.
    std::erase(stored, std::string("TweenColor"));
    std::vector<std::string> expected = description.behaviours;
    // A scrolling list's grid clips and scrolls its rows; the rows of its templates drag it, on
    // their faces and their buttons.
    const GameGrid* rowsOf = nullptr;
    bool face = false;
    for (const GameGrid& g : GameGrids())
    {
        if (g.scene != scene)
            continue;
        if (g.path == path)
        {
            expected.push_back("UIGrid");
            if (g.viewHeight > 0)
                expected.insert(expected.end(), {"UIPanel", "UIScrollView"});
        }
        for (const std::string& row : g.viewHeight > 0 ? g.rows : std::vector<std::string>())
            if (path == row || path.rfind(row + "/", 0) == 0)
            {
                rowsOf = &g;
                face = path == row || path == row + "/" + g.face;
            }
    }
    const GameWidget* drawn = nullptr;
    for (const GameWidget& widget : GameWidgets())
        if (widget.scene == scene && widget.path == path && !widget.PlacesOnly())
        {
            expected.push_back(widget.sprite.empty() ? "UILabel" : "UISprite");
            drawn = &widget;
        }
    // A button takes touches through a box collider over its widget.
    const auto* collider = go.QueryComponent<Zemra::BoxCollider>();
    bool collides = false, onDefaultLayer = false;
    for (const GameComponent& component : GameComponents())
        if (component.scene == scene && component.path == path)
        {
            SCOPED_TRACE(int(component.kind));
            kComponentChecks[size_t(component.kind)](go, component);
            collides |= component.kind == GameComponentKind::Box;
            onDefaultLayer |= component.kind != GameComponentKind::Transform &&
                              component.kind != GameComponentKind::Camera &&
                              component.kind != GameComponentKind::Band;
        }
    // The board's bodies, colliders and rectangles lie outside the UI's layer.
    EXPECT_EQ(go.GetLayer(), onDefaultLayer ? 0u : 5u);
    if (drawn != nullptr &&
        std::any_of(GameButtons().begin(), GameButtons().end(),
                    [&](const GameObjectAt& b) { return b.scene == scene && b.path == path; }))
    {
        expected.push_back("UIButton");
        if (rowsOf != nullptr)
            expected.push_back("UIDragScrollView");
        ASSERT_NE(collider, nullptr);
        if (const std::optional<GameTouchBox> box = GameButtonTouchBox(scene, path))
        {
            EXPECT_EQ(collider->GetSize(), Vector3f(box->width, box->height, 0.0f));
            EXPECT_EQ(collider->GetCenter(), Vector3f(box->centreX, 0.0f, 0.0f));
        }
        else
            EXPECT_EQ(collider->GetSize(), Vector3f(float(drawn->width), float(drawn->height), 0.0f));
    }
    else if (const auto card =
                 std::find_if(GameDialogCards().begin(), GameDialogCards().end(),
                              [&](const GameDialogCard& c) { return c.scene == scene && c.path == path; });
             drawn != nullptr && card != GameDialogCards().end())
    {
        // A dialog takes every press on the screen that its controls do not, a tip those on its
        // card only; neither has a button.
        ASSERT_NE(collider, nullptr);
        const float reach = float(kGameDialogReach);
        EXPECT_EQ(collider->GetSize(), card->cardOnly
                                           ? Vector3f(float(drawn->width), float(drawn->height), 0.0f)
                                           : Vector3f(reach, reach, 0.0f));
    }
    else if (drawn != nullptr && face)
    {
        // A row's face takes the drags over its whole cell.
        expected.push_back("UIDragScrollView");
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->GetSize(), Vector3f(rowsOf->cellWidth, rowsOf->cellHeight, 0.0f));
    }
    else if (!collides && !std::any_of(GameControls().begin(), GameControls().end(),
                                       [&](const GameControl& c) {
                                           return c.kind == GameControlKind::Slider && c.scene == scene &&
                                                  path == c.path + "/" + c.text;
                                       }))
        EXPECT_EQ(collider, nullptr);
    // A check box or radio button is a toggle over its widget.
    if (std::any_of(GameToggles().begin(), GameToggles().end(),
                    [&](const GameToggle& t) { return t.scene == scene && t.path == path; }))
        expected.push_back("UIToggle");
    EXPECT_EQ(stored, expected);
    Zemra::Transform* transform = go.QueryTransform();
    ASSERT_EQ(transform->GetChildrenCount(), int(description.children.size()));
    for (size_t i = 0; i < description.children.size(); ++i)
        ExpectAsDescribed(transform->GetChild(int(i))->GetGameObject(), description.children[i], scene,
                          path + "/" + description.children[i].name);
}

class GameScenesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_Written = GameDataTests::WriteGameDataFolder("game-data", s_Folder); }
    static void TearDownTestSuite() { GameDataTests::RemoveGameDataFolder(s_Folder); }
    // Each test's player runs keep their preferences apart from the other tests'.
    void SetUp() override
    {
        PlayerTesting::UsePreferenceFile(
            s_Folder + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".prefs");
    }
    void TearDown() override { PlayerTesting::ForgetPreferenceFile(); }

    // The objects of the loaded scene: those the scene's file made, the tops of their trees
    // first.
    static std::vector<Zemra::GameObject*> SceneRoots() { return GameDataTests::LiveRoots(); }

    static Zemra::GameObject* RootNamed(const std::vector<Zemra::GameObject*>& roots, const std::string& name)
    {
        for (Zemra::GameObject* root : roots)
            if (name == root->GetName())
                return root;
        return nullptr;
    }

    // "UI Root/UpdatePanel": a top-level object, then children by name.
    static Zemra::GameObject* ObjectAtPath(const std::vector<Zemra::GameObject*>& roots,
                                           const std::string& path)
    {
        size_t slash = path.find('/');
        Zemra::GameObject* go = RootNamed(roots, path.substr(0, slash));
        while (go != nullptr && slash != std::string::npos)
        {
            const size_t next = path.find('/', slash + 1);
            go = ChildNamed(*go, path.substr(slash + 1, next - slash - 1));
            slash = next;
        }
        return go;
    }

    static void CheckDescription(const GameSceneDescription& scene,
                                 const std::vector<Zemra::GameObject*>& roots)
    {
        SCOPED_TRACE(scene.name);
        for (const GameObjectDescription& root : scene.roots)
        {
            Zemra::GameObject* go = RootNamed(roots, root.name);
            ASSERT_NE(go, nullptr) << root.name;
            ExpectAsDescribed(*go, root, scene.name, root.name);
        }
        std::vector<Zemra::GameObject*> all;
        for (Zemra::GameObject* root : roots)
            CollectBelow(*root, all);
        for (const GameLookup& lookup : scene.lookups)
        {
            SCOPED_TRACE(lookup.owner + " looks up " + lookup.root + " " + lookup.name + " " +
                         lookup.behaviour);
            Zemra::GameObject* found = nullptr;
            switch (lookup.scope)
            {
            case GameLookupScope::Root:
                found = RootNamed(roots, lookup.name);
                break;
            case GameLookupScope::Deep:
            case GameLookupScope::Child:
                if (Zemra::GameObject* below = ObjectAtPath(roots, lookup.root))
                    found = ChildNamed(*below, lookup.name, lookup.scope == GameLookupScope::Deep);
                break;
            case GameLookupScope::Behaviour:
                for (Zemra::GameObject* go : all)
                {
                    const std::vector<std::string> behaviours = BehavioursOf(*go);
                    if (std::find(behaviours.begin(), behaviours.end(), lookup.behaviour) != behaviours.end())
                        found = go;
                }
                break;
            }
            ASSERT_NE(found, nullptr) << "not found";
            if (!lookup.behaviour.empty())
            {
                const std::vector<std::string> behaviours = BehavioursOf(*found);
                EXPECT_NE(std::find(behaviours.begin(), behaviours.end(), lookup.behaviour),
                          behaviours.end());
            }
        }
    }

    // The scene's media as the tables give them: the audio object's background tracks and
    // sources, the clips of each animated object by the names the games play, the particle
    // systems with their materials' render queue.
    static void CheckMedia(const std::string& scene, const std::vector<Zemra::GameObject*>& roots)
    {
        SCOPED_TRACE(scene);
        if (scene == kGameAudioScene)
        {
            Zemra::GameObject* audio = RootNamed(roots, kGameAudioObject);
            ASSERT_NE(audio, nullptr);
            auto* musicSwitch = static_cast<MusicSwitch*>(ScriptInstance(*audio, "MusicSwitch"));
            ASSERT_NE(musicSwitch, nullptr);
            ASSERT_NE(musicSwitch->BGClip, nullptr);
            ASSERT_EQ(musicSwitch->BGClip->Length(), int32_t(GameMusicTracks().size()));
            for (int32_t i = 0; i < musicSwitch->BGClip->Length(); ++i)
            {
                ZemraEngine::AudioClip* clip = (*musicSwitch->BGClip)[i];
                ASSERT_TRUE(ZemraEngine::Object::Alive(clip));
                EXPECT_EQ(clip->name(), GameMusicTracks()[size_t(i)].name);
            }
            Zemra::GameObject* music = ChildNamed(*audio, "Music");
            Zemra::GameObject* sound = ChildNamed(*audio, "Sound");
            ASSERT_TRUE(music != nullptr && sound != nullptr);
            const auto* musicSource = music->QueryComponent<AudioSource>();
            ASSERT_NE(musicSource, nullptr);
            EXPECT_TRUE(musicSource->GetLoop());
            EXPECT_FALSE(musicSource->GetPlayOnAwake());
            EXPECT_NE(sound->QueryComponent<AudioSource>(), nullptr);
            EXPECT_NE(sound->QueryComponent<AudioListener>(), nullptr);
        }
        ForEachOnScene(GameAnimations(), scene, roots,
                       [](const GameAnimation& animation, Zemra::GameObject& go)
                       {
                           auto* component = go.QueryComponent<Zemra::Animation>();
                           ASSERT_NE(component, nullptr);
                           EXPECT_EQ(component->GetEnabled(), animation.enabled);
                           for (const GameClip& clip : animation.clips)
                           {
                               Zemra::AnimationState* state = component->GetState(clip.name);
                               ASSERT_NE(state, nullptr) << clip.name;
                               EXPECT_NEAR(state->GetClip()->GetLength(), clip.Length(), 0.01f) << clip.name;
                           }
                       });
        ForEachOnScene(GameSoundPlayers(), scene, roots,
                       [](const GameSoundPlayer& player, Zemra::GameObject& go)
                       {
                           // A player of the clip each time its object shows, stored switched off.
                           if (auto* shown =
                                   static_cast<PlayAudioForEnable*>(ScriptInstance(go, "PlayAudioForEnable")))
                           {
                               EXPECT_EQ(go.QueryComponent<AudioSource>(), nullptr);
                               EXPECT_FALSE(shown->playOnAwake);
                               ASSERT_TRUE(ZemraEngine::Object::Alive(shown->playAudio));
                               EXPECT_EQ(shown->playAudio->name(), player.sound.path);
                               EXPECT_NEAR(shown->playAudio->length(), player.sound.seconds, 0.01f);
                               return;
                           }
                           const auto* source = go.QueryComponent<AudioSource>();
                           ASSERT_NE(source, nullptr);
                           EXPECT_FALSE(source->GetPlayOnAwake());
                           const AudioClip* clip = source->GetAudioClip();
                           ASSERT_NE(clip, nullptr);
                           EXPECT_EQ(std::string(clip->GetName()), player.sound.path);
                           EXPECT_NEAR(clip->GetLength(), player.sound.seconds, 0.01f);
                       });
        ForEachOnScene(GameParticleSystems(), scene, roots,
                       [](const GameParticles& particles, Zemra::GameObject& go)
                       {
                           const auto* emitter = go.QueryComponent<Zemra::ParticleEmitter>();
                           ASSERT_NE(emitter, nullptr);
                           EXPECT_EQ(emitter->GetEmit(), particles.emitting);
                           const auto* renderer = go.QueryComponent<Zemra::ParticleRenderer>();
                           ASSERT_NE(renderer, nullptr);
                           const auto* material = dynamic_cast<Material*>(
                               PPtrToObject(renderer->GetMaterial(0).GetInstanceID()));
                           ASSERT_NE(material, nullptr);
                           EXPECT_EQ(material->GetCustomRenderQueue(), kGameParticlesQueue);
                       });
    }

    // Each entry of a media table (its `scene` and object `path`) on this scene, with its object.
    template <class Entry, class Check>
    static void ForEachOnScene(const std::vector<Entry>& table, const std::string& scene,
                               const std::vector<Zemra::GameObject*>& roots, Check check)
    {
        for (const Entry& entry : table)
        {
            if (entry.scene != scene)
                continue;
            SCOPED_TRACE(entry.path);
            Zemra::GameObject* go = ObjectAtPath(roots, entry.path);
            ASSERT_NE(go, nullptr);
            check(entry, *go);
        }
    }

    // The roots of a prefab (its resource), or of a scene loaded after the start scene the player
    // began with (`first` until that one was taken) and run for a few frames.
    static void RootsOf(AppController& app, const GameSceneDescription& scene, bool& first,
                        std::vector<Zemra::GameObject*>& roots)
    {
        if (scene.prefab)
        {
            const Zemra::ResourceManager::Range found =
                Zemra::GetResourceManager().FindResources(Zemra::ToLower(scene.name));
            ASSERT_EQ(std::distance(found.first, found.second), 1);
            roots = {dynamic_cast<Zemra::GameObject*>(static_cast<Object*>(found.first->second))};
            return;
        }
        if (!first)
            ASSERT_TRUE(LoadLevelNow(scene.name, -1, kLoadLevelReplacing));
        first = false;
        for (int frame = 0; frame < 3; ++frame)
            (void)app.Refresh();
        roots = SceneRoots();
    }

    // The written data's player `app` launched, and the roots of the scene `name` loaded over the
    // first one it starts on.
    static void LaunchedWithScene(AppController& app, const std::string& name,
                                  std::vector<Zemra::GameObject*>& roots)
    {
        ASSERT_TRUE(s_Written);
        ASSERT_TRUE(Launched(app));
        bool first = false;
        for (const GameSceneDescription& scene : GameSceneDescriptions())
            if (scene.name == name)
                ASSERT_NO_FATAL_FAILURE(RootsOf(app, scene, first, roots));
        ASSERT_FALSE(roots.empty());
    }

    // The player on the written data: the manual clock, the null device.
    static AppOptions DataOptions() { return GameDataTests::GameDataPlayerOptions(s_Folder); }
    // The player on the written data, launched and active.
    static bool Launched(AppController& app) { return app.DidFinishLaunching() && app.DidBecomeActive(); }

    static std::string s_Folder;
    static bool s_Written;
};

std::string GameScenesTest::s_Folder;
bool GameScenesTest::s_Written = false;

TEST_F(GameScenesTest, EverySceneAndSharedPanelHoldsWhatTheControllersLookUp)
{
    ASSERT_TRUE(s_Written);
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    // The start scene's application root has woken with its stored frame-rate cap and prefab
    // prefix.
    EXPECT_EQ(GetTargetFrameRate(), 45);
    EXPECT_EQ(UIMgr::GetInstance()->UIPrePath(), "UI/Skin1/");

    // The build settings list the game's scenes in order.
    std::vector<std::string> sceneNames;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
        if (!scene.prefab)
            sceneNames.push_back(scene.name);
    EXPECT_EQ(sceneNames, (std::vector<std::string>{"0_Awake", "1_Login", "2_Hall", "3_TAVO", "4_VUZA",
                                                    "5_Stone", "6_VURU", "DiceGame"}));
    const Zemra::BuildSettings& build = Zemra::GetBuildSettings();
    ASSERT_EQ(build.GetLevelCount(), int32_t(sceneNames.size()));
    for (size_t i = 0; i < sceneNames.size(); ++i)
        EXPECT_EQ(build.GetLevelName(int32_t(i)), sceneNames[i]);

    bool first = true;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        if (scene.prefab)
        {
            // A prefab: the resources table's one entry for its path, the root of its tree.
            const Zemra::ResourceManager::Range found =
                Zemra::GetResourceManager().FindResources(Zemra::ToLower(scene.name));
            ASSERT_EQ(std::distance(found.first, found.second), 1) << scene.name;
            auto* root = dynamic_cast<Zemra::GameObject*>(static_cast<Object*>(found.first->second));
            ASSERT_NE(root, nullptr) << scene.name;
            CheckDescription(scene, {root});
            CheckMedia(scene.name, {root});
            continue;
        }
        if (!first)
        {
            ASSERT_TRUE(LoadLevelNow(scene.name, -1, kLoadLevelReplacing)) << scene.name;
        }
        first = false;
        EXPECT_EQ(GetLoadedLevelName(), scene.name);
        CheckDescription(scene, SceneRoots());
        CheckMedia(scene.name, SceneRoots());
        if (scene.name == "3_TAVO")
        {
            // The guide's band lies in the guide's layer (hidden with it), drawn by the UI camera
            // through its renderer and scrolled leftwards by its behaviour.
            Zemra::GameObject* band = ObjectAtPath(SceneRoots(), kMainGameGuideBand);
            ASSERT_NE(band, nullptr);
            EXPECT_EQ(kMainGameGuideBand.rfind("UI Root/Go_NewBie/", 0), 0u);
            EXPECT_NE(band->QueryComponent<Zemra::MeshRenderer>(), nullptr);
            EXPECT_EQ(band->GetLayer(), 5u);
            auto* scroller = static_cast<NewBie*>(ScriptInstance(*band, "NewBie"));
            ASSERT_NE(scroller, nullptr);
            EXPECT_LT(scroller->scrollSpeed, 0.0f);
        }
    }

    // The dice countdown's bob as stored: 12 pixels up in 0.3 s of game time, switched off.
    {
        const Zemra::ResourceManager::Range found =
            Zemra::GetResourceManager().FindResources("ui/skin1/main/panel_timetips");
        ASSERT_EQ(std::distance(found.first, found.second), 1);
        auto* root = dynamic_cast<Zemra::GameObject*>(static_cast<Object*>(found.first->second));
        ASSERT_NE(root, nullptr);
        Zemra::GameObject* pos = ObjectAtPath({root}, "Panel_TimeTips/Anchor/Pos");
        ASSERT_NE(pos, nullptr);
        auto* tween = static_cast<TweenPosition*>(ScriptInstance(*pos, "TweenPosition"));
        ASSERT_NE(tween, nullptr);
        EXPECT_EQ(tween->from, ZemraEngine::Vector3(0, 0, 0));
        EXPECT_EQ(tween->to, ZemraEngine::Vector3(0, 12, 0));
        EXPECT_EQ(tween->duration, 0.3f);
        EXPECT_FALSE(tween->ignoreTimeScale);
        EXPECT_EQ(tween->style, UITweener::Style::Once);
        ASSERT_NE(tween->animationCurve, nullptr);
        EXPECT_EQ(tween->animationCurve->Evaluate(0.5f), 0.5f);
        EXPECT_FALSE(tween->enabled());
    }

    // The settings texts are JSON objects with the members the login and pay buttons read.
    for (const GameTextAsset& asset : GameTextAssets())
    {
        const Zemra::ResourceManager::Range found =
            Zemra::GetResourceManager().FindResources(Zemra::ToLower(asset.path));
        ASSERT_EQ(std::distance(found.first, found.second), 1) << asset.path;
        auto* text = dynamic_cast<TextAsset*>(static_cast<Object*>(found.first->second));
        ASSERT_NE(text, nullptr) << asset.path;
        EXPECT_EQ(text->GetScript(), asset.text);
        const nlohmann::json json = nlohmann::json::parse(text->GetScript(), nullptr, false);
        ASSERT_TRUE(json.is_object()) << asset.path;
        EXPECT_TRUE(json.contains("ButtonNum") && json["ButtonNum"].is_array()) << asset.path;
        EXPECT_TRUE(json.contains("ButtonSetting") && json["ButtonSetting"].is_array()) << asset.path;
    }

    // The sounds: clips named as the game's sound manager asks for them, each a mono WAV of its
    // length as the player's audio decodes it.
    for (const GameSound& sound : GameSounds())
    {
        SCOPED_TRACE(sound.path);
        const Zemra::ResourceManager::Range found =
            Zemra::GetResourceManager().FindResources(Zemra::ToLower(sound.path));
        ASSERT_EQ(std::distance(found.first, found.second), 1);
        auto* clip = dynamic_cast<AudioClip*>(static_cast<Object*>(found.first->second));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(std::string(clip->GetName()), std::filesystem::path(sound.path).filename().string());
        EXPECT_EQ(clip->GetFrequency(), kGameSoundRate);
        EXPECT_EQ(clip->GetChannelCount(), 1);
        EXPECT_NEAR(clip->GetLength(), sound.seconds, 0.01f);
    }

    // Every behaviour's script exists and every scene loads without a word: no missing
    // script, no error, no warning.
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << entry.text;
}

// The debug mode's on-screen log as the game makes it from the data: the copy of the prefab
// "showDebugForWin" lists a logged line in the label of its "Chat Area", and nothing is reported
// missing.
TEST_F(GameScenesTest, TheDebugModesScreenLogListsALoggedLine)
{
    ASSERT_TRUE(s_Written);
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    std::unique_ptr<DebugScreenList> list = debug::MakePrefabScreenList();
    ASSERT_NE(list, nullptr);
    list->Add("[FF0000]加载失败[-]\n");
    for (int i = 0; i < 3; ++i)
        (void)app.Refresh();
    Zemra::GameObject* area = ObjectAtPath(SceneRoots(), "showDebugForWin(Clone)/Window/Chat Area");
    ASSERT_NE(area, nullptr);
    auto* textList = static_cast<UITextList*>(ScriptInstance(*area, "UITextList"));
    ASSERT_NE(textList, nullptr);
    ASSERT_TRUE(textList->isValid());
    EXPECT_EQ(ScriptInstance(*area, "UILabel"), textList->textLabel);
    EXPECT_NE(zrt::String::ToUTF8(textList->textLabel->text()).find("加载失败"), std::string::npos);
    // The start scene's own lines (it finds no server here) come and go; the screen log reports
    // nothing missing.
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.text.rfind("debug: ", 0), std::string::npos) << entry.text;
}

// The hall's own words on the daily sign-in, as the hall loads them: the reward is the VIP
// members' privilege (a player without membership is refused it), so neither the help's second
// page nor the VIP panel's list of privileges may promise it to everyone, or a doubled one to VIPs.
TEST_F(GameScenesTest, TheHallsHelpAndVipPanelOfferTheDailySignInAsTheMembersPrivilege)
{
    ASSERT_TRUE(s_Written);
    // The hall finds no game server here and says so.
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    ASSERT_TRUE(LoadLevelNow("2_Hall", -1, kLoadLevelReplacing));
    for (int frame = 0; frame < 3; ++frame)
        (void)app.Refresh();
    const struct
    {
        const char* path;
        const char* says;
    } texts[] = {{"UI Root/HelpPanel/Bg_Help2/Label", "VIP会员每天签到可领取奖励"},
                 {"UI Root/VIPPanel/Label_VIPPrivilege", "每日签到领取奖励"}};
    for (const auto& text : texts)
    {
        SCOPED_TRACE(text.path);
        Zemra::GameObject* go = ObjectAtPath(SceneRoots(), text.path);
        ASSERT_NE(go, nullptr);
        auto* label = static_cast<UILabel*>(ScriptInstance(*go, "UILabel"));
        ASSERT_NE(label, nullptr);
        const std::string shown = label->text()->ToUTF8();
        EXPECT_NE(shown.find(text.says), std::string::npos) << shown;
        for (const char* doubled : {"双倍", "加倍"})
            EXPECT_EQ(shown.find(doubled), std::string::npos) << shown;
    }
}

// The bonus board as written, in the player's physics: for each target slot the ball, parked
// above the top peg, falls once the server's result is in, lands on one peg of each row, each
// steering it along the chosen path, and ends in the target slot, two seconds before the
// clearing panel.
TEST_F(GameScenesTest, TheBallFromTheDataFallsThroughThePegsIntoEachTargetSlot)
{
    ASSERT_TRUE(s_Written);
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    for (int32_t target = 0; target < 5; ++target)
    {
        SCOPED_TRACE("slot " + std::to_string(target));
        SearchClass::str_dragonOption = {"100", "200", "300", "400", "500"};
        ASSERT_TRUE(LoadLevelNow("4_VUZA", -1, kLoadLevelReplacing));
        for (int frame = 0; frame < 5; ++frame)
            (void)app.Refresh();
        SearchPanelController_Phone* bonus = SearchPanelController_Phone::searchpanelcontroller();
        ASSERT_NE(bonus, nullptr);
        bonus->OnBeginPress();
        // The server names the option the shuffle put on the target slot.
        const std::string won = "103%bonus%0%" + bonus->Options()[size_t(target)] + "%12500";
        SocketClass::MessageStruct reply;
        reply.MainID = 103;
        reply.Data = ByteArray(won.begin(), won.end());
        const size_t logged = log.Entries().size();
        Response::OnExtensionResponse(reply);
        ASSERT_EQ(bonus->TargetSlot(), target);

        Zemra::GameObject* clearing = nullptr;
        for (Zemra::GameObject* root : SceneRoots())
            if (std::string(root->GetName()) == "UI Root")
                clearing = ChildNamed(*root, "ClearingPanel");
        ASSERT_NE(clearing, nullptr);
        for (int frame = 0; frame < 600 && !clearing->IsActive(); ++frame)
            (void)app.Refresh();
        EXPECT_TRUE(clearing->IsActive());
        EXPECT_EQ(SearchClass::str_colliderName, "Cube" + std::to_string(target));

        // The objects the ball hit, in order: the top peg, the path's pegs, the slot.
        std::vector<std::string> hit;
        const std::vector<CapturedLogEntry> entries = log.Entries();
        for (size_t i = logged; i < entries.size(); ++i)
        {
            const std::string& text = entries[i].text;
            const std::string prefix = "colliderName:";
            if (text.rfind(prefix, 0) != 0)
                continue;
            const std::string name = text.substr(prefix.size(), text.find_first_of("\r\n") - prefix.size());
            // A ball that settles onto a peg may touch it twice.
            if (hit.empty() || hit.back() != name)
                hit.push_back(name);
        }
        const BonusBoard::Path& path = bonus->Path();
        EXPECT_EQ(hit, (std::vector<std::string>{"Cube00", "Cube" + path[0], "Cube" + path[1],
                                                 "Cube" + path[2], "Cube" + std::to_string(target)}));
    }
}

// An animation the game starts by enabling its component (the drawn suit's marker): shown, the
// object stays as it is; enabled, its default clip plays (a turn about the vertical axis moves
// its rotation away from none). The scene is loaded once and its controllers run first.
TEST_F(GameScenesTest, AnAnimationStoredDisabledPlaysOnceTheGameEnablesIt)
{
    ASSERT_TRUE(s_Written);
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    std::string loaded;
    for (const GameAnimation& animation : GameAnimations())
    {
        if (animation.enabled)
            continue;
        SCOPED_TRACE(animation.path);
        if (animation.scene != loaded)
        {
            ASSERT_TRUE(LoadLevelNow(animation.scene, -1, kLoadLevelReplacing));
            loaded = animation.scene;
            // The scene's controllers start (and hide what they hide) first.
            for (int i = 0; i < 10; ++i)
                (void)app.Refresh();
        }
        Zemra::GameObject* go = ObjectAtPath(SceneRoots(), animation.path);
        ASSERT_NE(go, nullptr);
        go->Activate();
        for (int i = 0; i < 10; ++i)
            (void)app.Refresh();
        const Quaternionf none(0, 0, 0, 1);
        EXPECT_EQ(go->QueryTransform()->GetLocalRotation(), none);
        go->QueryComponent<Zemra::Animation>()->SetEnabled(true);
        for (int i = 0; i < 10; ++i)
            (void)app.Refresh();
        EXPECT_NE(go->QueryTransform()->GetLocalRotation(), none);
    }
    // The game's offline chatter (no server runs here) is kept from the test's output; none of it
    // is about an animation or its clips.
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.text.find("nimation") == std::string::npos &&
                    entry.text.find("clip") == std::string::npos)
            << entry.text;
}

// The widget of an object: its sprite or label.
UIWidget* WidgetOf(Zemra::GameObject& go)
{
    if (zrt::Object* sprite = ScriptInstance(go, "UISprite"))
        return static_cast<UIWidget*>(sprite);
    return static_cast<UIWidget*>(ScriptInstance(go, "UILabel"));
}

// The control's component as the loaded data holds it, kind by kind: a button, an input, a toggle,
// a slider and a popup list take touches through a box collider of their widget's size; an input
// shows its "Label", a toggle its "Check" in its group, a bar its "Foreground", a slider moves
// its thumb, a popup list offers its items.
void ExpectControl(Zemra::GameObject& go, const GameControl& control)
{
    using Kind = GameControlKind;
    UIWidget* widget = WidgetOf(go);
    const bool touched = control.kind == Kind::Button || control.kind == Kind::Input ||
                         control.kind == Kind::Toggle || control.kind == Kind::Slider ||
                         control.kind == Kind::PopupList;
    if (touched)
    {
        ASSERT_NE(widget, nullptr);
        const auto* collider = go.QueryComponent<Zemra::BoxCollider>();
        ASSERT_NE(collider, nullptr);
        if (const std::optional<GameTouchBox> box = GameButtonTouchBox(control.scene, control.path))
            EXPECT_EQ(collider->GetSize(), Vector3f(box->width, box->height, 0.0f));
        else
            EXPECT_EQ(collider->GetSize(), Vector3f(float(widget->width()), float(widget->height()), 0.0f));
    }
    auto child = [&](const std::string& name) -> UIWidget*
    {
        Zemra::GameObject* found = ChildNamed(go, name);
        return found != nullptr ? WidgetOf(*found) : nullptr;
    };
    switch (control.kind)
    {
    case Kind::Label:
        EXPECT_NE(ScriptInstance(go, "UILabel"), nullptr);
        break;
    case Kind::Caption:
    {
        auto* label = static_cast<UILabel*>(ScriptInstance(go, "UILabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text()->ToUTF8(), control.text);
        break;
    }
    case Kind::Sprite:
        EXPECT_NE(ScriptInstance(go, "UISprite"), nullptr);
        break;
    case Kind::Button:
        EXPECT_NE(ScriptInstance(go, "UIButton"), nullptr);
        break;
    case Kind::Input:
    {
        auto* input = static_cast<UIInput*>(ScriptInstance(go, "UIInput"));
        ASSERT_NE(input, nullptr);
        ASSERT_NE(input->label, nullptr);
        EXPECT_EQ(static_cast<UIWidget*>(input->label), child(kGameControlLabel));
        break;
    }
    case Kind::Toggle:
    {
        auto* toggle = static_cast<UIToggle*>(ScriptInstance(go, "UIToggle"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->group, control.group);
        ASSERT_NE(toggle->activeSprite, nullptr);
        EXPECT_EQ(toggle->activeSprite, child(kGameToggleCheck));
        // A caption beside the check box takes its presses too: the box's touches reach over
        // the caption's drawn width.
        if (UIWidget* caption = child(kGameControlLabel))
        {
            const auto* collider = go.QueryComponent<Zemra::BoxCollider>();
            ASSERT_NE(collider, nullptr);
            zrt::Array<ZemraEngine::Vector3>* corners = caption->localCorners();
            const float at = ChildNamed(go, kGameControlLabel)->QueryTransform()->GetLocalPosition().x;
            const float reach = collider->GetSize().x / 2.0f, centre = collider->GetCenter().x;
            EXPECT_LE(centre - reach, at + (*corners)[0].x) << control.path;
            EXPECT_GE(centre + reach, at + (*corners)[2].x) << control.path;
        }
        break;
    }
    case Kind::Slider:
    case Kind::ProgressBar:
    {
        auto* bar = static_cast<UIProgressBar*>(
            ScriptInstance(go, control.kind == Kind::Slider ? "UISlider" : "UIProgressBar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->foregroundWidget(), nullptr);
        EXPECT_EQ(bar->foregroundWidget(), child(kGameBarForeground));
        // A bar standing taller than wide (the main game's side walls) empties from its top, so
        // that a brick broken shows as its length.
        if (control.kind == Kind::ProgressBar)
            EXPECT_EQ(bar->fillDirection(),
                      bar->foregroundWidget()->height() > bar->foregroundWidget()->width()
                          ? UIProgressBar::FillDirection::BottomToTop
                          : UIProgressBar::FillDirection::LeftToRight);
        if (control.kind == Kind::Slider)
        {
            Zemra::GameObject* thumb = ChildNamed(go, control.text);
            ASSERT_NE(thumb, nullptr);
            ASSERT_TRUE(ZemraEngine::Object::Alive(bar->thumb));
            EXPECT_EQ(bar->thumb->GetInstanceID(), thumb->QueryTransform()->GetInstanceID());
            // The thumb takes the presses on it (the slider follows its drag).
            EXPECT_NE(thumb->QueryComponent<Zemra::BoxCollider>(), nullptr);
        }
        break;
    }
    case Kind::PopupList:
    {
        auto* popup = static_cast<UIPopupList*>(ScriptInstance(go, "UIPopupList"));
        ASSERT_NE(popup, nullptr);
        std::string items;
        for (int32_t i = 0; i < popup->items->Count(); ++i)
            items += (i > 0 ? "|" : "") + zrt::String::ToUTF8((*popup->items)[i]);
        EXPECT_EQ(items, control.text);
        break;
    }
    case Kind::Grid:
        EXPECT_NE(ScriptInstance(go, "UIGrid"), nullptr);
        break;
    case Kind::Panel:
        EXPECT_NE(ScriptInstance(go, "UIPanel"), nullptr);
        break;
    }
}

// Whether the object has a click handler the screen gave it.
bool Clickable(Zemra::GameObject& go)
{
    auto* listener = static_cast<UIEventListener*>(ScriptInstance(go, "UIEventListener"));
    return listener != nullptr && listener->onClick != nullptr;
}

// Every control of the table is in the loaded data with its component; in the running player
// every button and toggle of the scenes and of the shared panels has its click handler once the
// screens have woken, except a row template's parts (the screens wire each copy) and the controls
// no screen wires.
TEST_F(GameScenesTest, EveryControlCarriesItsComponentAndTheScreensWireItsClicks)
{
    ASSERT_TRUE(s_Written);
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    const auto underTemplate = [](const GameControl& control)
    {
        return std::any_of(GameRowTemplates().begin(), GameRowTemplates().end(),
                           [&](const GameObjectAt& row)
                           {
                               return row.scene == control.scene &&
                                      (control.path == row.path ||
                                       control.path.rfind(row.path + "/", 0) == 0);
                           });
    };
    // Controls that no screen wires: the quit dialog's account change, the hall's help pages
    // (no hall button opens them), the registration's policy box (read when it is sent); and the
    // row templates the screens wire copy by copy (the shop's rows, the ranklists' rows, the
    // guild's position rows).
    static const std::vector<std::string> kUnwired = {
        "QuitPanel/Btn_ChangeAccount", "BuyPropsInfo/",       "BuyScoreInfo/", "BuyVIPInfo/", "RanklistInfo",
        "PostionSettingInfo/",         "Toggle_PrivacyPolicy"};
    const auto wired = [&](const GameControl& control, Zemra::GameObject& go)
    {
        if (control.kind != GameControlKind::Button && control.kind != GameControlKind::Toggle)
            return false;
        // The login and pay buttons stay hidden and unwired until the configuration sets them up.
        if ((control.path.find("ThirdLoginPanel/Btn_Click") != std::string::npos ||
             control.path.find("PayChoicePanel/Btn_PayClick") != std::string::npos) &&
            !go.IsSelfActive())
            return false;
        if (control.scene == "2_Hall" && control.path.rfind("UI Root/HelpPanel/", 0) == 0)
            return false;
        return std::none_of(kUnwired.begin(), kUnwired.end(),
                            [&](const std::string& unwired)
                            { return control.path.find(unwired) != std::string::npos; });
    };
    std::vector<std::pair<const GameControl*, Zemra::GameObject*>> shared;
    bool first = true;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        SCOPED_TRACE(scene.name);
        std::vector<Zemra::GameObject*> roots;
        ASSERT_NO_FATAL_FAILURE(RootsOf(app, scene, first, roots));
        for (const GameControl& control : GameControls())
        {
            if (control.scene != scene.name)
                continue;
            SCOPED_TRACE(control.path);
            Zemra::GameObject* go = ObjectAtPath(roots, control.path);
            ASSERT_NE(go, nullptr);
            ExpectControl(*go, control);
            if (!scene.prefab && wired(control, *go) && !underTemplate(control))
                EXPECT_TRUE(Clickable(*go)) << "no click handler";
        }
    }
    // The shared panels the start scene made live on, wired, through every scene.
    for (const GameControl& control : GameControls())
        if (control.scene.rfind("GlobalPanelPrefabs/", 0) == 0 && !underTemplate(control))
        {
            SCOPED_TRACE(control.path);
            // The panel's copy the shared panel made: "TipsPanel(Clone)".
            const size_t slash = control.path.find('/');
            const std::string copy =
                control.path.substr(0, slash) + "(Clone)" +
                (slash == std::string::npos ? std::string() : control.path.substr(slash));
            Zemra::GameObject* go = GameDataTests::ObjectAtPath(GameDataTests::LiveRoots(), copy);
            ASSERT_NE(go, nullptr) << "the shared panel is gone";
            if (wired(control, *go))
                EXPECT_TRUE(Clickable(*go)) << "no click handler";
        }
    // No screen reported a widget it looked for and did not find, or found without the
    // component it needs.
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.text.find("missing") == std::string::npos &&
                    entry.text.find("no widget") == std::string::npos)
            << entry.text;
}

// The nearest of the transform and its parents that opens over scrolling lists of the scene, or
// null.
Zemra::Transform* OpensOverLists(const std::string& scene, Zemra::Transform* at)
{
    while (at != nullptr && !PanelOverLists(scene, at->GetGameObject().GetName()))
        at = at->GetParent();
    return at;
}

// A list longer than its page scrolls inside a window on the page instead of running over the
// screen: the list's object clips its rows to the window and moves them vertically only (no
// older stored form turns it sideways when it wakes), and a finger that lands on a row, between
// its buttons or on one of them, drags the list.
TEST_F(GameScenesTest, AScrollingListClipsItsRowsToItsWindowAndEveryRowDragsIt)
{
    ASSERT_TRUE(s_Written);
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    size_t checked = 0;
    bool first = true;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        SCOPED_TRACE(scene.name);
        std::vector<Zemra::GameObject*> roots;
        ASSERT_NO_FATAL_FAILURE(RootsOf(app, scene, first, roots));
        for (const GameGrid& grid : GameGrids())
        {
            if (grid.scene != scene.name || grid.viewHeight <= 0)
                continue;
            SCOPED_TRACE(grid.path);
            ++checked;
            Zemra::GameObject* list = ObjectAtPath(roots, grid.path);
            ASSERT_NE(list, nullptr);
            auto* panel = static_cast<UIPanel*>(ScriptInstance(*list, "UIPanel"));
            auto* view = static_cast<UIScrollView*>(ScriptInstance(*list, "UIScrollView"));
            ASSERT_NE(panel, nullptr);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(panel->clipping(), UIDrawCall::Clipping::SoftClip);
            const ZemraEngine::Vector4 window = panel->baseClipRegion();
            const float top = grid.viewTop != 0 ? grid.viewTop : grid.cellHeight / 2;
            EXPECT_FLOAT_EQ(window.y + window.w / 2, top);
            EXPECT_FLOAT_EQ(window.w, grid.viewHeight);
            EXPECT_GE(window.z, grid.cellWidth);
            EXPECT_EQ(view->movement, UIScrollView::Movement::Vertical);
            EXPECT_LE(view->scale.sqrMagnitude(), 0.001f);
            EXPECT_TRUE(view->disableDragIfFits);
            auto* layout = static_cast<UIGrid*>(ScriptInstance(*list, "UIGrid"));
            ASSERT_NE(layout, nullptr);
            EXPECT_TRUE(layout->keepWithinPanel);
            // Every screen that opens over the list's own screen (the hall's over the hall, the
            // guild's sub-panels over the guild's view) draws above the list.
            Zemra::Transform* screen = OpensOverLists(scene.name, list->QueryTransform()->GetParent());
            std::vector<Zemra::GameObject*> all;
            for (Zemra::GameObject* root : roots)
                CollectBelow(*root, all);
            for (Zemra::GameObject* go : all)
                if (PanelOverLists(scene.name, go->GetName()) &&
                    OpensOverLists(scene.name, go->QueryTransform()->GetParent()) == screen)
                {
                    auto* above = static_cast<UIPanel*>(ScriptInstance(*go, "UIPanel"));
                    ASSERT_NE(above, nullptr) << go->GetName();
                    EXPECT_GT(above->depth(), panel->depth()) << go->GetName();
                }
            ASSERT_FALSE(grid.rows.empty());
            for (const std::string& row : grid.rows)
            {
                SCOPED_TRACE(row);
                Zemra::GameObject* templ = ObjectAtPath(roots, row);
                ASSERT_NE(templ, nullptr);
                // The row's face. Every row has one: a drag that starts on a row's text, or
                // between its cards and buttons, scrolls the list too.
                Zemra::GameObject* face = ChildNamed(*templ, grid.face);
                if (face == nullptr)
                    face = templ;
                if (ScriptInstance(*face, "UISprite") != nullptr ||
                    ScriptInstance(*face, "UILabel") != nullptr)
                {
                    EXPECT_NE(face->QueryComponent<Zemra::BoxCollider>(), nullptr);
                    EXPECT_NE(ScriptInstance(*face, "UIDragScrollView"), nullptr);
                }
                else
                    ADD_FAILURE() << "a row without a face";
                std::vector<Zemra::GameObject*> below;
                CollectBelow(*templ, below);
                for (Zemra::GameObject* part : below)
                    if (ScriptInstance(*part, "UIButton") != nullptr)
                        EXPECT_NE(ScriptInstance(*part, "UIDragScrollView"), nullptr) << part->GetName();
            }
        }
    }
    // The shop's three pages, the hall's activities, bulletins and guild lists, the main game's
    // five ranklists, its two video lists and the videos' comments, the stone game's own arenas,
    // the five-suit game's three ranklists.
    EXPECT_GE(checked, 19u);
}

// The stone game's own arenas are as many as the player set up: past a window's worth they
// scroll in a window that ends above the strongbox and relief buttons, instead of running over
// them and off the screen.
TEST_F(GameScenesTest, TheOwnArenasScrollAboveTheButtonsBelowThem)
{
    // The game's start asks for its points and list, with no server to send them to.
    LogCapture log;
    AppController app(DataOptions());
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(LaunchedWithScene(app, "5_Stone", roots));
    const std::string list = "UI Root/StonePanel/Panel_Challenge/Arena_Challenge7/Props/Grid";
    auto* window = InstanceAt<UIPanel>(roots, list, "UIPanel");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(InstanceAt<zrt::Object>(roots, list, "UIScrollView"), nullptr);
    EXPECT_EQ(window->clipping(), UIDrawCall::Clipping::SoftClip);
    // Corners bottom left, top left, top right, bottom right.
    const float bottom = (*window->worldCorners())[0].y;
    for (const char* button : {"UI Root/StonePanel/Btn_MyBank", "UI Root/StonePanel/Btn_ClubDole"})
    {
        SCOPED_TRACE(button);
        auto* face = InstanceAt<UIWidget>(roots, button, "UISprite");
        ASSERT_NE(face, nullptr);
        EXPECT_GT(bottom, (*face->worldCorners())[1].y);
    }
}

// The video panel's comments read at their size from the top of their window down, however
// many pages of them came: two lines stand at the window's top, thirty run past its bottom and
// scroll there, the last of them reachable, and a finger anywhere on them drags them.
TEST_F(GameScenesTest, TheVideoCommentsStartAtTheTopAndScrollAtTheirSize)
{
    LogCapture log;
    AppController app(DataOptions());
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(LaunchedWithScene(app, "3_TAVO", roots));
    const std::string grid = "UI Root/VedioPanel/Comment/CommentPanel/Grid";
    auto* label = InstanceAt<UILabel>(roots, grid + "/Lb_CommentLabel", "UILabel");
    auto* window = InstanceAt<UIPanel>(roots, grid, "UIPanel");
    auto* view = InstanceAt<UIScrollView>(roots, grid, "UIScrollView");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(view, nullptr);
    const auto comments = [](int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text +=
                "[2cecee]User" + std::to_string(i) + "[-][ffea00]:comment " + std::to_string(i) + "[-]\n\r";
        return zrt::String::New(text.c_str());
    };
    // Corners bottom left, top left, top right, bottom right.
    const auto top = [](zrt::Array<ZemraEngine::Vector3>* corners) { return (*corners)[1].y; };
    const auto bottom = [](zrt::Array<ZemraEngine::Vector3>* corners) { return (*corners)[0].y; };
    const float pixel = (top(window->worldCorners()) - bottom(window->worldCorners())) / 290.0f;
    // The comments come while the panel is open.
    ObjectAtPath(roots, "UI Root/VedioPanel")->Activate();

    label->set_text(comments(2));
    const float oneLine = float(label->height());
    EXPECT_NEAR(top(label->worldCorners()), top(window->worldCorners()), 2 * pixel);

    label->set_text(comments(30));
    EXPECT_GT(float(label->height()), 10 * oneLine) << "thirty lines at the size of two";
    Zemra::GameObject* lines = ObjectAtPath(roots, grid + "/Lb_CommentLabel");
    auto* box = lines->QueryComponent<Zemra::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->GetSize().y, float(label->height()), 1.0f);
    ASSERT_NE(ScriptInstance(*lines, "UIDragScrollView"), nullptr);
    // Scrolled to the end, the last line stands inside the window, at its soft edge.
    view->SetDragAmount(0, 1, false);
    EXPECT_GE(bottom(label->worldCorners()), bottom(window->worldCorners()) - pixel) << "the last line";
    EXPECT_LE(bottom(label->worldCorners()), bottom(window->worldCorners()) + 6 * pixel) << "the last line";
}

// The five-suit screen's first frames, before the server's entry answer: the countdown, the
// player's points and the odds are the server's, and no figure stands in for them meanwhile.
TEST_F(GameScenesTest, TheFiveSuitScreenOpensWithoutFiguresOfItsOwnBeforeTheServerAnswers)
{
    LogCapture log;
    AppController app(DataOptions());
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(LaunchedWithScene(app, "6_VURU", roots));
    std::vector<std::string> labels = {"Go_Time/Label_Time", "Label_MyCount"};
    for (int i = 0; i < 5; ++i)
        labels.push_back("Go_Odds/Lb_Odds" + std::to_string(i));
    for (const std::string& path : labels)
    {
        SCOPED_TRACE(path);
        auto* label = InstanceAt<UILabel>(roots, "UI Root/FivePanel/" + path, "UILabel");
        ASSERT_NE(label, nullptr);
        const std::string shown = zrt::String::ToUTF8(label->text());
        EXPECT_EQ(shown.find_first_of("0123456789"), std::string::npos) << shown;
    }
}

// The guide's first step names the two line buttons in its speech box, both words alike on the
// box's dark ground: neither is ringed against a picture of a later step hidden at its place.
TEST_F(GameScenesTest, TheGuidesWordsForTheLineButtonsLookAlike)
{
    LogCapture log;
    AppController app(DataOptions());
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(LaunchedWithScene(app, "3_TAVO", roots));
    for (const char* word : {"Go_Add_NewBie", "Go_Minus_NewBie"})
    {
        SCOPED_TRACE(word);
        auto* label =
            InstanceAt<UILabel>(roots, std::string("UI Root/Go_NewBie/Bg_NewBie/") + word, "UILabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->effectStyle(), UILabel::Effect::None);
    }
}

// The round's win and the group scores float over the board's pieces: their figures are ringed,
// or a white figure is lost on a white jewel.
TEST_F(GameScenesTest, TheMainGamesScoresOverTheBoardAreRinged)
{
    LogCapture log;
    AppController app(DataOptions());
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(LaunchedWithScene(app, "3_TAVO", roots));
    for (const char* path :
         {"UI Root/InfoPanel/Label_WinningScore", "UI Root/Go_groupBallance/Label_groupAmount",
          "UI Root/Go_groupBallance/Label_groupScore"})
    {
        SCOPED_TRACE(path);
        auto* label = InstanceAt<UILabel>(roots, path, "UILabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->effectStyle(), UILabel::Effect::Outline);
    }
}

// The bonus board's five options read alike at rest: none is ringed against the win mark, which
// shows only once the ball has landed.
TEST_F(GameScenesTest, TheBonusOptionsLookAlike)
{
    LogCapture log;
    AppController app(DataOptions());
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(LaunchedWithScene(app, "4_VUZA", roots));
    for (int slot = 0; slot < 5; ++slot)
    {
        SCOPED_TRACE(slot);
        auto* label = InstanceAt<UILabel>(roots, "UI Root/BtnBeginPanel/Label_winSlot" + std::to_string(slot),
                                          "UILabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->effectStyle(), UILabel::Effect::None);
    }
}

// A widget on a path no description holds would silently be left out of the data.
bool DescribedAt(const std::vector<GameObjectDescription>& objects, const std::string& path)
{
    const size_t slash = path.find('/');
    for (const GameObjectDescription& object : objects)
        if (object.name == path.substr(0, slash))
            return slash == std::string::npos || DescribedAt(object.children, path.substr(slash + 1));
    return false;
}

TEST(GameWidgetsTest, EveryWidgetIsOnADescribedObjectAndEverySpriteIsInTheAtlas)
{
    for (const GameWidget& widget : GameWidgets())
    {
        SCOPED_TRACE(widget.scene + " " + widget.path);
        auto scene = std::find_if(GameSceneDescriptions().begin(), GameSceneDescriptions().end(),
                                  [&](const GameSceneDescription& s) { return s.name == widget.scene; });
        ASSERT_NE(scene, GameSceneDescriptions().end());
        EXPECT_TRUE(DescribedAt(scene->roots, widget.path));
        if (!widget.sprite.empty())
            EXPECT_TRUE(std::any_of(GameAtlasSprites().begin(), GameAtlasSprites().end(),
                                    [&](const DemoWriter::AtlasSprite& s)
                                    { return s.name == widget.sprite; }));
        else
            EXPECT_TRUE(!widget.text.empty() || widget.PlacesOnly());
    }
    // A hidden row template no description holds would show nothing hidden.
    for (const GameObjectAt& row : GameRowTemplates())
    {
        auto scene = std::find_if(GameSceneDescriptions().begin(), GameSceneDescriptions().end(),
                                  [&](const GameSceneDescription& s) { return s.name == row.scene; });
        EXPECT_TRUE(scene != GameSceneDescriptions().end() && DescribedAt(scene->roots, row.path))
            << row.path;
    }
    // A grid on a path no description holds would be left out.
    for (const GameGrid& grid : GameGrids())
    {
        auto scene = std::find_if(GameSceneDescriptions().begin(), GameSceneDescriptions().end(),
                                  [&](const GameSceneDescription& s) { return s.name == grid.scene; });
        EXPECT_TRUE(scene != GameSceneDescriptions().end() && DescribedAt(scene->roots, grid.path))
            << grid.path;
    }
    // A component on a path no description holds would be left out.
    for (const GameComponent& component : GameComponents())
    {
        auto scene = std::find_if(GameSceneDescriptions().begin(), GameSceneDescriptions().end(),
                                  [&](const GameSceneDescription& s) { return s.name == component.scene; });
        EXPECT_TRUE(scene != GameSceneDescriptions().end() && DescribedAt(scene->roots, component.path))
            << component.scene << " " << component.path;
    }
    // A button without its widget would be written without its control; a dialog's card without
    // its widget, or that is a button too, would leave the presses on it to what lies under it.
    for (const GameObjectAt& button : GameButtons())
        EXPECT_TRUE(std::any_of(GameWidgets().begin(), GameWidgets().end(),
                                [&](const GameWidget& w)
                                { return w.scene == button.scene && w.path == button.path; }))
            << button.scene << " " << button.path;
    for (const GameDialogCard& card : GameDialogCards())
    {
        EXPECT_TRUE(std::any_of(GameWidgets().begin(), GameWidgets().end(),
                                [&](const GameWidget& w)
                                { return w.scene == card.scene && w.path == card.path && w.width > 0; }))
            << card.scene << " " << card.path;
        EXPECT_FALSE(std::any_of(GameButtons().begin(), GameButtons().end(),
                                 [&](const GameObjectAt& b)
                                 { return b.scene == card.scene && b.path == card.path; }))
            << card.scene << " " << card.path;
    }
    // The sprites lie inside the texture and apart.
    const std::vector<DemoWriter::AtlasSprite>& sprites = GameAtlasSprites();
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        const DemoWriter::AtlasSprite& a = sprites[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= kGameAtlasSize &&
                    a.y + a.height <= kGameAtlasSize)
            << a.name;
        for (size_t j = i + 1; j < sprites.size(); ++j)
        {
            const DemoWriter::AtlasSprite& b = sprites[j];
            EXPECT_TRUE(a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                        b.y + b.height <= a.y)
                << a.name << " overlaps " << b.name;
        }
    }
}
// The atlas as the device samples it, bilinearly with straight alpha and the texture's repeat:
// filtering mixes a clear texel's colour into the edge of what is shown beside it, unweighted by
// its zero coverage, so every clear texel beside shown ones carries a colour within theirs (no
// dark or light fringe round a picture's outline or at a sprite's edge by the gap between
// sprites); and no sprite's edge lies on the atlas's edge, where the repeat reads the far side.
TEST(GameWidgetsTest, TheAtlasEdgesBlendWithoutFringes)
{
    for (const DemoWriter::AtlasSprite& s : GameAtlasSprites())
        EXPECT_TRUE(s.x >= kGameAtlasMargin && s.y >= kGameAtlasMargin &&
                    s.x + s.width <= kGameAtlasSize - kGameAtlasMargin &&
                    s.y + s.height <= kGameAtlasSize - kGameAtlasMargin)
            << s.name;
    const std::vector<uint8_t> pixels = GameAtlasPixels();
    ASSERT_EQ(pixels.size(), size_t(kGameAtlasSize * kGameAtlasSize * 4));
    // How far each clear texel's colour lies outside its shown neighbours', times the most
    // coverage among them (what the fringe shows at most, in 0 to 255).
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < kGameAtlasSize; ++y)
        for (int x = 0; x < kGameAtlasSize; ++x)
        {
            const uint8_t* clear = &pixels[size_t((y * kGameAtlasSize + x) * 4)];
            if (clear[3] != 0)
                continue;
            int low[3] = {255, 255, 255}, high[3] = {0, 0, 0}, coverage = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = (x + dx + kGameAtlasSize) % kGameAtlasSize;
                    const int ny = (y + dy + kGameAtlasSize) % kGameAtlasSize;
                    const uint8_t* shown = &pixels[size_t((ny * kGameAtlasSize + nx) * 4)];
                    if (shown[3] == 0)
                        continue;
                    coverage = std::max(coverage, int(shown[3]));
                    for (int c = 0; c < 3; ++c)
                    {
                        low[c] = std::min(low[c], int(shown[c]));
                        high[c] = std::max(high[c], int(shown[c]));
                    }
                }
            for (int c = 0; c < 3 && coverage > 0; ++c)
            {
                const int outside = std::max({low[c] - int(clear[c]), int(clear[c]) - high[c], 0});
                const int fringe = outside * coverage / 255;
                if (fringe > worst)
                {
                    worst = fringe;
                    worstX = x;
                    // Sprite rectangles count rows from the top, the texels from the bottom.
                    worstY = kGameAtlasSize - 1 - y;
                }
            }
        }
    std::string where = "between sprites";
    for (const DemoWriter::AtlasSprite& s : GameAtlasSprites())
        if (worstX >= s.x && worstX < s.x + s.width && worstY >= s.y && worstY < s.y + s.height)
            where = s.name;
    EXPECT_LE(worst, 1) << "at texel " << worstX << ", " << worstY << " of the atlas, in " << where;
}

// The pips of a die face's picture: the groups of touching opaque texels with little green
// (black and red pips; the face is near white, its edge grey).
int PipsOf(const DemoWriter::AtlasSprite& sprite)
{
    const std::vector<uint8_t> picture = GameArtPixels(sprite);
    std::vector<bool> dark(size_t(sprite.width * sprite.height)), seen(dark.size());
    for (size_t i = 0; i < dark.size(); ++i)
        dark[i] = picture[i * 4 + 3] > 128 && picture[i * 4 + 1] < 90;
    int pips = 0;
    for (size_t start = 0; start < dark.size(); ++start)
    {
        if (!dark[start] || seen[start])
            continue;
        ++pips;
        std::vector<size_t> open = {start};
        seen[start] = true;
        while (!open.empty())
        {
            const size_t at = open.back();
            open.pop_back();
            const int x = int(at) % sprite.width, y = int(at) / sprite.width;
            const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& step : steps)
            {
                const int nx = x + step[0], ny = y + step[1];
                if (nx < 0 || ny < 0 || nx >= sprite.width || ny >= sprite.height)
                    continue;
                const size_t next = size_t(ny * sprite.width + nx);
                if (dark[next] && !seen[next])
                {
                    seen[next] = true;
                    open.push_back(next);
                }
            }
        }
    }
    return pips;
}

// The video panel's widgets, where a player watches a video on the board between its columns,
// leave the main game's scores above the board in sight: no widget of the panel covers a score
// or its title. A widget's place on the screen adds the places of the widgets it lies under.
TEST(GameWidgetsTest, TheVideoPanelLeavesTheMainGamesScoresInSight)
{
    struct Box
    {
        std::string path;
        float left, right, bottom, top;
    };
    const auto boxOf = [](const GameWidget& widget)
    {
        float x = widget.x, y = widget.y;
        for (size_t slash = widget.path.find('/'); slash != std::string::npos;
             slash = widget.path.find('/', slash + 1))
            for (const GameWidget& above : GameWidgets())
                if (above.scene == widget.scene && above.path == widget.path.substr(0, slash))
                {
                    x += above.x;
                    y += above.y;
                    break;
                }
        // A block growing down hangs from its place.
        const float top = widget.growsDown ? y : y + float(widget.height) / 2;
        return Box{widget.path, x - float(widget.width) / 2, x + float(widget.width) / 2,
                   top - float(widget.height), top};
    };
    std::vector<Box> scores, panel;
    for (const GameWidget& widget : GameWidgets())
    {
        if (widget.scene != "3_TAVO" || widget.width == 0 || widget.height == 0)
            continue;
        for (const char* score : {"Label_TotalScore", "Label_TodayScore", "Label_SlotScore"})
            for (const std::string& path : {std::string(score), std::string(score) + "Title"})
                if (widget.path == "UI Root/GamePanel/" + path)
                    scores.push_back(boxOf(widget));
        if (widget.path.rfind("UI Root/VedioPanel/", 0) == 0)
            panel.push_back(boxOf(widget));
    }
    ASSERT_EQ(scores.size(), 6u);
    ASSERT_FALSE(panel.empty());
    for (const Box& score : scores)
        for (const Box& part : panel)
            EXPECT_TRUE(part.right <= score.left || score.right <= part.left || part.top <= score.bottom ||
                        score.top <= part.bottom)
                << part.path << " covers " << score.path;
}

// The described widget of a scene at a path, if any.
const GameWidget* WidgetAt(const std::string& scene, const std::string& path)
{
    for (const GameWidget& widget : GameWidgets())
        if (widget.scene == scene && widget.path == path)
            return &widget;
    return nullptr;
}

// The pictures the games set by name (dice faces and cups, the shops' points packs, props and
// VIP levels, the stone game's gestures) are in the atlas, each drawn over most of its place;
// a die's face shows as many pips as its number.
// A toggle's state mark: a tab whose caption is on it is underlined when on, a box whose caption
// stands beside it shows a check mark inside it.
// A scrolling list's window (a cell wide, its height from its top) lies inside the nearest
// picture under it (its page, board, column or panel), so no row shows past that picture's
// edges.
TEST(GameWidgetsTest, AScrollingListsWindowLiesInsideThePictureUnderIt)
{
    for (const GameGrid& grid : GameGrids())
    {
        if (grid.viewHeight <= 0)
            continue;
        SCOPED_TRACE(grid.path);
        // Up from the list, adding each object's place, to the first object with a picture.
        float x = 0, y = 0;
        std::string path = grid.path;
        const GameWidget* under = nullptr;
        for (;;)
        {
            if (const GameWidget* placed = WidgetAt(grid.scene, path))
            {
                x += placed->x;
                y += placed->y;
            }
            const size_t slash = path.rfind('/');
            ASSERT_NE(slash, std::string::npos) << "no picture under the list";
            path = path.substr(0, slash);
            under = WidgetAt(grid.scene, path);
            if (under != nullptr && !under->sprite.empty() && under->height > 0)
                break;
        }
        const float top = y + (grid.viewTop != 0 ? grid.viewTop : grid.cellHeight / 2);
        EXPECT_LE(top, float(under->height) / 2) << path;
        EXPECT_GE(top - grid.viewHeight, -float(under->height) / 2) << path;
        EXPECT_LE(std::fabs(x) + grid.cellWidth / 2, float(under->width) / 2) << path;
    }
}

// A scrolling list's rows show whole across the window: every picture in a row template (a
// button, a mark) stands inside the cell's width, which the window shows unfaded.
TEST(GameWidgetsTest, AScrollingRowsPicturesStandInsideTheCellsWidth)
{
    for (const GameGrid& grid : GameGrids())
        for (const std::string& row : grid.viewHeight > 0 ? grid.rows : std::vector<std::string>())
            for (const GameWidget& widget : GameWidgets())
            {
                if (widget.scene != grid.scene || widget.sprite.empty() || widget.width == 0 ||
                    widget.path.rfind(row + "/", 0) != 0)
                    continue;
                // The picture's place in the row, adding the places of the objects between.
                float x = 0;
                for (std::string path = widget.path; path.size() > row.size();
                     path = path.substr(0, path.rfind('/')))
                    if (const GameWidget* placed = WidgetAt(grid.scene, path))
                        x += placed->x;
                EXPECT_LE(std::fabs(x) + float(widget.width) / 2, grid.cellWidth / 2) << widget.path;
            }
}

// The dice shop's pages, whose rows the game stands one under the other from their templates'
// place down, scroll them in a window from the templates' top edge to above the player's name
// and points along the bottom, so a long catalogue stays inside the shop.
TEST(GameWidgetsTest, TheDiceShopsPagesScrollTheirRowsAboveTheNameAndPoints)
{
    const std::string scene = "UI/Skin1/Common/Panel_PropShop";
    const auto widgetAt = [&](const std::string& path) { return WidgetAt(scene, path); };
    const GameWidget* name = widgetAt("Panel_PropShop/Label_Props_NickName");
    ASSERT_NE(name, nullptr);
    for (const char* page : {"Props0", "Props1", "Props2"})
    {
        SCOPED_TRACE(page);
        const GameGrid* grid = nullptr;
        for (const GameGrid& g : GameGrids())
            if (g.scene == scene && g.path == std::string("Panel_PropShop/") + page + "/Grid")
                grid = &g;
        ASSERT_NE(grid, nullptr);
        ASSERT_GT(grid->viewHeight, 0);
        ASSERT_FALSE(grid->rows.empty());
        for (const std::string& row : grid->rows)
        {
            const GameWidget* face = widgetAt(row);
            ASSERT_NE(face, nullptr) << row;
            EXPECT_GE(grid->viewTop, face->y + float(face->height) / 2) << row;
            EXPECT_LE(grid->viewTop - grid->cellHeight, face->y - float(face->height) / 2) << row;
        }
        EXPECT_GE(grid->viewTop - grid->viewHeight,
                  name->y + std::max(float(name->height), float(name->fontSize)) / 2);
    }
}

TEST(GameWidgetsTest, TabsAreUnderlinedAndBoxesChecked)
{
    const auto mark = [](const std::string& scene, const std::string& path)
    {
        for (const GameWidget& widget : GameWidgets())
            if (widget.scene == scene && widget.path == path)
                return widget.sprite;
        return std::string("none");
    };
    EXPECT_EQ(mark("UI/Skin1/Common/Panel_PropShop", "Panel_PropShop/Toggle_GameScore/Check"), "Flat");
    EXPECT_EQ(mark("3_TAVO", "UI Root/VedioPanel/Button/Tg_MyVedio/Check"), "Flat");
    EXPECT_EQ(mark("UI/Bank/Skin1/Panel_BankDrawMoney", "Panel_BankDrawMoney/Checkbox_Rember/Check"),
              "Icon_Check");
}

// The widget drawn on the object `path` of `scene`, or none.
const GameWidget* SceneWidget(const std::string& scene, const std::string& path)
{
    for (const GameWidget& each : GameWidgets())
        if (each.scene == scene && each.path == path)
            return &each;
    return nullptr;
}

// The windows that open over the hall leave its row of buttons along the bottom uncovered (or
// cover the whole screen, as a page of its own), and the binding button, which the login's
// switch may hide, ends the row, so that hidden it leaves no gap between its neighbours.
TEST(GameWidgetsTest, TheHallsWindowsStandClearOfItsRowOfButtonsWhoseHideableButtonIsLast)
{
    const std::string hall = "UI Root/HallPanel/";
    float rowTop = -1000, lastX = -1000;
    for (const char* button : {"Btn_SettingHall", "Btn_FeedBackHall", "Btn_Club", "Btn_Signin", "Btn_VIPHall",
                               "Btn_Activity_Bulletin", "Btn_HelpHall", "Btn_Binding"})
    {
        const GameWidget* shown = SceneWidget("2_Hall", hall + button);
        ASSERT_NE(shown, nullptr) << button;
        rowTop = std::max(rowTop, shown->y + float(shown->height) / 2);
        lastX = std::max(lastX, shown->x);
    }
    EXPECT_EQ(SceneWidget("2_Hall", hall + "Btn_Binding")->x, lastX);

    const std::pair<const char*, const char*> windows[] = {
        {"2_Hall", "UI Root/SettingPanel"},
        {"2_Hall", "UI Root/SignInPanel"},
        {"2_Hall", "UI Root/VIPPanel"},
        {"2_Hall", "UI Root/HelpPanel"},
        {"2_Hall", "UI Root/BindingPanel/Bg_Binding"},
        {"2_Hall", "UI Root/Activity_Bulletin_Panel"},
        {"2_Hall", "UI Root/TipsPanel"},
        {"2_Hall", "UI Root/ClubPanel/ClubChoicePanel"},
        {"2_Hall", "UI Root/ClubPanel/ClubInfoPanel"},
        {"2_Hall", "UI Root/ClubPanel/CreatClubPanel"},
        {"UI/Bank/Skin1/Panel_BankDeposit", "Panel_BankDeposit"},
        {"UI/Bank/Skin1/Panel_BankDrawMoney", "Panel_BankDrawMoney"},
        {"UI/Bank/Skin1/Panel_BankInputNum", "Panel_BankInputNum"},
        {"UI/Bank/Skin1/Panel_BankModifyCode", "Panel_BankModifyCode"},
        {"UI/Bank/Skin1/Panel_DialogBox", "Panel_DialogBox"},
        {"GlobalPanelPrefabs/PropsPanel", "PropsPanel"},
        {"GlobalPanelPrefabs/PayChoicePanel", "PayChoicePanel"},
        {"GlobalPanelPrefabs/AnonymousPanel", "AnonymousPanel"},
        {"GlobalPanelPrefabs/QuitPanel", "QuitPanel"},
        {"GlobalPanelPrefabs/ClubDolePanel", "ClubDolePanel"},
        {"GlobalPanelPrefabs/ReceiveClubPanel", "ReceiveClubPanel"},
        {"GlobalPanelPrefabs/ClubTipsPanel", "ClubTipsPanel"}};
    for (const auto& [scene, path] : windows)
    {
        const GameWidget* card = SceneWidget(scene, path);
        ASSERT_NE(card, nullptr) << scene << " " << path;
        const bool wholeScreen = card->width >= 640 && card->height >= 480;
        EXPECT_TRUE(wholeScreen || card->y - float(card->height) / 2 >= rowTop)
            << path << ": its bottom edge at " << card->y - float(card->height) / 2 << ", the row's top at "
            << rowTop;
    }
}

// The binding panel's replies show in the scene's tip box for three seconds, which takes the
// presses on it: its fields and buttons stand clear of the box, so that a press meant for the code
// field while "the code has been sent" shows reaches the field.
TEST(GameWidgetsTest, TheScenesTipLeavesTheBindingPanelsFieldsAndButtonsFree)
{
    for (const char* scene : {"2_Hall", "3_TAVO"})
    {
        const GameWidget* tip = SceneWidget(scene, "UI Root/TipsPanel");
        ASSERT_NE(tip, nullptr) << scene;
        for (const char* control : {"Input_PhoneNum", "Input_SecurityCode", "Btn_GetCode", "Btn_Sure"})
        {
            const GameWidget* shown = SceneWidget(scene, std::string("UI Root/BindingPanel/") + control);
            ASSERT_NE(shown, nullptr) << scene << " " << control;
            const bool apart = std::abs(shown->x - tip->x) >= float(shown->width + tip->width) / 2 ||
                               std::abs(shown->y - tip->y) >= float(shown->height + tip->height) / 2;
            EXPECT_TRUE(apart) << scene << " " << control << " at (" << shown->x << ", " << shown->y
                               << ") lies under the tip box";
        }
    }
}

// The strongbox keypad's amount label shows the limit the amount may reach while nothing is
// typed, up to a 64-bit figure with its prefix: held to one line, it shrinks rather than breaks
// the figure in two.
TEST(GameWidgetsTest, TheStrongboxKeypadsAmountKeepsToOneLine)
{
    const auto amount =
        std::find_if(GameWidgets().begin(), GameWidgets().end(),
                     [](const GameWidget& w) { return w.path == "Panel_BankInputNum/Input/Label"; });
    ASSERT_NE(amount, GameWidgets().end());
    EXPECT_EQ(amount->maxLines, 1);
}

// The five-suit labels that a long total or nickname fills (each shrinks its text to its box)
// stand clear of what is beside them: the points of the quit button, a ranklist row's nickname of
// its points.
TEST(GameWidgetsTest, TheFiveSuitLongFiguresStandClearOfTheirNeighbours)
{
    const auto widget = [](const std::string& path) -> const GameWidget*
    {
        for (const GameWidget& each : GameWidgets())
            if (each.scene == "6_VURU" && each.path == "UI Root/" + path)
                return &each;
        return nullptr;
    };
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"FivePanel/Label_MyCount", "FivePanel/Btn_QuitFive"}};
    for (const char* list : {"0", "1"})
    {
        const std::string row = std::string("RanklingPanel/RanklistInfo") + list + "/";
        pairs.emplace_back(row + "Label_NickName", row + "Label_Count");
        pairs.emplace_back(row + "Label_Rank", row + "Label_NickName");
    }
    for (const auto& [first, second] : pairs)
    {
        const GameWidget* a = widget(first);
        const GameWidget* b = widget(second);
        ASSERT_TRUE(a && b) << first << " " << second;
        EXPECT_TRUE(std::abs(a->x - b->x) >= float(a->width + b->width) / 2 ||
                    std::abs(a->y - b->y) >= float(a->height + b->height) / 2)
            << first << " (" << a->width << " wide at " << a->x << ") over " << second << " (" << b->width
            << " wide at " << b->x << ")";
    }
}

// The main game swaps these shapes in by name as it plays: the bonus game's entry plaque
// ("vuza_17"), the give-up slider's thumb and the marker of a line in play. A name missing from
// the atlas draws nothing: the plaque would vanish from under its text. (A line out of play
// shows no marker, so "Sprite_Line02" has no picture.)
TEST(GameAtlasTest, HoldsEveryShapeTheMainGameSwapsInByName)
{
    const std::vector<uint8_t> pixels = GameAtlasPixels();
    ASSERT_EQ(pixels.size(), size_t(kGameAtlasSize * kGameAtlasSize * 4));
    for (const char* name : {"vuza_17", "UIBtn_12", "UIBtn_13", "Sprite_Line01"})
    {
        SCOPED_TRACE(name);
        auto sprite = std::find_if(GameAtlasSprites().begin(), GameAtlasSprites().end(),
                                   [&](const DemoWriter::AtlasSprite& s) { return s.name == name; });
        ASSERT_NE(sprite, GameAtlasSprites().end());
        int opaque = 0;
        for (int y = sprite->y; y < sprite->y + sprite->height; ++y)
            for (int x = sprite->x; x < sprite->x + sprite->width; ++x)
                // Sprite rectangles count rows from the top, the texels from the bottom.
                opaque += pixels[size_t(((kGameAtlasSize - 1 - y) * kGameAtlasSize + x) * 4 + 3)] > 128;
        EXPECT_GT(opaque, sprite->width * sprite->height / 2);
    }
}

TEST(GameAtlasTest, HoldsEveryPictureTheGamesShowByName)
{
    std::vector<std::string> names = {"dice_self_01", "dice_opponent_01", "LoudSpeaker", "LuckCard"};
    for (int i = 1; i <= 6; ++i)
        names.push_back("DiceNum_" + std::to_string(i));
    for (int i = 1; i <= 5; ++i)
        names.push_back("Coin0" + std::to_string(i));
    for (int i = 1; i <= 3; ++i)
        names.push_back("Props_VIP0" + std::to_string(i));
    for (const char* gesture : {"st_0", "jd_0", "b_0"})
        for (int form = 1; form <= 2; ++form)
            names.push_back(gesture + std::to_string(form));
    // The main game's level, as its start and each new level name it.
    for (const char* level : {"Game_Level", "Sprite_Level"})
        for (int i = 1; i <= 3; ++i)
            names.push_back(level + std::to_string(i));
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        auto sprite = std::find_if(GameAtlasSprites().begin(), GameAtlasSprites().end(),
                                   [&](const DemoWriter::AtlasSprite& s) { return s.name == name; });
        ASSERT_NE(sprite, GameAtlasSprites().end());
        const std::vector<uint8_t> picture = GameArtPixels(*sprite);
        ASSERT_EQ(picture.size(), size_t(sprite->width * sprite->height * 4));
        int opaque = 0;
        for (size_t i = 3; i < picture.size(); i += 4)
            opaque += picture[i] > 128;
        EXPECT_GT(opaque, sprite->width * sprite->height / 4);
        if (name.rfind("DiceNum_", 0) == 0)
            EXPECT_EQ(PipsOf(*sprite), name.back() - '0');
    }
    // The main game's group label shows its group's jewel by the names "1" to "15", each in the
    // colour the board draws that jewel in (not a figure beside the label's figures), on a label
    // sprite that leaves the picture's colours as they are. A name is in the atlas once.
    const GameWidget* groupJewel = WidgetAt("3_TAVO", "UI Root/Go_groupBallance/Sprite_jewel");
    ASSERT_NE(groupJewel, nullptr);
    EXPECT_TRUE(groupJewel->rgb[0] == 255 && groupJewel->rgb[1] == 255 && groupJewel->rgb[2] == 255);
    for (int jewel = 1; jewel <= 15; ++jewel)
    {
        const std::string name = std::to_string(jewel);
        SCOPED_TRACE(name);
        EXPECT_EQ(std::count_if(GameAtlasSprites().begin(), GameAtlasSprites().end(),
                                [&](const DemoWriter::AtlasSprite& s) { return s.name == name; }),
                  1);
        auto art = std::find_if(GameArtSprites().begin(), GameArtSprites().end(),
                                [&](const DemoWriter::AtlasSprite& s) { return s.name == name; });
        ASSERT_NE(art, GameArtSprites().end());
        unsigned char board[3] = {0, 0, 0};
        ASSERT_TRUE(MainGameJewelColour(name, board));
        const std::vector<uint8_t> picture = GameArtPixels(*art);
        const size_t centre = size_t((art->height / 2 * art->width + art->width / 2) * 4);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(picture[centre + channel], board[channel], 2) << "channel " << channel;
        EXPECT_EQ(picture[centre + 3], 255);
    }
    // The two forms of a gesture differ (the second is turned to the other player).
    auto pixelsOf = [](const char* name)
    {
        for (const DemoWriter::AtlasSprite& s : GameAtlasSprites())
            if (s.name == name)
                return GameArtPixels(s);
        return std::vector<uint8_t>();
    };
    EXPECT_NE(pixelsOf("st_01"), pixelsOf("st_02"));
    // Each level's pictures tell it from the others.
    for (const char* level : {"Game_Level", "Sprite_Level"})
        for (int i = 1; i <= 3; ++i)
            for (int j = i + 1; j <= 3; ++j)
                EXPECT_NE(pixelsOf((level + std::to_string(i)).c_str()),
                          pixelsOf((level + std::to_string(j)).c_str()))
                    << level << i << " and " << j;
}
} // namespace

namespace
{
// A widget's rectangle on its screen: its own place and size, moved by the places of the
// widgets of the objects above it.
struct ScreenBox
{
    float left, right, bottom, top;
    bool Clear(const ScreenBox& other) const
    {
        return right <= other.left || other.right <= left || top <= other.bottom || other.top <= bottom;
    }
    bool Inside(const ScreenBox& other) const
    {
        return left >= other.left && right <= other.right && bottom >= other.bottom && top <= other.top;
    }
};

ScreenBox ScreenBoxOf(const GameWidget& widget)
{
    float x = widget.x, y = widget.y;
    for (size_t slash = widget.path.find('/'); slash != std::string::npos;
         slash = widget.path.find('/', slash + 1))
        if (const GameWidget* above = WidgetAt(widget.scene, widget.path.substr(0, slash)))
        {
            x += above->x;
            y += above->y;
        }
    return {x - float(widget.width) / 2, x + float(widget.width) / 2, y - float(widget.height) / 2,
            y + float(widget.height) / 2};
}

// The rows a label's line of glyphs covers on its screen (bottom, top): the game's font stands
// its Chinese glyphs about 2 pixels above the line's centre, half their size either side.
std::pair<float, float> GlyphRowsOf(const GameWidget& label)
{
    const ScreenBox box = ScreenBoxOf(label);
    const float centre = (box.bottom + box.top) / 2 + 2;
    return {centre - float(label.fontSize) / 2, centre + float(label.fontSize) / 2};
}

// No label of the scenes is cut by the screen's top or bottom edge (the scene's layout keeps a
// height of 480 pixels, the dice game's 720): the glyphs of one that reaches into the screen lie
// wholly inside it; those wholly outside wait there for the game to move them in.
TEST(GameWidgetsTest, NoLabelOfTheScenesIsCutByTheScreensEdge)
{
    for (const GameWidget& widget : GameWidgets())
    {
        if (widget.fontSize == 0 || widget.path.rfind("UI Root/", 0) != 0)
            continue;
        const float half = widget.scene == "DiceGame" ? 360.0f : 240.0f;
        const auto [bottom, top] = GlyphRowsOf(widget);
        if (bottom >= half || top <= -half)
            continue;
        EXPECT_TRUE(top <= half && bottom >= -half)
            << widget.scene << " " << widget.path << ": glyphs from " << bottom << " to " << top;
    }
}
} // namespace

// The five-suit loudspeaker's messages run along a strip drawn behind them across the screen,
// which nothing else of the game screen reaches into (the statistics' popup, the quit button,
// the points, the countdown); the marker of a late server answer shows a word on the screen, clear
// of the game screen's widgets.
TEST(GameWidgetsTest, TheFiveSuitLoudSpeakerStripAndDelayMarkerStandClearOfTheGameScreen)
{
    const std::string ui = "UI Root/";
    const GameWidget* strip = WidgetAt("6_VURU", ui + "FivePanel/Go_LoudSpeakerBg");
    const GameWidget* line = WidgetAt("6_VURU", ui + "LoudSpeakerPanel/Label_LoudSpeaker");
    const GameWidget* marker = WidgetAt("6_VURU", ui + "NetDelayPanel/Go_NetDelay");
    const GameWidget* word = WidgetAt("6_VURU", ui + "NetDelayPanel/Go_NetDelay/Label");
    ASSERT_TRUE(strip && line && marker && word);
    EXPECT_FALSE(strip->sprite.empty());
    EXPECT_FALSE(marker->sprite.empty());
    EXPECT_FALSE(word->text.empty());
    const ScreenBox bar = ScreenBoxOf(*strip), sign = ScreenBoxOf(*marker);
    const ScreenBox screen{-320, 320, -240, 240};
    // The messages cross the whole screen: the strip from edge to edge, behind their printed line.
    EXPECT_TRUE(bar.left <= screen.left && bar.right >= screen.right);
    const auto [glyphsBottom, glyphsTop] = GlyphRowsOf(*line);
    EXPECT_GE(glyphsBottom, bar.bottom);
    EXPECT_LE(glyphsTop, bar.top);
    EXPECT_LT(strip->depth, line->depth);
    EXPECT_TRUE(sign.Inside(screen));
    EXPECT_TRUE(ScreenBoxOf(*word).Inside(sign));
    for (const GameWidget& widget : GameWidgets())
    {
        if (widget.scene != "6_VURU" || widget.width == 0 || widget.height == 0 ||
            widget.path.rfind(ui + "FivePanel/", 0) != 0 || widget.path == strip->path ||
            // The record icons' template, which the game hides: its copies show in the grid.
            widget.path == ui + "FivePanel/Sprite_LotteryRecord")
            continue;
        const ScreenBox box = ScreenBoxOf(widget);
        EXPECT_TRUE(box.top <= bar.bottom || box.bottom >= bar.top)
            << widget.path << " reaches into the strip";
        EXPECT_TRUE(box.Clear(sign)) << widget.path << " under the delay marker";
    }
}

// The stone game's loudspeaker messages run along a band across the screen that no widget of the
// arena screens reaches into (its tabs' captions and the close button stay in sight while a
// message runs), and the game's ticker line (at a height of 200 in its panel) runs inside it.
TEST(GameWidgetsTest, TheStoneLoudSpeakerBandStandsClearOfTheArenaScreens)
{
    const std::string ui = "UI Root/";
    const GameWidget* band = WidgetAt("5_Stone", ui + "StonePanel/Sprite_LoudSpeakerBg");
    const GameWidget* line = WidgetAt("5_Stone", ui + "LoudSpeakerPanel/Label_LoudSpeaker");
    const GameWidget* panel = WidgetAt("5_Stone", ui + "LoudSpeakerPanel");
    ASSERT_TRUE(band && line);
    const ScreenBox bar = ScreenBoxOf(*band);
    EXPECT_TRUE(bar.left <= -320 && bar.right >= 320 && bar.top <= 240);
    const float lineY = 200 + (panel != nullptr ? panel->y : 0);
    EXPECT_GE(lineY - float(line->fontSize) / 2, bar.bottom);
    EXPECT_LE(lineY + float(line->fontSize) / 2, bar.top);
    EXPECT_LT(band->depth, line->depth);
    int checked = 0;
    for (const GameWidget& widget : GameWidgets())
    {
        if (widget.scene != "5_Stone" || widget.width == 0 || widget.height == 0 ||
            widget.path.rfind(ui + "StonePanel/", 0) != 0 || widget.path == band->path)
            continue;
        const ScreenBox box = ScreenBoxOf(widget);
        EXPECT_TRUE(box.top <= bar.bottom || box.bottom >= bar.top)
            << widget.path << " reaches into the band";
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

// A panel that opens over the main game's loudspeaker strip covers the lines running along it as
// it covers the strip: a line that arrives while the ranklist is open runs beneath the panel, not
// over its tabs.
TEST_F(GameScenesTest, TheMainGamesPanelsOverTheLoudSpeakerStripCoverItsLines)
{
    ASSERT_TRUE(s_Written);
    // The scene's controller asks a server that this test does not start.
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    const auto scene =
        std::find_if(GameSceneDescriptions().begin(), GameSceneDescriptions().end(),
                     [](const GameSceneDescription& described) { return described.name == "3_TAVO"; });
    ASSERT_NE(scene, GameSceneDescriptions().end());
    bool first = false;
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(RootsOf(app, *scene, first, roots));
    const std::string ui = "UI Root/";
    Zemra::GameObject* linesObject = ObjectAtPath(roots, ui + "LoudSpeakerPanel");
    ASSERT_NE(linesObject, nullptr);
    auto* lines = static_cast<UIPanel*>(ScriptInstance(*linesObject, "UIPanel"));
    ASSERT_NE(lines, nullptr);
    using Strip = LoudSpeakerStrip;
    const ScreenBox strip{Strip::kX - Strip::kWidth / 2, Strip::kX + Strip::kWidth / 2,
                          Strip::kPanelY + Strip::kY - Strip::kHeight / 2,
                          Strip::kPanelY + Strip::kY + Strip::kHeight / 2};
    int over = 0;
    for (const GameWidget& widget : GameWidgets())
    {
        // The panels of the screen, each a background of its own on the UI root.
        if (widget.scene != "3_TAVO" || widget.path.rfind(ui, 0) != 0 || widget.width == 0 ||
            widget.height == 0 || widget.path.find('/', ui.size()) != std::string::npos ||
            ScreenBoxOf(widget).Clear(strip))
            continue;
        SCOPED_TRACE(widget.path);
        ++over;
        Zemra::GameObject* go = ObjectAtPath(roots, widget.path);
        ASSERT_NE(go, nullptr);
        auto* panel = static_cast<UIPanel*>(ScriptInstance(*go, "UIPanel"));
        ASSERT_NE(panel, nullptr) << "drawn with the screen, beneath the lines";
        EXPECT_GT(panel->depth(), lines->depth());
    }
    EXPECT_GE(over, 1) << "the ranklist opens over the strip";
}

// The main game's wall tip, laid over the board, covers the round's scores beneath it (the win
// score and the floating group scores a round copies from their template into the info layer),
// and the help panel opened over the game covers the tip.
TEST_F(GameScenesTest, TheMainGamesWallTipCoversTheRoundsScoresAndThePanelsCoverTheTip)
{
    ASSERT_TRUE(s_Written);
    // The scene's controller asks a server that this test does not start.
    LogCapture log;
    AppController app(DataOptions());
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(LaunchedWithScene(app, "3_TAVO", roots));
    auto widgetAt = [&](const std::string& path) -> UIWidget*
    {
        Zemra::GameObject* go = ObjectAtPath(roots, "UI Root/" + path);
        return go != nullptr ? WidgetOf(*go) : nullptr;
    };
    UIWidget* tip = widgetAt("GamePanel/Go_WallTips");
    UIWidget* tipText = widgetAt("GamePanel/Go_WallTips/Label");
    UIWidget* winScore = widgetAt("InfoPanel/Label_WinningScore");
    UIWidget* groupScore = widgetAt("Go_groupBallance/Label_groupScore");
    UIWidget* help = widgetAt("HelpPanel");
    for (UIWidget* widget : {tip, tipText, winScore, groupScore, help})
        ASSERT_NE(widget, nullptr);
    // A group's score as a round shows it: a copy of the template under the info layer.
    auto* copy = ZemraEngine::Object::Instantiate<ZemraEngine::GameObject>(
        groupScore->transform()->parent()->gameObject());
    copy->transform()->set_parent(winScore->transform()->parent());
    copy->SetActive(true);
    for (UIWidget* shown : {tip, winScore, help})
        shown->gameObject()->SetActive(true);
    for (int frame = 0; frame < 3; ++frame)
        (void)app.Refresh();
    std::vector<UIWidget*> scores = {winScore};
    for (int i = 0; i < copy->transform()->childCount(); ++i)
        if (auto* label = copy->transform()->GetChild(i)->GetComponent<UIWidget>(); label != nullptr)
            scores.push_back(label);
    ASSERT_EQ(scores.size(), 4u);
    for (UIWidget* over : {tip, tipText})
    {
        ASSERT_NE(over->panel, nullptr);
        EXPECT_LT(UIWidget::FullCompareFunc(over, help), 0) << over->name();
        for (UIWidget* score : scores)
        {
            ASSERT_NE(score->panel, nullptr);
            EXPECT_GT(UIWidget::FullCompareFunc(over, score), 0) << over->name() << " over " << score->name();
        }
    }
}

// The dice shop stands over every panel it opens on, each widget whole inside it or clear of
// it (none shows half beside the shop), but for a panel's ground over the whole screen: the
// entry's, the room's and the call panel's.
TEST(GameWidgetsTest, TheDiceShopCoversWhatItOpensOver)
{
    const GameWidget* shop = WidgetAt("UI/Skin1/Common/Panel_PropShop", "Panel_PropShop");
    ASSERT_NE(shop, nullptr);
    const ScreenBox over = ScreenBoxOf(*shop);
    int checked = 0;
    for (const char* under :
         {"UI/Skin1/Login/Panel_Login", "UI/Skin1/Main/Panel_Main", "UI/Skin1/Main/Panel_CallDice"})
        for (const GameWidget& widget : GameWidgets())
        {
            if (widget.scene != under || widget.width == 0 || widget.height == 0 ||
                (widget.width >= 960 && widget.height >= 720))
                continue;
            ++checked;
            const ScreenBox box = ScreenBoxOf(widget);
            EXPECT_TRUE(box.Inside(over) || box.Clear(over))
                << under << " " << widget.path << " beside the shop";
        }
    EXPECT_GT(checked, 0);
}

// The writer's command line: --help prints the usage, a bad one is named before it and ends the
// writer with status 2, having written nothing.
TEST(GameDataWriterTest, TheCommandLineIsExplainedAndABadOneNamed)
{
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("zemra-writer-args-" + std::to_string(getpid()))).string();
    const auto run = [](const std::string& arguments, std::string& output)
    {
        FILE* pipe = popen((ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + arguments + " 2>&1").c_str(), "r");
        output.clear();
        if (pipe == nullptr)
            return -1;
        char buffer[512];
        for (size_t read; (read = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
            output.append(buffer, read);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string usage =
        "usage: demo-data FOLDER [--game] [--builtin-resources DIR] [--font FILE] [--features-frame N]\n";
    std::string output;
    EXPECT_EQ(run("--help", output), 0);
    EXPECT_EQ(output, usage);
    const struct
    {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"", "no FOLDER given"},
        {folder + " --gmae", "unknown argument '--gmae'"},
        {folder + " --features-frame", "--features-frame takes a value"},
        {folder + " --features-frame ten",
         "--features-frame takes a frame number from 0 to 1000000, not 'ten'"},
        {folder + " --font", "--font takes a value"},
        {folder + " --game --builtin-resources", "--builtin-resources takes a value"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments, output), 2);
        EXPECT_EQ(output, "demo-data: " + c.message + "\n" + usage);
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    // A font that cannot be read ends the writer with one line naming it (a folder once ended it
    // in an uncaught stream exception, status 134).
    const std::string notFonts = folder + "-fonts";
    std::filesystem::create_directories(notFonts + "/a folder");
    std::ofstream(notFonts + "/empty.ttf").close();
    for (const std::string& font : {notFonts + "/a folder", notFonts + "/empty.ttf", notFonts + "/none.ttf"})
    {
        SCOPED_TRACE(font);
        EXPECT_EQ(run(ShellWord(folder) + " --font " + ShellWord(font), output), 1);
        EXPECT_EQ(output.rfind("demo-data: no usable font file at " + font, 0), 0u) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
    std::filesystem::remove_all(notFonts);
    std::filesystem::remove_all(folder);
}

// Every object of every scene, as the player holds it, reads back what it writes: written, read
// into itself and written again, its bytes are the same (the reader keeps in step with the
// writer and changes no value it reads, odd ones among them).
// Nothing reads the atlas's pixels once they are on the device (the widgets draw from it, no
// script samples it), so the loaded texture keeps no copy of them: a megabyte held for the
// whole session otherwise.
TEST_F(GameScenesTest, TheAtlasKeepsNoCopyOfItsPixelsOnceUploaded)
{
    ASSERT_TRUE(s_Written);
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    bool first = true;
    std::vector<Zemra::GameObject*> roots;
    RootsOf(app, GameSceneDescriptions().front(), first, roots);
    Texture2D* atlas = nullptr;
    for (Texture2D* texture : FindObjectsOfType<Texture2D>())
        if (std::string(texture->GetName()) == "GameAtlas")
            atlas = texture;
    ASSERT_NE(atlas, nullptr);
    EXPECT_FALSE(atlas->GetIsReadable());
    EXPECT_EQ(atlas->GetRawImageData(), nullptr);
    EXPECT_EQ(atlas->GetDataWidth(), kGameAtlasSize);
}

TEST_F(GameScenesTest, EveryLoadedObjectReadsBackWhatItWrites)
{
    ASSERT_TRUE(s_Written);
    LogCapture log;
    AppController app(DataOptions());
    ASSERT_TRUE(Launched(app));
    bool first = true;
    std::set<std::string> classes;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        SCOPED_TRACE(scene.name);
        std::vector<Zemra::GameObject*> roots;
        RootsOf(app, scene, first, roots);
        for (Object* object : FindObjectsOfType<Object>())
        {
            classes.insert(object->GetClassName());
            std::vector<uint8_t> written;
            WriteObjectToVector(*object, written, 0);
            ReadObjectFromVector(*object, written, 0);
            std::vector<uint8_t> again;
            WriteObjectToVector(*object, again, 0);
            EXPECT_EQ(again, written) << object->GetClassName() << " \"" << object->GetName() << "\"";
        }
    }
    // The game's own kinds among them.
    for (const char* kind : {"MonoBehaviour", "Texture2D", "Mesh", "AudioClip", "Material", "Font"})
        EXPECT_EQ(classes.count(kind), 1u) << kind;
    EXPECT_FALSE(log.Contains(LogModeError, "Error while reading serialized data."));
}

// The video lists' entries are cards with gaps between them. A finger that lands anywhere down
// a list, on a card, between two cards or beside the public list's load-more button, drags the
// list; a flick from between two cards takes it to its end, the load-more button in full sight.
TEST_F(GameScenesTest, AVideoListIsDraggedFromAnywhereDownItsWindowToItsEnd)
{
    LogCapture log;
    AppController app(DataOptions());
    std::vector<Zemra::GameObject*> roots;
    ASSERT_NO_FATAL_FAILURE(LaunchedWithScene(app, "3_TAVO", roots));
    double clock = 0;
    // Finger 1 at a screen point (origin bottom left), the frame after it.
    auto touch = [&](const ZemraEngine::Vector3& at, ::TouchPhase phase)
    {
        ShellTouchEvent event;
        event.touchKey = 1;
        event.position = Vector2f(at.x, at.y);
        event.phase = phase;
        event.tapCount = 1;
        event.timestamp = clock;
        ReportShellTouchEvent(event);
        for (int refresh = 0; refresh < 2; ++refresh)
        {
            clock += 1.0 / 60;
            (void)app.Refresh();
        }
    };
    for (const char* list : {"Public", "My"})
    {
        SCOPED_TRACE(list);
        const std::string at = std::string("UI Root/VedioPanel/Vedio/") + list + "Vedio";
        Zemra::GameObject* grid = ObjectAtPath(roots, at + "/" + list + "VedioPanel/Grid");
        Zemra::GameObject* card = ObjectAtPath(roots, at + "/Tg_" + list + "VedioInfo/Btn_PlayVedio");
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(card, nullptr);
        auto* view = static_cast<UIScrollView*>(ScriptInstance(*grid, "UIScrollView"));
        auto* layout = static_cast<UIGrid*>(ScriptInstance(*grid, "UIGrid"));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(layout, nullptr);
        // The panel open on this list, six entries copied from the template as the panel does.
        ZemraEngine::Transform* column = view->transform()->parent()->parent();
        column->parent()->parent()->gameObject()->SetActive(true);
        for (int i = 0, n = column->parent()->childCount(); i < n; ++i)
            column->parent()->GetChild(i)->gameObject()->SetActive(column->parent()->GetChild(i) == column);
        ZemraEngine::GameObject* source =
            static_cast<UIWidget*>(ScriptInstance(*card, "UISprite"))->transform()->parent()->gameObject();
        for (int i = 0; i < 6; ++i)
        {
            ZemraEngine::GameObject* entry =
                ZemraEngine::Object::Instantiate<ZemraEngine::GameObject>(source);
            entry->transform()->set_parent(view->transform());
            entry->transform()->set_localScale(ZemraEngine::Vector3(1, 1, 1));
            entry->set_name(std::to_string(1000 + i));
            entry->SetActive(true);
        }
        layout->Reposition();
        for (int frame = 0; frame < 5; ++frame)
            (void)app.Refresh();
        UIPanel* window = view->panel();
        ZemraEngine::Camera* camera = UICamera::FindCameraForLayer(grid->GetLayer())->cachedCamera();
        auto onScreen = [&](float y) {
            return camera->WorldToScreenPoint(
                view->transform()->TransformPoint(ZemraEngine::Vector3(0, y, 0)));
        };
        // Down the window's centre line, inside its soft edges, every point is on a part of an
        // entry (or the load-more button) that drags the list.
        const ZemraEngine::Vector4 clip = window->finalClipRegion();
        const float top = clip.y + clip.w / 2 - window->clipSoftness().y;
        const float bottom = clip.y - clip.w / 2 + window->clipSoftness().y;
        std::string deadAt;
        float gap = 0;
        for (float y = top - 1; y > bottom; y -= 2)
        {
            const bool hit = UICamera::Raycast(onScreen(y));
            ZemraEngine::GameObject* under = hit ? UICamera::hoveredObject() : nullptr;
            if (under == nullptr || under->GetComponent<UIDragScrollView>() == nullptr)
                deadAt += " " + std::to_string(int(y)) + "(" + (under ? under->name() : "-") + ")";
            else if (under->name() != "Btn_PlayVedio" && gap == 0)
                gap = y;
        }
        EXPECT_EQ(deadAt, "");
        ASSERT_NE(gap, 0.0f);
        // A flick up from between two cards, past the list's end, springs back to the end.
        ZemraEngine::Vector3 finger = onScreen(gap);
        touch(finger, ::TouchPhase::kBegan);
        for (int step = 0; step < 30; ++step)
        {
            finger.y += 40;
            touch(finger, ::TouchPhase::kMoved);
        }
        touch(finger, ::TouchPhase::kEnded);
        for (int frame = 0; frame < 300; ++frame)
            (void)app.Refresh();
        view->InvalidateBounds();
        const ZemraEngine::Bounds content = view->bounds();
        const ZemraEngine::Vector4 end = window->finalClipRegion();
        EXPECT_NEAR(content.min().y, end.y - end.w / 2 + window->clipSoftness().y, 1.0f);
        if (*list == 'P')
        {
            ZemraEngine::Transform* more = view->transform()->Find("Btn_LoadMorePublicVedio");
            ASSERT_NE(more, nullptr);
            EXPECT_GE(TolkMath::CalculateRelativeWidgetBounds(view->transform(), more).min().y,
                      end.y - end.w / 2);
        }
        column->gameObject()->SetActive(false);
    }
}
