#include "game/Framework/ModelData.h"

#include "base/Utilities/Log.h"
#include "game/Framework/FrameworkState.h"
#include "game/Net/ReplyJson.h"
#include "scripting-api/ZemraEngine/Debug.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

ZRT_BEGIN_CLASS(DataBase, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(DataBufferEntry, zrt::kGameAssemblyName, "")
    ZRT_FIELD(name);
    ZRT_FIELD(records);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(Model_DataBase, zrt::kGameAssemblyName, "")
    ZRT_IMPLEMENTS(IEventListener);
    ZRT_FIELD(DataBuffer);
    ZRT_METHOD(HandleEvent);
ZRT_END_CLASS()

namespace
{
zrt::String* ShortNameOf(const zrt::Class* klass)
{
    return zrt::String::New(klass->m_Name);
}

// The field's new value from JSON, when it fits; false otherwise.
bool WriteField(zrt::Field* field, zrt::Object* record, const nlohmann::ordered_json& value)
{
    void* address = field->GetAddress(record);
    switch (field->GetType()->code)
    {
    case zrt::kTypeBoolean:
        if (!value.is_boolean())
            return false;
        *static_cast<bool*>(address) = value.get<bool>();
        return true;
    case zrt::kTypeI4:
    {
        const std::optional<int32_t> figure = ReplyJson::Int32(value);
        if (!figure)
            return false;
        *static_cast<int32_t*>(address) = *figure;
        return true;
    }
    case zrt::kTypeI8:
    {
        const std::optional<int64_t> figure = ReplyJson::SignedInteger(value);
        if (!figure)
            return false;
        *static_cast<int64_t*>(address) = *figure;
        return true;
    }
    case zrt::kTypeR4:
        if (!value.is_number())
            return false;
        *static_cast<float*>(address) = value.get<float>();
        return true;
    case zrt::kTypeR8:
        if (!value.is_number())
            return false;
        *static_cast<double*>(address) = value.get<double>();
        return true;
    case zrt::kTypeString:
        if (value.is_null())
            *static_cast<zrt::String**>(address) = nullptr;
        else if (value.is_string())
            *static_cast<zrt::String**>(address) = zrt::String::New(value.get<std::string>());
        else
            return false;
        return true;
    default:
        return false;
    }
}

// The value as the error shows it. Arrays and objects are named by kind only: writing out a
// deeply nested value from a server would recurse once per level.
std::string Describe(const nlohmann::ordered_json& value)
{
    if (value.is_structured())
        return std::string("(") + value.type_name() + ")";
    return value.dump();
}
} // namespace

bool Model_DataBase::HandleEvent(zrt::String*, zrt::Object*, zrt::Object*, zrt::Object*)
{
    return true;
}

void Model_DataBase::Construct()
{
    DataBuffer = zrt::List<DataBufferEntry*>::New();
    RegisterListener();
}

void Model_DataBase::Destroy()
{
    RemoveListener();
    DataBuffer = nullptr;
}

bool Model_DataBase::AssignField(zrt::Object* record, const std::string& key,
                                 const nlohmann::ordered_json& value)
{
    zrt::Field* field = record->GetClass()->GetFieldFromName(key.c_str());
    if (field == nullptr || field->IsStatic() ||
        (field->GetFlags() & zrt::kFieldAccessMask) != zrt::kFieldPublic)
        return true;
    if (WriteField(field, record, value))
        return true;
    ZemraEngine::Debug::LogError("AssignObject: value " + Describe(value) + " does not fit field " + key +
                                 " of " + record->GetClass()->m_Name);
    return false;
}

void Model_DataBase::SaveRecords(zrt::Class* recordClass, const nlohmann::ordered_json* args)
{
    if (DataBuffer == nullptr)
        DataBuffer = zrt::List<DataBufferEntry*>::New();
    zrt::String* name = ShortNameOf(recordClass);
    for (int32_t i = 0; i < DataBuffer->Count(); ++i)
    {
        if (zrt::String::Equals((*DataBuffer)[i]->name, name))
        {
            DataBuffer->RemoveAt(i);
            break;
        }
    }
    if (args == nullptr || !args->is_array())
        return;
    zrt::Array<DataBase*>* records = zrt::Array<DataBase*>::New(int32_t(args->size()));
    for (int32_t i = 0; i < records->Length(); ++i)
    {
        DataBase* record = static_cast<DataBase*>(recordClass->New());
        zrt::ObjectInitLogException(record);
        const nlohmann::ordered_json& map = (*args)[size_t(i)];
        if (map.is_object())
            for (auto entry = map.begin(); entry != map.end(); ++entry)
                (void)AssignField(record, entry.key(), entry.value());
        (*records)[i] = record;
    }
    DataBufferEntry* entry = zrt::New<DataBufferEntry>();
    entry->name = name;
    entry->records = records;
    DataBuffer->Add(entry);
}

zrt::Array<DataBase*>* Model_DataBase::GetRecords(zrt::Class* recordClass) const
{
    if (DataBuffer == nullptr)
        return nullptr;
    zrt::String* name = ShortNameOf(recordClass);
    for (DataBufferEntry* entry : *DataBuffer)
        if (zrt::String::Equals(entry->name, name))
            return entry->records;
    return nullptr;
}

ModelDataMgr& ModelDataMgr::Instance()
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
    {
        // Only code that runs inside the game asks for the models.
        ErrorString("ModelDataMgr: the game is not running");
        std::abort();
    }
    return state->m_Models;
}

Model_DataBase* ModelDataMgr::Find(const std::string& shortName) const
{
    auto found = dataModelBuffer.find(shortName);
    return found == dataModelBuffer.end() ? nullptr : found->second.Get();
}

void ModelDataMgr::Store(const std::string& shortName, Model_DataBase* model)
{
    dataModelBuffer.emplace(shortName, zrt::Handle<Model_DataBase>(model));
}

void ModelDataMgr::ReportOtherClass(Model_DataBase* model, zrt::Class* wanted)
{
    const zrt::Class* held = model->GetClass();
    ZemraEngine::Debug::LogError("ModelDataMgr: the model registered as " + wanted->m_Name + " is a " +
                                 held->m_Namespace + "." + held->m_Name + ", not a " + wanted->m_Namespace +
                                 "." + wanted->m_Name);
}

void ModelDataMgr::Remove(const std::string& shortName)
{
    auto found = dataModelBuffer.find(shortName);
    if (found == dataModelBuffer.end())
        return;
    Model_DataBase* model = found->second.Get();
    dataModelBuffer.erase(found);
    model->Destroy();
}

void ModelDataMgr::DestroyAll()
{
    while (!dataModelBuffer.empty())
        Remove(dataModelBuffer.begin()->first);
}
