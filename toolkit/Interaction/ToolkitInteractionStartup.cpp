#include "toolkit/Interaction/ToolkitInteractionStartup.h"

#include "base/Utilities/StartupDriver.h"
#include "toolkit/Core/ToolkitCoreStartup.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Controls/UIButtonActivate.h"
#include "toolkit/Interaction/Controls/UIButtonColor.h"
#include "toolkit/Interaction/Controls/UIButtonKeys.h"
#include "toolkit/Interaction/Controls/UIButtonMessage.h"
#include "toolkit/Interaction/Controls/UIButtonOffset.h"
#include "toolkit/Interaction/Controls/UIButtonRotation.h"
#include "toolkit/Interaction/Controls/UIButtonScale.h"
#include "toolkit/Interaction/Controls/UIImageButton.h"
#include "toolkit/Interaction/Controls/UIInput.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UISavedOption.h"
#include "toolkit/Interaction/Controls/UIScrollBar.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Controls/UIToggle.h"
#include "toolkit/Interaction/Controls/UIToggledComponents.h"
#include "toolkit/Interaction/Controls/UIToggledObjects.h"
#include "toolkit/Interaction/Controls/ValueControls.h"
#include "toolkit/Interaction/Events/UIDragDropItem.h"
#include "toolkit/Interaction/Events/UIDragObject.h"
#include "toolkit/Interaction/Events/UIDragResize.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Events/UIEventTrigger.h"
#include "toolkit/Interaction/Events/UIForwardEvents.h"
#include "toolkit/Interaction/Events/UIKeyBinding.h"
#include "toolkit/Interaction/Events/UIKeyNavigation.h"
#include "toolkit/Interaction/Examples/ExampleBehaviours.h"
#include "toolkit/Interaction/Examples/InvBaseItem.h"
#include "toolkit/Interaction/Examples/InvDatabase.h"
#include "toolkit/Interaction/Examples/InvEquipment.h"
#include "toolkit/Interaction/Examples/InvGameItem.h"
#include "toolkit/Interaction/Examples/InvStat.h"
#include "toolkit/Interaction/Examples/UIItemSlot.h"
#include "toolkit/Interaction/Layout/UIAnchor.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Layout/UIStretch.h"
#include "toolkit/Interaction/Layout/UITable.h"
#include "toolkit/Interaction/Layout/UIWidgetContainer.h"
#include "toolkit/Interaction/Players/ActiveAnimation.h"
#include "toolkit/Interaction/Players/UILocalize.h"
#include "toolkit/Interaction/Players/UIPlayAnimation.h"
#include "toolkit/Interaction/Players/UIPlaySound.h"
#include "toolkit/Interaction/Players/UIPlayTween.h"
#include "toolkit/Interaction/Players/UISoundVolume.h"
#include "toolkit/Interaction/Players/UITooltip.h"
#include "toolkit/Interaction/Scrolling/UICenterOnChild.h"
#include "toolkit/Interaction/Scrolling/UIDragScrollView.h"
#include "toolkit/Interaction/Scrolling/UIDraggableCamera.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Scrolling/UIWrapContent.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"
#include "toolkit/Interaction/Tweens/AnimatedAlpha.h"
#include "toolkit/Interaction/Tweens/AnimatedColor.h"
#include "toolkit/Interaction/Tweens/SpringPanel.h"
#include "toolkit/Interaction/Tweens/SpringPosition.h"
#include "toolkit/Interaction/Tweens/TweenAlpha.h"
#include "toolkit/Interaction/Tweens/TweenColor.h"
#include "toolkit/Interaction/Tweens/TweenFOV.h"
#include "toolkit/Interaction/Tweens/TweenHeight.h"
#include "toolkit/Interaction/Tweens/TweenOrthoSize.h"
#include "toolkit/Interaction/Tweens/TweenPosition.h"
#include "toolkit/Interaction/Tweens/TweenRotation.h"
#include "toolkit/Interaction/Tweens/TweenScale.h"
#include "toolkit/Interaction/Tweens/TweenTransform.h"
#include "toolkit/Interaction/Tweens/TweenVolume.h"
#include "toolkit/Interaction/Tweens/TweenWidth.h"
#include "toolkit/Interaction/Tweens/TypewriterEffect.h"
#include "toolkit/Interaction/Tweens/UITweener.h"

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
    CreateToolkitInteractionState();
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
    // The examples: the inventory (data, equipment, storage, slots and cursor), the typewriter and
    // the drag-and-drop example.
    zrt::RegisterClasses<InvStat, InvBaseItem, InvGameItem, InvDatabase, InvAttachmentPoint, InvEquipment,
                         EquipItems, EquipRandomItem, UIItemStorage, UIItemSlot, UIEquipmentSlot,
                         UIStorageSlot, UICursor, TypewriterEffect, TypewriterEffect::FadeEntry,
                         ExampleDragDropItem, ExampleDragDropSurface>();
    zrt::RegisterClasses<LagPosition, LagRotation, LookAtTarget, Spin, SpinWithMouse, PanWithMouse,
                         WindowAutoYaw, WindowDragTilt, UISliderColors, SetColorOnSelection, Tutorial5,
                         LoadLevelOnClick, EnvelopContent, ChatInput, LanguageSelection, DownloadTexture,
                         OpenURLOnClick, PlayIdleAnimations>();
}

void StopToolkitInteraction()
{
    UIPanel::SetSpringStarter(nullptr);
    RemoveValueControlHooks();
    RemoveScrollViewHooks();
    DestroyToolkitInteractionState();
}
} // namespace

void RegisterToolkitInteractionStartup()
{
    RegisterToolkitCoreStartup();
    StartupDriver::Register(StartupLevel::Scripting, "toolkit interaction classes", &StartToolkitInteraction,
                            &StopToolkitInteraction);
}
