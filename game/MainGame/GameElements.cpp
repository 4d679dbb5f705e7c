#include "game/MainGame/GameElements.h"

#include "scripting-api/ZemraEngine/Debug.h"

namespace
{
const GameElements::Entry kGameElements[] = {
#define ZEMRA_GAME_ELEMENT_ENTRY(record, field, root, path) {#record, #field, root, path},
    ZEMRA_GAME_ROOTS(ZEMRA_GAME_ELEMENT_ENTRY) ZEMRA_GAME_CHILDREN(ZEMRA_GAME_ELEMENT_ENTRY)
#undef ZEMRA_GAME_ELEMENT_ENTRY
};
static_assert(std::size(kGameElements) == size_t(GameElement::Count));
} // namespace

const GameElements::Entry& GameElements::Describe(GameElement element)
{
    return kGameElements[size_t(element)];
}

bool GameElements::FindAll(zrt::Array<ZemraEngine::GameObject*>* found)
{
    using ZemraEngine::GameObject;
    for (size_t i = 0; i < std::size(kGameElements); ++i)
    {
        const Entry& entry = kGameElements[i];
        GameObject* object = nullptr;
        if (*entry.path == '\0')
            object = GameObject::Find(entry.root);
        else
        {
            // The roots come first in the list, so the child's root has been found already.
            for (size_t r = 0; r < i && object == nullptr; ++r)
                if (*kGameElements[r].path == '\0' && std::string_view(kGameElements[r].root) == entry.root)
                    if (ZemraEngine::Transform* child = (*found)[int32_t(r)]->transform()->Find(entry.path);
                        ZemraEngine::Object::Alive(child))
                        object = child->gameObject();
        }
        if (!ZemraEngine::Object::Alive(object))
        {
            ZemraEngine::Debug::LogError(std::string("main game: no widget ") + entry.record + "." +
                                         entry.field + " (" + entry.root + (*entry.path ? "/" : "") +
                                         entry.path + ")");
            return false;
        }
        (*found)[int32_t(i)] = object;
    }
    return true;
}
