#include "toolkit/Interaction/Layout/UIWidgetContainer.h"

ZRT_BEGIN_CLASS(UIWidgetContainer, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()
