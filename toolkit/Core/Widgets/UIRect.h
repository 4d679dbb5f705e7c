#pragma once
// The base of everything of the toolkit that occupies a rectangle on screen (widgets and
// panels). It gives them:
// - anchoring: each side can be tied to another rectangle, to a camera's view or to a plain
//   transform, by a fraction of the target's extent (`relative`) plus whole pixels
//   (`absolute`);
// - the per-frame update, at most once a frame per rectangle and always after the rectangles
//   it is anchored to (a chain resolves from its far end);
// - the rectangle tree: the nearest rectangle above (`parent`) keeps this one in its child
//   list; the nearest UIRoot (`root`);
// - what subclasses fill: alpha, corners, sides, the anchor solver (OnAnchor), SetRect, and
//   the flag mChanged that asks the owning panel to rebuild geometry.
// Side arrays hold the midpoints of the left, top, right and bottom edges (indices 0..3);
// they are shared and overwritten by the next call. Liveness tests use the engine's object
// equality (a destroyed object counts as none). Main thread only.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Core/Tools/BetterList.h"

#include <cstdint>

class UIRoot;

class UIRect : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UIRect, ZemraEngine::MonoBehaviour)
public:
    // When anchors are recomputed.
    enum class AnchorUpdate : int32_t
    {
        OnEnable = 0, // once after each enabling
        OnUpdate = 1, // every frame
        OnStart = 2,  // once, after the anchors are first resolved
    };

    // One anchored side (stored: target, relative, absolute).
    class AnchorPoint : public zrt::Object
    {
        ZRT_CLASS(AnchorPoint, zrt::Object)
    public:
        // None: the side is free.
        ZemraEngine::Transform* target = nullptr;
        // Of the target's extent: 0 its left (bottom) side, 1 its right (top), 0.5 its centre;
        // values outside 0..1 extrapolate.
        float relative = 0.0f;
        // Pixels added to the relative position.
        int32_t absolute = 0;
        // Run-time caches set by ResetAnchors: the UIRect on the target, and the camera that
        // draws a target without one.
        UIRect* rect = nullptr;
        ZemraEngine::Camera* targetCam = nullptr;

        static AnchorPoint* New(float relative = 0.0f);
        // absolute = floor(absolute + 0.5).
        void Set(float relative, float absolute);
        void Set(ZemraEngine::Transform* target, float relative, float absolute);
        // The pair (relative 0, 0.5, 1 with these offsets) with the smallest offset; ties go
        // to the later pair.
        void SetToNearest(float abs0, float abs1, float abs2);
        void SetToNearest(float rel0, float rel1, float rel2, float abs0, float abs1, float abs2);
        // Stores in `absolute` the offset that puts this side at `localPos` (in `parent`'s
        // space); the target's extent is read with clamped interpolation.
        void SetHorizontal(ZemraEngine::Transform* parent, float localPos);
        void SetVertical(ZemraEngine::Transform* parent, float localPos);
        // The target's sides: a rectangle's, a camera's view at its middle depth, or null for
        // a plain transform (and for no target).
        zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Transform* relativeTo);
    };

    AnchorPoint* leftAnchor = AnchorPoint::New(0.0f);
    AnchorPoint* rightAnchor = AnchorPoint::New(1.0f);
    AnchorPoint* bottomAnchor = AnchorPoint::New(0.0f);
    AnchorPoint* topAnchor = AnchorPoint::New(1.0f);
    AnchorUpdate updateAnchors = AnchorUpdate::OnUpdate;

    ZemraEngine::GameObject* mGo = nullptr;
    ZemraEngine::Transform* mTrans = nullptr;
    // Rectangles whose parent is this one.
    BetterList<UIRect*>* mChildren = BetterList<UIRect*>::New();
    // Geometry must be rebuilt; read and cleared by the geometry pass.
    bool mChanged = true;
    bool mStarted = false;
    bool mParentFound = false;
    // Anchors run at the next update whatever updateAnchors says.
    bool mUpdateAnchors = true;
    // Frame of the last update.
    int32_t mUpdateFrame = -1;
    bool mAnchorsCached = false;
    // Alpha times all ancestors', valid for the frame it was computed in.
    float finalAlpha = 1.0f;
    UIRoot* mRoot = nullptr;
    UIRect* mParent = nullptr;
    bool mRootSet = false;
    // The camera that draws this rectangle's layer.
    ZemraEngine::Camera* mCam = nullptr;

    ZemraEngine::GameObject* cachedGameObject();
    ZemraEngine::Transform* cachedTransform();
    ZemraEngine::Camera* anchorCamera();
    [[nodiscard]] bool isFullyAnchored();
    [[nodiscard]] bool isAnchored();
    // Nearest UIRect above, from the parent transform up; found once until forgotten.
    UIRect* parent();
    // The parent rectangle's root, else the nearest UIRoot at or above this object.
    UIRoot* root();
    // Distance from the anchor camera to this rectangle's plane (perspective) or the middle of
    // its clip range; 0 without a camera.
    float cameraRayDistance();

    [[nodiscard]] virtual bool isAnchoredHorizontally();
    [[nodiscard]] virtual bool isAnchoredVertically();
    [[nodiscard]] virtual bool canBeAnchored() { return true; }
    virtual float alpha() { return 1.0f; }
    virtual void set_alpha(float) {}
    virtual float CalculateFinalAlpha(int32_t frameID);
    virtual zrt::Array<ZemraEngine::Vector3>* localCorners() { return nullptr; }
    virtual zrt::Array<ZemraEngine::Vector3>* worldCorners() { return nullptr; }
    // Sets mChanged; with includeChildren every child rectangle's too.
    virtual void Invalidate(bool includeChildren);
    // The anchor camera's view sides at cameraRayDistance, or all four at this rectangle's
    // position; mapped into relativeTo's space when given.
    virtual zrt::Array<ZemraEngine::Vector3>* GetSides(ZemraEngine::Transform* relativeTo);
    virtual void OnEnable();
    virtual void OnInit();
    virtual void OnDisable();
    virtual void OnAnchor() {}
    virtual void SetRect(float, float, float, float) {}
    virtual void ParentHasChanged();
    virtual void OnStart() {}
    virtual void OnUpdate() {}

    // Where a side anchored to a plain transform lies: the target seen by its camera placed at
    // the same viewport point of this rectangle's camera, in trans's space, x and y snapped;
    // this rectangle's own local position without both cameras.
    ZemraEngine::Vector3 GetLocalPos(AnchorPoint* ac, ZemraEngine::Transform* trans);
    void ResetAnchors();
    void UpdateAnchors();
    void ResetAndUpdateAnchors();
    // All four targets; relative and absolute values stay.
    void SetAnchor(ZemraEngine::Transform* t);
    void SetAnchor(ZemraEngine::GameObject* go);
    // All four targets, relatives 0 / 1 and these pixel insets.
    void SetAnchor(ZemraEngine::GameObject* go, int32_t left, int32_t bottom, int32_t right, int32_t top);
    void FindCameraFor(AnchorPoint* ap);

    void Start();
    // Engine message, and the recursion of anchored rectangles: at most once a frame. A chain
    // of anchors updates its far end first, up to kMaxAnchorChain rectangles away; one further
    // away keeps its own turn, and the chain's near end follows it a frame later (a prefab's
    // chain of anchors cannot use up a phone's stack).
    void Update();
    static constexpr int32_t kMaxAnchorChain = 64;

