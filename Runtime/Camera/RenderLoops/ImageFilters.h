#pragma once
// Image filters: behaviours on a camera's game object that receive the image the camera
// rendered and write a processed one. They run in two stages of a camera render: the
// opaque stage right after opaque geometry and the skybox, and the final stage after
// everything else. ImageFilters is one camera's set of filters with the temporary render
// textures the image travels through; Blit and BlitWithMaterial are the full-screen copies
// the chain (and the present step) use. Main thread only.

#include <vector>

class Object;
class Material;
class RenderTexture;
struct RenderSurfaceBase;

using ImageFilterFunc = void (*)(Object* object, RenderTexture* source, RenderTexture* destination);

struct ImageFilter
{
    // The behaviour that filters; together with the function it identifies the entry.
    Object* object = nullptr;
    // Called as renderFunc(object, source, destination); a null destination is the back buffer.
    ImageFilterFunc renderFunc = nullptr;
    // Turns a high-dynamic-range image into a low-dynamic-range one.
    bool transformsToLDR = false;
    // Belongs to the opaque stage.
    bool afterOpaque = false;
};

class ImageFilters
{
public:
    ImageFilters() = default;
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;
    ~ImageFilters();

    // Into the stage's list, after the entries whose objects come at or before it in the
    // game object's component list.
    void AddImageFilter(const ImageFilter& filter);
    // Every entry of both lists with the same object and function.
    void RemoveImageFilter(const ImageFilter& filter);

    // Takes the two textures at the start of a camera render when filters (or the opaque
    // texture) are in use.
    void Prepare(bool usesOpaqueTexture, bool hdr, int antiAliasing);
    // Runs one stage into `destination` (null = the back buffer).
    void DoRender(RenderTexture* destination, bool usesOpaqueTexture, bool opaqueStage, bool grabbed,
                  bool hdr);
    // Hands the two textures back to the temporary pool (the final stage does at its end).
    void ReleaseTextures();

    RenderTexture* GetFirstTexture() const { return m_FirstTexture; }
    RenderTexture* GetSecondTexture() const { return m_SecondTexture; }
    RenderTexture* GetTextureAfterOpaqueFilters(bool usesOpaqueTexture, bool grabbed) const;
    const std::vector<ImageFilter>& GetOpaqueFilters() const { return m_OpaqueFilters; }
    const std::vector<ImageFilter>& GetFinalFilters() const { return m_FinalFilters; }
    [[nodiscard]] bool HasFilters() const { return !m_OpaqueFilters.empty() || !m_FinalFilters.empty(); }

    // Copies with the copy material, every pass, binding the destination.
    static void Blit(RenderTexture* source, RenderTexture* destination);
    // The full-screen copy; pass -1 draws every pass of the material.
    static void BlitWithMaterial(RenderTexture* source, RenderTexture* destination, Material* material,
                                 int pass, bool bindDestination);
    static void GetSurfacesForTarget(RenderTexture* target, RenderSurfaceBase*& outColor,
                                     RenderSurfaceBase*& outDepth);
    // The material of the plain copy ("Hidden/BlitCopy"); null while the shader is missing.
    static Material* GetBlitCopyMaterial();
    // Forgets the process-wide state (the copy material, the logged-once flag).
    static void StaticCleanup();

private:
    void ReleaseTexture(RenderTexture*& texture);

    std::vector<ImageFilter> m_OpaqueFilters;
    std::vector<ImageFilter> m_FinalFilters;
    RenderTexture* m_FirstTexture = nullptr;
    RenderTexture* m_SecondTexture = nullptr;
};

// Binds the target's surfaces as the single colour and depth target, then its sRGB write.
void SetRenderTargetForBlit(RenderTexture* target, int surfaceFlags);

class MonoBehaviour;
// The script bridge's image-filter hook (installed by the Camera class start-up): a behaviour
// with OnRenderImage on a game object that has a Camera joins that camera's filters, with its
// method's attributes as the flags and a render function calling OnRenderImage; `join` false
// takes it out again. Behaviours on game objects without a camera are left alone.
void JoinScriptImageFilter(MonoBehaviour& behaviour, bool join);
