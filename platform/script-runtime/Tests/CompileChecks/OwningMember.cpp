// Compiled by the build's compile checks: with ZRT_CHECK_OWNING_MEMBER the script class holds
// a std::string and must be refused; without it, the same class compiles.

#include "platform/script-runtime/ScriptRuntime.h"

#include <string>

class Holder : public zrt::Object
{
    ZRT_CLASS(Holder, zrt::Object)
public:
#ifdef ZRT_CHECK_OWNING_MEMBER
    std::string text;
#else
    zrt::String* text;
#endif
    int32_t count;
};

ZRT_BEGIN_CLASS(Holder, "CompileCheck.dll", "")
    ZRT_FIELD(count);
ZRT_END_CLASS()

Holder* MakeHolder()
{
    return zrt::New<Holder>();
}
