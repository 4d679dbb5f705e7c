#include "toolkit/Interaction/Tweens/TweenHeight.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Layout/UITable.h"

ZRT_BEGIN_CLASS(TweenHeight, zrt::kGameAssemblyName, "")
    DescribeMembers(zrt_builder, "get_height", "set_height");
ZRT_END_CLASS()
