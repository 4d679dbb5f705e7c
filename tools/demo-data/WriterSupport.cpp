#include "tools/demo-data/WriterSupport.h"

#include "Runtime/Animation/Animator/AnimatorStartup.h"
#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioStartup.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Files/File.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontEngine.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/RectTransform.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/NavMesh/NavMeshStartup.h"
#include "Runtime/Network/NetworkStartup.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "Runtime/Physics2D/Physics2DStartup.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/Terrain/TerrainStartup.h"
#include "Runtime/UI/UIStartup.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"
#include "platform/script-runtime/Metadata.h"
#include "scripting-api/UI/UIAssembly.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>

namespace DemoWriter
{
Object* Make(int32_t classId)
{
    return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
}

bool WriteFile(const std::string& path, const FileContents& contents, const FileContents* shared)
{
    SerializedFileBuilder builder;
    if (shared != nullptr)
    {
        builder.AddExternal(kSharedAssets);
        for (const auto& [object, localId] : shared->Objects())
            builder.MapReference(object->GetInstanceID(), kSharedAssetsFileID, static_cast<int32_t>(localId));
    }
    std::vector<std::pair<Object*, int64_t>> objects = contents.Objects();
    std::sort(objects.begin(), objects.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [object, localId] : objects)
        builder.MapReference(object->GetInstanceID(), 0, static_cast<int32_t>(localId));
    for (const auto& [object, localId] : objects)
    {
        SerializedFileBuilder::ObjectEntry& entry = builder.AddObject(localId, *object);
        if (const std::vector<uint8_t>* fields = contents.ScriptFields(object))
            entry.bytes.insert(entry.bytes.end(), fields->begin(), fields->end());
    }
    return builder.WriteToFile(path);
}

WriterEngine::WriterEngine()
{
    Zemra::RegisterInputClasses();
    Zemra::RegisterSettingsClasses();
    RegisterGfxDeviceStartup();
    ShaderStartupOptions shaders;
    shaders.builtinShaders = false;
    Zemra::RegisterShaderStartup(shaders);
    Zemra::RegisterFontStartup();
    Zemra::RegisterIMGUIClasses();
    Zemra::RegisterPhysics2DStartup();
    Zemra::RegisterDynamicsStartup();
    Zemra::RegisterAudioStartup();
    Zemra::RegisterParticlesStartup();
    Zemra::RegisterAnimationClipsStartup();
    Zemra::RegisterAnimatorStartup();
    Zemra::RegisterTerrainStartup();
    Zemra::RegisterNavMeshStartup();
    RegisterNetworkStartup();
    Zemra::RegisterUIStartup();
    m_Started = StartupDriver::Run(StartupLevel::Graphics);
}

WriterEngine::~WriterEngine()
{
    // Game objects first (with their components, which may own objects of their
    // own), then the rest; by ID, since a deletion can take other objects with it.
    for (int32_t classId : {ClassID(GameObject), ClassID(Object)})
    {
        std::vector<int32_t> ids;
        FindObjectIdsOfClassId(classId, &ids, false);
        for (int32_t id : ids)
            if (Object* object = PPtrToObject(id))
            {
                if (classId == ClassID(GameObject))
                    Zemra::DestroyObjectHighLevel(object, false);
                else
                    DeleteObject(object);
            }
    }
    StartupDriver::Shutdown();
}

bool WriterEngine::Prepare(const std::string& folder, const std::string& builtinResources, std::string& error)
{
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
    {
        error = "cannot make " + folder + ": " + made.message();
        return false;
    }
    if (!m_Started)
    {
        error = "the engine did not start";
        return false;
    }
    ShaderLab::SetBuiltinResourcesFolder(builtinResources);
    return true;
}

Zemra::GameObject* NewGameObject(FileContents& file, const char* name, const Vector3f& position,
                                 const Vector3f& scale)
{
    auto* go = file.Add(static_cast<Zemra::GameObject*>(Make(ClassID(GameObject))));
    go->SetName(name);
    auto* transform = file.Add(static_cast<Zemra::Transform*>(Make(ClassID(Transform))));
    go->AttachComponent(transform);
    transform->Reset();
    transform->SetLocalPosition(position);
    transform->SetLocalScale(scale);
    go->SetSelfActiveInternal(true);
    return go;
}

Zemra::GameObject* NewRectObject(FileContents& file, const char* name, Zemra::GameObject* parent,
                                 const RectPlacement& placement, uint32_t layer)
{
    auto* go = file.Add(static_cast<Zemra::GameObject*>(Make(ClassID(GameObject))));
    go->SetName(name);
    go->SetLayer(layer);
    auto* rect = file.Add(static_cast<Zemra::UI::RectTransform*>(Make(ClassID(RectTransform))));
    go->AttachComponent(rect);
    rect->Reset();
    if (parent != nullptr)
        (void)rect->SetParent(parent->QueryTransform(),
                              Zemra::kLocalPositionStays | Zemra::kDisableTransformMessage);
    // Set after the parent, so the stored local position is the one the layout gives.
    rect->SetAnchorMin(placement.anchorMin);
    rect->SetAnchorMax(placement.anchorMax);
    rect->SetPivot(placement.pivot);
    rect->SetAnchoredPosition(placement.anchoredPosition);
    rect->SetSizeDelta(placement.sizeDelta);
    go->SetSelfActiveInternal(true);
    return go;
}

Texture2D* NewTexture(FileContents& file, const char* name, int size, int format)
{
    auto* texture = file.Add(static_cast<Texture2D*>(Make(ClassID(Texture2D))));
    texture->SetName(name);
    if (!texture->SucceededOrLogged(texture->InitTexture(size, size, format, 0, 1)))
        ErrorString(FormatString("The texture '%s' could not be made", name));
    return texture;
}

Texture2D* NewSolidTexture(FileContents& file, const char* name, const unsigned char rgb[3])
{
    constexpr int kSize = 4;
    Texture2D* texture = NewTexture(file, name, kSize, kTexFormatRGBA32);
    uint8_t* pixels = texture->GetRawImageData();
    for (int i = 0; i < kSize * kSize; ++i)
    {
        for (int c = 0; c < 3; ++c)
            pixels[i * 4 + c] = rgb[c];
        pixels[i * 4 + 3] = 255;
    }
    return texture;
}

Mesh* NewQuadMesh(FileContents& file, const char* name, float halfWidth, float halfHeight,
                  const unsigned char rgb[3])
{
    auto* mesh = file.Add(static_cast<Mesh*>(Make(ClassID(Mesh))));
    mesh->SetName(name);
    const Vector3f positions[] = {Vector3f(-halfWidth, -halfHeight, 0), Vector3f(-halfWidth, halfHeight, 0),
                                  Vector3f(halfWidth, halfHeight, 0), Vector3f(halfWidth, -halfHeight, 0)};
    const Vector2f uv[] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    const ColorRGBA32 colour(rgb[0], rgb[1], rgb[2], 255);
    const ColorRGBA32 colors[4] = {colour, colour, colour, colour};
    const int32_t triangles[] = {0, 1, 2, 2, 3, 0};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uv, 4);
    mesh->SetColors(colors, 4);
    mesh->SetSubMeshCount(1, true);
    (void)mesh->SetTriangles(triangles, 6, 0, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

Zemra::MeshRenderer* AddRenderer(FileContents& file, Zemra::GameObject* go, Material* material)
{
    auto* renderer = AddComponent<Zemra::MeshRenderer>(file, go, ClassID(MeshRenderer));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr(material->GetInstanceID()));
    return renderer;
}

Material* NewMaterial(FileContents& file, Shader& shader, const char* name, Texture* mainTexture)
{
    Material* material = file.Add(Material::CreateMaterial(shader, 0));
    material->SetName(name);
    material->GetSavedProperties().m_TexEnvs[FastPropertyName::Init("_MainTex")].m_Texture =
        mainTexture->GetInstanceID();
    return material;
}

Font* NewDynamicFont(FileContents& file, Shader& textShader, const std::string& fontFile, const char* name,
                     Material*& material, std::string& error)
{
    // A folder or an unreadable file is named like a file that is no font, not thrown at the reader.
    Expected<std::string> read = ReadStringFromFile(fontFile);
    if (!read)
    {
        error = "no usable font file at " + fontFile + " (" + read.Error() + ")";
        return nullptr;
    }
    std::vector<uint8_t> bytes(read->begin(), read->end());
    std::string family;
    float ascent = 0.0f, lineHeight = 0.0f;
    constexpr int32_t kFontSize = 32;
    if (bytes.empty() ||
        !MeasureFontFileMetrics(bytes.data(), bytes.size(), kFontSize, family, ascent, lineHeight))
    {
        error = "no usable font file at " + fontFile;
        return nullptr;
    }
    // The dynamic font keeps its glyphs in this texture; the player sizes it as glyphs arrive.
    const std::string textureName = std::string(name) + " Texture";
    const std::string materialName = std::string(name) + " Material";
    Texture2D* fontTexture = NewTexture(file, textureName.c_str(), 16, kTexFormatAlpha8);
    material = NewMaterial(file, textShader, materialName.c_str(), fontTexture);
    auto* font = file.Add(static_cast<Font*>(Make(ClassID(Font))));
    font->Reset();
    font->SetName(name);
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(kFontSize);
    font->SetAscent(ascent);
    font->SetLineSpacing(lineHeight);
    font->GetFontData() = std::move(bytes);
    font->GetFontNames() = {family};
    font->SetTexture(PPtr<Texture>(fontTexture));
    font->SetDefaultMaterialID(material->GetInstanceID());
    return font;
}

std::vector<uint8_t> AtlasFields(const FileContents& file, const FileContents* shared, const Object* material,
                                 const std::vector<AtlasSprite>& sprites)
{
    // The material; the sprite records (name, pixel rectangle, border, padding); pixel size 1,
    // no replacement, pixel coordinates, no older records.
    ScriptFields fields(file);
    fields.Asset(shared, material).Int(int32_t(sprites.size()));
    for (const AtlasSprite& sprite : sprites)
    {
        fields.String(sprite.name).Int(sprite.x).Int(sprite.y).Int(sprite.width).Int(sprite.height);
        for (int i = 0; i < 4; ++i)
            fields.Int(sprite.border);
        for (int i = 0; i < 4; ++i)
            fields.Int(0);
    }
    fields.Float(1.0f).Reference(nullptr).Int(0).Int(0);
    return fields.Bytes();
}

std::vector<uint8_t> SlicedSpriteFields(const FileContents& file, const FileContents* shared,
                                        const Object* atlas, const std::string& sprite,
                                        const unsigned char rgb[3], int32_t width, int32_t height,
                                        int32_t depth)
{
    // Sliced, radial fill of 1 not inverted, no flip, every part of an advanced sprite sliced;
    // the atlas, the sprite's name, the centre drawn.
    ScriptFields fields(file);
    fields.Widget(rgb, width, height, depth);
    fields.Int(1).Int(4).Float(1.0f).Bool(false).Int(0);
    for (int i = 0; i < 5; ++i)
        fields.Int(1);
    fields.Asset(shared, atlas).String(sprite).Bool(true);
    return fields.Bytes();
}

std::vector<uint8_t> InputFields(const FileContents& file, const Object* label, const std::string& savedAs,
                                 bool password)
{
    const unsigned char white[3] = {255, 255, 255};
    // The toolkit's input types: 0 standard, 2 password.
    ScriptFields fields(file);
    fields.Reference(label)
        .Int(password ? 2 : 0)
        .Int(0)
        .Int(0)
        .Bool(false)
        .Int(0)
        .Int(0)
        .String(savedAs)
        .Reference(nullptr);
    fields.Colour(white).Float(1.0f).Float(1.0f).Float(1.0f).Float(0.8f);
    fields.Float(1.0f).Float(223 / 255.0f).Float(141 / 255.0f).Float(0.5f);
    fields.Int(0).Int(0).String("");
    return fields.Bytes();
}

std::vector<uint8_t> LabelFields(const FileContents& file, const FileContents* shared, const Object* font,
                                 const std::string& text, int32_t fontSize, const unsigned char rgb[3],
                                 int32_t width, int32_t height, int32_t depth, int32_t lineSpacing,
                                 int32_t maxLines, LabelFit fit, bool crisp, const unsigned char* outline)
{
    const unsigned char white[3] = {255, 255, 255};
    const unsigned char black[3] = {0, 0, 0};
    const unsigned char grey[3] = {179, 179, 179};
    // Crisp always or on the desktop only (which acts as never on the device); the dynamic font,
    // no bitmap font; the text at its size, normal
    // style, automatic alignment, markup read, `maxLines` lines at most; no effect (black) or the
    // outline two pixels wide, normal symbols, distance 1, 1 (2, 2 for the outline); the fitting rule; the
    // font's material; no gradient (white to grey); no extra spacing between characters, `lineSpacing`
    // between lines; none of the older line fields.
    constexpr int32_t kShrinkContent = 0, kClampContent = 1, kResizeFreely = 2, kResizeHeight = 3;
    const bool grows = fit == LabelFit::GrowsWithText;
    const bool clamps = fit == LabelFit::ClampsOneLine;
    const bool growsDown = fit == LabelFit::GrowsDown;
    ScriptFields fields(file);
    fields.Widget(rgb, width, height, depth,
                  grows       ? ScriptFields::kPivotLeft
                  : growsDown ? ScriptFields::kPivotTop
                              : ScriptFields::kPivotCentre,
                  growsDown);
    constexpr int32_t kCrispOnDesktop = 1, kCrispAlways = 2;
    fields.Int(crisp ? kCrispAlways : kCrispOnDesktop).Asset(shared, font).Reference(nullptr).String(text);
    fields.Int(fontSize).Int(0).Int(0).Bool(true).Int(clamps ? 1 : maxLines);
    constexpr int32_t kNoEffect = 0, kOutline = 2;
    fields.Int(outline != nullptr ? kOutline : kNoEffect).Colour(outline != nullptr ? outline : black);
    const float distance = outline != nullptr ? 2.0f : 1.0f;
    fields.Int(1).Float(distance).Float(distance);
    fields.Int(grows       ? kResizeFreely
               : clamps    ? kClampContent
               : growsDown ? kResizeHeight
                           : kShrinkContent)
        .Reference(nullptr);
    fields.Bool(false).Colour(white).Colour(grey).Int(0).Int(lineSpacing);
    fields.Bool(false).Int(0).Int(0).Float(0.0f).Bool(true);
    return fields.Bytes();
}

Shader* NewBuiltinShader(FileContents& file, const std::string& name, std::string& error)
{
    const char* fileName = ShaderLab::FindBuiltinShaderFileName(name);
    Expected<std::string> text = fileName != nullptr
                                     ? ShaderLab::ReadBuiltinResourceText(fileName)
                                     : Expected<std::string>(Failure("no such built-in shader"));
    if (!text)
    {
        error = "the built-in shader \"" + name + "\" cannot be read from " +
                ShaderLab::GetBuiltinResourcesFolder() + ": " + text.Error();
        return nullptr;
    }
    auto* shader = file.Add(static_cast<Shader*>(Make(ClassID(Shader))));
    shader->SetName(name.c_str());
    // Stored as text; the player parses it for its device.
    shader->SetScriptString(*text);
    return shader;
}

bool NewToolkitShaders(FileContents& file, std::vector<std::pair<Shader*, std::string>>& shaders,
                       std::string& error)
{
    for (const char* name :
         {"Unlit/Transparent Colored", "Hidden/Unlit/Transparent Colored 1",
          "Hidden/Unlit/Transparent Colored 2", "Hidden/Unlit/Transparent Colored 3", "Unlit/Text",
          "Hidden/Unlit/Text 1", "Hidden/Unlit/Text 2", "Hidden/Unlit/Text 3", "GUI/Text Shader"})
    {
        Shader* shader = NewBuiltinShader(file, name, error);
        if (shader == nullptr)
            return false;
        shaders.emplace_back(shader, name);
    }
    return true;
}

AudioClip* NewWavClip(FileContents& file, const char* name, const std::vector<uint8_t>& wav)
{
    auto* clip = file.Add(static_cast<AudioClip*>(Make(ClassID(AudioClip))));
    clip->SetName(name);
    // No audio manager runs here: no sound is made (false), and the clip keeps its bytes as they
    // are stored.
    (void)clip->SetAudioData(wav.data(), wav.size(), false, false, AudioClip::kDecompressOnLoad,
                             AudioKit::kSoundTypeWAV, AudioKit::kSoundFormatPCM16);
    return clip;
}

MonoScript* NewScript(FileContents& file, const char* className, const char* assemblyName)
{
    auto* script = file.Add(static_cast<MonoScript*>(Make(ClassID(MonoScript))));
    script->SetName(className);
    // A namespaced class ("DiceGame.DiceGameController"): its namespace and its own name.
    const std::string fullName = className;
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
    script->Init(std::string(), fullName.substr(dot + 1), nameSpace,
                 assemblyName != nullptr ? assemblyName : zrt::kGameAssemblyName, false);
    return script;
}

MonoBehaviour* AddBehaviour(FileContents& file, Zemra::GameObject* go, MonoScript* script)
{
    auto* behaviour = AddComponent<MonoBehaviour>(file, go, ClassID(MonoBehaviour));
    {
        // No script runtime runs here, so the behaviour reports its class as missing; only
        // the reference to the script asset is written.
        SetLogOutputHook([](int, const char*, va_list) { return 0; });
        behaviour->SetScript(script->GetInstanceID());
        SetLogOutputHook(nullptr);
    }
    behaviour->SetEnabled(true);
    return behaviour;
}

Zemra::ResourceManager* MakeGlobalManagers(FileContents& file, const GlobalManagerContents& contents)
{
    Zemra::ResourceManager* resources = nullptr;
    // Every global manager the player starts with, so none is made from code at start-up.
    const std::vector<int32_t> managers = {
        ClassID(PlayerSettings),   ClassID(InputManager),    ClassID(BuildSettings),
        ClassID(GraphicsSettings), ClassID(QualitySettings), ClassID(TagManager),
        ClassID(TimeManager),      ClassID(MonoManager),     ClassID(Physics2DSettings),
        ClassID(AudioManager),     ClassID(ScriptMapper),    ClassID(DelayedCallManager),
        ClassID(PhysicsManager),   ClassID(NetworkManager),  ClassID(MasterServerInterface),
        ClassID(NavMeshLayers),    ClassID(ResourceManager)};
    for (int32_t classId : managers)
    {
        Object* manager = file.Add(Make(classId));
        if (classId == ClassID(ScriptMapper))
        {
            for (const auto& [shader, name] : contents.shaders)
                static_cast<ScriptMapper*>(manager)->AddShader(*shader, name);
        }
        else if (classId == ClassID(AudioManager) || classId == ClassID(PhysicsManager) ||
                 classId == ClassID(NetworkManager) || classId == ClassID(NavMeshLayers))
            manager->Reset();
        else if (classId == ClassID(BuildSettings))
        {
            auto* build = static_cast<Zemra::BuildSettings*>(manager);
            build->levels = contents.levels;
            build->m_Version = "4.6.6f2";
            build->usesOnMouseEvents = false;
        }
        else if (classId == ClassID(MonoManager))
        {
            auto* scripting = static_cast<MonoManager*>(manager);
            // The scripted UI's image too: its stored behaviours and the value types they
            // hold are read only from listed images.
            scripting->SetAssemblyNames(
                {"ZemraEngine.dll", ZemraUI::kUIAssemblyName, zrt::kGameAssemblyName});
            for (MonoScript* script : contents.scripts)
                scripting->RegisterScript(script->GetInstanceID());
        }
        else if (classId == ClassID(ResourceManager) && contents.resources)
            resources = static_cast<Zemra::ResourceManager*>(manager);
    }
    return resources;
}
Zemra::Camera* AddCamera(FileContents& file, Zemra::GameObject* go, float halfHeight, int clearFlags,
                         const unsigned char rgb[3], float depth, uint32_t cullingMask)
{
    auto* camera = AddComponent<Zemra::Camera>(file, go, ClassID(Camera));
    camera->Reset();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(halfHeight);
    camera->SetClearFlags(clearFlags);
    const float background[4] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f};
    camera->SetBackgroundColor(background);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    camera->SetDepth(depth);
    camera->SetCullingMask(cullingMask);
    camera->SetEnabled(true);
    return camera;
}

