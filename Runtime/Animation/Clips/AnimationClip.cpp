#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/Animation/Clips/AnimationClipsState.h"

#include "Runtime/Animation/Clips/ClipCurveEditing.h"
#include "Runtime/Animation/Clips/ClipCurveTransfer.h"
#include "Runtime/Animation/Clips/CompressedAnimationCurve.h"
#include "Runtime/Animation/kinemot/BlobTransfer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Zemra
{
namespace
{
constexpr size_t kClipAllocatorBlockSize = 4096;
// A stored muscle-clip size only sizes the first block of the clip allocator; a larger one
// (data can ask for anything) is not reserved up front, the blob then grows block by block.
constexpr uint32_t kMaxMuscleClipReservation = 4u << 20;
constexpr float kUnsetRangeStart = std::numeric_limits<float>::infinity();
constexpr float kUnsetRangeStop = -std::numeric_limits<float>::infinity();
// The meta flag of the two curve-quality switches.
constexpr int32_t kClipSwitchFlags = 0x10;

// The legacy Animation component's hook, kept in the running area's state.
void NotifyClipChanged(AnimationClip* clip, ClipStateNode& states)
{
    const AnimationClipsState* state = GetAnimationClipsState();
    if (state != nullptr && state->clipChangedCallback != nullptr)
        state->clipChangedCallback(clip, states);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Which component a per-component property names by its last character; -1 for none.
int ComponentOfProperty(const std::string& property, int componentCount)
{
    static const char kNames[] = {'x', 'y', 'z', 'w'};
    for (int c = 0; c < componentCount; ++c)
        if (!property.empty() && property.back() == kNames[c])
            return c;
    return -1;
}

struct TransformChannel
{
    const char* storedName;   // "m_LocalRotation"
    const char* scriptName;   // "localRotation"
    const char* curveWording; // how the removal message names the curve
};

// Steps 3 to 5 of SetCurve for one transform channel; true when the clip changed (or the
// record stays with a refused component, which also counts as a change). Refusals name the
// clip (`clipID`) as their context.
template <class Records>
bool SetTransformCurve(Records& records, const std::string& path, const std::string& property,
                       const AnimationCurve* curve, int componentCount, const TransformChannel& channel,
                       int32_t clipID)
{
    auto found =
        std::find_if(records.begin(), records.end(), [&](const auto& record) { return record.path == path; });
    if (curve == nullptr)
    {
        if (property != channel.storedName && property != channel.scriptName)
        {
            ErrorStringObject(std::string("Can't remove individual ") + channel.curveWording + " " +
                                  property + " you must remove the entire animation curve with " +
                                  channel.storedName + ".",
                              clipID);
            return false;
        }
        if (found == records.end())
            return false;
        records.erase(found);
        return true;
    }
    if (found == records.end())
    {
        records.emplace_back();
        records.back().path = path;
        found = records.end() - 1;
    }
    const int component = ComponentOfProperty(property, componentCount);
    if (component < 0)
        ErrorStringObject("Can't assign curve because " + property + " is not a valid Transform property.",
                          clipID);
    else
        MergeComponentCurve(*curve, component, found->curve);
    return true;
}

void WidenRange(std::pair<float, float>& range, const std::pair<float, float>& keys)
{
    range.first = std::min(range.first, keys.first);
    range.second = std::max(range.second, keys.second);
}

template <class Records> void WidenRangeByCurves(std::pair<float, float>& range, const Records& records)
{
    for (const auto& record : records)
        WidenRange(range, record.curve.GetRange());
}
} // namespace

// ---- Motion ---------------------------------------------------------------------------------

Motion::Motion(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this) {}

Motion::~Motion() = default;

void Motion::AddObjectUser(UserList& user)
{
    m_UserList.AddUser(user);
}

// ---- Records --------------------------------------------------------------------------------

bool GenericBinding::operator<(const GenericBinding& other) const
{
    if (classID == ClassID(Transform) && other.classID == ClassID(Transform))
    {
        if (attribute != other.attribute)
            return attribute < other.attribute;
        return path < other.path;
    }
    const auto classKey = [](uint16_t id) { return id == ClassID(Transform) ? -1 : int32_t(id); };
    if (classKey(classID) != classKey(other.classID))
        return classKey(classID) < classKey(other.classID);
    if (isPPtrCurve != other.isPPtrCurve)
        return isPPtrCurve < other.isPPtrCurve;
    if (customType != other.customType)
        return customType < other.customType;
    if (path != other.path)
        return path < other.path;
    if (script.GetInstanceID() != other.script.GetInstanceID())
        return script.GetInstanceID() < other.script.GetInstanceID();
    return attribute < other.attribute;
}

template <class TransferFunction> void GenericBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(script, "script");
    transfer.Transfer(classID, "classID");
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve");
}

template <class TransferFunction> void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    TransferKeyedCurve(curve, "curve", transfer);
    transfer.Transfer(path, "path");
}

