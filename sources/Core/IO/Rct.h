#pragma once

/// A rectangle of four values in the order left, top, right, bottom.
template <class T>
class Rct
{
public:
    Rct() = default;
    Rct(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    virtual ~Rct() = default;
    Rct(const Rct&) = default;
    Rct& operator=(const Rct&) = default;

    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;
};
