#include "game/Framework/TAVOStart.h"

#include "scripting-api/ZemraEngine/Debug.h"

#include <filesystem>
#include <system_error>

ZRT_BEGIN_CLASS(TAVOStart, zrt::kGameAssemblyName, "")
    ZRT_FIELD(str);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Start);
    ZRT_METHOD(QuitGame);
ZRT_END_CLASS()

void TAVOStart::Start()
{
    ZemraEngine::Object::Destroy(gameObject());
}

bool TAVOStart::CheckFileIsExists(const std::string& path, const std::string& name)
{
    std::error_code error;
    const bool exists = std::filesystem::is_regular_file(path + "//" + name, error);
    ZemraEngine::Debug::Log(std::string("多开文件是否存在：") + (exists ? "True" : "False"));
    return exists;
}
