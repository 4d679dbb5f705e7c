// The atlas's pictures in their own colours, drawn at write time from circles, rounded boxes,
// strokes and polygons with smooth one-texel edges.

#include "tools/demo-data/GameScenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace
{
struct ArtColour
{
    float r, g, b;
};

float ArtClamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// Coverage of a texel centre by a shape whose signed distance (negative inside) is `distance`.
float ArtCoverage(float distance)
{
    return ArtClamp(0.5f - distance);
}

float ArtDisc(float px, float py, float cx, float cy, float radius)
{
    return ArtCoverage(std::hypot(px - cx, py - cy) - radius);
}

float ArtEllipse(float px, float py, float cx, float cy, float rx, float ry)
{
    const float scaled = std::hypot((px - cx) / rx, (py - cy) / ry);
    return ArtCoverage((scaled - 1.0f) * std::min(rx, ry));
}

// The box from (x0, y0) to (x1, y1) with corners rounded by `radius`.
float ArtBox(float px, float py, float x0, float y0, float x1, float y1, float radius)
{
    const float qx = std::fabs(px - (x0 + x1) / 2) - ((x1 - x0) / 2 - radius);
    const float qy = std::fabs(py - (y0 + y1) / 2) - ((y1 - y0) / 2 - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return ArtCoverage(outside + std::min(std::max(qx, qy), 0.0f) - radius);
}

float ArtSegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// A stroke `half` texels either side of the segment, with round ends.
float ArtStroke(float px, float py, float ax, float ay, float bx, float by, float half)
{
    return ArtCoverage(ArtSegmentDistance(px, py, ax, ay, bx, by) - half);
}

// A closed polygon of `points` (x, y pairs), either winding.
float ArtPolygon(float px, float py, const std::vector<float>& points)
{
    const size_t n = points.size() / 2;
    bool inside = false;
    float nearest = 1e9f;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const float ax = points[2 * i], ay = points[2 * i + 1], bx = points[2 * j], by = points[2 * j + 1];
        if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax)
            inside = !inside;
        nearest = std::min(nearest, ArtSegmentDistance(px, py, ax, ay, bx, by));
    }
    return ArtCoverage(inside ? -nearest : nearest);
}

// A picture being drawn: straight (not premultiplied) RGBA in 0 to 1, rows from the top; each
// shape is painted over what is there.
class ArtCanvas
{
public:
    ArtCanvas(int width, int height, bool mirrored = false)
        : m_Width(width), m_Height(height), m_Mirrored(mirrored),
          m_Texels(size_t(width * height), {0, 0, 0, 0})
    {
    }
    // `coverage` of each texel centre (x, y), in the picture's own coordinates (mirrored left to
    // right when the canvas is).
    void Paint(ArtColour colour, const std::function<float(float, float)>& coverage)
    {
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
            {
                const float px = m_Mirrored ? float(m_Width - x) - 0.5f : float(x) + 0.5f;
                const float a = ArtClamp(coverage(px, float(y) + 0.5f));
                if (a <= 0.0f)
                    continue;
                std::array<float, 4>& t = m_Texels[size_t(y * m_Width + x)];
                const float below = t[3] * (1.0f - a);
                const float out = a + below;
                t[0] = (colour.r / 255.0f * a + t[0] * below) / out;
                t[1] = (colour.g / 255.0f * a + t[1] * below) / out;
                t[2] = (colour.b / 255.0f * a + t[2] * below) / out;
                t[3] = out;
            }
    }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes;
        bytes.reserve(m_Texels.size() * 4);
        for (const std::array<float, 4>& t : m_Texels)
            for (float channel : t)
                bytes.push_back(uint8_t(ArtClamp(channel) * 255.0f + 0.5f));
        return bytes;
    }

private:
    int m_Width, m_Height;
    bool m_Mirrored;
    std::vector<std::array<float, 4>> m_Texels;
};

constexpr int kArtCell = 32;

