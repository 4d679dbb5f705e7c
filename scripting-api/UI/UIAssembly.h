#pragma once
// The scripted UI's own script image: its classes live in "ZemraEngine.UI.dll", in the
// namespaces ZemraEngine.EventSystems, ZemraEngine.UI and ZemraEngine.UI.Collections.

namespace ZemraUI
{
constexpr const char* kUIAssemblyName = "ZemraEngine.UI.dll";
constexpr const char* kEventSystemsNamespace = "ZemraEngine.EventSystems";
constexpr const char* kUINamespace = "ZemraEngine.UI";
constexpr const char* kCollectionsNamespace = "ZemraEngine.UI.Collections";
} // namespace ZemraUI
