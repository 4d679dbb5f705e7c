#pragma once
// The vertices of one widget between two rebuilds. The widget's fill appends positions in its
// own space, texture coordinates and colours, four vertices per quad (bottom-left, top-left,
// top-right, bottom-right); ApplyTransform maps the positions into the panel's space once per
// change or move, and WriteToBuffers copies the mapped vertices into a draw call's streams at
// every refill. Keeping the positions as filled lets a widget that only moved be re-mapped
// without being refilled. Lists keep their storage across Clear, so a refill allocates
// nothing once they have grown. Every widget owns one; nothing of it is stored. Main thread
// only.

#include "scripting-api/ZemraEngine/Color.h"
#include "scripting-api/ZemraEngine/Matrix4x4.h"
#include "toolkit/Core/Tools/BetterList.h"

class UIGeometry : public zrt::Object
{
    ZRT_CLASS(UIGeometry, zrt::Object)
public:
    // As filled, in the widget's local space; one texture coordinate and colour per position.
    BetterList<ZemraEngine::Vector3>* verts = BetterList<ZemraEngine::Vector3>::New();
    BetterList<ZemraEngine::Vector2>* uvs = BetterList<ZemraEngine::Vector2>::New();
    BetterList<ZemraEngine::Color32>* cols = BetterList<ZemraEngine::Color32>::New();
    // The positions in the panel's space (ApplyTransform).
    BetterList<ZemraEngine::Vector3>* mRtpVerts = BetterList<ZemraEngine::Vector3>::New();
    // The one normal and tangent of all vertices (they lie in one plane), in the panel's space;
    // the tangent's w is -1.
    ZemraEngine::Vector3 mRtpNormal;
    ZemraEngine::Vector4 mRtpTan;

    static UIGeometry* New() { return zrt::New<UIGeometry>(); }

    [[nodiscard]] bool hasVertices() { return verts->size > 0; }
    // Mapped since the last fill: as many mapped positions as filled ones.
    [[nodiscard]] bool hasTransformed() { return mRtpVerts->size > 0 && mRtpVerts->size == verts->size; }
    // Empties the four lists, keeping their storage.
    void Clear();
    // Maps the positions by widgetToPanel (the panel's world-to-local matrix times the widget's
    // local-to-world matrix); the normal and tangent keep their values when nothing is filled.
    void ApplyTransform(const ZemraEngine::Matrix4x4& widgetToPanel);
    // Appends the mapped positions with their texture coordinates and colours; normals and
    // tangents too when n is given (t then as well). Nothing before ApplyTransform.
    void WriteToBuffers(BetterList<ZemraEngine::Vector3>* v, BetterList<ZemraEngine::Vector2>* u,
                        BetterList<ZemraEngine::Color32>* c, BetterList<ZemraEngine::Vector3>* n,
                        BetterList<ZemraEngine::Vector4>* t);
};