// A die's face: a white rounded square with its pips (red for one and four).
void DrawDieFace(ArtCanvas& canvas, int face)
{
    canvas.Paint({140, 140, 135}, [](float x, float y) { return ArtBox(x, y, 1, 1, 31, 31, 6); });
    canvas.Paint({250, 250, 244}, [](float x, float y) { return ArtBox(x, y, 2.2f, 2.2f, 29.8f, 29.8f, 5); });
    constexpr float c = 16, o = 8;
    std::vector<std::array<float, 2>> pips;
    if (face % 2 == 1)
        pips.push_back({c, c});
    if (face >= 2)
        pips.insert(pips.end(), {{c - o, c - o}, {c + o, c + o}});
    if (face >= 4)
        pips.insert(pips.end(), {{c + o, c - o}, {c - o, c + o}});
    if (face == 6)
        pips.insert(pips.end(), {{c - o, c}, {c + o, c}});
    const bool red = face == 1 || face == 4;
    const float radius = face == 1 ? 4.5f : 3.0f;
    for (const auto& pip : pips)
        canvas.Paint(red ? ArtColour{205, 30, 30} : ArtColour{30, 30, 35},
                     [&](float x, float y) { return ArtDisc(x, y, pip[0], pip[1], radius); });
}

// A jewel of the main game's board in its colour: a rounded gem with a darker rim and a lighter
// facet at its top left.
void DrawJewel(ArtCanvas& canvas, const unsigned char rgb[3])
{
    const ArtColour colour{float(rgb[0]), float(rgb[1]), float(rgb[2])};
    const ArtColour rim{colour.r * 0.6f, colour.g * 0.6f, colour.b * 0.6f};
    const ArtColour light{(colour.r + 255) / 2, (colour.g + 255) / 2, (colour.b + 255) / 2};
    canvas.Paint(rim, [](float x, float y) { return ArtBox(x, y, 2, 2, 30, 30, 6); });
    canvas.Paint(colour, [](float x, float y) { return ArtBox(x, y, 4.5f, 4.5f, 27.5f, 27.5f, 4); });
    canvas.Paint(light, [](float x, float y) { return ArtPolygon(x, y, {7, 7, 17, 7, 7, 17}); });
}

// How a cup stands in one frame of its animations: turned by `angle` radians about its middle,
// lifted `lift` texels, its coverage times `fade`. The default is the cup at rest.
struct CupPose
{
    float angle = 0.0f, lift = 0.0f, fade = 1.0f;
};

// A dice cup upside down on the table: a tapering body under a domed top, a darker rim at the
// foot and a highlight down one side; in `pose`.
void DrawCup(ArtCanvas& canvas, ArtColour body, ArtColour rim, ArtColour light, CupPose pose = {})
{
    const float c = std::cos(pose.angle), s = std::sin(pose.angle);
    // A texel of the frame taken back to the cup at rest (exactly itself for the rest pose).
    const auto posed = [=](float (*shape)(float, float))
    {
        return [=](float x, float y)
        {
            const float dx = x - 20.0f, dy = y + pose.lift - 24.0f;
            return pose.fade * shape(20.0f + c * dx + s * dy, 24.0f - s * dx + c * dy);
        };
    };
    canvas.Paint(body, posed(
                           [](float x, float y) {
                               return std::max(ArtPolygon(x, y, {13, 6, 27, 6, 36, 38, 4, 38}),
                                               ArtEllipse(x, y, 20, 7, 7, 4));
                           }));
    canvas.Paint(rim, posed([](float x, float y) { return ArtBox(x, y, 2, 35, 38, 42, 2); }));
    canvas.Paint(light, posed([](float x, float y) { return 0.7f * ArtStroke(x, y, 15, 11, 10, 32, 1.2f); }));
}

