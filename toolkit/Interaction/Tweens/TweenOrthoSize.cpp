#include "toolkit/Interaction/Tweens/TweenOrthoSize.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"

ZRT_BEGIN_CLASS(TweenOrthoSize, zrt::kGameAssemblyName, "")
    DescribeMembers(zrt_builder, "get_orthoSize", "set_orthoSize");
ZRT_END_CLASS()
