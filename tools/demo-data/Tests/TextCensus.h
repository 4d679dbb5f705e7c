#pragma once

// A census of how each text the running player shows reads: every shown label with text, drawn
// and read back with and without it (nothing else moves between the two pictures), its glyphs'
// pixels against the pixels they lie on, its size on the screen, and whether a picture drawn over
// it hides its glyphs.

#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "base/Utilities/FrameHooks.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "tools/demo-data/Tests/HitCensus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace GameDataTests
{
// `work` run once inside the device's frame that `frame` runs, after its cameras drew (the
// screen can be drawn again and read back there).
inline void InsideTheNextFrame(const std::function<void()>& work, const std::function<void()>& frame)
{
    static std::function<void()> pending;
    pending = work;
    const bool added = FrameHooks::Add(FrameStage::EndOfFrame, "text census",
                                       []
                                       {
                                           if (std::function<void()> run = std::move(pending))
                                           {
                                               pending = nullptr;
                                               run();
                                           }
                                       });
    frame();
    if (added)
        (void)FrameHooks::Remove(FrameStage::EndOfFrame, "text census");
    pending = nullptr;
}

// The screen as the cameras draw it now, the widgets' geometry made again first; row 0 the
// bottom. Inside a device frame only.
inline std::vector<uint8_t> DrawnScreen(int width, int height)
{
    zrt::List<UIPanel*>* panels = UIPanel::list();
    for (int32_t i = 0; i < panels->Count(); ++i)
        (*panels)[i]->RebuildAllDrawCalls();
    if (panels->Count() > 0)
        (*panels)[0]->Refresh();
    // The draw calls' renderers made or changed by the rebuild join the cameras' scene.
    Zemra::UpdatePendingRenderers();
    if (HasRendererScene())
        GetRendererScene().UpdatePendingNodes();
    GfxDevice& device = GetGfxDevice();
    Zemra::GetRenderManager().RenderCameras();
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    if (!device.CaptureScreenshot(0, 0, width, height, rgba.data()))
        rgba.clear();
    return rgba;
}

// WCAG's relative luminance of an sRGB pixel.
inline double Luminance(const uint8_t* p)
{
    auto linear = [](uint8_t c)
    {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

inline double ContrastRatio(const uint8_t* a, const uint8_t* b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A rectangle of screen pixels, columns [x0, x1) and rows [y0, y1) from the bottom.
struct PixelBox
{
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// The pixels of `box` where two pictures of the screen differ (a glyph, its outline or shadow).
inline std::vector<int> DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                        int width, const PixelBox& box)
{
    std::vector<int> found;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
        {
            const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
            if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24)
                found.push_back(y * width + x);
        }
    return found;
}

struct ShownLabel
{
    std::string path;
    UILabel* label;
};

inline void ShownLabelsBelow(Zemra::GameObject& go, const std::string& path, std::vector<ShownLabel>& found)
{
    if (!go.IsActive())
        return;
    if (auto* label = static_cast<UILabel*>(ScriptInstance(go, "UILabel")))
        if (label->enabled() && label->isVisible() && label->finalAlpha > 0.05f)
        {
            const std::string text = zrt::String::ToUTF8(label->processedText());
            if (text.find_first_not_of(" \n\r\t-") != std::string::npos)
                found.push_back({path, label});
        }
    Zemra::Transform* transform = go.QueryTransform();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Zemra::GameObject& child = transform->GetChild(i)->GetGameObject();
        ShownLabelsBelow(child, path + "/" + child.GetName(), found);
    }
}

// The label's glyphs' height (an em of its font as printed) in screen pixels.
inline float ShownEm(UILabel* label, UICamera& camera)
{
    const float em = label->keepCrisp() ? float(label->mPrintedSize) / std::max(label->mDensity, 0.01f)
                                        : label->mScale * float(label->fontSize());
    ZemraEngine::Transform* t = label->gameObject()->transform();
    const ZemraEngine::Vector3 a = camera.cachedCamera()->WorldToScreenPoint(
                                   t->TransformPoint(ZemraEngine::Vector3(0, 0, 0))),
                               b = camera.cachedCamera()->WorldToScreenPoint(
                                   t->TransformPoint(ZemraEngine::Vector3(0, em, 0)));
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The label's rectangle on the screen, `margin` pixels wider each way (an outline, a shadow),
// cut to the screen; `cut` says whether the screen's edges cut it.
inline PixelBox ScreenBoxOf(UIWidget* widget, UICamera& camera, int width, int height, int margin, bool& cut)
{
    zrt::Array<ZemraEngine::Vector3>* c = widget->worldCorners();
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int32_t i = 0; i < c->Length(); ++i)
    {
        const ZemraEngine::Vector3 s = camera.cachedCamera()->WorldToScreenPoint((*c)[i]);
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
    }
    const PixelBox whole{int(std::floor(x0)) - margin, int(std::floor(y0)) - margin,
                         int(std::ceil(x1)) + margin, int(std::ceil(y1)) + margin};
    const PixelBox box{std::max(whole.x0, 0), std::max(whole.y0, 0), std::min(whole.x1, width),
                       std::min(whole.y1, height)};
    cut = box.x0 != whole.x0 || box.y0 != whole.y0 || box.x1 != whole.x1 || box.y1 != whole.y1;
    return box;
}

// The card of the window a picture belongs to: the nearest object at or above it that takes
// presses for no control of its own; null for a picture of no window.
inline ZemraEngine::GameObject* WindowCardOf(UIWidget* picture)
{
    for (ZemraEngine::Transform* t = picture->gameObject()->transform(); ZemraEngine::Object::Alive(t);
         t = t->parent())
    {
        Zemra::GameObject* engine = EngineObject(t->gameObject());
        HitBox box{};
        if (engine != nullptr && ControlOf(*engine) == nullptr && TouchBoxOf(*engine, box))
            return t->gameObject();
    }
    return nullptr;
}

// The screen or window an object belongs to: the outermost object below its top-level one with
// a panel of its own, else the top-level object's child it lies in.
inline ZemraEngine::Transform* WindowOf(ZemraEngine::Transform* t)
{
    ZemraEngine::Transform* window = nullptr;
    for (; ZemraEngine::Object::Alive(t) && ZemraEngine::Object::Alive(t->parent()); t = t->parent())
        if (Zemra::GameObject* engine = EngineObject(t->gameObject());
            engine != nullptr && ScriptInstance(*engine, "UIPanel") != nullptr)
            window = t;
        else if (!ZemraEngine::Object::Alive(t->parent()->parent()) && window == nullptr)
            window = t;
    return window;
}

// Whether the picture over a label is a window opened over the label's screen (another window's,
// or one whose card holds the picture, not the label) or an open popup's list: both cover the screen beneath
// them while they are open, as they are meant to.
inline bool OpenedOver(UIWidget* picture, UILabel* label)
{
    ZemraEngine::Transform* t = picture->gameObject()->transform();
    if (ZemraEngine::Object::Alive(t->parent()) && t->parent()->name() == "Drop-down List")
        return true;
    if (!ZemraEngine::Object::Equals(WindowOf(t), WindowOf(label->gameObject()->transform())))
        return true;
    ZemraEngine::GameObject* card = WindowCardOf(picture);
    return card != nullptr && !IsAtOrBelow(label->gameObject()->transform(), card->transform());
}

// Whether the label is a caption of a button switched off (drawn in its disabled colours, which
// are not for reading).
inline bool OnAButtonSwitchedOff(UILabel* label)
{
    for (ZemraEngine::Transform* t = label->gameObject()->transform(); ZemraEngine::Object::Alive(t);
         t = t->parent())
        if (Zemra::GameObject* engine = EngineObject(t->gameObject()))
            if (auto* button = static_cast<UIButton*>(ScriptInstance(*engine, "UIButton")))
                return !button->isEnabled();
    return false;
}

// The pictures drawn after the label over its rectangle (not its own nor one it lies on).
inline std::vector<UIWidget*> PicturesOver(UILabel* label, const std::vector<DrawnPicture>& pictures)
{
    zrt::Array<ZemraEngine::Vector3>* c = label->worldCorners();
    const float left = (*c)[0].x, right = (*c)[2].x, bottom = (*c)[0].y, top = (*c)[2].y;
    const int32_t depth = label->raycastDepth();
    ZemraEngine::Transform* own = label->gameObject()->transform();
    std::vector<UIWidget*> over;
    for (const DrawnPicture& p : pictures)
    {
        if (p.depth <= depth || p.right <= left || p.left >= right || p.top <= bottom || p.bottom >= top)
            continue;
        ZemraEngine::Transform* t = p.widget->gameObject()->transform();
        if (IsAtOrBelow(t, own) || IsAtOrBelow(own, t))
            continue;
        over.push_back(p.widget);
    }
    return over;
}

// The glyph pixels' contrast against the pixels beneath them: the most contrasting but one in each
// hundred (the glyphs' cores, not their soft edges) under `contrast` : 1 is a finding.
inline void ReportGlyphs(const std::string& what, const std::vector<int>& glyphs,
                         const std::vector<uint8_t>& all, const std::vector<uint8_t>& without, int width,
                         int height, double contrast, std::vector<std::string>& findings)
{
    std::vector<double> ratios;
    ratios.reserve(glyphs.size());
    for (int i : glyphs)
        ratios.push_back(ContrastRatio(&all[size_t(i) * 4], &without[size_t(i) * 4]));
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[std::min(ratios.size() - 1, ratios.size() * 99 / 100)];
    if (ratio >= contrast)
        return;
    const size_t i = size_t(glyphs[glyphs.size() / 2]);
    char line[200];
    std::snprintf(line, sizeof line,
                  " reads at %.1f:1 against what lies beneath it (%02x%02x%02x on %02x%02x%02x, at %zu, %zu)",
                  ratio, all[i * 4], all[i * 4 + 1], all[i * 4 + 2], without[i * 4], without[i * 4 + 1],
                  without[i * 4 + 2], i % size_t(width), size_t(height) - 1 - i / size_t(width));
    findings.push_back(what + line);
}

// Whether the label lies beneath an open window: a press at its centre ends on a window's card
// over the whole screen, drawn above it, that it is no part of.
inline bool BeneathAWindow(UILabel* label, UICamera& camera, int width, int height)
{
    zrt::Array<ZemraEngine::Vector3>* c = label->worldCorners();
    const ZemraEngine::Vector3 centre = camera.cachedCamera()->WorldToScreenPoint(
        ZemraEngine::Vector3(((*c)[0].x + (*c)[2].x) / 2, ((*c)[0].y + (*c)[2].y) / 2, (*c)[0].z));
    ZemraEngine::GameObject* reached = nullptr;
    PressReaches(ZemraEngine::Vector3(centre.x, centre.y, 0), reached);
    return ZemraEngine::Object::Alive(reached) && SpansTheScreen(reached, camera, width, height) &&
           !IsAtOrBelow(label->gameObject()->transform(), reached->transform()) &&
           TolkTools::CalculateRaycastDepth(reached) > label->raycastDepth();
}

// One line per text a person cannot read on the screen of `width` by `height` pixels (a text
// beneath an open window aside: it is not for reading while the window is open): glyphs that
// show no pixel (their colour that of what lies beneath, or hidden), glyphs of less than
// `contrast` : 1 against the pixels beneath them (WCAG's ratio of their cores), glyphs under
// `leastEm` pixels high at 960 x 640 (as many fewer as the screen is smaller), glyphs the
// screen's edge cuts, and glyphs a picture of their own screen drawn over them hides in part.
inline std::vector<std::string> TextCensus(int width, int height, int* checked = nullptr,
                                           double contrast = 3.0, float leastEm = 10.0f)
{
    std::vector<ShownLabel> shown;
    for (Zemra::GameObject* root : LiveRoots())
        ShownLabelsBelow(*root, root->GetName(), shown);
    const std::vector<DrawnPicture> pictures = PicturesOnTheScreen();
    std::vector<std::string> findings;
    const std::vector<uint8_t> all = DrawnScreen(width, height);
    if (all.empty())
        return {"the screen could not be read back"};
    for (const ShownLabel& s : shown)
    {
        UICamera* camera = UICamera::FindCameraForLayer(s.label->gameObject()->layer());
        if (camera == nullptr || BeneathAWindow(s.label, *camera, width, height))
            continue;
        bool cut = false;
        const int margin = s.label->effectStyle() != UILabel::Effect::None
                               ? int(std::ceil(std::max(std::fabs(s.label->effectDistance().x),
                                                        std::fabs(s.label->effectDistance().y)))) +
                                     1
                               : 1;
        const PixelBox box = ScreenBoxOf(s.label, *camera, width, height, margin, cut);
        const std::string what = s.path + " \"" + zrt::String::ToUTF8(s.label->processedText()) + "\"";
        if (box.Empty())
        {
            findings.push_back(what + " is drawn off the screen");
            continue;
        }
        const std::vector<UIWidget*> over = PicturesOver(s.label, pictures);
        if (std::any_of(over.begin(), over.end(), [&](UIWidget* p) { return OpenedOver(p, s.label); }))
            continue;
        if (checked != nullptr)
            ++*checked;
        s.label->set_enabled(false);
        const std::vector<uint8_t> without = DrawnScreen(width, height);
        s.label->set_enabled(true);
        const std::vector<int> glyphs = DifferingPixels(all, without, width, box);
        if (glyphs.empty())
            findings.push_back(what + " shows no pixel: its glyphs are the colour of what lies beneath them"
                                      " or hidden");
        else if (!OnAButtonSwitchedOff(s.label))
            ReportGlyphs(what, glyphs, all, without, width, height, contrast, findings);
        char line[200];
        if (const float em = ShownEm(s.label, *camera); em < leastEm * float(height) / 640.0f)
        {
            std::snprintf(line, sizeof line, " is %.1f pixels high", em);
            findings.push_back(what + line);
        }
        if (cut && std::any_of(glyphs.begin(), glyphs.end(),
                               [&](int i)
                               {
                                   const int x = i % width, y = i / width;
                                   return x == 0 || y == 0 || x == width - 1 || y == height - 1;
                               }))
            findings.push_back(what + " runs off the screen's edge");
        // A picture of its own screen drawn over it: its glyphs with the picture gone, and how
        // many of them the picture changes.
        for (UIWidget* cover : over)
        {
            cover->set_enabled(false);
            const std::vector<uint8_t> uncovered = DrawnScreen(width, height);
            s.label->set_enabled(false);
            const std::vector<uint8_t> bare = DrawnScreen(width, height);
            s.label->set_enabled(true);
            cover->set_enabled(true);
            const std::vector<int> ink = DifferingPixels(uncovered, bare, width, box);
            const std::vector<int> changed = DifferingPixels(all, uncovered, width, box);
            size_t hidden = 0;
            for (int i : ink)
                hidden += std::binary_search(changed.begin(), changed.end(), i) ? 1 : 0;
            if (!ink.empty() && hidden * 10 > ink.size())
            {
                std::snprintf(line, sizeof line, " has %zu of its %zu glyph pixels under ", hidden,
                              ink.size());
                findings.push_back(what + line + ScenePath(cover->gameObject()) + ", drawn over it");
            }
        }
    }
    DrawnScreen(width, height);
    return findings;
}
} // namespace GameDataTests
