#pragma once
// Test support: lays a blob out in one buffer through an in-place allocator,
// so tests and benchmarks build controller, tree and clip constants by hand.
// Every record points at the others by self-relative offsets, so the finished
// buffer can be copied elsewhere as a unit (see Relocate).

#include "Runtime/Animation/kinemot/BlendTree.h"
#include "Runtime/Animation/kinemot/Clip.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/Animation/kinemot/Skeleton.h"
#include "Runtime/Animation/kinemot/StateMachine.h"
#include "Runtime/Animation/kinemot/ValueArray.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace kinemot::testing
{

class BlobBuilder
{
public:
    explicit BlobBuilder(size_t capacity = 256 * 1024)
        : m_Buffer(static_cast<uint8_t*>(::operator new(capacity, std::align_val_t(16)))),
          m_Allocator(m_Buffer, capacity)
    {
        std::memset(m_Buffer, 0, capacity);
    }
    ~BlobBuilder() { ::operator delete(m_Buffer, std::align_val_t(16)); }
    BlobBuilder(const BlobBuilder&) = delete;
    BlobBuilder& operator=(const BlobBuilder&) = delete;

    memory::Allocator& Allocator() { return m_Allocator; }
    uint8_t* Data() { return m_Buffer; }
    size_t UsedSize() const { return m_Allocator.GetUsedSize(); }

    // Copies the used bytes into other (which must be empty and large enough) and
    // returns where record p of this blob lands there.
    template <class T> T* Relocate(BlobBuilder& other, const T* p)
    {
        std::memcpy(other.m_Buffer, m_Buffer, UsedSize());
        other.m_Allocator.Allocate(UsedSize(), 1);
        return reinterpret_cast<T*>(other.m_Buffer + (reinterpret_cast<const uint8_t*>(p) - m_Buffer));
    }

    template <class T> T* New()
    {
        T* p = m_Allocator.Construct<T>();
        if (!p)
            std::abort(); // a test blob outgrew its buffer
        return p;
    }
    template <class T> T* New(const T& value)
    {
        T* p = New<T>();
        *p = value;
        return p;
    }

    // Fills a blob array (count member and OffsetPtr member) with a copy of items.
    template <class T> void SetArray(uint32_t& count, OffsetPtr<T>& pointer, const std::vector<T>& items)
    {
        count = static_cast<uint32_t>(items.size());
        if (items.empty())
        {
            pointer.Set(nullptr);
            return;
        }
        T* p = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * items.size(), alignof(T)));
        if (!p)
            std::abort();
        for (size_t i = 0; i < items.size(); ++i)
            new (p + i) T(items[i]);
        pointer.Set(p);
    }
    // An array of OffsetPtr to the given records.
    template <class T>
    void SetPointerArray(uint32_t& count, OffsetPtr<OffsetPtr<T>>& pointer, const std::vector<T*>& items)
    {
        count = static_cast<uint32_t>(items.size());
        if (items.empty())
        {
            pointer.Set(nullptr);
            return;
        }
        OffsetPtr<T>* p = m_Allocator.ConstructArray<OffsetPtr<T>>(items.size());
        if (!p)
            std::abort();
        for (size_t i = 0; i < items.size(); ++i)
            p[i].Set(items[i]);
        pointer.Set(p);
    }

    // ---- value descriptions -------------------------------------------------

    struct Value
    {
        const char* name;
        uint32_t type;
    };
    // Entries in order; each type's m_Index counts up from 0.
    ValueArrayConstant* Values(const std::vector<Value>& values)
    {
        std::vector<ValueConstant> entries;
        uint32_t next[16] = {};
        for (const Value& v : values)
        {
            const uint32_t group = v.type == kTriggerType ? uint32_t(kBoolType) : v.type;
            entries.push_back({CRC32(v.name), 0, v.type, group < 16 ? next[group]++ : 0});
        }
        ValueArrayConstant* c = New<ValueArrayConstant>();
        SetArray(c->m_Count, c->m_ValueArray, entries);
        return c;
    }

    // ---- blend trees ----------------------------------------------------------

    BlendTreeNodeConstant* Leaf(uint32_t clipID, float duration = 1.f, float cycleOffset = 0.f,
                                bool mirror = false)
    {
        BlendTreeNodeConstant* n = New<BlendTreeNodeConstant>();
        n->m_ClipID = clipID;
        n->m_ClipIndex = clipID;
        n->m_Duration = duration;
        n->m_CycleOffset = cycleOffset;
        n->m_Mirror = mirror;
        return n;
    }

    BlendTreeNodeConstant* Node1d(const char* parameter, const std::vector<uint32_t>& children,
                                  const std::vector<float>& thresholds)
    {
        BlendTreeNodeConstant* n = New<BlendTreeNodeConstant>();
        n->m_BlendType = kBlend1d;
        n->m_BlendEventID = CRC32(parameter);
        SetArray(n->m_ChildCount, n->m_ChildIndices, children);
        Blend1dDataConstant* d = New<Blend1dDataConstant>();
        SetArray(d->m_ChildCount, d->m_ChildThresholdArray, thresholds);
        n->m_Blend1dData.Set(d);
        return n;
    }

    // Precomputed pair data as the controller's builder makes it: for the
    // cartesian gradient, pair vector C_j - C_i and 1 / |C_j - C_i|^2; for the
    // polar gradient, (angle from C_i to C_j, (|C_j| - |C_i|) * m) with m the
    // inverse of the pair's average magnitude. Every other child is a neighbour.
    Blend2dDataConstant* Data2d(uint32_t type, const std::vector<Vector2f>& positions)
    {
        const uint32_t n = static_cast<uint32_t>(positions.size());
        std::vector<float> magnitudes(n);
        for (uint32_t i = 0; i < n; ++i)
            magnitudes[i] = std::sqrt(positions[i].x * positions[i].x + positions[i].y * positions[i].y);
        std::vector<Vector2f> pairs(n * n);
        std::vector<float> inverse(n * n);
        for (uint32_t i = 0; i < n; ++i)
        {
            for (uint32_t j = 0; j < n; ++j)
            {
                const Vector2f ci = positions[i], cj = positions[j];
                if (type == kBlend2dPolarGradient)
                {
                    const float average = (magnitudes[i] + magnitudes[j]) * 0.5f;
                    const float m = average > 0.f ? 1.f / average : 0.f;
                    float angle = 0.f;
                    if (magnitudes[i] > 0.f && magnitudes[j] > 0.f)
                    {
                        angle =
                            std::acos(std::fmax(-1.f, std::fmin(1.f, (ci.x * cj.x + ci.y * cj.y) /
                                                                         (magnitudes[i] * magnitudes[j]))));
                        if (ci.x * cj.y - ci.y * cj.x < 0.f)
                            angle = -angle;
                    }
                    pairs[i + j * n] = Vector2f(angle, (magnitudes[j] - magnitudes[i]) * m);
                    inverse[i + j * n] = m;
                }
                else
                {
                    const Vector2f e = cj - ci;
                    const float l2 = e.x * e.x + e.y * e.y;
                    pairs[i + j * n] = e;
                    inverse[i + j * n] = l2 > 0.f ? 1.f / l2 : 0.f;
                }
            }
        }
        Blend2dDataConstant* d = New<Blend2dDataConstant>();
        SetArray(d->m_ChildCount, d->m_ChildPositionArray, positions);
        SetArray(d->m_ChildMagnitudeCount, d->m_ChildMagnitudeArray, magnitudes);
        SetArray(d->m_ChildPairVectorCount, d->m_ChildPairVectorArray, pairs);
        SetArray(d->m_ChildPairAvgMagInvCount, d->m_ChildPairAvgMagInvArray, inverse);
        std::vector<MotionNeighborList> lists(n);
        d->m_ChildNeighborListCount = n;
        MotionNeighborList* l = n ? m_Allocator.ConstructArray<MotionNeighborList>(n) : nullptr;
        for (uint32_t i = 0; i < n; ++i)
        {
            std::vector<uint32_t> others;
            for (uint32_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(j);
            SetArray(l[i].m_Count, l[i].m_NeighborArray, others);
        }
        d->m_ChildNeighborListArray.Set(l);
        return d;
    }

    BlendTreeNodeConstant* Node2d(uint32_t type, const char* x, const char* y,
                                  const std::vector<uint32_t>& children,
                                  const std::vector<Vector2f>& positions)
    {
        BlendTreeNodeConstant* n = New<BlendTreeNodeConstant>();
        n->m_BlendType = type;
        n->m_BlendEventID = CRC32(x);
        n->m_BlendEventYID = CRC32(y);
        SetArray(n->m_ChildCount, n->m_ChildIndices, children);
        n->m_Blend2dData.Set(Data2d(type, positions));
        return n;
    }

    BlendTreeConstant* Tree(const std::vector<BlendTreeNodeConstant*>& nodes)
    {
        BlendTreeConstant* t = New<BlendTreeConstant>();
        SetPointerArray(t->m_NodeCount, t->m_NodeArray, nodes);
        return t;
    }

    // ---- state machines -----------------------------------------------------

    ConditionConstant* Condition(uint32_t mode, const char* parameter, float threshold = 0.f,
                                 float exitTime = 0.f)
    {
        return New(ConditionConstant{mode, parameter ? CRC32(parameter) : 0u, threshold, exitTime});
    }
    ConditionConstant* ExitTime(float exitTime)
    {
        return Condition(kConditionExitTime, nullptr, 0.f, exitTime);
    }

    TransitionConstant* Transition(uint32_t destination, const std::vector<ConditionConstant*>& conditions,
                                   float duration = 0.f, float offset = 0.f, bool atomic = false,
                                   bool canTransitionToSelf = false)
    {
        TransitionConstant* t = New<TransitionConstant>();
        SetPointerArray(t->m_ConditionConstantCount, t->m_ConditionConstantArray, conditions);
        t->m_DestinationState = destination;
        t->m_TransitionDuration = duration;
        t->m_TransitionOffset = offset;
        t->m_Atomic = atomic;
        t->m_CanTransitionToSelf = canTransitionToSelf;
        return t;
    }

    // A state of one motion set playing tree (or nothing when tree is null);
    // leafIDs list the tree's clip IDs in leaf order, placed from indexOffset in
    // the animator's clip list.
    StateConstant* State(const char* name, const std::vector<TransitionConstant*>& transitions,
                         BlendTreeConstant* tree, const std::vector<uint32_t>& leafIDs, uint32_t indexOffset,
                         float speed = 1.f)
    {
        StateConstant* s = New<StateConstant>();
        SetPointerArray(s->m_TransitionConstantCount, s->m_TransitionConstantArray, transitions);
        const std::vector<int32_t> treeIndex{tree ? 0 : -1};
        SetArray(s->m_BlendTreeConstantIndexCount, s->m_BlendTreeConstantIndexArray, treeIndex);
        LeafInfoConstant info;
        info.m_IndexOffset = indexOffset;
        std::vector<LeafInfoConstant> infos{info};
        SetArray(s->m_LeafInfoCount, s->m_LeafInfoArray, infos);
        LeafInfoConstant& placed = s->m_LeafInfoArray[0];
        SetArray(placed.m_Count, placed.m_IDArray, leafIDs);
        if (tree)
            SetPointerArray(s->m_BlendTreeCount, s->m_BlendTreeConstantArray,
                            std::vector<BlendTreeConstant*>{tree});
        s->m_NameID = CRC32(name);
        s->m_PathID = CRC32((std::string("Base Layer.") + name).c_str());
        s->m_Speed = speed;
        return s;
    }

    StateMachineConstant* Machine(const std::vector<StateConstant*>& states,
                                  const std::vector<TransitionConstant*>& anyState = {},
                                  uint32_t defaultState = 0, uint32_t motionSets = 1)
    {
        StateMachineConstant* m = New<StateMachineConstant>();
        SetPointerArray(m->m_StateConstantCount, m->m_StateConstantArray, states);
        SetPointerArray(m->m_AnyStateTransitionConstantCount, m->m_AnyStateTransitionConstantArray, anyState);
        m->m_DefaultState = defaultState;
        m->m_MotionSetCount = motionSets;
        return m;
    }

    // ---- clips --------------------------------------------------------------

    struct Key
    {
        uint32_t curve;
        float c0, c1, c2, c3;
    };
    struct Block
    {
        float time;
        std::vector<Key> keys;
    };
    static std::vector<uint32_t> StreamWords(const std::vector<Block>& blocks)
    {
        std::vector<uint32_t> words;
        auto push = [&words](float f)
        {
            uint32_t w;
            std::memcpy(&w, &f, 4);
            words.push_back(w);
        };
        for (const Block& b : blocks)
        {
            push(b.time);
            words.push_back(static_cast<uint32_t>(b.keys.size()));
            for (const Key& k : b.keys)
            {
                words.push_back(k.curve);
                push(k.c0);
                push(k.c1);
                push(k.c2);
                push(k.c3);
            }
        }
        return words;
    }

    // frames: one row of dense values per frame.
    Clip* MakeClip(const std::vector<uint32_t>& streamWords, uint32_t streamedCurves,
                   const std::vector<std::vector<float>>& frames, float sampleRate, float beginTime,
                   const std::vector<float>& constants)
    {
        Clip* c = New<Clip>();
        SetArray(c->m_StreamedClip.m_DataSize, c->m_StreamedClip.data, streamWords);
        c->m_StreamedClip.curveCount = streamedCurves;
        std::vector<float> samples;
        for (const auto& row : frames)
            samples.insert(samples.end(), row.begin(), row.end());
        c->m_DenseClip.m_FrameCount = static_cast<int32_t>(frames.size());
        c->m_DenseClip.m_CurveCount = frames.empty() ? 0u : static_cast<uint32_t>(frames[0].size());
        c->m_DenseClip.m_SampleRate = sampleRate;
        c->m_DenseClip.m_BeginTime = beginTime;
        SetArray(c->m_DenseClip.m_SampleArraySize, c->m_DenseClip.m_SampleArray, samples);
        SetArray(c->m_ConstantClip.m_DataSize, c->m_ConstantClip.data, constants);
        return c;
    }

private:
    uint8_t* m_Buffer;
    memory::InPlaceAllocator m_Allocator;
};

} // namespace kinemot::testing