private:
    // Update, `chained` rectangles away from the one the engine updates.
    void UpdateInChain(int32_t chained);

protected:
    // The four edges the anchors give, in the space of `parent`; each side an anchor without a
    // target leaves where `unanchored` (left, bottom, right, top) has it. When all four anchors
    // share one target they come from its sides, or without sides from its local position
    // (sharedLocal set, localZ its depth).
    struct AnchoredEdges
    {
        float left, bottom, right, top;
        bool sharedLocal;
        float localZ;
    };
    AnchoredEdges GetAnchoredEdges(ZemraEngine::Transform* parent, const ZemraEngine::Vector4& unanchored);
    // The base GetSides result, shared by all rectangles (the toolkit run's), made on first use.
    static zrt::Array<ZemraEngine::Vector3>* SharedSides();
    // The corners bottom-left, top-left, top-right, bottom-right of the rectangle (x0, y0, x1,
    // y1), z 0, written into `out`.
    static zrt::Array<ZemraEngine::Vector3>* EdgeCorners(const ZemraEngine::Vector4& edges,
                                                         zrt::Array<ZemraEngine::Vector3>* out);
    // The midpoints of the left, top, right and bottom edges of the rectangle (x0, y0, x1, y1)
    // of this rectangle's local space, in world space (relativeTo's when given), written into
    // `out`.
    zrt::Array<ZemraEngine::Vector3>* EdgeMidpoints(const ZemraEngine::Vector4& edges,
                                                    ZemraEngine::Transform* relativeTo,
                                                    zrt::Array<ZemraEngine::Vector3>* out);
};
ZRT_ENUM(UIRect::AnchorUpdate);
