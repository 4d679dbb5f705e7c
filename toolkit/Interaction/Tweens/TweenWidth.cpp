#include "toolkit/Interaction/Tweens/TweenWidth.h"

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "toolkit/Interaction/Layout/UITable.h"

ZRT_BEGIN_CLASS(TweenWidth, zrt::kGameAssemblyName, "")
    DescribeMembers(zrt_builder, "get_width", "set_width");
ZRT_END_CLASS()
