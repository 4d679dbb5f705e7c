#include "toolkit/Core/Tools/TolkMath.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRect.h"

#include <cmath>
#include <cstdio>
#include <limits>

using ZemraEngine::Bounds;
using ZemraEngine::Camera;
using ZemraEngine::Mathf;
using ZemraEngine::Object;
using ZemraEngine::Quaternion;
using ZemraEngine::Rect;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

namespace
{
std::string Hex(const char* format, uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Milliseconds simulated for a frame: at most one second.
int32_t SpringMilliseconds(float deltaTime)
{
    return deltaTime > 1.0f ? 1000 : Mathf::RoundToInt(deltaTime * 1000.0f);
}

// (m - 1) / ln d with m = d^ms: the factor of the distance a damped velocity covers in ms
// steps. Without damping (d = 1, strength 0) the quotient is 0 / 0; its limit is ms, the
// undamped distance.
float DampedDistanceFactor(float strength, float deltaTime, float& damping)
{
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float d = 1.0f + strength * -0.001f;
    damping = std::pow(d, float(ms));
    const float logarithm = std::log(d);
    return logarithm == 0.0f ? float(ms) : (damping - 1.0f) / logarithm;
}

Bounds BoxOf(const Vector3& vMin, const Vector3& vMax)
{
    Bounds bounds(vMin, Vector3::zero());
    bounds.Encapsulate(vMax);
    return bounds;
}

void Widen(const Vector3& point, Vector3& vMin, Vector3& vMax)
{
    vMin = Vector3::Min(vMin, point);
    vMax = Vector3::Max(vMax, point);
}

struct RelativeBoundsWalk
{
    ZemraEngine::Matrix4x4 toLocal;
    bool considerInactive = false;
    Vector3 vMin;
    Vector3 vMax;
    bool isSet = false;

    void AddCorners(zrt::Array<Vector3>* corners)
    {
        for (const Vector3& corner : *corners)
            Widen(toLocal.MultiplyPoint3x4(corner), vMin, vMax);
        isSet = true;
    }

    void Visit(Transform* content, bool isRoot)
    {
        if (!Object::Alive(content))
            return;
        if (!considerInactive && !TolkTools::GetActive(content->gameObject()))
            return;
        UIPanel* panel = isRoot ? nullptr : content->GetComponent<UIPanel>();
        if (Object::Alive(panel))
        {
            if (!panel->enabled())
                return;
            if (panel->clipping() != UIDrawCall::Clipping::None)
            {
                AddCorners(panel->worldCorners());
                return;
            }
        }
        UIWidget* widget = content->GetComponent<UIWidget>();
        if (Object::Alive(widget) && widget->enabled())
            AddCorners(widget->worldCorners());
        for (int32_t i = 0, count = content->childCount(); i < count; ++i)
            Visit(content->GetChild(i), false);
    }
};

constexpr float kFloatMax = std::numeric_limits<float>::max();

// How far a widget with pivot piv (0, 0.5 or 1 on each axis) moves when its sides move by the
// given whole units, rotated by rot; z stays 0.
Vector3 PivotedMoveOffset(const Quaternion& rot, const Vector2& piv, int32_t iLeft, int32_t iBottom,
                          int32_t iRight, int32_t iTop)
{
    const Vector3 rotatedTL = rot * Vector3(float(iLeft), float(iTop), 0.0f);
    const Vector3 rotatedTR = rot * Vector3(float(iRight), float(iTop), 0.0f);
    const Vector3 rotatedBL = rot * Vector3(float(iLeft), float(iBottom), 0.0f);
    const Vector3 rotatedBR = rot * Vector3(float(iRight), float(iBottom), 0.0f);
    const Vector3 rotatedL = rot * Vector3(float(iLeft), 0.0f, 0.0f);
    const Vector3 rotatedR = rot * Vector3(float(iRight), 0.0f, 0.0f);
    const Vector3 rotatedB = rot * Vector3(0.0f, float(iBottom), 0.0f);
    const Vector3 rotatedT = rot * Vector3(0.0f, float(iTop), 0.0f);

    Vector3 offset = Vector3::zero();
    if (piv.x == 0.0f && piv.y == 1.0f)
        offset = rotatedTL;
    else if (piv.x == 1.0f && piv.y == 0.0f)
        offset = rotatedBR;
    else if (piv.x == 0.0f && piv.y == 0.0f)
        offset = rotatedBL;
    else if (piv.x == 1.0f && piv.y == 1.0f)
        offset = rotatedTR;
    else if (piv.x == 0.0f && piv.y == 0.5f)
        offset = rotatedL + (rotatedT + rotatedB) * 0.5f;
    else if (piv.x == 1.0f && piv.y == 0.5f)
        offset = rotatedR + (rotatedT + rotatedB) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 1.0f)
        offset = rotatedT + (rotatedL + rotatedR) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 0.0f)
        offset = rotatedB + (rotatedL + rotatedR) * 0.5f;
    else if (piv.x == 0.5f && piv.y == 0.5f)
        offset = (rotatedL + rotatedR + rotatedT + rotatedB) * 0.5f;
    offset.z = 0.0f;
    return offset;
}

