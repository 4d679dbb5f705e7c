#include "game/Framework/UIPanelAlphaClass.h"

#include "game/Framework/DebugLog.h"

ZRT_BEGIN_CLASS(UIPanelAlphaClass, zrt::kGameAssemblyName, "")
    ZRT_FIELD(PanelAlpha);
    ZRT_FIELD(uiP);
    ZRT_METHOD(Awake);
    ZRT_METHOD(Update);
ZRT_END_CLASS()

void UIPanelAlphaClass::Awake()
{
    uiP = GetComponent<UIPanel>();
    if (ZemraEngine::Object::Alive(uiP))
        return;
    // The message's text is fixed as the game has always written it.
    debug::LogError(gameObject()->name() +
                    " \xCE\xB4\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDUIPlanel");
    ZemraEngine::Object::Destroy(this);
}

void UIPanelAlphaClass::Update()
{
    if (ZemraEngine::Object::Alive(uiP) && uiP->alpha() != PanelAlpha)
        uiP->set_alpha(PanelAlpha);
}
