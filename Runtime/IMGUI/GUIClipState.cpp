#include "Runtime/IMGUI/GUIClipState.h"

#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/InputEvent.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "base/Math/FloatToInt.h"
#include "base/Math/Vector3.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The root clip reaches far beyond any screen, so its origin is the screen's top-left corner.
constexpr float kRootClipOrigin = -10000.0f;
constexpr float kRootClipSize = 40000.0f;

constexpr uint32_t kClipHideFlags = 13;
constexpr int kClipTextureSize = 16;
constexpr const char* kClipShaderFile = "Internal-GUITextureClip.shader";
constexpr const char* kClipTextShaderFile = "Internal-GUITextureClipText.shader";

// Without a built-in resource file holding them, the clip shaders are made from the built-in
// shader texts of the same names.
Object* CreateClipShader()
{
    return CreateBuiltinShaderFromText(kClipShaderFile);
}

Object* CreateClipTextShader()
{
    return CreateBuiltinShaderFromText(kClipTextShaderFile);
}

Material* ClipMaterial(int32_t& kept, const char* file)
{
    Object* existing = PPtrToObject(kept);
    if (existing != nullptr && existing->IsDerivedFromClassID(ClassID(Material)))
        return static_cast<Material*>(existing);
    Object* shader = Zemra::GetBuiltinResourceManager().GetResource(ClassID(Shader), file);
    if (shader == nullptr || shader->GetClassID() != ClassID(Shader))
        return nullptr;
    Material* material = Material::CreateMaterial(*static_cast<Shader*>(shader), kClipHideFlags);
    if (material == nullptr)
        return nullptr;
    if (Texture2D* clip = GetGUIClipTexture())
        material->SetTexture(FastPropertyName::Init("_GUIClipTexture"), clip, clip->GetInstanceID());
    kept = material->GetInstanceID();
    return material;
}

// The point (z 0, w 1) through `matrix` projectively; (0, 0) when w is about 0.
Vector2f TransformGUIPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const float* m = matrix.m_Data;
    const float x = m[0] * point.x + m[4] * point.y + m[12];
    const float y = m[1] * point.x + m[5] * point.y + m[13];
    const float w = m[3] * point.x + m[7] * point.y + m[15];
    if (std::fabs(w) <= 1e-7f)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(x / w, y / w);
}
} // namespace

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    m_AbsoluteLastMousePosition =
        Vector2f(event.mousePosition.x - event.delta.x, event.mousePosition.y - event.delta.y);
    m_Matrix.SetIdentity();
    m_InverseMatrix.SetIdentity();
    m_Stack.clear();
    GUIClipEntry root;
    root.physicalRect = Rectf{kRootClipOrigin, kRootClipOrigin, kRootClipSize, kRootClipSize};
    root.rect = root.physicalRect;
    root.scrollOffset = Vector2f(-kRootClipOrigin, -kRootClipOrigin);
    m_Stack.push_back(root);
    Apply(event, root);
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    if (m_Stack.size() != 1 && event.type != kInputIgnore && event.type != kInputUsed)
    {
        if (m_Stack.empty())
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are "
                        "balanced)");
        else
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are "
                        "balanced)");
    }
    if (!m_Stack.empty())
        m_Stack.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = Vector2f(m_AbsoluteMousePosition.x - m_AbsoluteLastMousePosition.x,
                           m_AbsoluteMousePosition.y - m_AbsoluteLastMousePosition.y);
}

