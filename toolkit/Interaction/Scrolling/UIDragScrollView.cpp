#include "toolkit/Interaction/Scrolling/UIDragScrollView.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"

using ZemraEngine::Object;

ZRT_BEGIN_CLASS(UIDragScrollView, zrt::kGameAssemblyName, "")
    ZRT_FIELD(scrollView).Attribute<ZemraEngine::CallableFromData>();
    ZRT_FIELD(draggablePanel);
    ZRT_FIELD(mTrans).Private().NotSerialized();
    ZRT_FIELD(mScroll).Private().NotSerialized();
    ZRT_FIELD(mAutoFind).Private().NotSerialized();
    ZRT_FIELD(mStarted).Private().NotSerialized();
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Start);
    ZRT_METHOD(FindScrollView);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnScroll);
ZRT_END_CLASS()

void UIDragScrollView::OnEnable()
{
    mTrans = transform();
    if (!Object::Alive(scrollView) && Object::Alive(draggablePanel))
    {
        scrollView = draggablePanel;
        draggablePanel = nullptr;
    }
    if (mStarted && (mAutoFind || !Object::Alive(mScroll)))
        FindScrollView();
}

void UIDragScrollView::Start()
{
    mStarted = true;
    FindScrollView();
}

void UIDragScrollView::FindScrollView()
{
    UIScrollView* found = TolkTools::FindInParents<UIScrollView>(transform());
    if (!Object::Alive(scrollView))
    {
        scrollView = found;
        mAutoFind = true;
    }
    else if (scrollView == found)
    {
        mAutoFind = true;
    }
    mScroll = scrollView;
}

bool UIDragScrollView::CanForward()
{
    return Object::Alive(scrollView) && enabled() && gameObject()->activeInHierarchy();
}

void UIDragScrollView::OnPress(bool pressed)
{
    // Someone assigned the field since: it stays.
    if (mAutoFind && mScroll != scrollView)
    {
        mScroll = scrollView;
        mAutoFind = false;
    }
    if (!CanForward())
        return;
    scrollView->Press(pressed);
    if (!pressed && mAutoFind)
    {
        scrollView = TolkTools::FindInParents<UIScrollView>(transform());
        mScroll = scrollView;
    }
}

void UIDragScrollView::OnDrag(ZemraEngine::Vector2)
{
    if (CanForward())
        scrollView->Drag();
}

void UIDragScrollView::OnScroll(float delta)
{
    if (CanForward())
        scrollView->Scroll(delta);
}
