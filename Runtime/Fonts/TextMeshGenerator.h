#pragma once
// Cached text meshes: one laid-out text as a Mesh with its cursor positions and rectangle,
// reused while a request names exactly the same settings. Generators nobody asked for or
// drew during the last 6 frames are destroyed by the per-frame collection; the whole cache
// goes whenever a dynamic font rebuilds its texture. Main thread only.

#include "Runtime/Fonts/TextLayout.h"
#include "base/Math/Color.h"
#include "base/Math/Vector2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Font;
class Mesh;
struct VertexChannelMap;

class TextMeshGenerator
{
public:
    struct Settings
    {
        float wrapWidth = 0.0f;
        int32_t anchor = 0; // 0-8 row by row from upper left; 9 in a request: any
        int32_t alignment = 0;
        float lineSpacing = 1.0f;
        float tabSize = 4.0f;
        bool richText = false;
        int32_t fontId = 0;
        int32_t fontSize = 0;
        int32_t fontStyle = 0;
        ColorRGBA32 color{255, 255, 255, 255};
        bool pixelCorrect = false;
    };

    TextMeshGenerator(std::u16string_view text, const Settings& settings);
    ~TextMeshGenerator();
    TextMeshGenerator(const TextMeshGenerator&) = delete;
    TextMeshGenerator& operator=(const TextMeshGenerator&) = delete;

    // Whether a request for text with these settings can use this generator.
    [[nodiscard]] bool Matches(std::u16string_view text, const Settings& request) const;
    void Generate();

    Vector2f GetTextOffset(const TextRect& rect) const;
    Vector2f GetCursorPosition(const TextRect& rect, int32_t index) const;
    // Draws the mesh from the device's dynamic buffer with the current pass.
    void Render(const VertexChannelMap& channels);

    Mesh* GetMesh() const { return m_Mesh; }
    const TextRect& GetRect() const { return m_Rect; }
    float GetTextWidth() const { return m_Rect.width; }
    float GetTextHeight() const { return m_Rect.height; }
    const std::vector<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const Settings& GetSettings() const { return m_Settings; }
    int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }
    void SetLastUsedFrame(int32_t frame) { m_LastUsedFrame = frame; }

private:
    Settings m_Settings;
    std::u16string m_Text;
    TextRect m_Rect;
    Mesh* m_Mesh = nullptr;
    // The mesh is deleted by ID: a shutdown that destroys every object may take it first.
    int32_t m_MeshID = 0;
    std::vector<Vector2f> m_CursorPositions;
    int32_t m_LastUsedFrame = 0;
};

// The cached generator for these settings (made and laid out on a miss); null (with an error)
// only before the engine's first start-up level has run. A
// null font stands for the built-in font; with neither, the generator holds an empty mesh.
TextMeshGenerator* GetTextMeshGenerator(std::u16string_view text, Font* font, int32_t anchor,
                                        int32_t alignment, bool richText, bool pixelCorrect,
                                        ColorRGBA32 color, int32_t fontSize, float wrapWidth, float tabSize,
                                        float lineSpacing, int32_t fontStyle);

// A mesh made from code for generated text: awake, hidden, never saved, not editable.
Mesh* CreateGeneratedTextMesh();

namespace TextMeshGeneratorCache
{
// Per frame: destroys every generator unused for 6 frames or more.
void GarbageCollect();
// Destroys every generator.
void Flush();
size_t Count();
} // namespace TextMeshGeneratorCache
