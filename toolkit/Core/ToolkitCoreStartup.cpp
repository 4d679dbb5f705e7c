#include "toolkit/Core/ToolkitCoreStartup.h"

#include "Runtime/Utilities/Seams.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "toolkit/Core/BMFont.h"
#include "toolkit/Core/EventDelegate.h"
#include "toolkit/Core/Localization.h"
#include "toolkit/Core/PropertyBinding.h"
#include "toolkit/Core/RealTime.h"
#include "toolkit/Core/ScrollViewHooks.h"
#include "toolkit/Core/TolkDebug.h"
#include "toolkit/Core/TolkNameIndex.h"
#include "toolkit/Core/TolkText.h"
#include "toolkit/Core/TolkTools.h"
#include "toolkit/Core/UI2DSprite.h"
#include "toolkit/Core/UI2DSpriteAnimation.h"
#include "toolkit/Core/UIAtlas.h"
#include "toolkit/Core/UIBasicSprite.h"
#include "toolkit/Core/UICamera.h"
#include "toolkit/Core/UIDrawCall.h"
#include "toolkit/Core/UIFont.h"
#include "toolkit/Core/UIGeometry.h"
#include "toolkit/Core/UILabel.h"
#include "toolkit/Core/UIOrthoCamera.h"
#include "toolkit/Core/UIPanel.h"
#include "toolkit/Core/UIRect.h"
#include "toolkit/Core/UIRoot.h"
#include "toolkit/Core/UISprite.h"
#include "toolkit/Core/UISpriteAnimation.h"
#include "toolkit/Core/UISpriteData.h"
#include "toolkit/Core/UITextList.h"
#include "toolkit/Core/UITexture.h"
#include "toolkit/Core/UIViewport.h"
#include "toolkit/Core/UIWidget.h"
#include "toolkit/Core/ValueControlHooks.h"

namespace
{
void StartToolkitCore()
{
    zrt::RegisterClasses<
        UIRect, UIRect::AnchorPoint, UIGeometry, UIWidget, UIWidget::OnDimensionsChanged, UIWidget::HitCheck,
        UIWidget::OnPostFillCallback, UIDrawCall, UIDrawCall::OnRenderCallback, UIPanel,
        UIPanel::OnGeometryUpdated, UIPanel::OnClippingMoved, UIRoot, UISnapshotPoint, UICamera,
        UICamera::MouseOrTouch, UICamera::DepthEntry, UICamera::OnScreenResize, UICamera::OnCustomInput,
        UICamera::MoveDelegate, UICamera::VoidDelegate, UICamera::BoolDelegate, UICamera::FloatDelegate,
        UICamera::VectorDelegate, UICamera::ObjectDelegate, UICamera::KeyCodeDelegate, UIOrthoCamera,
        UIViewport, RealTime, TolkDebug, UILabel, Paragraph, UITextList>();
    zrt::RegisterClasses<TolkNameIndex, UISpriteData, UIAtlas::Sprite, UIAtlas, BMGlyph, BMFont, BMSymbol,
                         UIFont, UIBasicSprite, UISprite, UI2DSprite, UITexture, UISpriteAnimation,
                         UI2DSpriteAnimation>();
    zrt::RegisterClasses<EventDelegate, EventDelegate::Callback, EventDelegate::Parameter, PropertyReference,
                         PropertyBinding>();
}

void StopToolkitCore()
{
    TolkTools::ResetClassState();
    UIRect::ResetClassState();
    UIPanel::ResetClassState();
    UIDrawCall::ResetClassState();
    UIRoot::ResetClassState();
    UICamera::ResetClassState();
    TolkDebug::ResetClassState();
    TolkText::ResetClassState();
    UILabel::ResetClassState();
    Localization::ResetClassState();
}
} // namespace

void RegisterToolkitCoreStartup()
{
    Seams::Declare({"ValueControlHooks::Set", "toolkit/Core", SeamKind::Optional, StartupLevel::Scripting,
                    &ValueControlHooks::IsSet,
                    "toolkit/Interaction's value controls (progress bars, scroll bars, popup lists); empty: "
                    "labels ignore their reports and text lists scroll without a bar"});
    Seams::Declare({"UIPanel::SetSpringStarter", "toolkit/Core", SeamKind::Optional, StartupLevel::Scripting,
                    [] { return UIPanel::GetSpringStarter() != nullptr; },
                    "the interaction layer's position spring; empty: constrained content moves at once"});
    Seams::Declare({"ScrollViewHooks::Set", "toolkit/Core", SeamKind::Optional, StartupLevel::Scripting,
                    &ScrollViewHooks::IsSet,
                    "toolkit/Interaction's scroll views; empty: panels have no scroll view to refresh"});
    StartupDriver::Register(StartupLevel::Scripting, "toolkit core classes", &StartToolkitCore,
                            &StopToolkitCore);
}
