#pragma once

#include <cassert>

namespace quire
{

/// Outlives the object it stands for while weak pointers hold it; tells them whether the object
/// is still alive.
class weak_proxy
{
public:
    void add_ref()
    {
        assert(m_ref_count >= 0);
        ++m_ref_count;
    }
    /// Frees the proxy when the last holder lets go.
    void drop_ref();
    bool is_alive() const { return m_alive; }
    void notify_object_died() { m_alive = false; }

private:
    int m_ref_count = 0;
    bool m_alive = true;
};

/// Base of every shared object of the player: an intrusive reference count starting at 0 and a
/// weak proxy made on first demand. The last drop_ref destroys the object. Main thread only.
class ref_counted
{
public:
    ref_counted() = default;
    ref_counted(const ref_counted&) = delete;
    ref_counted& operator=(const ref_counted&) = delete;
    virtual ~ref_counted();

    void add_ref() const
    {
        assert(m_ref_count >= 0);
        ++m_ref_count;
    }
    void drop_ref() const
    {
        assert(m_ref_count > 0);
        if (--m_ref_count == 0)
        {
            delete this;
        }
    }
    int get_ref_count() const { return m_ref_count; }

    /// The object's proxy, made with the object's own reference on first use; never null.
    weak_proxy* get_weak_proxy() const;
    /// Lets go of the proxy, so weak pointers taken so far read as null; a later one gets a
    /// new proxy.
    void detach_weak_proxy() const;

private:
    mutable int m_ref_count = 0;
    mutable weak_proxy* m_weak_proxy = nullptr;
};

/// Holds one reference to its target (or none for null).
template <class T>
class smart_ptr
{
public:
    smart_ptr() = default;
    smart_ptr(T* target) { set_ref(target); }
    smart_ptr(const smart_ptr& other) { set_ref(other.m_ptr); }
    ~smart_ptr() { set_ref(nullptr); }

    smart_ptr& operator=(T* target)
    {
        set_ref(target);
        return *this;
    }
    smart_ptr& operator=(const smart_ptr& other)
    {
        set_ref(other.m_ptr);
        return *this;
    }

    T* get() const { return m_ptr; }
    T* operator->() const
    {
        assert(m_ptr != nullptr);
        return m_ptr;
    }
    T& operator*() const
    {
        assert(m_ptr != nullptr);
        return *m_ptr;
    }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const T* other) const { return m_ptr == other; }
    bool operator==(const smart_ptr& other) const { return m_ptr == other.m_ptr; }

    /// Takes a reference to target and drops the one held before.
    void set_ref(T* target)
    {
        if (target == m_ptr)
        {
            return;
        }
        T* old = m_ptr;
        m_ptr = target;
        if (m_ptr != nullptr)
        {
            m_ptr->add_ref();
        }
        if (old != nullptr)
        {
            old->drop_ref();
        }
    }

private:
    T* m_ptr = nullptr;
};

/// Refers to an object without keeping it alive; reads as null once the object is destroyed.
template <class T>
class weak_ptr
{
public:
    weak_ptr() = default;
    weak_ptr(T* target) { *this = target; }

    weak_ptr& operator=(T* target)
    {
        m_ptr = target;
        m_proxy = target == nullptr ? nullptr : target->get_weak_proxy();
        return *this;
    }

    /// The target, or null when it has died.
    T* get() const
    {
        check_proxy();
        return m_ptr;
    }
    T* operator->() const
    {
        T* target = get();
        assert(target != nullptr);
        return target;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    void check_proxy() const
    {
        if (m_ptr != nullptr && !m_proxy->is_alive())
        {
            m_proxy = nullptr;
            m_ptr = nullptr;
        }
    }

    mutable smart_ptr<weak_proxy> m_proxy;
    mutable T* m_ptr = nullptr;
};

}  // namespace quire