std::vector<uint8_t> FittedUIRootFields(const FileContents& file, int32_t width, int32_t height)
{
    // Constrained to the design, both fit flags set (the least and greatest height the design's);
    // no adjustment by DPI, no shrinking of a portrait UI.
    return ScriptFields(file)
        .Int(1)
        .Int(width)
        .Int(height)
        .Int(height)
        .Int(height)
        .Bool(true)
        .Bool(true)
        .Bool(false)
        .Bool(false)
        .Bytes();
}

std::vector<uint8_t> UIPanelFields(const FileContents& file)
{
    return UIPanelFields(file, UIPanelClip{});
}

std::vector<uint8_t> UIPanelFields(const FileContents& file, const UIPanelClip& clip)
{
    // No anchors; shown in the panel tool, no normals, widgets not static, culled while
    // dragging, bounds recomputed, no anchor offset, soft border padding, automatic render
    // queues from 3000, alpha 1, the clipping and its region (centre, size), the softness on
    // both axes, the depth, sorting order 0, no clip offset.
    return ScriptFields(file)
        .FreeAnchors()
        .Bool(true)
        .Bool(false)
        .Bool(false)
        .Bool(true)
        .Bool(false)
        .Bool(false)
        .Bool(true)
        .Int(0)
        .Int(3000)
        .Float(1.0f)
        .Int(clip.clipping)
        .Float(clip.x)
        .Float(clip.y)
        .Float(clip.width)
        .Float(clip.height)
        .Float(clip.softness)
        .Float(clip.softness)
        .Int(clip.depth)
        .Int(0)
        .Float(0.0f)
        .Float(0.0f)
        .Bytes();
}

