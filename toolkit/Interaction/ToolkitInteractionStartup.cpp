#include "toolkit/Interaction/ToolkitInteractionStartup.h"

#include "Runtime/Utilities/StartupDriver.h"
#include "toolkit/Core/ToolkitCoreStartup.h"
#include "toolkit/Core/UIPanel.h"
#include "toolkit/Interaction/ActiveAnimation.h"
#include "toolkit/Interaction/AnimatedAlpha.h"
#include "toolkit/Interaction/AnimatedColor.h"
#include "toolkit/Interaction/ExampleBehaviours.h"
#include "toolkit/Interaction/InvBaseItem.h"
#include "toolkit/Interaction/InvDatabase.h"
#include "toolkit/Interaction/InvEquipment.h"
#include "toolkit/Interaction/InvGameItem.h"
#include "toolkit/Interaction/InvStat.h"
#include "toolkit/Interaction/SpringPanel.h"
#include "toolkit/Interaction/SpringPosition.h"
#include "toolkit/Interaction/TweenAlpha.h"
#include "toolkit/Interaction/TweenColor.h"
#include "toolkit/Interaction/TweenFOV.h"
#include "toolkit/Interaction/TweenHeight.h"
#include "toolkit/Interaction/TweenOrthoSize.h"
#include "toolkit/Interaction/TweenPosition.h"
#include "toolkit/Interaction/TweenRotation.h"
#include "toolkit/Interaction/TweenScale.h"
#include "toolkit/Interaction/TweenTransform.h"
#include "toolkit/Interaction/TweenVolume.h"
#include "toolkit/Interaction/TweenWidth.h"
#include "toolkit/Interaction/TypewriterEffect.h"
#include "toolkit/Interaction/UIAnchor.h"
#include "toolkit/Interaction/UIButton.h"
#include "toolkit/Interaction/UIButtonActivate.h"
#include "toolkit/Interaction/UIButtonColor.h"
#include "toolkit/Interaction/UIButtonKeys.h"
#include "toolkit/Interaction/UIButtonMessage.h"
#include "toolkit/Interaction/UIButtonOffset.h"
#include "toolkit/Interaction/UIButtonRotation.h"
#include "toolkit/Interaction/UIButtonScale.h"
#include "toolkit/Interaction/UICenterOnChild.h"
#include "toolkit/Interaction/UIDragDropItem.h"
#include "toolkit/Interaction/UIDragObject.h"
#include "toolkit/Interaction/UIDragResize.h"
#include "toolkit/Interaction/UIDragScrollView.h"
#include "toolkit/Interaction/UIDraggableCamera.h"
#include "toolkit/Interaction/UIEventListener.h"
#include "toolkit/Interaction/UIEventTrigger.h"
#include "toolkit/Interaction/UIForwardEvents.h"
#include "toolkit/Interaction/UIGrid.h"
#include "toolkit/Interaction/UIImageButton.h"
#include "toolkit/Interaction/UIInput.h"
#include "toolkit/Interaction/UIItemSlot.h"
#include "toolkit/Interaction/UIKeyBinding.h"
#include "toolkit/Interaction/UIKeyNavigation.h"
#include "toolkit/Interaction/UILocalize.h"
#include "toolkit/Interaction/UIPlayAnimation.h"
#include "toolkit/Interaction/UIPlaySound.h"
#include "toolkit/Interaction/UIPlayTween.h"
#include "toolkit/Interaction/UIPopupList.h"
#include "toolkit/Interaction/UIProgressBar.h"
#include "toolkit/Interaction/UISavedOption.h"
#include "toolkit/Interaction/UIScrollBar.h"
#include "toolkit/Interaction/UIScrollView.h"
#include "toolkit/Interaction/UISlider.h"
#include "toolkit/Interaction/UISoundVolume.h"
#include "toolkit/Interaction/UIStretch.h"
#include "toolkit/Interaction/UITable.h"
#include "toolkit/Interaction/UIToggle.h"
#include "toolkit/Interaction/UIToggledComponents.h"
#include "toolkit/Interaction/UIToggledObjects.h"
#include "toolkit/Interaction/UITooltip.h"
#include "toolkit/Interaction/UITweener.h"
#include "toolkit/Interaction/UIWidgetContainer.h"
#include "toolkit/Interaction/UIWrapContent.h"
#include "toolkit/Interaction/ValueControls.h"

