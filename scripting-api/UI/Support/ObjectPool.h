#pragma once
// Pools of reusable script objects, so the UI allocates no short-lived lists per event or per
// layout pass. ObjectPool<T> (script class "ObjectPool`1", T a script class with a default
// constructor, held by pointer) keeps released objects on a stack, most recent on top, and hands
// them out again; nothing is ever trimmed. The optional actions run on every object handed out and
// given back. Releasing the object already on top logs an error and still pushes it.
// ComponentListPool serves lists of components, emptied on release. Main thread only.

#include "scripting-api/UI/Support/GenericClasses.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <type_traits>

namespace ZemraEngine
{
class Canvas;
}

namespace ZemraEngine::UI
{
namespace PoolDetail
{
zrt::Class* PoolDefinition();
constexpr const char* kAlreadyReleased =
    "Internal error. Trying to destroy object that is already released to pool.";
} // namespace PoolDetail

template <class T> class ObjectPool : public zrt::Object
{
    static_assert(std::is_pointer_v<T>, "pooled objects are script objects held by pointer");
    using Pooled = std::remove_pointer_t<T>;

public:
    using Super = zrt::Object;
    using ZrtSelf = ObjectPool;
    using Action = void (*)(T element);
    static zrt::Class* StaticClass()
    {
        return GenericClassOf<ObjectPool>(ScriptingUIGenericClasses(), PoolDetail::PoolDefinition(),
                                          zrt::ClassOf<Pooled>());
    }
    static void ZrtDescribe(zrt::ClassBuilder<ObjectPool>& builder)
    {
        builder.Field("m_Stack", &ObjectPool::m_Stack).Private();
        builder.Field("countAll", &ObjectPool::countAll);
        builder.template Method<&ObjectPool::Get>("Get");
        builder.template Method<&ObjectPool::Release>("Release");
    }

    zrt::List<T>* m_Stack = nullptr;
    Action m_ActionOnGet = nullptr;
    Action m_ActionOnRelease = nullptr;
    int32_t countAll = 0;

    // Either action may be null.
    static ObjectPool* New(Action actionOnGet, Action actionOnRelease)
    {
        ObjectPool* pool = zrt::New<ObjectPool>();
        pool->m_Stack = zrt::List<T>::New();
        pool->m_ActionOnGet = actionOnGet;
        pool->m_ActionOnRelease = actionOnRelease;
        return pool;
    }

    int32_t countActive() { return countAll - countInactive(); }
    int32_t countInactive() { return m_Stack->Count(); }

    T Get()
    {
        T element;
        if (m_Stack->Count() == 0)
        {
            element = Pooled::New();
            ++countAll;
        }
        else
        {
            element = (*m_Stack)[m_Stack->Count() - 1];
            m_Stack->RemoveAt(m_Stack->Count() - 1);
        }
        if (m_ActionOnGet != nullptr)
            m_ActionOnGet(element);
        return element;
    }

    void Release(T element)
    {
        if (m_Stack->Count() > 0 && (*m_Stack)[m_Stack->Count() - 1] == element)
            Debug::LogError(PoolDetail::kAlreadyReleased);
        if (m_ActionOnRelease != nullptr)
            m_ActionOnRelease(element);
        m_Stack->Add(element);
    }
};

// A pool of lists of Element (a script class pointer), handed out empty: each list given back is
// emptied and kept for the next Get. The pool belongs to the running scripted UI
// (ScriptingUIState.h) and is made on first use.
template <class Element> class ListPool
{
public:
    using List = zrt::List<Element>;
    static List* Get() { return pool()->Get(); }
    static void Release(List* list) { pool()->Release(list); }
    static ObjectPool<List*>* pool();

protected:
    static ObjectPool<List*>* MakePool() { return ObjectPool<List*>::New(nullptr, &Empty); }

private:
    static void Empty(List* list) { list->Clear(); }
};

// Lists of components, for the component look-ups of the whole UI.
class ComponentListPool : public ListPool<Component*>
{
public:
    using ComponentList = List;
};

// Lists of canvases, for the graphics' look-up of their canvas.
class CanvasListPool : public ListPool<Canvas*>
{
};

template <> ObjectPool<zrt::List<Component*>*>* ListPool<Component*>::pool();
template <> ObjectPool<zrt::List<Canvas*>*>* ListPool<Canvas*>::pool();
} // namespace ZemraEngine::UI