template <class TransferFunction> void Vector3Curve::Transfer(TransferFunction& transfer)
{
    TransferKeyedCurve(curve, "curve", transfer);
    transfer.Transfer(path, "path");
}

template <class TransferFunction> void FloatCurve::Transfer(TransferFunction& transfer)
{
    TransferKeyedCurve(curve, "curve", transfer);
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script");
}

template <class TransferFunction> void PPtrKeyframe::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
}

template <class TransferFunction> void PPtrCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script");
}

// ---- AnimationClip ----------------------------------------------------------------------------

AnimationClip::AnimationClip(MemoryLabel label, ObjectCreationMode mode)
    : Motion(label, mode), m_ClipAllocator(kClipAllocatorBlockSize), m_SampleRate(60.0f), m_Compressed(false),
      m_UseHighQualityCurve(true), m_WrapMode(0), m_AnimationType(kLegacy), m_MuscleClip(nullptr),
      m_MuscleClipSize(0), m_CachedRange(0.0f, 0.0f), m_Bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
{
    m_StateList.MakeEmptyHead();
}

AnimationClip::~AnimationClip()
{
    NotifyClipChanged(nullptr, m_StateList);
    DropRuntimeData();
    NotifyUsers(kOnDidModifyMotion);
    while (m_StateList.next != &m_StateList)
        m_StateList.next->RemoveFromList();
    m_ClipAllocator.Reset();
}

void AnimationClip::InitializeClass()
{
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::DropRuntimeData()
{
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Reset();
    std::vector<GenericBinding>().swap(m_GenericBindings);
    std::vector<PPtr<Object>>().swap(m_PPtrCurveMapping);
}

void AnimationClip::InvalidateRange()
{
    m_CachedRange = {kUnsetRangeStart, kUnsetRangeStop};
}

void AnimationClip::ClipWasModified(bool dropRuntimeData)
{
    if (dropRuntimeData)
        DropRuntimeData();
    NotifyUsers(kOnDidModifyMotion);
    InvalidateRange();
    NotifyClipChanged(this, m_StateList);
}

void AnimationClip::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    ClipWasModified(false);
}

void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_AnimationType != kLegacy && m_AnimationType != kGeneric && m_AnimationType != kHumanoid)
    {
        DropRuntimeData();
        m_AnimationType = kLegacy;
    }
}

bool AnimationClip::IsAnimatorMotion() const
{
    return m_AnimationType == kGeneric || m_AnimationType == kHumanoid;
}

