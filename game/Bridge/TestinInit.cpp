#include "game/Bridge/TestinInit.h"

#include "game/Net/GlobalRecords.h"
#include "scripting-api/ZemraEngine/Services.h"

ZRT_BEGIN_CLASS(TestinInit, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
ZRT_END_CLASS()

void TestinInit::Awake()
{
    ZemraEngine::CrashReport::SetUserInfo(
        zrt::String::New(GameInfoForConfig::UniqueSerial().value_or(std::string())));
    ZemraEngine::CrashReport::Init();
    ZemraEngine::Object::Destroy(this);
}

void RegisterTestinInitClasses()
{
    zrt::RegisterClasses<TestinInit>();
}
