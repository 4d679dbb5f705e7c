// Server replies turned into data-model records: any bytes parsed as JSON and handed to
// SaveData, which fills one record per map by field name. The script runtime starts once per
// process; each input's records are removed again before the next one.

#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "fuzz/FuzzTarget.h"
#include "game/Framework/ModelData.h"

#include <nlohmann/json.hpp>

namespace
{
// A record with a field of every kind the maps fill, and fields no key may reach.
class FuzzRecord : public DataBase
{
    ZRT_CLASS(FuzzRecord, DataBase)
public:
    bool flag;
    int32_t count;
    int64_t gold;
    float score;
    double ratio;
    zrt::String* name;
    zrt::Array<int32_t>* cards; // a kind maps never fill
    int32_t hidden;
    static int32_t s_Total;
};
int32_t FuzzRecord::s_Total = 0;

class FuzzModel : public Model_DataBase
{
    ZRT_CLASS(FuzzModel, Model_DataBase)
};

// The engine's log entry point, as the player registers it.
void DebugInternalLog(int32_t level, zrt::String* message, zrt::Object*)
{
    const std::string text = zrt::String::ToUTF8(message);
    LogMessage(text.c_str(), 0, "", 0, level == 0 ? LogModeScriptLog : LogModeScriptError, 0, 0);
}

FuzzModel* StartOnce()
{
    static zrt::Handle<FuzzModel>* s_Model = nullptr;
    if (s_Model == nullptr)
    {
        CurrentThread::RecordMainThread();
        zrt::AddInternalCall("ZemraEngine.Debug::Internal_Log", ZRT_INTERNAL_CALL(DebugInternalLog));
        zrt::Initialize();
        zrt::RegisterClasses<IEventListener, DataBase, DataBufferEntry, Model_DataBase, FuzzRecord,
                             FuzzModel>();
        s_Model = new zrt::Handle<FuzzModel>(Model_DataBase::Create<FuzzModel>());
    }
    return s_Model->Get();
}
} // namespace

ZRT_BEGIN_CLASS(FuzzRecord, zrt::kGameAssemblyName, "")
    ZRT_FIELD(flag);
    ZRT_FIELD(count);
    ZRT_FIELD(gold);
    ZRT_FIELD(score);
    ZRT_FIELD(ratio);
    ZRT_FIELD(name);
    ZRT_FIELD(cards);
    ZRT_FIELD(hidden).Private();
    ZRT_FIELD(s_Total);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(FuzzModel, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzModel* model = StartOnce();
    const nlohmann::ordered_json args = nlohmann::ordered_json::parse(data, data + size, nullptr, false);
    if (args.is_discarded())
        return -1;
    model->SaveData<FuzzRecord>(&args);
    zrt::Array<DataBase*>* records = model->GetData<FuzzRecord>();
    if (args.is_array() != (records != nullptr))
        __builtin_trap();
    if (records != nullptr)
    {
        if (size_t(records->Length()) != args.size())
            __builtin_trap();
        for (int32_t i = 0; i < records->Length(); ++i)
        {
            auto* record = static_cast<FuzzRecord*>((*records)[i]);
            const nlohmann::ordered_json& map = args[size_t(i)];
            // A text stored under "name" reads back byte for byte; private and static fields
            // are never keys.
            if (map.is_object() && map.contains("name") && map["name"].is_string() &&
                zrt::String::ToUTF8(record->name) != map["name"].get<std::string>())
                __builtin_trap();
            if (record->hidden != 0 || FuzzRecord::s_Total != 0)
                __builtin_trap();
        }
    }
    model->SaveData<FuzzRecord>(nullptr);
    if (model->GetData<FuzzRecord>() != nullptr)
        __builtin_trap();
    return 0;
}
