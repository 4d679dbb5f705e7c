#include "toolkit/Interaction/SpringPanel.h"

ZRT_BEGIN_CLASS_NAMED(SpringPanel::OnFinished, zrt::kGameAssemblyName, "SpringPanel", "OnFinished")
    ZRT_CLASS_FLAGS(zrt::kTypeSealed);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(SpringPanel, zrt::kGameAssemblyName, "")
    ZRT_FIELD(onFinished);
ZRT_END_CLASS()
