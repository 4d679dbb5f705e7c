#pragma once
// Script classes of the layout's tests: a layout group and a self controller that record their
// layout calls ("<object>:<operation>" into UITesting::Events()) and report set sizes. Their
// classes are made by UITesting::RegisterUITestClasses().

#include "scripting-api/UI/Layout/LayoutRebuilder.h"
#include "scripting-api/UI/Tests/UITestClasses.h"

// A layout element and group: sizes as set (-1: not set), priority as set.
class TestLayoutGroup : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TestLayoutGroup, ZemraEngine::MonoBehaviour)
public:
    float preferred = -1.0f;
    int32_t priority = 0;

    void CalculateLayoutInputHorizontal();
    void CalculateLayoutInputVertical();
    void SetLayoutHorizontal();
    void SetLayoutVertical();
    float get_minWidth() { return -1.0f; }
    float get_preferredWidth() { return preferred; }
    float get_flexibleWidth() { return -1.0f; }
    float get_minHeight() { return -1.0f; }
    float get_preferredHeight() { return preferred; }
    float get_flexibleHeight() { return -1.0f; }
    int32_t get_layoutPriority() { return priority; }
};

class TestSelfController : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(TestSelfController, ZemraEngine::MonoBehaviour)
public:
    void SetLayoutHorizontal();
    void SetLayoutVertical();
};