void GUIClipState::Push(InputEvent& event, const Rectf& rect, const Vector2f& scrollOffset,
                        const Vector2f& renderOffset, bool resetOffset)
{
    if (m_Stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClipEntry& parent = m_Stack.back();
    const Rectf& p = parent.physicalRect;
    const float absoluteLeft = rect.x + p.x + parent.scrollOffset.x;
    const float absoluteTop = rect.y + p.y + parent.scrollOffset.y;
    const float absoluteRight = absoluteLeft + rect.width;
    const float absoluteBottom = absoluteTop + rect.height;

    GUIClipEntry entry;
    entry.physicalRect.x = std::max(absoluteLeft, p.x);
    entry.physicalRect.y = std::max(absoluteTop, p.y);
    const float right = std::min(absoluteRight, p.x + p.width);
    const float bottom = std::min(absoluteBottom, p.y + p.height);
    entry.physicalRect.width = std::max(right, entry.physicalRect.x) - entry.physicalRect.x;
    entry.physicalRect.height = std::max(bottom, entry.physicalRect.y) - entry.physicalRect.y;
    entry.rect = rect;
    entry.scrollOffset.x = (absoluteLeft < p.x ? absoluteLeft - p.x : 0.0f) + renderOffset.x;
    entry.scrollOffset.y = (absoluteTop < p.y ? absoluteTop - p.y : 0.0f) + renderOffset.y;
    entry.renderOffset =
        Vector2f(entry.scrollOffset.x + parent.renderOffset.x, entry.scrollOffset.y + parent.renderOffset.y);
    if (resetOffset)
        entry.globalScrollOffset = Vector2f(entry.scrollOffset.x + entry.physicalRect.x + scrollOffset.x,
                                            entry.scrollOffset.y + entry.physicalRect.y + scrollOffset.y);
    else
        entry.globalScrollOffset = Vector2f(parent.globalScrollOffset.x + scrollOffset.x,
                                            parent.globalScrollOffset.y + scrollOffset.y);
    m_Stack.push_back(entry);
    Apply(event, entry);
}

void GUIClipState::Pop(InputEvent& event)
{
    if (m_Stack.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event, m_Stack.back());
}

Vector2f GUIClipState::ToGUISpace(const Vector2f& absolute) const
{
    return TransformGUIPoint(m_InverseMatrix, absolute);
}

Vector2f GUIClipState::Unclip(const Vector2f& absolute) const
{
    if (m_Stack.empty())
        return Vector2f(0.0f, 0.0f);
    const GUIClipEntry& top = m_Stack.back();
    const Vector2f p = ToGUISpace(absolute);
    return Vector2f(p.x - top.physicalRect.x - top.scrollOffset.x,
                    p.y - top.physicalRect.y - top.scrollOffset.y);
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!matrix.Invert(inverse))
    {
        ErrorString(
            "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you "
            "scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Stack.empty())
        Apply(event, m_Stack.back());
}

void GUIClipState::Apply(InputEvent& event, const GUIClipEntry& entry)
{
    if (!m_Stack.empty())
    {
        event.mousePosition = Unclip(m_AbsoluteMousePosition);
        const Vector2f p = ToGUISpace(m_AbsoluteMousePosition);
        const Rectf& r = m_Stack.back().physicalRect;
        m_InsideClip = (r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height) ? -1 : 0;
        if (event.type != kInputScrollWheel)
        {
            const Vector2f now = Unclip(m_AbsoluteMousePosition);
            const Vector2f before = Unclip(m_AbsoluteLastMousePosition);
            event.delta = Vector2f(now.x - before.x, now.y - before.y);
        }
    }
    m_VisibleRect = Rectf{-entry.scrollOffset.x, -entry.scrollOffset.y, entry.physicalRect.width,
                          entry.physicalRect.height};
    if (event.type == kInputRepaint)
    {
        SetUpDevice(entry);
        SetGUIClipRect(m_VisibleRect);
    }
}

// Points the device's viewport at the whole target and its projection at the clip, so that
// GUI coordinates land on the target's pixels.
void GUIClipState::SetUpDevice(const GUIClipEntry& entry) const
{
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    const Rectf& physical = entry.physicalRect;
    const float x0 = std::floor(physical.x - entry.globalScrollOffset.x + 0.5f);
    const float y0 = std::floor(physical.y - entry.globalScrollOffset.y + 0.5f);
    // A clip of NaN (a script's rect) gives 0 pixels.
    const float w = physical.width < 0.0f ? 0.0f : float(TruncateFloatToInt(physical.width + 0.5f));
    const float h = physical.height < 0.0f ? 0.0f : float(TruncateFloatToInt(physical.height + 0.5f));
    float targetWidth = 0.0f, targetHeight = 0.0f;
    if (RenderTexture* target = RenderTexture::GetActive())
    {
        targetWidth = float(target->GetDataWidth());
        targetHeight = float(target->GetDataHeight());
    }
    else if (Zemra::RenderManagerExists())
    {
        const Rectf& screen = Zemra::GetRenderManager().GetWindowRect();
        targetWidth = screen.width;
        targetHeight = screen.height;
    }
    if (targetWidth <= 0.0f || targetHeight <= 0.0f)
        return;
    const float sx = w / targetWidth, sy = h / targetHeight;
    const Vector2f t = TransformGUIPoint(m_Matrix, Vector2f(x0, y0));
    Matrix4x4f placement;
    placement.SetTranslate(Vector3f(t.x * sx, t.y * sy, 0.0f));
    placement.Get(0, 0) = sx;
    placement.Get(1, 1) = sy;

    RectInt viewport{0, 0, int(targetWidth), int(targetHeight)};
    FlipRectForRenderTarget(viewport);
    device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);

    const Vector2f u = TransformGUIPoint(m_Matrix, Vector2f(-entry.scrollOffset.x, -entry.scrollOffset.y));
    const float left = u.x * sx, top = u.y * sy;
    const float right = left + std::floor(physical.width + 0.5f);
    const float bottom = top + std::floor(physical.height + 0.5f);
    Matrix4x4f ortho;
    ortho.SetOrtho(left, right, bottom, top, -1.0f, 100.0f);
    if (device.UsesHalfTexelOffset())
    {
        // Half a pixel of the target, in clip units.
        ortho.Get(0, 3) += -1.0f / targetWidth;
        ortho.Get(1, 3) += 1.0f / targetHeight;
    }
    Matrix4x4f projection = ortho;
    projection.MultiplyInPlace(placement).MultiplyInPlace(m_Matrix);
    const Matrix4x4f identity;
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(identity.GetPtr());
}

Matrix4x4f CalculateGUIClipTextureMatrix(const Rectf& rect)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float a = rect.width <= 0.0f ? infinity : 0.875f / rect.width;
    const float b = rect.height <= 0.0f ? infinity : 0.875f / rect.height;
    Matrix4x4f m;
    m.Get(0, 0) = a;
    m.Get(1, 1) = b;
    m.Get(2, 2) = 0.0f;
    m.Get(0, 3) = 0.0625f - rect.x * a;
    m.Get(1, 3) = 0.0625f - rect.y * b;
    m.Get(2, 3) = 1.0f;
    return m;
}