namespace
{
// The panels' spring for content constrained to their rectangle: local space, real time.
void BeginConstrainSpring(ZemraEngine::Transform* target, const ZemraEngine::Vector3& localPosition,
                          float strength)
{
    SpringPosition* spring = SpringPosition::Begin(target->gameObject(), localPosition, strength);
    spring->ignoreTimeScale = true;
    spring->worldSpace = false;
}

void StartToolkitInteraction()
{
    zrt::RegisterClasses<UITweener, SpringPanel, SpringPanel::OnFinished, UIEventListener,
                         UIEventListener::VoidDelegate, UIEventListener::BoolDelegate,
                         UIEventListener::FloatDelegate, UIEventListener::VectorDelegate,
                         UIEventListener::ObjectDelegate, UIEventListener::KeyCodeDelegate, UIEventTrigger,
                         UIForwardEvents, TweenAlpha, TweenColor, TweenHeight, TweenPosition, TweenRotation,
                         TweenScale, TweenWidth, SpringPosition, SpringPosition::OnFinished, TweenFOV,
                         TweenOrthoSize, TweenTransform, TweenVolume, AnimatedAlpha, AnimatedColor>();
    // Buttons, button effects, toggles and key navigation.
    zrt::RegisterClasses<UIWidgetContainer, UIButtonColor, UIButton, UIImageButton, UIButtonOffset,
                         UIButtonRotation, UIButtonScale, UIButtonMessage, UIButtonActivate, UIToggle,
                         UIToggledComponents, UIToggledObjects, UISavedOption, UIKeyNavigation, UIButtonKeys,
                         UIKeyBinding>();
    // Text fields and localized text.
    zrt::RegisterClasses<UIInput, UIInput::OnValidate, UILocalize>();
    // Value controls and the popup list.
    zrt::RegisterClasses<UIPopupList, UIPopupList::LegacyEvent>();
    zrt::RegisterClasses<UIProgressBar, UIProgressBar::OnDragFinished, UISlider, UIScrollBar,
                         UISoundVolume>();
    InstallValueControlHooks();
    // Layout.
    zrt::RegisterClasses<UIAnchor, UIStretch, UIGrid, UIGrid::OnReposition, UIGrid::TransformComparison,
                         UITable, UITable::OnReposition, UIWrapContent, UIWrapContent::OnInitializeItem>();
    // Animation and tween triggers.
    zrt::RegisterClasses<UIPlayTween, UIPlaySound, ActiveAnimation, UIPlayAnimation>();
    zrt::RegisterClasses<UITooltip>();
    UIPanel::SetSpringStarter(&BeginConstrainSpring);
    // Scroll views and centring.
    zrt::RegisterClasses<UIScrollView, UIScrollView::OnDragNotification, UIDragScrollView, UICenterOnChild,
                         UICenterOnChild::OnCenterCallback, UICenterOnClick>();
    InstallScrollViewHooks();
    // Dragging cameras and resizing widgets.
    zrt::RegisterClasses<UIDraggableCamera, UIDragCamera, UIDragResize>();
    zrt::RegisterClasses<UIDragObject>();
    // Drag and drop.
    zrt::RegisterClasses<UIDragDropItem, UIDragDropContainer, UIDragDropRoot>();
    // The examples: the inventory's data and the typewriter.
    zrt::RegisterClasses<InvStat, InvBaseItem, InvGameItem, InvDatabase, TypewriterEffect,
                         TypewriterEffect::FadeEntry>();
    zrt::RegisterClasses<LagPosition, LagRotation, LookAtTarget, Spin, SpinWithMouse, PanWithMouse,
                         WindowAutoYaw, WindowDragTilt, UISliderColors, SetColorOnSelection, Tutorial5,
                         LoadLevelOnClick, EnvelopContent, ChatInput, LanguageSelection, DownloadTexture,
                         OpenURLOnClick, PlayIdleAnimations>();
}

void StopToolkitInteraction()
{
    UIPanel::SetSpringStarter(nullptr);
    UIEventTrigger::ResetClassState();
    UITweener::ResetClassState();
    SpringPosition::ResetClassState();
    UIInput::ResetClassState();
    UIButton::ResetClassState();
    UIToggle::ResetClassState();
    UIKeyNavigation::ResetClassState();
    UIProgressBar::ResetClassState();
    UIPopupList::ResetClassState();
    UIPlayTween::ResetClassState();
    ActiveAnimation::ResetClassState();
    UIPlayAnimation::ResetClassState();
    UITooltip::ResetClassState();
    RemoveValueControlHooks();
    UIScrollView::ResetClassState();
    SpringPanel::ResetClassState();
    RemoveScrollViewHooks();
    UIDragDropRoot::ResetClassState();
    InvDatabase::ResetClassState();
    TypewriterEffect::ResetClassState();
    UIItemSlot::ResetClassState();
    UICursor::ResetClassState();
}
} // namespace

void RegisterToolkitInteractionStartup()
{
    RegisterToolkitCoreStartup();
    StartupDriver::Register(StartupLevel::Scripting, "toolkit interaction classes", &StartToolkitInteraction,
                            &StopToolkitInteraction);
}
