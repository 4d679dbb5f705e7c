#include "game/Demo/DemoWalker.h"

#include "scripting-api/ZemraEngine/Debug.h"

#include <string>

ZRT_BEGIN_CLASS(DemoWalker, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target);
    ZRT_FIELD(m_Agent).Private();
    ZRT_FIELD(m_Start).Private();
    ZRT_FIELD(m_Outward).Private();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

void DemoWalker::Start()
{
    m_Agent = gameObject()->GetComponent<ZemraEngine::NavMeshAgent>();
    m_Start = transform()->position();
    if (ZemraEngine::Object::Alive(m_Agent))
        WalkTo(target);
}

void DemoWalker::WalkTo(const ZemraEngine::Vector3& point)
{
    if (!m_Agent->SetDestination(point))
        ZemraEngine::Debug::LogWarning(std::string(kDemoWalkerClassName) + " " + gameObject()->name() +
                                       " has no way to its destination");
}

void DemoWalker::Update()
{
    if (!ZemraEngine::Object::Alive(m_Agent) || m_Agent->pathPending() ||
        !(m_Agent->remainingDistance() <= m_Agent->stoppingDistance()))
        return;
    ZemraEngine::Debug::Log(std::string(kDemoWalkerClassName) + " " + gameObject()->name() + " arrived at " +
                            (m_Outward ? "target" : "start"));
    m_Outward = !m_Outward;
    WalkTo(m_Outward ? target : m_Start);
}
