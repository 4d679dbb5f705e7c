#pragma once
// The bonus game's script classes: "fireball", the ball's behaviour, which hands the objects its
// physics contacts name to the bonus controller's steering (FireBall in SearchPanelController.h).

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Physics.h"

class FireBallBehaviour : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(FireBallBehaviour, ZemraEngine::MonoBehaviour)
public:
    // The ball left a trigger volume: a peg ("Cube..." only) steers it.
    void OnTriggerExit(ZemraEngine::Collider* other);
    // The ball hit a collider: a peg steers it, a slot or anything else lands it.
    void OnCollisionEnter(ZemraEngine::Collision* collision);
};

void RegisterBonusGameClasses();
