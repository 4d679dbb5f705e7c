#include "toolkit/Interaction/Controls/UIButtonScale.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(UIButtonScale, zrt::kGameAssemblyName, "")
    DescribeMembers(zrt_builder, "mScale", &UIButtonScale::mScale);
ZRT_END_CLASS()