// The cups' animations run kCupFrames frames. The shake (frames 2 to 15) rocks the cup three
// times while it hops off the table; from frame 16 it stands at rest again.
constexpr int kCupFrames = 20;
CupPose ShakePose(int frame)
{
    if (frame < 2 || frame > 15)
        return {};
    const float t = float(frame - 1) / 15.0f;
    return {0.17f * std::sin(6.0f * std::numbers::pi_v<float> * t),
            3.0f * std::sin(std::numbers::pi_v<float> * t), 1.0f};
}
// The open lifts the cup, tips it back and fades it out.
CupPose OpenPose(int frame)
{
    const float t = float(frame - 1) / float(kCupFrames - 1);
    return {-0.2f * t, 3.0f * t, 1.0f - 0.85f * t};
}

// `count` gold coins stacked, the top one showing its face.
void DrawCoins(ArtCanvas& canvas, int count)
{
    const float rx = count == 1 ? 12.0f : 10.0f, ry = count == 1 ? 12.0f : 5.0f;
    // Up to five coins 4.5 texels apart; a taller stack closer, so that its top stays inside.
    const float step = count > 5 ? 18.0f / float(count - 1) : 4.5f;
    for (int i = 0; i < count; ++i)
    {
        const float cx = 16.0f + (i % 2 == 0 ? 0.0f : 1.5f),
                    cy = 24.0f - step * float(i) - (count == 1 ? 8 : 0);
        canvas.Paint({170, 120, 20}, [=](float x, float y) { return ArtEllipse(x, y, cx, cy + 2, rx, ry); });
        canvas.Paint({240, 195, 55}, [=](float x, float y) { return ArtEllipse(x, y, cx, cy, rx, ry); });
        if (i == count - 1)
            canvas.Paint({255, 230, 120},
                         [=](float x, float y) { return ArtEllipse(x, y, cx, cy, rx * 0.6f, ry * 0.6f); });
    }
}

// A loudspeaker: the horn opening to the right, its handle below.
void DrawLoudSpeaker(ArtCanvas& canvas)
{
    canvas.Paint({90, 90, 100}, [](float x, float y) { return ArtBox(x, y, 9, 19, 14, 28, 1.5f); });
    canvas.Paint({240, 140, 40},
                 [](float x, float y) {
                     return ArtPolygon(x, y, {5, 12, 13, 12, 27, 4, 27, 28, 13, 20, 5, 20});
                 });
    canvas.Paint({255, 205, 130}, [](float x, float y) { return ArtEllipse(x, y, 27, 16, 2.5f, 11.5f); });
}

// The guide's pointer: an arrow pointing down whose tip is the picture's centre, its shaft
// and head in the upper half, so that the pointer's place is where it points whichever way the
// guide turns it.
void DrawGuideArrow(ArtCanvas& canvas)
{
    constexpr float tip = 28;
    canvas.Paint({120, 70, 10}, [](float x, float y) { return ArtPolygon(x, y, {2, 13, 26, 13, 14, tip}); });
    canvas.Paint({120, 70, 10}, [](float x, float y) { return ArtBox(x, y, 8, 1, 20, 15, 2); });
    canvas.Paint({250, 220, 60},
                 [](float x, float y) {
                     return ArtPolygon(x, y, {5, 14.5f, 23, 14.5f, 14, 25.5f});
                 });
    canvas.Paint({250, 220, 60}, [](float x, float y) { return ArtBox(x, y, 10, 2.5f, 18, 16, 1); });
}

// A five-pointed star at (cx, cy).
std::vector<float> ArtStar(float cx, float cy, float outer, float inner)
{
    std::vector<float> points;
    for (int i = 0; i < 10; ++i)
    {
        const float angle = std::numbers::pi_v<float> * (float(i) / 5.0f - 0.5f);
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back(cx + r * std::cos(angle));
        points.push_back(cy + r * std::sin(angle));
    }
    return points;
}

// The lucky card: a green card with a white edge and a gold star.
void DrawLuckCard(ArtCanvas& canvas)
{
    canvas.Paint({250, 250, 250}, [](float x, float y) { return ArtBox(x, y, 4, 1, 28, 31, 4); });
    canvas.Paint({50, 150, 75}, [](float x, float y) { return ArtBox(x, y, 5.5f, 2.5f, 26.5f, 29.5f, 3); });
    const std::vector<float> star = ArtStar(16, 16.5f, 9.5f, 4.0f);
    canvas.Paint({250, 215, 50}, [&](float x, float y) { return ArtPolygon(x, y, star); });
}

