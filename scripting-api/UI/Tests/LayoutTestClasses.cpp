#include "scripting-api/UI/Tests/LayoutTestClasses.h"

using namespace ZemraEngine;

namespace
{
constexpr const char* kLayoutTestImage = "ScriptingUITests.dll";

void Record(Component* component, const char* operation)
{
    UITesting::Events().push_back(component->gameObject()->name() + ":" + operation);
}
} // namespace

ZRT_BEGIN_CLASS(TestLayoutGroup, kLayoutTestImage, "")
    ZRT_IMPLEMENTS(ZemraEngine::UI::ILayoutElement);
    ZRT_IMPLEMENTS(ZemraEngine::UI::ILayoutGroup);
    ZRT_FIELD(preferred);
    ZRT_FIELD(priority);
    ZRT_METHOD(CalculateLayoutInputHorizontal);
    ZRT_METHOD(CalculateLayoutInputVertical);
    ZRT_METHOD(SetLayoutHorizontal);
    ZRT_METHOD(SetLayoutVertical);
    ZRT_METHOD(get_minWidth);
    ZRT_METHOD(get_preferredWidth);
    ZRT_METHOD(get_flexibleWidth);
    ZRT_METHOD(get_minHeight);
    ZRT_METHOD(get_preferredHeight);
    ZRT_METHOD(get_flexibleHeight);
    ZRT_METHOD(get_layoutPriority);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(TestSelfController, kLayoutTestImage, "")
    ZRT_IMPLEMENTS(ZemraEngine::UI::ILayoutSelfController);
    ZRT_METHOD(SetLayoutHorizontal);
    ZRT_METHOD(SetLayoutVertical);
ZRT_END_CLASS()

void TestLayoutGroup::CalculateLayoutInputHorizontal()
{
    Record(this, "size x");
}

void TestLayoutGroup::CalculateLayoutInputVertical()
{
    Record(this, "size y");
}

void TestLayoutGroup::SetLayoutHorizontal()
{
    Record(this, "place x");
}

void TestLayoutGroup::SetLayoutVertical()
{
    Record(this, "place y");
}

void TestSelfController::SetLayoutHorizontal()
{
    Record(this, "fit x");
}

void TestSelfController::SetLayoutVertical()
{
    Record(this, "fit y");
}