std::vector<uint8_t> SpriteAnimationFields(const FileContents& file, int32_t fps, const std::string& prefix,
                                           bool loop)
{
    // The rate, the prefix, looping, snapping; then the game's animation's direction.
    return ScriptFields(file).Int(fps).String(prefix).Bool(loop).Bool(false).Bool(false).Bytes();
}

std::vector<uint8_t> ButtonFields(const FileContents& file, const Zemra::GameObject* target)
{
    ScriptFields fields(file);
    fields.Reference(target).Float(225 / 255.0f).Float(200 / 255.0f).Float(150 / 255.0f).Float(1.0f);
    fields.Float(183 / 255.0f).Float(163 / 255.0f).Float(123 / 255.0f).Float(1.0f);
    fields.Float(0.5f).Float(0.5f).Float(0.5f).Float(1.0f).Float(0.2f);
    fields.Bool(false).String("").String("").String("");
    fields.Reference(nullptr).Reference(nullptr).Reference(nullptr).Bool(false).Int(0);
    return fields.Bytes();
}

std::vector<uint8_t> ToggleFields(const FileContents& file, int32_t group, const Object* check,
                                  bool startsActive)
{
    ScriptFields fields(file);
    fields.Int(group).Reference(check).Reference(nullptr).Bool(startsActive).Bool(true).Bool(false).Int(0);
    fields.Reference(nullptr).Reference(nullptr).Reference(nullptr).String("OnActivate").Bool(false);
    return fields.Bytes();
}