// A VIP crown of the level's metal with one red gem a level on its band.
void DrawCrown(ArtCanvas& canvas, int level)
{
    const ArtColour metals[] = {{205, 127, 50}, {200, 205, 215}, {245, 200, 40}};
    const ArtColour metal = metals[level - 1];
    const ArtColour shade{metal.r * 0.65f, metal.g * 0.65f, metal.b * 0.65f};
    canvas.Paint(shade,
                 [](float x, float y) {
                     return ArtPolygon(x, y, {4, 27, 4, 7, 11, 14, 16, 5, 21, 14, 28, 7, 28, 27});
                 });
    canvas.Paint(
        metal,
        [](float x, float y) {
            return ArtPolygon(x, y, {5.5f, 25.5f, 5.5f, 10, 11, 16, 16, 8, 21, 16, 26.5f, 10, 26.5f, 25.5f});
        });
    for (int gem = 0; gem < level; ++gem)
    {
        const float cx = 16.0f + 7.0f * (float(gem) - float(level - 1) / 2.0f);
        canvas.Paint({200, 30, 45}, [=](float x, float y) { return ArtDisc(x, y, cx, 21, 2.5f); });
    }
}

// A ranklist's medal of the first three places: gold, silver and bronze on two ribbons.
void DrawMedal(ArtCanvas& canvas, int place)
{
    const ArtColour metals[] = {{245, 200, 40}, {200, 205, 215}, {205, 127, 50}};
    const ArtColour metal = metals[place - 1];
    const ArtColour shade{metal.r * 0.7f, metal.g * 0.7f, metal.b * 0.7f};
    canvas.Paint({200, 40, 50},
                 [](float x, float y) {
                     return ArtPolygon(x, y, {8, 2, 14, 2, 18, 14, 12, 14});
                 });
    canvas.Paint({40, 90, 190},
                 [](float x, float y) {
                     return ArtPolygon(x, y, {18, 2, 24, 2, 20, 14, 14, 14});
                 });
    canvas.Paint(shade, [](float x, float y) { return ArtDisc(x, y, 16, 20, 10); });
    canvas.Paint(metal, [](float x, float y) { return ArtDisc(x, y, 16, 20, 8); });
}

// A hand's outline colour and skin.
constexpr ArtColour kArtOutline{130, 85, 60};
constexpr ArtColour kArtSkin{250, 205, 165};

// A hand part drawn as a thick stroke: its outline, then its skin.
void PaintFinger(ArtCanvas& canvas, float ax, float ay, float bx, float by, float half)
{
    canvas.Paint(kArtOutline, [=](float x, float y) { return ArtStroke(x, y, ax, ay, bx, by, half + 1.2f); });
    canvas.Paint(kArtSkin, [=](float x, float y) { return ArtStroke(x, y, ax, ay, bx, by, half); });
}

