#include "toolkit/Interaction/Tweens/TweenFOV.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(TweenFOV, zrt::kGameAssemblyName, "")
    DescribeMembers(zrt_builder, "get_fov", "set_fov");
ZRT_END_CLASS()
