#pragma once
// A database of the example inventory's item templates. A full item id holds the database id
// in its high 16 bits and the template's id16 in its low 16 bits. The list of active databases
// is rebuilt when one was enabled or disabled since. Main thread only.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "toolkit/Interaction/Examples/InvBaseItem.h"

#include <cstdint>

class InvDatabase : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(InvDatabase, ZemraEngine::MonoBehaviour)
public:
    int32_t databaseID = 0;
    zrt::List<InvBaseItem*>* items = zrt::List<InvBaseItem*>::New();
    UIAtlas* iconAtlas = nullptr;

    // The active databases.
    static zrt::Array<InvDatabase*>* list();
    // The first active database with that id; null when none.
    static InvDatabase* GetDatabase(int32_t dbID);
    static InvBaseItem* FindByID(int32_t id32);
    // The first template with exactly that name, databases in list order.
    static InvBaseItem* FindByName(zrt::String* exact);
    // The full id of the template, -1 when no active database holds it.
    static int32_t FindItemID(InvBaseItem* item);

    // The first template with that id16; null when none.
    InvBaseItem* GetItem(int32_t id16);

    void OnEnable() { mIsDirty() = true; }
    void OnDisable() { mIsDirty() = true; }

private:
    static zrt::Array<InvDatabase*>*& mList();
    static bool& mIsDirty();
};