// A gesture ("0" stone, "1" scissors, "2" paper) on a round ground: the plain form on a warm
// ground, the second form mirrored (turned to the other player) on a cool one.
void DrawGesture(ArtCanvas& canvas, int gesture, int form)
{
    canvas.Paint(form == 1 ? ArtColour{255, 225, 150} : ArtColour{165, 195, 240},
                 [](float x, float y) { return ArtDisc(x, y, 16, 16, 15.5f); });
    if (gesture == 0)
    {
        // A fist: a round hand, the knuckles' creases and the thumb across.
        canvas.Paint(kArtOutline, [](float x, float y) { return ArtDisc(x, y, 16, 17, 10); });
        canvas.Paint(kArtSkin, [](float x, float y) { return ArtDisc(x, y, 16, 17, 8.6f); });
        for (float knuckle : {12.0f, 16.0f, 20.0f})
            canvas.Paint(kArtOutline,
                         [=](float x, float y) { return ArtStroke(x, y, knuckle, 9, knuckle, 13, 0.6f); });
        canvas.Paint(kArtOutline, [](float x, float y) { return ArtStroke(x, y, 9, 19, 19, 21, 0.7f); });
    }
    else if (gesture == 1)
    {
        // Two fingers spread from a closed hand.
        PaintFinger(canvas, 14, 22, 8, 6, 2.6f);
        PaintFinger(canvas, 18, 22, 24, 6, 2.6f);
        canvas.Paint(kArtOutline, [](float x, float y) { return ArtDisc(x, y, 16, 24, 7); });
        canvas.Paint(kArtSkin, [](float x, float y) { return ArtDisc(x, y, 16, 24, 5.6f); });
    }
    else
    {
        // An open hand: four fingers up and the thumb aside over the palm.
        for (const auto& finger :
             {std::array<float, 3>{10.5f, 7, 2.0f}, std::array<float, 3>{14.3f, 4.5f, 2.0f},
              std::array<float, 3>{18.1f, 4.5f, 2.0f}, std::array<float, 3>{21.9f, 7.5f, 1.8f}})
            PaintFinger(canvas, finger[0], 18, finger[0], finger[1], finger[2]);
        PaintFinger(canvas, 9, 23, 4, 15, 2.0f);
        canvas.Paint(kArtOutline, [](float x, float y) { return ArtBox(x, y, 7, 14, 25, 29, 5); });
        canvas.Paint(kArtSkin, [](float x, float y) { return ArtBox(x, y, 8.3f, 15.3f, 23.7f, 27.7f, 4); });
    }
}

constexpr int kArtCardWidth = 22, kArtCardHeight = 30;

// The five-suit card's back between draws: a girl on a ground of one of five colours inside a
// white edge.
void DrawCardGirl(ArtCanvas& canvas, int look)
{
    const ArtColour grounds[] = {
        {200, 60, 90}, {60, 120, 200}, {120, 70, 180}, {40, 150, 120}, {220, 130, 40}};
    const ArtColour hair[] = {{40, 25, 20}, {120, 70, 30}, {30, 30, 40}, {200, 160, 70}, {90, 40, 30}};
    const ArtColour dresses[] = {
        {250, 220, 90}, {250, 250, 250}, {250, 170, 200}, {250, 120, 90}, {140, 220, 250}};
    canvas.Paint({250, 250, 250}, [](float x, float y) { return ArtBox(x, y, 0, 0, 22, 30, 3); });
    canvas.Paint(grounds[look], [](float x, float y) { return ArtBox(x, y, 1.5f, 1.5f, 20.5f, 28.5f, 2); });
    canvas.Paint(dresses[look], [](float x, float y) { return ArtPolygon(x, y, {11, 14, 18, 27, 4, 27}); });
    canvas.Paint(hair[look], [](float x, float y) { return ArtEllipse(x, y, 11, 10, 5, 5.5f); });
    canvas.Paint(kArtSkin, [](float x, float y) { return ArtDisc(x, y, 11, 10.5f, 3.6f); });
    canvas.Paint(hair[look], [](float x, float y) { return ArtEllipse(x, y, 11, 7, 4.2f, 2); });
}

// The open card's face: white inside a gold frame, the corners left to the number and suit.
void DrawCardFace(ArtCanvas& canvas)
{
    canvas.Paint({200, 160, 50}, [](float x, float y) { return ArtBox(x, y, 0, 0, 22, 30, 3); });
    canvas.Paint({252, 250, 244}, [](float x, float y) { return ArtBox(x, y, 1.2f, 1.2f, 20.8f, 28.8f, 2); });
    canvas.Paint({235, 215, 160}, [](float x, float y) { return 0.6f * ArtBox(x, y, 5, 7, 17, 23, 2); });
}

