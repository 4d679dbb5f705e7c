#include "toolkit/Interaction/Examples/InvDatabase.h"

#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Interaction/ToolkitInteractionState.h"

ZRT_BEGIN_CLASS(InvDatabase, zrt::kGameAssemblyName, "")
    ZRT_INTERACTION_FIELD(invDatabase, mList).Private().NotSerialized();
    ZRT_INTERACTION_FIELD(invDatabase, mIsDirty).Private().NotSerialized();
    ZRT_FIELD(databaseID);
    ZRT_FIELD(items);
    ZRT_FIELD(iconAtlas);
    ZRT_METHOD_NAMED("get_list", list);
    ZRT_METHOD(GetDatabase);
    ZRT_METHOD(FindByID);
    ZRT_METHOD(FindByName);
    ZRT_METHOD(FindItemID);
    ZRT_METHOD(GetItem);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(OnDisable);
ZRT_END_CLASS()

TOOLKIT_INTERACTION_FIELD(InvDatabase, invDatabase, mList)
TOOLKIT_INTERACTION_FIELD(InvDatabase, invDatabase, mIsDirty)

zrt::Array<InvDatabase*>* InvDatabase::list()
{
    if (mIsDirty() || mList() == nullptr)
    {
        mIsDirty() = false;
        const std::vector<InvDatabase*> found = TolkTools::FindActive<InvDatabase>();
        mList() = zrt::Array<InvDatabase*>::New(int32_t(found.size()));
        for (size_t i = 0; i < found.size(); ++i)
            (*mList())[int32_t(i)] = found[i];
    }
    return mList();
}

InvDatabase* InvDatabase::GetDatabase(int32_t dbID)
{
    for (InvDatabase* db : *list())
        if (db->databaseID == dbID)
            return db;
    return nullptr;
}

InvBaseItem* InvDatabase::GetItem(int32_t id16)
{
    for (int32_t i = 0; i < items->Count(); ++i)
    {
        InvBaseItem* item = (*items)[i];
        if (item != nullptr && item->id16 == id16)
            return item;
    }
    return nullptr;
}

InvBaseItem* InvDatabase::FindByID(int32_t id32)
{
    InvDatabase* db = GetDatabase(id32 >> 16);
    return db != nullptr ? db->GetItem(id32 & 0xFFFF) : nullptr;
}

InvBaseItem* InvDatabase::FindByName(zrt::String* exact)
{
    for (InvDatabase* db : *list())
        for (int32_t i = 0; i < db->items->Count(); ++i)
        {
            InvBaseItem* item = (*db->items)[i];
            if (item != nullptr && zrt::String::Equals(item->name, exact))
                return item;
        }
    return nullptr;
}

int32_t InvDatabase::FindItemID(InvBaseItem* item)
{
    for (InvDatabase* db : *list())
        if (db->items->Contains(item))
            return (db->databaseID << 16) | item->id16;
    return -1;
}
