#include "toolkit/Interaction/UIWidgetContainer.h"

ZRT_BEGIN_CLASS(UIWidgetContainer, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()
