#include "toolkit/Interaction/Controls/UIButtonOffset.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(UIButtonOffset, zrt::kGameAssemblyName, "")
    DescribeMembers(zrt_builder, "mPos", &UIButtonOffset::mPos);
ZRT_END_CLASS()
