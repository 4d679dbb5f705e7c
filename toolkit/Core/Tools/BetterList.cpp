#include "toolkit/Core/Tools/BetterList.h"

namespace BetterListDetail
{
zrt::Class* ListDefinition()
{
    static zrt::Class* const s_Definition = zrt::detail::CreateGenericDefinition(
        zrt::kGameAssemblyName, "", "BetterList`1", zrt::GetCoreClasses().object, 32);
    return s_Definition;
}

zrt::Class* EnumeratorDefinition()
{
    // Nested in the list: its namespace is the list's name.
    static zrt::Class* const s_Definition = zrt::detail::CreateGenericDefinition(
        zrt::kGameAssemblyName, "BetterList`1", "Enumerator", zrt::GetCoreClasses().object, 16);
    return s_Definition;
}
} // namespace BetterListDetail
