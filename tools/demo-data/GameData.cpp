// The game's data folder written from the scene descriptions.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "tools/demo-data/GameScenes.h"
#include "tools/demo-data/WriterSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>

namespace
{
using namespace DemoWriter;

// The script assets of every behaviour the descriptions name, by class name.
using GameScripts = std::map<std::string, MonoScript*>;

void MakeScripts(FileContents& shared, const GameObjectDescription& description, GameScripts& scripts)
{
    for (const std::string& behaviour : description.behaviours)
    {
        MonoScript*& script = scripts[behaviour];
        if (script == nullptr)
            script = NewScript(shared, behaviour.c_str());
    }
    for (const GameObjectDescription& child : description.children)
        MakeScripts(shared, child, scripts);
}

Zemra::GameObject* WriteObject(FileContents& file, const GameObjectDescription& description,
                               Zemra::Transform* parent, const GameScripts& scripts)
{
    Zemra::GameObject* go = NewGameObject(file, description.name.c_str(), Vector3f(0, 0, 0));
    go->SetLayer(kUILayer);
    if (parent != nullptr)
        go->QueryTransform()->SetParent(parent, Zemra::kLocalPositionStays | Zemra::kDisableTransformMessage);
    for (const std::string& behaviour : description.behaviours)
    {
        // The toolkit's root behaviours carry their stored fields; the game's controllers
        // have none yet. A UI camera drives an engine camera.
        if (behaviour == "UICamera")
            AddUICamera(file, go);
        MonoBehaviour* added = AddBehaviour(file, go, scripts.at(behaviour));
        if (behaviour == "UIRoot")
            file.SetScriptFields(added, UIRootFields(file));
        else if (behaviour == "UIPanel")
            file.SetScriptFields(added, UIPanelFields(file));
        else if (behaviour == "UICamera")
            file.SetScriptFields(added, UICameraFields(file));
    }
    for (const GameObjectDescription& child : description.children)
        WriteObject(file, child, go->QueryTransform(), scripts);
    return go;
}

// The path a scene's build-settings entry gives, whose file name is the scene's name.
std::string ScenePath(const std::string& name)
{
    return "Assets/Scenes/" + name + ".unity";
}
} // namespace

std::vector<uint8_t> GameSoundWav(const GameSound& sound)
{
    constexpr double kTwoPi = 6.283185307179586;
    const int frames = std::max(1, int(sound.seconds * kGameSoundRate));
    std::vector<float> samples(size_t(frames), 0.0f);
    double phase = 0;
    // A fixed noise sequence, so that the same description writes the same bytes.
    uint32_t noise = 0x2545F491u;
    for (int i = 0; i < frames; ++i)
    {
        const float t = float(i) / float(frames);
        phase += kTwoPi * double(sound.fromHz + (sound.toHz - sound.fromHz) * t) / kGameSoundRate;
        noise = noise * 1664525u + 1013904223u;
        const float white = float(noise >> 8) / float(1u << 23) - 1.0f;
        // 5 ms of attack against the click, then a linear fade to silence.
        const float attack = std::min(1.0f, float(i) / (0.005f * kGameSoundRate));
        const float level = 0.6f * attack * (1.0f - t);
        samples[size_t(i)] = level * ((1.0f - sound.noise) * float(std::sin(phase)) + sound.noise * white);
    }
    return AudioKitTest::Pcm16Wav(samples, kGameSoundRate, 1);
}

bool WriteGameData(const std::string& folder, const DemoDataOptions& options, std::string& error)
{
    WriterEngine engine;
    if (!engine.Prepare(folder, options.builtinResources, error))
        return false;

    FileContents shared(1), mainData(1);
    GlobalManagerContents managers;
    if (!NewToolkitShaders(shared, managers.shaders, error))
        return false;
    GameScripts scripts;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        if (!scene.prefab)
            managers.levels.push_back(ScenePath(scene.name));
        for (const GameObjectDescription& root : scene.roots)
            MakeScripts(shared, root, scripts);
    }
    for (const auto& [name, script] : scripts)
        managers.scripts.push_back(script);
    managers.resources = true;
    Zemra::ResourceManager* resources = MakeGlobalManagers(mainData, managers);

    for (const GameTextAsset& asset : GameTextAssets())
    {
        auto* text = shared.Add(static_cast<TextAsset*>(Make(ClassID(TextAsset))));
        text->SetName(std::filesystem::path(asset.path).filename().string().c_str());
        text->SetScriptString(asset.text);
        resources->AddResource(Zemra::ToLower(asset.path), text);
    }
    for (const GameSound& sound : GameSounds())
    {
        // The game's sound manager finds a clip by its name.
        const std::string name = std::filesystem::path(sound.path).filename().string();
        resources->AddResource(Zemra::ToLower(sound.path),
                               NewWavClip(shared, name.c_str(), GameSoundWav(sound)));
    }
    // The scenes in build order: the first in "mainData", the others in "level0" on.
    std::vector<FileContents> levels;
    bool first = true;
    for (const GameSceneDescription& scene : GameSceneDescriptions())
    {
        if (scene.prefab)
        {
            for (const GameObjectDescription& root : scene.roots)
                resources->AddResource(Zemra::ToLower(scene.name),
                                       WriteObject(shared, root, nullptr, scripts));
            continue;
        }
        FileContents& file = first ? mainData : levels.emplace_back(1);
        first = false;
        for (const GameObjectDescription& root : scene.roots)
            WriteObject(file, root, nullptr, scripts);
    }

    const std::filesystem::path base(folder);
    bool written = WriteFile((base / kSharedAssets).string(), shared, nullptr) &&
                   WriteFile((base / "mainData").string(), mainData, &shared);
    for (size_t i = 0; i < levels.size() && written; ++i)
        written = WriteFile((base / ("level" + std::to_string(i))).string(), levels[i], &shared);
    if (!written)
    {
        error = "cannot write the files into " + folder;
        return false;
    }
    return true;
}