// A widget size beyond min..max is set to the limit; the shift that keeps the side opposite the
// moved one (the low side when lowMoved) in place is added to constraint.
void LimitWidgetSize(int32_t& size, int32_t minSize, int32_t maxSize, bool lowMoved, float pivot,
                     float& constraint)
{
    int32_t limit = size;
    if (size < minSize)
        limit = minSize;
    else if (size > maxSize)
        limit = maxSize;
    if (size == limit)
        return;
    const float diff = float(limit - size);
    if (lowMoved)
        constraint -= Mathf::Lerp(diff, 0.0f, pivot);
    else
        constraint += Mathf::Lerp(0.0f, diff, pivot);
    size = limit;
}
} // namespace

// ---- Scalars and indices ----

int32_t TolkMath::ClampIndex(int32_t val, int32_t max)
{
    if (val < 0)
        return 0;
    return val < max ? val : max - 1;
}

int32_t TolkMath::RepeatIndex(int32_t val, int32_t max)
{
    if (max <= 0)
        return 0;
    // The same as adding max while negative and subtracting it while at or above it.
    val %= max;
    return val < 0 ? val + max : val;
}

float TolkMath::WrapAngle(float angle)
{
    // Steps of 360 stop changing a value this large (and never end on an infinite one).
    if (std::fabs(angle) > 1e6f || !std::isfinite(angle))
        angle = std::fmod(angle, 360.0f);
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float TolkMath::Wrap01(float val)
{
    return val - float(Mathf::FloorToInt(val));
}

float TolkMath::RotateTowards(float from, float to, float maxAngle)
{
    float diff = WrapAngle(to - from);
    if (maxAngle < std::fabs(diff))
        diff = maxAngle * Mathf::Sign(diff);
    return from + diff;
}

// ---- Hexadecimal text and colours ----

int32_t TolkMath::HexToDecimal(char16_t ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return 10 + (ch - u'a');
    if (ch >= u'A' && ch <= u'F')
        return 10 + (ch - u'A');
    return 15;
}

char16_t TolkMath::DecimalToHexChar(int32_t num)
{
    if (num > 15)
        return u'F';
    if (num > 9)
        return char16_t(u'A' + (num - 10));
    return char16_t(u'0' + num);
}

std::string TolkMath::DecimalToHex8(int32_t num)
{
    return Hex("%02X", uint32_t(num) & 0xFFu);
}

std::string TolkMath::DecimalToHex24(int32_t num)
{
    return Hex("%06X", uint32_t(num) & 0xFFFFFFu);
}

std::string TolkMath::DecimalToHex32(int32_t num)
{
    return Hex("%08X", uint32_t(num));
}

int32_t TolkMath::ColorToInt(const ZemraEngine::Color& c)
{
    uint32_t value = 0;
    value |= uint32_t(Mathf::RoundToInt(c.r * 255.0f)) << 24;
    value |= uint32_t(Mathf::RoundToInt(c.g * 255.0f)) << 16;
    value |= uint32_t(Mathf::RoundToInt(c.b * 255.0f)) << 8;
    value |= uint32_t(Mathf::RoundToInt(c.a * 255.0f));
    return int32_t(value);
}

ZemraEngine::Color TolkMath::IntToColor(int32_t val)
{
    const float inv = 1.0f / 255.0f;
    const uint32_t bits = uint32_t(val);
    return ZemraEngine::Color(inv * float(bits >> 24), inv * float((bits >> 16) & 0xFFu),
                              inv * float((bits >> 8) & 0xFFu), inv * float(bits & 0xFFu));
}

std::string TolkMath::IntToBinary(int32_t val, int32_t bits)
{
    std::string text;
    for (int32_t i = bits; i > 0;)
    {
        if (i == 8 || i == 16 || i == 24)
            text += ' ';
        --i;
        text += (i < 32 && ((uint32_t(val) >> uint32_t(i)) & 1u) != 0) ? '1' : '0';
    }
    return text;
}

// ---- Texture rectangles ----

Rect TolkMath::ConvertToTexCoords(const Rect& rect, int32_t width, int32_t height)
{
    if (width == 0 || height == 0)
        return rect;
    const float w = float(width), h = float(height);
    return Rect::MinMaxRect(rect.xMin() / w, 1.0f - rect.yMax() / h, rect.xMax() / w, 1.0f - rect.yMin() / h);
}

Rect TolkMath::ConvertToPixels(const Rect& rect, int32_t width, int32_t height, bool round)
{
    const float w = float(width), h = float(height);
    float xMin = rect.xMin() * w, xMax = rect.xMax() * w;
    float yMin = (1.0f - rect.yMax()) * h, yMax = (1.0f - rect.yMin()) * h;
    if (round)
    {
        xMin = float(Mathf::RoundToInt(xMin));
        xMax = float(Mathf::RoundToInt(xMax));
        yMin = float(Mathf::RoundToInt(yMin));
        yMax = float(Mathf::RoundToInt(yMax));
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

Rect TolkMath::MakePixelPerfect(const Rect& rect)
{
    return Rect::MinMaxRect(float(Mathf::RoundToInt(rect.xMin())), float(Mathf::RoundToInt(rect.yMin())),
                            float(Mathf::RoundToInt(rect.xMax())), float(Mathf::RoundToInt(rect.yMax())));
}

Rect TolkMath::MakePixelPerfect(const Rect& rect, int32_t width, int32_t height)
{
    return ConvertToTexCoords(MakePixelPerfect(ConvertToPixels(rect, width, height, true)), width, height);
}

// ---- Rectangles, bounds and distances ----

Vector2 TolkMath::ConstrainRect(const Vector2& minRect, const Vector2& maxRect, Vector2 minArea,
                                Vector2 maxArea)
{
    Vector2 offset = Vector2::zero();
    const float contentX = maxRect.x - minRect.x, contentY = maxRect.y - minRect.y;
    const float areaX = maxArea.x - minArea.x, areaY = maxArea.y - minArea.y;
    if (contentX > areaX)
    {
        const float diff = contentX - areaX;
        minArea.x -= diff;
        maxArea.x += diff;
    }
    if (contentY > areaY)
    {
        const float diff = contentY - areaY;
        minArea.y -= diff;
        maxArea.y += diff;
    }
    if (minRect.x < minArea.x)
        offset.x += minArea.x - minRect.x;
    if (maxRect.x > maxArea.x)
        offset.x -= maxRect.x - maxArea.x;
    if (minRect.y < minArea.y)
        offset.y += minArea.y - minRect.y;
    if (maxRect.y > maxArea.y)
        offset.y -= maxRect.y - maxArea.y;
    return offset;
}

Bounds TolkMath::CalculateAbsoluteWidgetBounds(Transform* trans)
{
    if (!Object::Alive(trans))
        return Bounds(Vector3::zero(), Vector3::zero());
    const std::vector<UIWidget*> widgets = trans->gameObject()->GetComponentsInChildren<UIWidget>();
    if (widgets.empty())
        return Bounds(trans->position(), Vector3::zero());
    Vector3 vMin(kFloatMax, kFloatMax, kFloatMax);
    Vector3 vMax(-kFloatMax, -kFloatMax, -kFloatMax);
    for (UIWidget* widget : widgets)
    {
        if (!widget->enabled())
            continue;
        for (const Vector3& corner : *widget->worldCorners())
            Widen(corner, vMin, vMax);
    }
    return BoxOf(vMin, vMax);
}

Bounds TolkMath::CalculateRelativeWidgetBounds(Transform* relativeTo, Transform* content,
                                               bool considerInactive)
{
    if (!Object::Alive(content) || !Object::Alive(relativeTo))
        return Bounds(Vector3::zero(), Vector3::zero());
    RelativeBoundsWalk walk;
    walk.toLocal = relativeTo->worldToLocalMatrix();
    walk.considerInactive = considerInactive;
    walk.vMin = Vector3(kFloatMax, kFloatMax, kFloatMax);
    walk.vMax = Vector3(-kFloatMax, -kFloatMax, -kFloatMax);
    walk.Visit(content, true);
    return walk.isSet ? BoxOf(walk.vMin, walk.vMax) : Bounds(Vector3::zero(), Vector3::zero());
}

float TolkMath::DistancePointToLineSegment(const Vector2& point, const Vector2& a, const Vector2& b)
{
    const float l2 = (b - a).sqrMagnitude();
    if (l2 == 0.0f)
        return (point - a).magnitude();
    const float t = Vector2::Dot(point - a, b - a) / l2;
    if (t < 0.0f)
        return (point - a).magnitude();
    if (t > 1.0f)
        return (point - b).magnitude();
    const Vector2 projection = a + (b - a) * t;
    return (point - projection).magnitude();
}

float TolkMath::DistanceToRectangle(zrt::Array<Vector2>* screenPoints, const Vector2& mousePos)
{
    zrt::RaiseIfNull(screenPoints);
    bool inside = false;
    int32_t j = 4;
    for (int32_t i = 0; i < 5; ++i)
    {
        const Vector2 p = (*screenPoints)[RepeatIndex(i, 4)];
        const Vector2 q = (*screenPoints)[RepeatIndex(j, 4)];
        if ((p.y > mousePos.y) != (q.y > mousePos.y))
        {
            if (mousePos.x < (q.x - p.x) * (mousePos.y - p.y) / (q.y - p.y) + p.x)
                inside = !inside;
        }
        j = i;
    }
    if (inside)
        return 0.0f;
    float closest = -1.0f;
    for (int32_t i = 0; i < 4; ++i)
    {
        const float distance =
            DistancePointToLineSegment(mousePos, (*screenPoints)[i], (*screenPoints)[RepeatIndex(i + 1, 4)]);
        if (distance < closest || closest < 0.0f)
            closest = distance;
    }
    return closest;
}

float TolkMath::DistanceToRectangle(zrt::Array<Vector3>* worldPoints, const Vector2& mousePos, Camera* cam)
{
    zrt::RaiseIfNull(worldPoints);
    zrt::Array<Vector2>* screenPoints = zrt::Array<Vector2>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*screenPoints)[i] = Vector2(cam->WorldToScreenPoint((*worldPoints)[i]));
    return DistanceToRectangle(screenPoints, mousePos);
}

Vector2 TolkMath::GetPivotOffset(UIWidget::Pivot pv)
{
    using Pivot = UIWidget::Pivot;
    Vector2 offset = Vector2::zero();
    if (pv == Pivot::Top || pv == Pivot::Center || pv == Pivot::Bottom)
        offset.x = 0.5f;
    else if (pv == Pivot::TopRight || pv == Pivot::Right || pv == Pivot::BottomRight)
        offset.x = 1.0f;
    if (pv == Pivot::Left || pv == Pivot::Center || pv == Pivot::Right)
        offset.y = 0.5f;
    else if (pv == Pivot::TopLeft || pv == Pivot::Top || pv == Pivot::TopRight)
        offset.y = 1.0f;
    return offset;
}

UIWidget::Pivot TolkMath::GetPivot(const Vector2& offset)
{
    using Pivot = UIWidget::Pivot;
    if (offset.x == 0.0f)
        return offset.y == 0.0f ? Pivot::BottomLeft : offset.y == 1.0f ? Pivot::TopLeft : Pivot::Left;
    if (offset.x == 1.0f)
        return offset.y == 0.0f ? Pivot::BottomRight : offset.y == 1.0f ? Pivot::TopRight : Pivot::Right;
    return offset.y == 0.0f ? Pivot::Bottom : offset.y == 1.0f ? Pivot::Top : Pivot::Center;
}

// ---- Springs ----

Vector3 TolkMath::SpringDampen(Vector3& velocity, float strength, float deltaTime)
{
    float damping = 1.0f;
    const float factor = DampedDistanceFactor(strength, deltaTime, damping);
    const Vector3 offset = velocity * factor;
    velocity = velocity * damping;
    return offset * 0.06f;
}

Vector2 TolkMath::SpringDampen(Vector2& velocity, float strength, float deltaTime)
{
    float damping = 1.0f;
    const float factor = DampedDistanceFactor(strength, deltaTime, damping);
    const Vector2 offset = velocity * factor;
    velocity = velocity * damping;
    return offset * 0.06f;
}

float TolkMath::SpringLerp(float strength, float deltaTime)
{
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float step = strength * 0.001f;
    float cumulative = 0.0f;
    for (int32_t i = 0; i < ms; ++i)
        cumulative = Mathf::Lerp(cumulative, 1.0f, step);
    return cumulative;
}

float TolkMath::SpringLerp(float from, float to, float strength, float deltaTime)
{
    const int32_t ms = SpringMilliseconds(deltaTime);
    const float step = strength * 0.001f;
    for (int32_t i = 0; i < ms; ++i)
        from = Mathf::Lerp(from, to, step);
    return from;
}

Vector2 TolkMath::SpringLerp(const Vector2& from, const Vector2& to, float strength, float deltaTime)
{
    return Vector2::Lerp(from, to, SpringLerp(strength, deltaTime));
}

Vector3 TolkMath::SpringLerp(const Vector3& from, const Vector3& to, float strength, float deltaTime)
{
    return Vector3::Lerp(from, to, SpringLerp(strength, deltaTime));
}

Quaternion TolkMath::SpringLerp(const Quaternion& from, const Quaternion& to, float strength, float deltaTime)
{
    return Quaternion::Slerp(from, to, SpringLerp(strength, deltaTime));
}

// ---- Moving and resizing ----

void TolkMath::MoveRect(UIRect* rect, float x, float y)
{
    const int32_t ix = Mathf::FloorToInt(x + 0.5f);
    const int32_t iy = Mathf::FloorToInt(y + 0.5f);
    Transform* t = rect->cachedTransform();
    t->set_localPosition(t->localPosition() + Vector3(float(ix), float(iy), 0.0f));
    bool moved = false;
    for (UIRect::AnchorPoint* anchor : {rect->leftAnchor, rect->rightAnchor})
        if (Object::Alive(anchor->target))
        {
            anchor->absolute += ix;
            moved = true;
        }
    for (UIRect::AnchorPoint* anchor : {rect->bottomAnchor, rect->topAnchor})
        if (Object::Alive(anchor->target))
        {
            anchor->absolute += iy;
            moved = true;
        }
    if (moved)
        rect->UpdateAnchors();
}

void TolkMath::ResizeWidget(UIWidget* w, UIWidget::Pivot pivot, float x, float y, int32_t minWidth,
                            int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    using Pivot = UIWidget::Pivot;
    if (pivot == Pivot::Center)
    {
        int32_t diffX = Mathf::RoundToInt(x - float(w->width()));
        int32_t diffY = Mathf::RoundToInt(y - float(w->height()));
        diffX -= diffX & 1;
        diffY -= diffY & 1;
        if ((diffX | diffY) != 0)
            AdjustWidget(w, float(-(diffX >> 1)), float(-(diffY >> 1)), float(diffX >> 1), float(diffY >> 1),
                         minWidth, minHeight);
        return;
    }
    const Vector3 v = Quaternion::Inverse(w->cachedTransform()->localRotation()) * Vector3(x, y, 0.0f);
    switch (pivot)
    {
    case Pivot::TopLeft:
        AdjustWidget(w, v.x, 0, 0, v.y, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::Top:
        AdjustWidget(w, 0, 0, 0, v.y, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::TopRight:
        AdjustWidget(w, 0, 0, v.x, v.y, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::Left:
        AdjustWidget(w, v.x, 0, 0, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::Right:
        AdjustWidget(w, 0, 0, v.x, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::BottomLeft:
        AdjustWidget(w, v.x, v.y, 0, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::Bottom:
        AdjustWidget(w, 0, v.y, 0, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    case Pivot::BottomRight:
        AdjustWidget(w, 0, v.y, v.x, 0, minWidth, minHeight, maxWidth, maxHeight);
        break;
    default:
        break;
    }
}

void TolkMath::AdjustWidget(UIWidget* w, float left, float bottom, float right, float top, int32_t minWidth,
                            int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    const Vector2 piv = GetPivotOffset(w->pivot());
    Transform* t = w->cachedTransform();
    const Quaternion rot = t->localRotation();

    int32_t iLeft = Mathf::FloorToInt(left + 0.5f);
    int32_t iBottom = Mathf::FloorToInt(bottom + 0.5f);
    int32_t iRight = Mathf::FloorToInt(right + 0.5f);
    int32_t iTop = Mathf::FloorToInt(top + 0.5f);

    // A centred widget stays even: moving one side alone moves it by an even amount.
    if (piv.x == 0.5f && (iLeft == 0 || iRight == 0))
    {
        iLeft = (iLeft >> 1) << 1;
        iRight = (iRight >> 1) << 1;
    }
    if (piv.y == 0.5f && (iBottom == 0 || iTop == 0))
    {
        iBottom = (iBottom >> 1) << 1;
        iTop = (iTop >> 1) << 1;
    }

    const Vector3 offset = PivotedMoveOffset(rot, piv, iLeft, iBottom, iRight, iTop);

    minWidth = std::max(minWidth, w->minWidth());
    minHeight = std::max(minHeight, w->minHeight());

    int32_t finalWidth = w->width() + iRight - iLeft;
    int32_t finalHeight = w->height() + iTop - iBottom;

    // Beyond a limit the side opposite the moved one stays where it was.
    Vector3 constraint = Vector3::zero();
    LimitWidgetSize(finalWidth, minWidth, maxWidth, iLeft != 0, piv.x, constraint.x);
    LimitWidgetSize(finalHeight, minHeight, maxHeight, iBottom != 0, piv.y, constraint.y);

    if (piv.x == 0.5f)
        finalWidth = (finalWidth >> 1) << 1;
    if (piv.y == 0.5f)
        finalHeight = (finalHeight >> 1) << 1;

    const Vector3 position = t->localPosition() + offset + rot * constraint;
    t->set_localPosition(position);
    w->SetDimensions(finalWidth, finalHeight);

    if (!w->isAnchored())
        return;
    Transform* parent = t->parent();
    const float x = position.x - piv.x * float(finalWidth);
    const float y = position.y - piv.y * float(finalHeight);
    if (Object::Alive(w->leftAnchor->target))
        w->leftAnchor->SetHorizontal(parent, x);
    if (Object::Alive(w->rightAnchor->target))
        w->rightAnchor->SetHorizontal(parent, x + float(finalWidth));
    if (Object::Alive(w->bottomAnchor->target))
        w->bottomAnchor->SetVertical(parent, y);
    if (Object::Alive(w->topAnchor->target))
        w->topAnchor->SetVertical(parent, y + float(finalHeight));
}

// ---- Screen, world and local coordinates ----

int32_t TolkMath::AdjustByDPI(float height)
{
    float dpi = ZemraEngine::Screen::dpi();
    if (dpi == 0.0f)
    {
        const ZemraEngine::RuntimePlatform platform = ZemraEngine::Application::platform();
        dpi = platform == ZemraEngine::RuntimePlatform::IPhonePlayer ||
                      platform == ZemraEngine::RuntimePlatform::Android
                  ? 160.0f
                  : 96.0f;
    }
    int32_t h = Mathf::RoundToInt(height * (96.0f / dpi));
    if ((h & 1) == 1)
        ++h;
    return h;
}

namespace
{
// relativeTo's layer decides the camera; the point lands in `space`.
Vector2 ScreenToLocal(const Vector2& pos, Transform* relativeTo, Transform* space)
{
    const int32_t layer = relativeTo->gameObject()->layer();
    Camera* camera = TolkTools::FindCameraForLayer(layer);
    if (camera == nullptr)
    {
        ZemraEngine::Debug::LogWarning("No camera found for layer " + std::to_string(layer));
        return pos;
    }
    return Vector2(space->InverseTransformPoint(camera->ScreenToWorldPoint(Vector3(pos.x, pos.y, 0.0f))));
}
} // namespace

Vector2 TolkMath::ScreenToPixels(const Vector2& pos, Transform* relativeTo)
{
    return ScreenToLocal(pos, relativeTo, relativeTo);
}

Vector2 TolkMath::ScreenToParentPixels(const Vector2& pos, Transform* relativeTo)
{
    Transform* parent = relativeTo->parent();
    return ScreenToLocal(pos, relativeTo, Object::Alive(parent) ? parent : relativeTo);
}

Vector3 TolkMath::WorldToLocalPoint(const Vector3& worldPos, Camera* worldCam, Camera* uiCam,
                                    Transform* relativeTo)
{
    const Vector3 point = uiCam->ViewportToWorldPoint(worldCam->WorldToViewportPoint(worldPos));
    if (!Object::Alive(relativeTo))
        return point;
    Transform* parent = relativeTo->parent();
    return Object::Alive(parent) ? parent->InverseTransformPoint(point) : point;
}

void TolkMath::OverlayPosition(Transform* trans, const Vector3& worldPos, Camera* worldCam, Camera* myCam)
{
    const Vector3 point = myCam->ViewportToWorldPoint(worldCam->WorldToViewportPoint(worldPos));
    Transform* parent = trans->parent();
    trans->set_localPosition(Object::Alive(parent) ? parent->InverseTransformPoint(point) : point);
}

void TolkMath::OverlayPosition(Transform* trans, const Vector3& worldPos, Camera* worldCam)
{
    Camera* myCam = TolkTools::FindCameraForLayer(trans->gameObject()->layer());
    if (myCam != nullptr)
        OverlayPosition(trans, worldPos, worldCam, myCam);
}

void TolkMath::OverlayPosition(Transform* trans, Transform* target)
{
    Camera* myCam = TolkTools::FindCameraForLayer(trans->gameObject()->layer());
    Camera* worldCam = TolkTools::FindCameraForLayer(target->gameObject()->layer());
    if (myCam != nullptr && worldCam != nullptr)
        OverlayPosition(trans, target->position(), worldCam, myCam);
}