std::vector<uint8_t> Vector3TweenFields(const FileContents& file, const Vector3f& from, const Vector3f& to,
                                        float duration)
{
    ScriptFields fields(file);
    // The method (linear) and style (once); the curve: two keys, (0, 0) leaving at slope 1 and
    // (1, 1) arriving at slope 1, clamped before and after.
    fields.Int(0).Int(0);
    fields.Int(2).Float(0).Float(0).Float(0).Float(1).Float(1).Float(1).Float(1).Float(0).Int(2).Int(2);
    // Game time, no delay, the duration, no steeper curves, no group, no finish handlers, no
    // legacy receiver or message.
    fields.Bool(false).Float(0).Float(duration).Bool(false).Int(0).Int(0).Reference(nullptr).String("");
    fields.Float(from.x).Float(from.y).Float(from.z).Float(to.x).Float(to.y).Float(to.z).Bool(false);
    return fields.Bytes();
}

std::vector<uint8_t> GridFields(const FileContents& file, int32_t arrangement, int32_t perLine,
                                float cellWidth, float cellHeight, bool hideInactive, int32_t sorting,
                                bool keepWithinPanel)
{
    ScriptFields fields(file);
    fields.Int(arrangement).Int(sorting).Int(0).Int(perLine).Float(cellWidth).Float(cellHeight);
    return fields.Bool(false).Bool(hideInactive).Bool(keepWithinPanel).Bool(false).Bytes();
}