// Round lobes of `radius` joined to polygons (x, y pairs each), in one colour.
void PaintLobes(ArtCanvas& canvas, ArtColour colour, const std::vector<std::array<float, 2>>& lobes,
                float radius, const std::vector<std::vector<float>>& bodies)
{
    canvas.Paint(colour,
                 [&](float x, float y)
                 {
                     float coverage = 0;
                     for (const auto& lobe : lobes)
                         coverage = std::max(coverage, ArtDisc(x, y, lobe[0], lobe[1], radius));
                     for (const std::vector<float>& body : bodies)
                         coverage = std::max(coverage, ArtPolygon(x, y, body));
                     return coverage;
                 });
}

// A suit's mark on 16 texels: "0" spades, "1" hearts, "2" clubs, "3" diamonds, "4" the gold
// joker's star and "5" the silver one's.
void DrawSuit(ArtCanvas& canvas, int suit)
{
    const ArtColour black{30, 30, 35}, red{210, 30, 40};
    const std::vector<float> stem = {8, 8.5f, 11, 15, 5, 15};
    if (suit == 0)
        PaintLobes(canvas, black, {{5, 9.5f}, {11, 9.5f}}, 3.5f, {{8, 1, 14.5f, 9, 1.5f, 9}, stem});
    else if (suit == 1)
        PaintLobes(canvas, red, {{5, 6}, {11, 6}}, 3.7f, {{1.5f, 7.5f, 14.5f, 7.5f, 8, 15}});
    else if (suit == 2)
        PaintLobes(canvas, black, {{8, 4.5f}, {4.3f, 9.5f}, {11.7f, 9.5f}}, 3.3f, {stem});
    else if (suit == 3)
        PaintLobes(canvas, red, {}, 0, {{8, 1, 14, 8, 8, 15, 2, 8}});
    else
        PaintLobes(canvas, suit == 4 ? ArtColour{240, 180, 30} : ArtColour{200, 205, 215}, {}, 0,
                   {ArtStar(8, 8.5f, 7.5f, 3.2f)});
}

// The five-suit countdown's mark: a clock, green while the bets are open, orange while the draw
// is settled.
void DrawTimeMark(ArtCanvas& canvas, ArtColour face)
{
    canvas.Paint({250, 250, 250}, [](float x, float y) { return ArtDisc(x, y, 8, 8, 7.5f); });
    canvas.Paint(face, [](float x, float y) { return ArtDisc(x, y, 8, 8, 6.2f); });
    canvas.Paint(
        {250, 250, 250}, [](float x, float y)
        { return std::max(ArtStroke(x, y, 8, 8, 8, 3.5f, 0.8f), ArtStroke(x, y, 8, 8, 11, 9.5f, 0.8f)); });
}

// The numeral 1, 2 or 3 in strokes `half` texels either side, in the box (x0, y0) to (x1, y1).
void PaintNumeral(ArtCanvas& canvas, ArtColour colour, int numeral, float x0, float y0, float x1, float y1,
                  float half)
{
    const float ym = (y0 + y1) / 2;
    std::vector<std::array<float, 4>> strokes;
    if (numeral == 1)
        strokes = {{(x0 + x1) / 2, y0, (x0 + x1) / 2, y1},
                   {(x0 + x1) / 2, y0, x0 + (x1 - x0) * 0.2f, y0 + 3}};
    else
    {
        strokes = {{x0, y0, x1, y0}, {x1, y0, x1, ym}, {x0, ym, x1, ym}, {x0, y1, x1, y1}};
        strokes.push_back(numeral == 2 ? std::array<float, 4>{x0, ym, x0, y1}
                                       : std::array<float, 4>{x1, ym, x1, y1});
    }
    canvas.Paint(colour,
                 [&](float x, float y)
                 {
                     float coverage = 0;
                     for (const auto& s : strokes)
                         coverage = std::max(coverage, ArtStroke(x, y, s[0], s[1], s[2], s[3], half));
                     return coverage;
                 });
}

