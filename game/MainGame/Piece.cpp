#include "game/MainGame/Piece.h"

#include "game/Framework/MusicSwitch.h"
#include "game/MainGame/BoardRules.h"
#include "game/MainGame/RoundTexts.h"
#include "game/SceneState/SceneRecords.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Services.h"

ZRT_BEGIN_CLASS(Piece, zrt::kGameAssemblyName, "")
    ZRT_FIELD(type).NotSerialized();
    ZRT_FIELD(targetX).NotSerialized();
    ZRT_FIELD(targetY).NotSerialized();
    ZRT_FIELD(currentY).NotSerialized();
    ZRT_FIELD(isFall).NotSerialized();
    ZRT_FIELD(isSuppliment).NotSerialized();
    ZRT_FIELD(isRotate).NotSerialized();
    ZRT_FIELD(initFall).NotSerialized();
    ZRT_FIELD(supplimentFall).NotSerialized();
    ZRT_FIELD(tfMy).NotSerialized();
    ZRT_FIELD(v3ForRotate).NotSerialized();
    ZRT_FIELD(fSpeed).NotSerialized();
    ZRT_FIELD(wait).NotSerialized();
    ZRT_FIELD(m_NameKind).NotSerialized();
    ZRT_METHOD(Awake);
    ZRT_METHOD(Update);
    ZRT_METHOD(BeginToFall);
    ZRT_METHOD(UpdateTargetY);
    ZRT_METHOD(FallRightNow);
    ZRT_METHOD(StartRotate);
    ZRT_METHOD(Stop);
    ZRT_METHOD(MyUpdate);
ZRT_END_CLASS()

namespace
{
int32_t PieceNumber(const zrt::String* text)
{
    return RoundTexts::ParseInt32OrZero(zrt::String::ToUTF8(text));
}

bool IsNamed(ZemraEngine::Object* object, const char* name)
{
    return object->name() == name;
}
} // namespace

void Piece::Awake()
{
    isFall = false;
    isRotate = true;
    fSpeed = ZemraEngine::Random::Range(-200.0f, -150.0f);
    initFall = supplimentFall = false;
    tfMy = transform();
    // Both turns go about the piece's own vertical axis: a tilted piece keeps its tilt.
    if (!IsNamed(gameObject(), "digger") && !IsNamed(gameObject(), "tmpGo"))
        tfMy->Rotate(0.0f, ZemraEngine::Random::Range(0.0f, 360.0f), 0.0f);
    StartCoroutine(MyUpdate());
}

void Piece::Update()
{
    if (m_NameKind == 0)
        m_NameKind = IsNamed(gameObject(), "digger") ? 2 : IsNamed(gameObject(), "tmpGo") ? 3 : 1;
    const float factor = BoardRules::SpinFactor(isRotate, m_NameKind == 2, m_NameKind == 3, type);
    if (factor == 0.0f)
        return;
    v3ForRotate = ZemraEngine::Vector3(0.0f, ZemraEngine::Time::deltaTime() * fSpeed * factor, 0.0f);
    tfMy->Rotate(v3ForRotate.x, v3ForRotate.y, v3ForRotate.z);
}

void Piece::BeginToFall(float delay)
{
    Invoke("FallRightNow", delay);
}

void Piece::UpdateTargetY()
{
    targetY = zrt::String::New(std::to_string(TargetY() - 1));
    gameObject()->set_name(RoundTexts::PieceName(TargetX(), TargetY()));
}

void Piece::FallRightNow()
{
    PlayEffect(MusicInfo::Go_Radio_Down, true);
    isFall = true;
    if (ZemraEngine::Renderer* shown = renderer(); ZemraEngine::Object::Alive(shown) && !shown->enabled())
        shown->set_enabled(true);
}

void Piece::StartRotate()
{
    StartCoroutine(MyUpdate());
}

void Piece::Stop()
{
    isRotate = false;
}

zrt::Enumerator Piece::MyUpdate()
{
    if (wait == nullptr)
        wait = zrt::New<ZemraEngine::WaitForSeconds>(0.01f);
    for (;;)
    {
        if (isFall)
        {
            const float target =
                BoardRules::RowHeight(TargetY(), GameClass::int_grid, GameClass::f_screenScale);
            ZemraEngine::Vector3 position = tfMy->position();
            const BoardRules::FallStep step = BoardRules::StepFall(position.y, target, Speed::fallSpeed());
            position.y = step.height;
            tfMy->set_position(position);
            if (step.landed)
            {
                currentY = targetY;
                isFall = false;
            }
        }
        co_yield wait;
    }
}

void Piece::PlayEffect(ZemraEngine::AudioClip* clip, bool onlyIfSilent)
{
    if (MusicSwitch::soundClick() && !(onlyIfSilent && MusicSwitch::AudioIsPlay(clip)))
        MusicSwitch::playAudio(clip);
}

void Piece::StopEffect(ZemraEngine::AudioClip* clip)
{
    if (MusicSwitch::soundClick())
        MusicSwitch::stopAudio(clip);
}

void Piece::SetCell(int32_t x, int32_t y, int32_t current)
{
    targetX = zrt::String::New(std::to_string(x));
    targetY = zrt::String::New(std::to_string(y));
    currentY = zrt::String::New(std::to_string(current));
}

int32_t Piece::TargetX() const
{
    return PieceNumber(targetX);
}

int32_t Piece::TargetY() const
{
    return PieceNumber(targetY);
}

int32_t Piece::CurrentY() const
{
    return PieceNumber(currentY);
}
