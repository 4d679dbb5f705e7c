#pragma once
// One batched draw of the toolkit: a behaviour on a game object of its own that owns a dynamic
// mesh, its filter and renderer, and a material instance made from a base material, a texture
// and a shader. A panel fills the vertex streams with the geometry of consecutive widgets
// that share material, texture and shader and has them uploaded as one mesh (UpdateGeometry).
// The instance uses the shader variant for the number of soft-clipping panels around the
// draw call ("Hidden/<name> <count>"), and before each render the draw call hands those
// panels' clip rectangles to it ("_ClipRange0".."_ClipRange2", "_ClipRange4", "_ClipArgs0"..
// "_ClipArgs3"; at most four levels).
//
// Draw calls are pooled class-wide: while playing, a draw call a panel gives up is deactivated
// and parked, and the next batch of any panel takes the one parked last back. Their game
// objects survive scene loads. Index buffers depend only on the vertex count and are shared
// (the 11 latest kept). Errors go to the engine's log; a refused batch draws nothing. Main
// thread only.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "toolkit/Core/Events/MulticastCallback.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstdint>
#include <string>

class UIPanel;

class UIDrawCall : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIDrawCall, ZemraEngine::MonoBehaviour)
public:
    // A panel's clipping mode (1 and 2 are not members).
    enum class Clipping : int32_t
    {
        None = 0,                 // no rectangle: the panel's view is the screen
        SoftClip = 3,             // content is clipped to the rectangle, with soft edges
        ConstrainButDontClip = 4, // the rectangle only bounds dragged content
    };

    // Run before each render with the material that will be used.
    class OnRenderCallback : public MulticastCallback<OnRenderCallback, ZemraEngine::Material*>
    {
        ZRT_CLASS(OnRenderCallback, zrt::MulticastDelegate)
    };

    // The shared index-buffer cache keeps at most this many arrays plus the newest.
    static constexpr int32_t maxIndexBufferCache = 10;

    // Run-time only, none of it stored.
    // Widgets whose geometry went into the last upload.
    int32_t widgetCount = 0;
    // Lowest and highest widget depth in the batch.
    int32_t depthStart = INT32_MAX;
    int32_t depthEnd = INT32_MIN;
    // The panel that took the draw call from the pool.
    UIPanel* manager = nullptr;
    // The panel whose clipping applies.
    UIPanel* panel = nullptr;
    // The mesh bounds are not recomputed after an upload that kept the mesh's layout.
    bool alwaysOnScreen = false;
    // The streams, in the panel's space; normals and tangents only when the panel asks.
    BetterList<ZemraEngine::Vector3>* verts = BetterList<ZemraEngine::Vector3>::New();
    BetterList<ZemraEngine::Vector3>* norms = BetterList<ZemraEngine::Vector3>::New();
    BetterList<ZemraEngine::Vector4>* tans = BetterList<ZemraEngine::Vector4>::New();
    BetterList<ZemraEngine::Vector2>* uvs = BetterList<ZemraEngine::Vector2>::New();
    BetterList<ZemraEngine::Color32>* cols = BetterList<ZemraEngine::Color32>::New();
    ZemraEngine::Material* mMaterial = nullptr;
    ZemraEngine::Texture* mTexture = nullptr;
    // Replaced by the clipped variant when the material instance is made.
    ZemraEngine::Shader* mShader = nullptr;
    // Soft-clipping panels the instance was made for.
    int32_t mClipCount = 0;
    ZemraEngine::Transform* mTrans = nullptr;
    ZemraEngine::Mesh* mMesh = nullptr;
    ZemraEngine::MeshFilter* mFilter = nullptr;
    ZemraEngine::MeshRenderer* mRenderer = nullptr;
    // The material instance that is rendered.
    ZemraEngine::Material* mDynamicMat = nullptr;
    // The index buffer last given to the mesh (shared through the cache).
    zrt::Array<int32_t>* mIndices = nullptr;
    bool mRebuildMat = true;
    // The instance uses the older single-clip form (texture offset and scale).
    bool mLegacyShader = false;
    int32_t mRenderQueue = 3000;
    int32_t mTriangles = 0;
    // The panel must refill this draw call before the next upload.
    bool isDirty = false;
    // Uploads so far (a parked draw call counts one more): the panel tells by it which widgets
    // were written in the last one.
    int32_t mUploads = 0;
    // The streams' storage still holds the vertices of the last upload, which succeeded (the
    // upload empties the lists but keeps their storage).
    bool mKeptValid = false;
    // Positions were written over in the kept storage since the last upload.
    bool mPositionsPatched = false;
    OnRenderCallback* onRender = nullptr;

    // The pools.
    static BetterList<UIDrawCall*>* list() { return activeList(); }
    static BetterList<UIDrawCall*>* activeList();
    static BetterList<UIDrawCall*>* inactiveList();
    // A draw call from the pool, set up for the panel (layer, material, texture, shader, render
    // queue and sorting order from the panel; manager = the panel).
    static UIDrawCall* Create(UIPanel* panel, ZemraEngine::Material* mat, ZemraEngine::Texture* tex,
                              ZemraEngine::Shader* shader);
    static UIDrawCall* Create(zrt::String* name, UIPanel* pan, ZemraEngine::Material* mat,
                              ZemraEngine::Texture* tex, ZemraEngine::Shader* shader);
    // Parks the draw call while playing (when it was active), else destroys it.
    static void Destroy(UIDrawCall* dc);
    // Deactivates (while playing) or destroys every active draw call; empties the active pool.
    static void ClearAll();
    // Destroys every parked draw call.
    static void ReleaseInactive();
    static void ReleaseAll();
    // Active draw calls whose manager is the panel.
    static int32_t Count(UIPanel* panel);

    int32_t renderQueue() { return mRenderQueue; }
    void set_renderQueue(int32_t value);
    int32_t sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t finalRenderQueue();
    ZemraEngine::Transform* cachedTransform();
    ZemraEngine::Material* baseMaterial() { return mMaterial; }
    void set_baseMaterial(ZemraEngine::Material* value);
    ZemraEngine::Material* dynamicMaterial() { return mDynamicMat; }
    ZemraEngine::Texture* mainTexture() { return mTexture; }
    // Reaches the instance at once, without a rebuild.
    void set_mainTexture(ZemraEngine::Texture* value);
    ZemraEngine::Shader* shader() { return mShader; }
    void set_shader(ZemraEngine::Shader* value);
    int32_t triangles();
    [[nodiscard]] bool isClipped() { return mClipCount != 0; }

    // Uploads the streams as the mesh (widgetCount widgets wrote them) and empties them.
    void UpdateGeometry(int32_t count);
    // Uploads the positions written over in the kept storage, the other streams kept; false
    // (nothing uploaded) when the mesh no longer holds the kept storage's vertices.
    [[nodiscard]] bool UploadPatchedPositions();

    void OnWillRenderObject();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    // The shared index buffer of vertexCount vertices (six indices per quad).
    static zrt::Array<int32_t>* GenerateCachedIndexBuffer(int32_t vertexCount, int32_t indexCount);

private:
    static UIDrawCall* Create(zrt::String* name);
    void CreateMaterial();
    ZemraEngine::Material* RebuildMaterial();
    void UpdateMaterials();
    // UpdateGeometry's upload of the n (fewer than the limit) filled vertices to the own mesh:
    // the streams' storage itself while it may be shared, else trimmed copies; the indices when
    // their count changed.
    void UploadMesh(int32_t n);
    void SetClipping(int32_t index, const ZemraEngine::Vector4& cr, const ZemraEngine::Vector2& soft,
                     float angle);
    // The property IDs of "_ClipRange0".."_ClipRange2", "_ClipRange4" and "_ClipArgs0".."_ClipArgs3".
    static zrt::Array<int32_t>* ClipRange();
    static zrt::Array<int32_t>* ClipArgs();
};
ZRT_ENUM(UIDrawCall::Clipping);