void AnimationClip::SetCurve(const std::string& relativePath, int32_t classID, int32_t script,
                             const std::string& propertyName, const AnimationCurve* curve)
{
    if (m_AnimationType != kLegacy)
    {
        ErrorStringObject("Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips",
                          GetInstanceID());
        return;
    }
    if (classID == -1)
    {
        ErrorStringObject("Can't assign curve because the type does not inherit from Component.",
                          GetInstanceID());
        return;
    }
    const bool transformLike = classID == ClassID(Transform) || classID == ClassID(RectTransform);
    bool changed;
    if (transformLike &&
        (StartsWith(propertyName, "m_LocalRotation") || StartsWith(propertyName, "localRotation")))
        changed = SetTransformCurve(m_RotationCurves, relativePath, propertyName, curve, 4,
                                    {"m_LocalRotation", "localRotation", "animation rotation curve"},
                                    GetInstanceID());
    else if (classID == ClassID(Transform) &&
             (StartsWith(propertyName, "m_LocalPosition") || StartsWith(propertyName, "localPosition")))
        changed = SetTransformCurve(m_PositionCurves, relativePath, propertyName, curve, 3,
                                    {"m_LocalPosition", "localPosition", "position animation curve"},
                                    GetInstanceID());
    else if (transformLike &&
             (StartsWith(propertyName, "m_LocalScale") || StartsWith(propertyName, "localScale")))
        changed = SetTransformCurve(m_ScaleCurves, relativePath, propertyName, curve, 3,
                                    {"m_LocalScale", "localScale", "scale animation curve"}, GetInstanceID());
    else
    {
        auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(),
                                  [&](const FloatCurve& record)
                                  {
                                      return record.classID == classID && record.path == relativePath &&
                                             record.attribute == propertyName &&
                                             record.script.GetInstanceID() == script;
                                  });
        if (curve != nullptr)
        {
            if (found == m_FloatCurves.end())
            {
                m_FloatCurves.emplace_back();
                found = m_FloatCurves.end() - 1;
                found->path = relativePath;
                found->attribute = propertyName;
                found->classID = classID;
                found->script.SetInstanceID(script);
            }
            found->curve = *curve;
            changed = true;
        }
        else
        {
            changed = found != m_FloatCurves.end();
            if (changed)
                m_FloatCurves.erase(found);
        }
    }
    if (changed)
        ClipWasModified(true);
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange.first != kUnsetRangeStart || m_CachedRange.second != kUnsetRangeStop)
        return m_CachedRange;
    std::pair<float, float> range(kUnsetRangeStart, kUnsetRangeStop);
    WidenRangeByCurves(range, m_RotationCurves);
    WidenRangeByCurves(range, m_PositionCurves);
    WidenRangeByCurves(range, m_ScaleCurves);
    WidenRangeByCurves(range, m_FloatCurves);
    for (const PPtrCurve& record : m_PPtrCurves)
        if (!record.curve.empty())
            WidenRange(range, {record.curve.front().time, record.curve.back().time + 1.0f / m_SampleRate});
    if (!m_Events.empty())
        WidenRange(range, {m_Events.front().time, m_Events.back().time});
    if (range.first == kUnsetRangeStart && range.second == kUnsetRangeStop)
        range = {0.0f, 1.0f};
    m_CachedRange = range;
    return range;
}

