#include "game/SceneState/SceneRecords.h"

// Static definitions with their initial values.
#define ZEMRA_SCENE_DEFINE(R, type, name, init) type R::name init;
#define ZEMRA_SCENE_DEFINE_RECORD(R, LIST) LIST(ZEMRA_SCENE_DEFINE, R)
ZEMRA_SCENE_RECORDS(ZEMRA_SCENE_DEFINE_RECORD)
#undef ZEMRA_SCENE_DEFINE_RECORD
#undef ZEMRA_SCENE_DEFINE

// The script value types: instance fields in declaration order.
#define ZEMRA_SCENE_REGISTER(type, name) ZRT_FIELD(name);
#define ZEMRA_SCENE_REGISTER_STATIC(R, type, name, init) ZRT_FIELD(name);

ZRT_BEGIN_STRUCT(HallClass, zrt::kGameAssemblyName, "")
    HALLCLASS_FIELDS(ZEMRA_SCENE_REGISTER)
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(GameClass, zrt::kGameAssemblyName, "")
    GAMECLASS_FIELDS(ZEMRA_SCENE_REGISTER)
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(SearchClass, zrt::kGameAssemblyName, "")
    SEARCHCLASS_FIELDS(ZEMRA_SCENE_REGISTER)
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(StoneClass, zrt::kGameAssemblyName, "")
    STONECLASS_FIELDS(ZEMRA_SCENE_REGISTER)
ZRT_END_CLASS()

ZRT_BEGIN_STRUCT(MusicInfo, zrt::kGameAssemblyName, "")
    MUSICINFO_STATICS(ZEMRA_SCENE_REGISTER_STATIC, MusicInfo)
ZRT_END_CLASS()

#undef ZEMRA_SCENE_REGISTER
#undef ZEMRA_SCENE_REGISTER_STATIC

void RegisterSceneStateClasses()
{
    zrt::RegisterClasses<HallClass, GameClass, SearchClass, StoneClass, MusicInfo>();
}

#define ZEMRA_SCENE_RESET(R, type, name, init) R::name = type init;
#define ZEMRA_SCENE_RESET_RECORD(R, LIST) LIST(ZEMRA_SCENE_RESET, R)

void SceneState::Reset()
{
    ZEMRA_SCENE_RECORDS(ZEMRA_SCENE_RESET_RECORD)
}

void SceneState::ResetAccountRecords()
{
    ZEMRA_SCENE_RESET_RECORD(ClubClass, CLUBCLASS_STATICS)
    ZEMRA_SCENE_RESET_RECORD(Bank, BANK_STATICS)
}

#undef ZEMRA_SCENE_RESET_RECORD
#undef ZEMRA_SCENE_RESET