// The level's plaque: a gold-edged blue board with the level's number and as many stars.
void DrawLevelPlaque(ArtCanvas& canvas, int level)
{
    canvas.Paint({235, 190, 70}, [](float x, float y) { return ArtBox(x, y, 0.5f, 0.5f, 83.5f, 35.5f, 7); });
    canvas.Paint({45, 70, 135},
                 [](float x, float y) { return ArtBox(x, y, 2.5f, 2.5f, 81.5f, 33.5f, 5.5f); });
    PaintNumeral(canvas, {255, 255, 255}, level, 12, 8, 24, 28, 2.2f);
    for (int star = 0; star < level; ++star)
    {
        const std::vector<float> points = ArtStar(44.0f + 14.0f * float(star), 18.5f, 6.5f, 2.8f);
        canvas.Paint({250, 215, 50}, [&](float x, float y) { return ArtPolygon(x, y, points); });
    }
}

// The level's small tab in the corner: the number on gold.
void DrawLevelTab(ArtCanvas& canvas, int level)
{
    canvas.Paint({200, 150, 40}, [](float x, float y) { return ArtBox(x, y, 0.5f, 0.5f, 29.5f, 19.5f, 5); });
    canvas.Paint({245, 200, 70}, [](float x, float y) { return ArtBox(x, y, 1.7f, 1.7f, 28.3f, 18.3f, 4); });
    PaintNumeral(canvas, {60, 35, 10}, level, 11, 4, 19, 16, 1.4f);
}

// A picture: its name, size and drawing.
struct ArtPiece
{
    std::string name;
    int width, height;
    std::function<void(ArtCanvas&)> draw;
    bool mirrored = false;
};