float AnimationClip::GetLength()
{
    if (m_AnimationType != kLegacy && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

kinemot::ClipMuscleConstant* AnimationClip::GetRuntimeAsset()
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

bool AnimationClip::SetMuscleClip(kinemot::ClipMuscleConstant& constant,
                                  const std::vector<GenericBinding>& bindings)
{
    DropRuntimeData();
    size_t size = 0;
    m_MuscleClip = kinemot::BuildBlob(constant, m_ClipAllocator, size,
                                      [](auto& record, auto& transfer, kinemot::memory::Allocator& a)
                                      { kinemot::TransferClipMuscleConstant(record, transfer, a); });
    if (m_MuscleClip == nullptr)
    {
        ErrorStringObject(std::string("Animation clip '") + GetName() + "' could not take its muscle clip",
                          GetInstanceID());
        DropRuntimeData();
    }
    else
    {
        m_MuscleClipSize = uint32_t(size);
        m_GenericBindings = bindings;
    }
    ClipWasModified(false);
    return size != 0;
}

void AnimationClip::NotifyUsers(const MessageIdentifier& message)
{
    m_UserList.SendMessage(message);
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    AnimationClipsState* state = callback != nullptr ? EnsureAnimationClipsState() : GetAnimationClipsState();
    if (state != nullptr)
        state->clipChangedCallback = callback;
}

void AnimationClip::EnsureMuscleClip()
{
    if (m_MuscleClip != nullptr)
        return;
    m_ClipAllocator.Reserve(m_MuscleClipSize <= kMaxMuscleClipReservation ? m_MuscleClipSize : 0);
    if (void* memory = m_ClipAllocator.Allocate(sizeof(kinemot::ClipMuscleConstant), 16))
        m_MuscleClip = new (memory) kinemot::ClipMuscleConstant();
}

// ---- Stored form ------------------------------------------------------------------------------

template <class TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    using CompressedCurves = std::vector<CompressedAnimationCurve>;
    if constexpr (TransferFunction::IsReading())
    {
        // Only the form the flag names is kept; the other list is read past.
        CompressedCurves compressed;
        if (m_Compressed)
        {
            QuaternionCurves ignored;
            transfer.Transfer(ignored, "m_RotationCurves", kHideInEditorMask);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
            m_RotationCurves.resize(compressed.size());
            for (size_t i = 0; i < compressed.size(); ++i)
                compressed[i].Decompress(m_RotationCurves[i]);
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
            transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
        }
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        QuaternionCurves none;
        CompressedCurves compressed;
        if (m_Compressed)
        {
            compressed.resize(m_RotationCurves.size());
            bool warned = false;
            for (size_t i = 0; i < m_RotationCurves.size(); ++i)
            {
                const AnimationCurveQuaternion& curve = m_RotationCurves[i].curve;
                if (!warned && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -0.00001f)
                {
                    warned = true;
                    DebugStringToFile(
                        FormatString("Animation Clip %s contains negative time keys. This may cause your "
                                     "animation to look wrong, as negative time keys are not supported "
                                     "in compressed animation clips!",
                                     GetName()),
                        __LINE__, LogModeLog, GetInstanceID());
                }
                compressed[i].Compress(m_RotationCurves[i]);
            }
        }
        transfer.Transfer(m_Compressed ? none : m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", kHideInEditorMask);
    }
    else
    {
        CompressedCurves none;
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kHideInEditorMask);
        transfer.Transfer(none, "m_CompressedRotationCurves", kHideInEditorMask);
    }
}

template <class TransferFunction> void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTree())
    {
        kinemot::ClipMuscleConstant description;
        transfer.BeginNode("m_MuscleClip", "ClipMuscleConstant", &description, 0);
        kinemot::TransferClipMuscleConstant(description, transfer, m_ClipAllocator);
        transfer.EndNode();
    }
    else if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
    {
        EnsureMuscleClip();
        if (m_MuscleClip != nullptr)
            kinemot::TransferClipMuscleConstant(*m_MuscleClip, transfer, m_ClipAllocator);
    }
}

template <class TransferFunction> void AnimationClip::TransferBindingConstant(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTree())
        transfer.BeginNode("m_ClipBindingConstant", "AnimationClipBindingConstant", &m_GenericBindings, 0);
    transfer.Transfer(m_GenericBindings, "genericBindings");
    transfer.Transfer(m_PPtrCurveMapping, "pptrCurveMapping");
    if constexpr (TransferFunction::IsTypeTree())
        transfer.EndNode();
}

template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_AnimationType, "m_AnimationType");
    transfer.Transfer(m_Compressed, "m_Compressed", kClipSwitchFlags);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kClipSwitchFlags);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kHideInEditorMask);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kHideInEditorMask);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kHideInEditorMask);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kHideInEditorMask);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    TransferMuscleClip(transfer);
    TransferBindingConstant(transfer);
    transfer.Transfer(m_Events, "m_Events", kHideInEditorMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(AnimationClip)
} // namespace Zemra
