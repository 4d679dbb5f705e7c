#pragma once
// A binary search over lists read from outside (curve keys, kerning tables), which may come in
// any order.

#include <iterator>

// The first position of [first, last) at which `before` answers false, found by halving the
// range as the standard library's binary searches do: on a range that `before` partitions (true
// for a front part, false for the rest) it is their answer. Unlike theirs it asks nothing of the
// order, so a list out of order (or with NaN keys) gives some position in the range instead of
// breaking the search's precondition.
template <class Iterator, class Predicate>
Iterator HalvingSearch(Iterator first, Iterator last, Predicate before)
{
    auto length = std::distance(first, last);
    while (length > 0)
    {
        const auto half = length / 2;
        Iterator middle = std::next(first, half);
        if (before(*middle))
        {
            first = std::next(middle);
            length -= half + 1;
        }
        else
            length = half;
    }
    return first;
}
