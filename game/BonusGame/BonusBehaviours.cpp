#include "game/BonusGame/BonusBehaviours.h"

#include "game/BonusGame/SearchPanelController.h"

ZRT_BEGIN_CLASS_NAMED(FireBallBehaviour, zrt::kGameAssemblyName, "", "fireball")
    ZRT_METHOD(OnTriggerExit);
    ZRT_METHOD(OnCollisionEnter);
ZRT_END_CLASS()

namespace
{
std::string ContactName(ZemraEngine::Object* object)
{
    return object != nullptr ? object->name() : std::string();
}
} // namespace

void FireBallBehaviour::OnTriggerExit(ZemraEngine::Collider* other)
{
    FireBall::OnTriggerExit(ContactName(other));
}

void FireBallBehaviour::OnCollisionEnter(ZemraEngine::Collision* collision)
{
    FireBall::OnCollisionEnter(ContactName(collision != nullptr ? collision->collider() : nullptr));
}

void RegisterBonusGameClasses()
{
    zrt::RegisterClasses<FireBallBehaviour>();
}
