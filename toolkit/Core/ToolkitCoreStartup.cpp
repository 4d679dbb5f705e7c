#include "toolkit/Core/ToolkitCoreStartup.h"

#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "toolkit/Core/Cameras/UIOrthoCamera.h"
#include "toolkit/Core/Cameras/UIViewport.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/PropertyBinding.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/ScrollViewHooks.h"
#include "toolkit/Core/Sprites/UI2DSprite.h"
#include "toolkit/Core/Sprites/UI2DSpriteAnimation.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UIBasicSprite.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Sprites/UISpriteAnimation.h"
#include "toolkit/Core/Sprites/UISpriteData.h"
#include "toolkit/Core/Sprites/UITexture.h"
#include "toolkit/Core/Text/BMFont.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Core/Text/UITextList.h"
#include "toolkit/Core/ToolkitCoreState.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkDebug.h"
#include "toolkit/Core/Tools/TolkNameIndex.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/ValueControlHooks.h"
#include "toolkit/Core/Widgets/UIDrawCall.h"
#include "toolkit/Core/Widgets/UIGeometry.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRect.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"

namespace
{
void StartToolkitCore()
{
    CreateToolkitCoreState();
    zrt::RegisterClasses<UIRect, UIRect::AnchorPoint, UIGeometry, UIWidget, UIWidget::OnDimensionsChanged,
                         UIWidget::HitCheck, UIWidget::OnPostFillCallback, UIDrawCall,
                         UIDrawCall::OnRenderCallback, UIPanel, UIPanel::OnGeometryUpdated,
                         UIPanel::OnClippingMoved, UIRoot, UISnapshotPoint, UICamera, UICamera::MouseOrTouch,
                         UICamera::DepthEntry, UICamera::OnScreenResize, UICamera::OnCustomInput,
                         UICamera::MoveDelegate, UICamera::VoidDelegate, UICamera::BoolDelegate,
                         UICamera::FloatDelegate, UICamera::VectorDelegate, UICamera::ObjectDelegate,
                         UICamera::KeyCodeDelegate, UICamera::ControlScheme, UIOrthoCamera, UIViewport,
                         RealTime, TolkDebug, UILabel, Paragraph, UITextList>();
    zrt::RegisterClasses<TolkNameIndex, UISpriteData, UIAtlas::Sprite, UIAtlas, BMGlyph, BMFont, BMSymbol,
                         UIFont, UIBasicSprite, UISprite, UI2DSprite, UITexture, UISpriteAnimation,
                         UI2DSpriteAnimation>();
    zrt::RegisterClasses<EventDelegate, EventDelegate::Callback, EventDelegate::Parameter, PropertyReference,
                         PropertyBinding>();
}

void StopToolkitCore()
{
    DestroyToolkitCoreState();
}
} // namespace

void RegisterToolkitCoreStartup()
{
    ZEMRA_DECLARE_SEAM(
        ValueControlHooks::Set, SeamKind::Optional, StartupLevel::Scripting, &ValueControlHooks::IsSet,
        "toolkit/Interaction's value controls (progress bars, scroll bars, popup lists); empty: "
        "labels ignore their reports and text lists scroll without a bar");
    ZEMRA_DECLARE_SEAM(
        UIPanel::SetSpringStarter, SeamKind::Optional, StartupLevel::Scripting,
        [] { return UIPanel::GetSpringStarter() != nullptr; },
        "the interaction layer's position spring; empty: constrained content moves at once");
    ZEMRA_DECLARE_SEAM(ScrollViewHooks::Set, SeamKind::Optional, StartupLevel::Scripting,
                       &ScrollViewHooks::IsSet,
                       "toolkit/Interaction's scroll views; empty: panels have no scroll view to refresh");
    StartupDriver::Register(StartupLevel::Scripting, "toolkit core classes", &StartToolkitCore,
                            &StopToolkitCore);
}
