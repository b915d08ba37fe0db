#pragma once

/// Gives T one static instance, s_inst, built by guarded static initialisation in every
/// translation unit that uses it and destroyed at exit.
template <class T>
class Singleton
{
public:
    static T s_inst;
};

template <class T>
T Singleton<T>::s_inst;
