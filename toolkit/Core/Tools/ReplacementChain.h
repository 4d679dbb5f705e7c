#pragma once
// Atlases and fonts may name a replacement that answers in their place, and that one a
// replacement of its own. The setters refuse a link to itself and a pair naming each other,
// but stored data can still hold a longer cycle (A -> B -> C -> A): every walk here stops at
// the first link it has already passed, so a cycle ends at its last distinct member instead
// of looping. T has a field mReplacement of its own type.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <algorithm>
#include <vector>

namespace ReplacementChain
{
// `start` and the links after it, each once, in chain order (`start` first). The objects stay
// reachable through their own fields; the list only names them for the walk.
template <class T> std::vector<T*> Links(T* start)
{
    std::vector<T*> links;
    for (T* link = start; ZemraEngine::Object::Alive(link); link = link->mReplacement)
    {
        if (std::find(links.begin(), links.end(), link) != links.end())
            break;
        links.push_back(link);
    }
    return links;
}

// The link that answers for `start`: the last of the chain.
template <class T> T* End(T* start)
{
    if (!ZemraEngine::Object::Alive(start->mReplacement))
        return start;
    return Links(start).back();
}

// True when `other` is `start` or stands anywhere along its chain; false for none.
template <class T> [[nodiscard]] bool References(T* start, T* other)
{
    if (!ZemraEngine::Object::Alive(other))
        return false;
    for (T* link : Links(start))
        if (link == other)
            return true;
    return false;
}

// Every link refreshes its own users (`refreshUsers`), the end of the chain first, so a user
// pointed again at a link already sees what the links after it answer.
template <class T> void RefreshFromEnd(T* start, void (T::*refreshUsers)())
{
    std::vector<T*> links = Links(start);
    for (auto link = links.rbegin(); link != links.rend(); ++link)
        ((*link)->*refreshUsers)();
}

// The setter's rule (T has set_replacement and MarkAsChanged): itself counts as none, and
// where `value` names `self` back, that older link is cleared first, so the two never name
// each other. The chain it left is marked changed, then `forgetOwn` drops what `self` held of
// its own once a live replacement answers for it.
template <class T, class ForgetOwn> void Replace(T* self, T* value, ForgetOwn forgetOwn)
{
    T* rep = ZemraEngine::Object::Equals(value, self) ? nullptr : value;
    if (ZemraEngine::Object::Equals(self->mReplacement, rep))
        return;
    if (ZemraEngine::Object::Alive(rep) && ZemraEngine::Object::Equals(rep->mReplacement, self))
        rep->set_replacement(nullptr);
    if (ZemraEngine::Object::Alive(self->mReplacement))
        self->MarkAsChanged();
    self->mReplacement = rep;
    if (ZemraEngine::Object::Alive(rep))
        forgetOwn();
    self->MarkAsChanged();
}
} // namespace ReplacementChain