void SetGUIClipRect(const Rectf& rect)
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    if (area == nullptr)
        return;
    area->clipRect = rect;
    if (!IsGfxDevicePresent())
        return;
    int index = -1;
    if (!FindBuiltinMatrixParam("_GUIClipTextureMatrix", &index))
        return;
    const Matrix4x4f m = CalculateGUIClipTextureMatrix(rect);
    std::memcpy(GetGfxDevice().GetBuiltinParamValues().GetMatrix(index), m.m_Data, sizeof(m.m_Data));
}

const Rectf& GetGUIClipRect()
{
    // Before the area starts (and after it stops) the clip is the unit rectangle.
    static const Rectf kUnit{0.0f, 0.0f, 1.0f, 1.0f};
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    return area != nullptr ? area->clipRect : kUnit;
}

Texture2D* GetGUIClipTexture()
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    if (area == nullptr)
        return nullptr;
    Object* existing = PPtrToObject(area->clipTexture);
    if (existing != nullptr && existing->IsDerivedFromClassID(ClassID(Texture2D)))
        return static_cast<Texture2D*>(existing);
    if (!IsGfxDevicePresent())
        return nullptr;
    // A transparent one-texel border around an opaque interior.
    Texture2D* texture = CreateBuiltinTexture2D(
        kClipTextureSize, kClipTextureSize, kTexFormatAlpha8,
        [](Texture2D&, uint8_t* texel, int x, int y, int width, int height)
        { texel[0] = x == 0 || y == 0 || x == width - 1 || y == height - 1 ? 0 : 255; },
        false);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    area->clipTexture = texture->GetInstanceID();
    return texture;
}

Material* GetGUIClipMaterial()
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    return area != nullptr ? ClipMaterial(area->clipMaterial, kClipShaderFile) : nullptr;
}

Material* GetGUIClipTextMaterial()
{
    Zemra::IMGUIState* area = Zemra::GetIMGUIState();
    return area != nullptr ? ClipMaterial(area->clipTextMaterial, kClipTextShaderFile) : nullptr;
}

void InitializeGUIClipResources()
{
    Zemra::GetBuiltinResourceManager().SetCreator(ClassID(Shader), kClipShaderFile, &CreateClipShader);
    Zemra::GetBuiltinResourceManager().SetCreator(ClassID(Shader), kClipTextShaderFile,
                                                  &CreateClipTextShader);
}

void CleanupGUIClipResources()
{
    if (Zemra::IMGUIState* area = Zemra::GetIMGUIState())
    {
        area->clipTexture = 0;
        area->clipMaterial = 0;
        area->clipTextMaterial = 0;
    }
}