void AddWidgetCollider(FileContents& file, Zemra::GameObject* go, int32_t width, int32_t height)
{
    auto* collider = AddComponent<Zemra::BoxCollider>(file, go, ClassID(BoxCollider));
    collider->Reset();
    collider->SetSize(Vector3f(float(width), float(height), 0.0f));
}

std::vector<uint8_t> UICameraFields(const FileContents& file)
{
    // 3D UI events on every layer, no debug display; the mouse, touches (several), keys and
    // the controller; sticky tooltips after 1 s; drag and click thresholds of 4 and 10 pixels
    // for the mouse, 40 for touches; the camera's depth range; the axes; Return and joystick
    // button 0 submit, Escape and joystick button 1 cancel.
    ScriptFields fields(file);
    fields.Int(1).Int(-1).Bool(false);
    for (int i = 0; i < 6; ++i)
        fields.Bool(true);
    fields.Float(1.0f).Float(4.0f).Float(10.0f).Float(40.0f).Float(40.0f).Float(-1.0f);
    fields.String("Mouse ScrollWheel").String("Vertical").String("Horizontal");
    fields.Int(13).Int(330).Int(27).Int(331);
    return fields.Bytes();
}

Zemra::Camera* AddUICamera(FileContents& file, Zemra::GameObject* go)
{
    const unsigned char grey[3] = {128, 128, 128};
    Zemra::Camera* camera = AddCamera(file, go, 1.0f, Zemra::kClearDepth, grey, 2.0f, 1u << kUILayer);
    camera->SetNear(-10.0f);
    camera->SetFar(10.0f);
    return camera;
}
} // namespace DemoWriter
