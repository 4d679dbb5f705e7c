#include "game/Demo/DemoFeatures.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <algorithm>
#include <cmath>
#include <string>

ZRT_BEGIN_CLASS(DemoShuttle, zrt::kGameAssemblyName, "")
    ZRT_FIELD(from);
    ZRT_FIELD(to);
    ZRT_FIELD(seconds);
    ZRT_FIELD(m_Time).Private();
    ZRT_METHOD(Update);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(DemoContacts2D, zrt::kGameAssemblyName, "")
    ZRT_FIELD(m_MetCount).Private();
    ZRT_METHOD(OnCollisionEnter2D);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(DemoTrigger2D, zrt::kGameAssemblyName, "")
    ZRT_FIELD(m_Inside).Private();
    ZRT_METHOD(Start);
    ZRT_METHOD(OnTriggerEnter2D);
    ZRT_METHOD(OnTriggerExit2D);
ZRT_END_CLASS()

ZRT_BEGIN_CLASS(DemoAgentDrill, zrt::kGameAssemblyName, "")
    ZRT_FIELD(target);
    ZRT_FIELD(pauseFrames);
    ZRT_FIELD(m_Agent).Private();
    ZRT_FIELD(m_Start).Private();
    ZRT_FIELD(m_Phase).Private();
    ZRT_FIELD(m_StoppedFrames).Private();
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

float AdvanceDemoClock(float time, float step, float period)
{
    if (!(period > 0.0f))
        return time + step;
    const float wrapped = std::fmod(time + step, period);
    return wrapped < 0.0f ? wrapped + period : wrapped;
}

void DemoShuttle::Update()
{
    if (!(seconds > 0.0f))
        return;
    m_Time = AdvanceDemoClock(m_Time, ZemraEngine::Time::deltaTime(), 2.0f * seconds);
    // 0..1 out, 1..2 back.
    const float phase = std::min(m_Time / seconds, 2.0f);
    const float t = phase <= 1.0f ? phase : 2.0f - phase;
    transform()->set_position(ZemraEngine::Vector3::Lerp(from, to, t));
}

void DemoContacts2D::OnCollisionEnter2D(ZemraEngine::Collision2D* collision)
{
    ZemraEngine::Collider2D* other = collision != nullptr ? collision->collider() : nullptr;
    if (!ZemraEngine::Object::Alive(other))
        return;
    const int32_t id = other->GetInstanceID();
    if (std::find(m_Met, m_Met + m_MetCount, id) != m_Met + m_MetCount)
        return;
    if (m_MetCount < kRemembered)
        m_Met[m_MetCount++] = id;
    ZemraEngine::Debug::Log(std::string(kDemoContacts2DClassName) + " " + gameObject()->name() + " hit " +
                            other->gameObject()->name());
}

void DemoTrigger2D::Start()
{
    Show();
}

void DemoTrigger2D::Show()
{
    for (int32_t i = 0; i < transform()->childCount(); ++i)
    {
        ZemraEngine::GameObject* child = transform()->GetChild(i)->gameObject();
        if (child->name() == "Lit")
            child->SetActive(m_Inside > 0);
    }
}

void DemoTrigger2D::OnTriggerEnter2D(ZemraEngine::Collider2D* other)
{
    ++m_Inside;
    Show();
    if (ZemraEngine::Object::Alive(other))
        ZemraEngine::Debug::Log(std::string(kDemoTrigger2DClassName) + " " + gameObject()->name() +
                                " entered by " + other->gameObject()->name());
}

void DemoTrigger2D::OnTriggerExit2D(ZemraEngine::Collider2D* other)
{
    m_Inside = std::max(m_Inside - 1, 0);
    Show();
    if (ZemraEngine::Object::Alive(other))
        ZemraEngine::Debug::Log(std::string(kDemoTrigger2DClassName) + " " + gameObject()->name() +
                                " left by " + other->gameObject()->name());
}

void DemoAgentDrill::Start()
{
    m_Agent = gameObject()->GetComponent<ZemraEngine::NavMeshAgent>();
    m_Start = transform()->position();
    if (ZemraEngine::Object::Alive(m_Agent) && !m_Agent->SetDestination(target))
        Log("has no way to its destination");
}

void DemoAgentDrill::Log(const char* what)
{
    ZemraEngine::Debug::Log(std::string(kDemoAgentDrillClassName) + " " + gameObject()->name() + " " + what);
}

void DemoAgentDrill::Update()
{
    if (!ZemraEngine::Object::Alive(m_Agent) || m_Agent->pathPending())
        return;
    const float remaining = m_Agent->remainingDistance();
    if (m_Phase == 0)
    {
        // Halfway along the straight line from the start.
        const ZemraEngine::Vector3 across = target - m_Start;
        if (remaining <= 0.5f * std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z))
        {
            m_Agent->Stop();
            m_Phase = 1;
            m_StoppedFrames = 0;
            Log("stopped");
        }
        return;
    }
    if (m_Phase == 1)
    {
        if (++m_StoppedFrames >= pauseFrames)
        {
            m_Agent->Resume();
            m_Phase = 2;
            Log("resumed");
        }
        return;
    }
    if (!(remaining <= m_Agent->stoppingDistance()))
        return;
    Log("arrived");
    if (m_Agent->Warp(m_Start))
        Log("warped");
    if (!m_Agent->SetDestination(target))
        Log("has no way to its destination");
    m_Phase = 0;
}
