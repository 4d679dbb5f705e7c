#pragma once
// The registry of data models. A model listens on the event bus from its construction and keeps
// typed record arrays (DataBase subclasses) filled from key-value maps by field name. Records
// and models are found by their class's short name (without namespace): two classes of the
// same short name share one slot.

#include "game/Framework/EventMgr.h"
#include "platform/script-runtime/ScriptRuntime.h"

#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

// The empty base of data records; a record's public fields are the keys of its maps.
class DataBase : public zrt::Object
{
    ZRT_CLASS(DataBase, zrt::Object)
};

// The records of one class, by the class's short name.
class DataBufferEntry : public zrt::Object
{
    ZRT_CLASS(DataBufferEntry, zrt::Object)
public:
    zrt::String* name;
    zrt::Array<DataBase*>* records;
};

// A data model: an event listener (registered under IEventListener) that consumes every event
// it is registered for unless it overrides HandleEvent.
class Model_DataBase : public zrt::Object
{
    ZRT_CLASS(Model_DataBase, zrt::Object)
public:
    zrt::List<DataBufferEntry*>* DataBuffer;

    [[nodiscard]] virtual bool HandleEvent(zrt::String* eventName, zrt::Object* eventData1,
                                           zrt::Object* eventData2, zrt::Object* eventData3);
    // Each model registers its event names here (on EventMgr::Instance()), and removes them in
    // RemoveListener.
    virtual void RegisterListener() {}
    virtual void RemoveListener() {}

    // A new model of class T, listening from now on.
    template <class T> static T* Create()
    {
        T* model = zrt::New<T>();
        model->Construct();
        return model;
    }
    void Destroy();

    // `args` is a JSON array of objects (field name to value) or null: the records of T are
    // replaced by one new T per object (unknown keys ignored; a value of the wrong kind is
    // skipped with an error), or only removed.
    template <class T> void SaveData(const nlohmann::ordered_json* args)
    {
        SaveRecords(zrt::ClassOf<T>(), args);
    }
    template <class T> zrt::Array<DataBase*>* GetData() const { return GetRecords(zrt::ClassOf<T>()); }

    // Assigns the public instance field named `key` of `record` from `value`; false (with an
    // error) when the value does not fit the field; true, doing nothing, when no field has
    // that name.
    [[nodiscard]] static bool AssignField(zrt::Object* record, const std::string& key,
                                          const nlohmann::ordered_json& value);

private:
    void Construct();
    void SaveRecords(zrt::Class* recordClass, const nlohmann::ordered_json* args);
    zrt::Array<DataBase*>* GetRecords(zrt::Class* recordClass) const;
};

// The registry of models of the game's run (the framework's start-up makes it, its clean-up
// destroys every model).
class ModelDataMgr
{
public:
    // Only while the game runs (it stops the process otherwise, with an error).
    static ModelDataMgr& Instance();

    template <class T> void AddDataModel()
    {
        if (Find(ShortName<T>()) == nullptr)
            Store(ShortName<T>(), Model_DataBase::Create<T>());
    }
    template <class T> void RemoveDataModel() { Remove(ShortName<T>()); }
    // Null (with an error) when the slot holds a model of another class of the same short name.
    template <class T> T* GetDataModel()
    {
        AddDataModel<T>();
        Model_DataBase* model = Find(ShortName<T>());
        T* typed = zrt::Cast<T>(model);
        if (typed == nullptr)
            ReportOtherClass(model, zrt::ClassOf<T>());
        return typed;
    }
    // The model registered under a short name, or null.
    Model_DataBase* Find(const std::string& shortName) const;

    // Destroys every model and forgets them.
    void DestroyAll();

private:
    template <class T> static std::string ShortName() { return zrt::ClassOf<T>()->m_Name; }
    void Store(const std::string& shortName, Model_DataBase* model);
    static void ReportOtherClass(Model_DataBase* model, zrt::Class* wanted);
    void Remove(const std::string& shortName);

    std::map<std::string, zrt::Handle<Model_DataBase>> dataModelBuffer;
};