const std::vector<ArtPiece>& ArtPieces()
{
    static const std::vector<ArtPiece> pieces = []
    {
        std::vector<ArtPiece> all;
        for (int face = 1; face <= 6; ++face)
            all.push_back({"DiceNum_" + std::to_string(face), kArtCell, kArtCell,
                           [face](ArtCanvas& c) { DrawDieFace(c, face); }});
        // The cups' frames: the local red cup's and the other's blue cup's shakes, the blue cup's
        // open (the first shake frames are the cups at rest).
        for (int frame = 1; frame <= kCupFrames; ++frame)
        {
            const std::string number = (frame < 10 ? "_0" : "_") + std::to_string(frame);
            all.push_back({"dice_self" + number, 40, 44, [frame](ArtCanvas& c) {
                               DrawCup(c, {175, 55, 40}, {110, 30, 25}, {240, 140, 115}, ShakePose(frame));
                           }});
            all.push_back({"dice_opponent" + number, 40, 44, [frame](ArtCanvas& c) {
                               DrawCup(c, {55, 85, 175}, {30, 45, 110}, {130, 160, 235}, ShakePose(frame));
                           }});
            all.push_back({"dices_open" + number, 40, 44, [frame](ArtCanvas& c) {
                               DrawCup(c, {55, 85, 175}, {30, 45, 110}, {130, 160, 235}, OpenPose(frame));
                           }});
        }
        // The points packs ("Coin01" to "Coin05") and the sign-in's points prize of day N ("Coin0N",
        // days 1 to 7).
        for (int coins = 1; coins <= 7; ++coins)
            all.push_back({"Coin0" + std::to_string(coins), kArtCell, kArtCell,
                           [coins](ArtCanvas& c) { DrawCoins(c, coins); }});
        // The main game's group labels name the group's jewel "1" to "15".
        for (int jewel = 1; jewel <= 15; ++jewel)
        {
            const std::string name = std::to_string(jewel);
            all.push_back({name, kArtCell, kArtCell,
                           [name](ArtCanvas& c)
                           {
                               unsigned char rgb[3] = {0, 0, 0};
                               if (MainGameJewelColour(name, rgb))
                                   DrawJewel(c, rgb);
                           }});
        }
        all.push_back({"LoudSpeaker", kArtCell, kArtCell, &DrawLoudSpeaker});
        all.push_back({"LuckCard", kArtCell, kArtCell, &DrawLuckCard});
        for (int level = 1; level <= 3; ++level)
            all.push_back({"Props_VIP0" + std::to_string(level), kArtCell, kArtCell,
                           [level](ArtCanvas& c) { DrawCrown(c, level); }});
        const char* const gestures[] = {"st_0", "jd_0", "b_0"};
        for (int form = 1; form <= 2; ++form)
            for (int gesture = 0; gesture < 3; ++gesture)
                all.push_back({gestures[gesture] + std::to_string(form), kArtCell, kArtCell,
                               [gesture, form](ArtCanvas& c) { DrawGesture(c, gesture, form); }, form == 2});
        for (int look = 0; look < 5; ++look)
            all.push_back({"Five_girl" + std::to_string(look), kArtCardWidth, kArtCardHeight,
                           [look](ArtCanvas& c) { DrawCardGirl(c, look); }});
        all.push_back({"Five_poker_bg3", kArtCardWidth, kArtCardHeight, &DrawCardFace});
        for (int suit = 0; suit <= 5; ++suit)
            all.push_back(
                {"Five_poker_" + std::to_string(suit), 16, 16, [suit](ArtCanvas& c) { DrawSuit(c, suit); }});
        for (int place = 1; place <= 3; ++place)
            all.push_back({"jz_" + std::to_string(place), kArtCell, kArtCell,
                           [place](ArtCanvas& c) { DrawMedal(c, place); }});
        // The ranklist rows' grounds: clear, and the lighter one of every other row.
        all.push_back({"UI——bg_1", 8, 8, [](ArtCanvas&) {}});
        all.push_back({"UI——bg_2", 8, 8, [](ArtCanvas& c) {
                           c.Paint({70, 85, 125}, [](float, float) { return 1.0f; });
                       }});
        all.push_back({"Five_time_xzsj", 16, 16, [](ArtCanvas& c) { DrawTimeMark(c, {40, 160, 80}); }});
        all.push_back({"Five_time_jssj", 16, 16, [](ArtCanvas& c) { DrawTimeMark(c, {230, 120, 30}); }});
        // The main game's level: its plaque and its corner tab, each with the level's number.
        for (int level = 1; level <= 3; ++level)
        {
            all.push_back({"Game_Level" + std::to_string(level), 84, 36,
                           [level](ArtCanvas& c) { DrawLevelPlaque(c, level); }});
            all.push_back({"Sprite_Level" + std::to_string(level), 30, 20,
                           [level](ArtCanvas& c) { DrawLevelTab(c, level); }});
        }
        all.push_back({"Guide_Arrow", 28, 56, &DrawGuideArrow});
        return all;
    }();
    return pieces;
}
} // namespace

const std::vector<DemoWriter::AtlasSprite>& GameArtSprites()
{
    // Below the shapes and icons, rows of pictures kGameAtlasMargin texels apart.
    static const std::vector<DemoWriter::AtlasSprite> sprites = []
    {
        std::vector<DemoWriter::AtlasSprite> all;
        int x = kGameAtlasMargin, y = kGameArtTop, rowHeight = 0;
        for (const ArtPiece& piece : ArtPieces())
        {
            if (x + piece.width > kGameAtlasSize - kGameAtlasMargin)
            {
                x = kGameAtlasMargin;
                y += rowHeight + kGameAtlasMargin;
                rowHeight = 0;
            }
            all.push_back({piece.name, x, y, piece.width, piece.height, 0});
            x += piece.width + kGameAtlasMargin;
            rowHeight = std::max(rowHeight, piece.height);
        }
        return all;
    }();
    return sprites;
}

std::vector<uint8_t> GameArtPixels(const DemoWriter::AtlasSprite& sprite)
{
    for (const ArtPiece& piece : ArtPieces())
        if (piece.name == sprite.name)
        {
            ArtCanvas canvas(piece.width, piece.height, piece.mirrored);
            piece.draw(canvas);
            return canvas.Bytes();
        }
    return {};
}
