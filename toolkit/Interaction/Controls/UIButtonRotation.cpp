#include "toolkit/Interaction/Controls/UIButtonRotation.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(UIButtonRotation, zrt::kGameAssemblyName, "")
    DescribeMembers(zrt_builder, "mRot", &UIButtonRotation::mRot);
ZRT_END_CLASS()
