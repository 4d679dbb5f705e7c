#pragma once
// The framework's tests that build screens: the script player with the engine areas the
// windows, panels and sounds reach (cameras, fonts, audio on the recording device), a resource
// index the test fills with prefabs and clips, and small builders of scene objects.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "scripting-api/ZemraEngine/Audio.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "testing/game-framework/FrameworkFixture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

#include <sndfile.h>

#include <algorithm>
#include <string>

class FrameworkSceneTest : public FrameworkTest
{
protected:
    void SetUpGfxDevice() override
    {
        m_RegisterAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            ShaderStartupOptions shaders;
            shaders.builtinShaders = false;
            Zemra::RegisterShaderStartup(shaders);
            Zemra::RegisterFontStartup();
            Zemra::RegisterCameraStartup();
            Zemra::RegisterAudioStartup();
        };
    }
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // The areas handed their internal calls in after the script runtime started.
        RegisterEngineInternalCalls();
        // Unloads are counted, not queued (the player's own factory comes back with its next
        // start).
        UnloadRequests() = 0;
        Zemra::SetUnloadUnusedAssetsOperationFactory(&CountUnloadRequest);
        if (Zemra::GetResourceManagerPtr() == nullptr)
        {
            m_Index = static_cast<Zemra::ResourceManager*>(
                CreateObjectByClassId(ClassID(ResourceManager), 0, kMemBaseObject, CreateDefault));
            SetGameManager(ManagerContext_ResourceManager, m_Index);
        }
    }
    void TearDown() override
    {
        if (m_Index != nullptr)
        {
            SetGameManager(ManagerContext_ResourceManager, nullptr);
            DeleteObject(m_Index);
        }
        FrameworkTest::TearDown();
        // What script objects hold natively (tween curves) goes with their finalizers.
        zrt::Collect();
        zrt::RunFinalizers();
    }

    // Lists `object` in the resources under `path` (as Resources.Load finds it).
    static void StoreResource(const std::string& path, ZemraEngine::Object* object)
    {
        std::string lower;
        for (char c : path)
            lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
        Zemra::GetResourceManager().AddResource(lower, PPtrToObject(object->GetInstanceID()));
    }
    // A scene object stored as a prefab under `path` (it stays active, so its copies are).
    static ZemraEngine::GameObject* StorePrefab(const std::string& path, ZemraEngine::GameObject* root)
    {
        StoreResource(path, root);
        return root;
    }
    static ZemraEngine::GameObject* Child(ZemraEngine::GameObject* parent, const std::string& name)
    {
        ZemraEngine::GameObject* child = ZemraEngine::GameObject::New(name);
        child->transform()->SetParent(parent->transform(), false);
        return child;
    }
    // `rows` made a list that scrolls vertically in a window `width` by `height` centred at `y`
    // on its own object (its toolkit panel, one added when it has none), as the game's data
    // gives its lists.
    static UIScrollView* ListWindow(ZemraEngine::GameObject* rows, float y, float width, float height)
    {
        UIPanel* window = rows->GetComponent<UIPanel>();
        if (!ZemraEngine::Object::Alive(window))
            window = rows->AddComponent<UIPanel>();
        window->set_clipping(UIDrawCall::Clipping::ConstrainButDontClip);
        window->set_baseClipRegion(ZemraEngine::Vector4(0, y, width, height));
        UIScrollView* view = rows->AddComponent<UIScrollView>();
        // No older scale form, which would turn the view horizontal when it wakes.
        view->scale = ZemraEngine::Vector3(0, 0, 0);
        view->movement = UIScrollView::Movement::Vertical;
        return view;
    }
    // `rows` made a list of rows `cell` high, one under the other, that scrolls in a window two
    // rows high and `width` wide.
    static UIScrollView* ScrollingRows(ZemraEngine::GameObject* rows, float cell, float width)
    {
        UIGrid* layout = rows->GetComponent<UIGrid>();
        if (!ZemraEngine::Object::Alive(layout))
            layout = rows->AddComponent<UIGrid>();
        layout->arrangement = UIGrid::Arrangement::Vertical;
        layout->cellHeight = cell;
        return ListWindow(rows, -cell / 2, width, 2 * cell);
    }
    // The object at `path` ("Panel/Btn_Close") below `parent`, made with the names on the way
    // when missing.
    static ZemraEngine::GameObject* At(ZemraEngine::GameObject* parent, const std::string& path)
    {
        ZemraEngine::GameObject* go = parent;
        size_t start = 0;
        while (start < path.size())
        {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            ZemraEngine::Transform* found = go->transform()->Find(name);
            go = found != nullptr ? found->gameObject() : Child(go, name);
            start = end + 1;
        }
        return go;
    }
    // A clip of `seconds` of a quiet tone, named `name`.
    static ZemraEngine::AudioClip* NewClip(const std::string& name, float seconds)
    {
        const int frames = int(48000 * seconds);
        const std::vector<uint8_t> wav = AudioKitTest::Encode(
            AudioKitTest::Tone(48000, 1, frames, 440.0f, 0.1f), 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        auto* clip = CreateObjectFromCode<AudioClip>();
        EXPECT_TRUE(
            clip->SetAudioData(wav.data(), wav.size(), false, false, AudioClip::kDecompressOnLoad, 0, 0))
            << name;
        clip->SetName(name.c_str());
        return zrt::Cast<ZemraEngine::AudioClip>(ScriptingObjectFromNative(clip));
    }

    static int& UnloadRequests()
    {
        static int count = 0;
        return count;
    }
    static AsyncOperation* CountUnloadRequest()
    {
        ++UnloadRequests();
        return nullptr;
    }

    Zemra::ResourceManager* m_Index = nullptr;
};

// Screens whose buttons take clicks through their colliders (the toolkit's top panels become
// kinematic bodies under a 3D event camera), and whose objects may fly apart as bodies: the
// scene fixture with the 3D physics area as well.
class FrameworkBodiesSceneTest : public FrameworkSceneTest
{
protected:
    void SetUpGfxDevice() override
    {
        FrameworkSceneTest::SetUpGfxDevice();
        m_RegisterAreas = [areas = m_RegisterAreas]
        {
            areas();
            Zemra::RegisterDynamicsStartup();
        };
    }
};
