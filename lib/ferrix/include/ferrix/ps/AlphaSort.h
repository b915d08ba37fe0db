#pragma once

namespace ferrix::ps
{

/// Back-to-front order of particles of record P: a before b when a's sortKey is greater (the
/// farthest first). Equal keys compare equal both ways; sorting with it is not stable.
template <class P>
struct AlphaSort
{
    bool operator()(const P& a, const P& b) const { return a.sortKey > b.sortKey; }
};

}  // namespace ferrix::ps
