#include "quire/ref_counted.h"

namespace quire
{

void weak_proxy::drop_ref()
{
    assert(m_ref_count > 0);
    if (--m_ref_count == 0)
    {
        delete this;
    }
}

ref_counted::~ref_counted()
{
    assert(m_ref_count == 0);
    detach_weak_proxy();
}

weak_proxy* ref_counted::get_weak_proxy() const
{
    if (m_weak_proxy == nullptr)
    {
        m_weak_proxy = new weak_proxy;
        m_weak_proxy->add_ref();
    }
    return m_weak_proxy;
}

void ref_counted::detach_weak_proxy() const
{
    if (m_weak_proxy != nullptr)
    {
        m_weak_proxy->notify_object_died();
        m_weak_proxy->drop_ref();
        m_weak_proxy = nullptr;
    }
}

}  // namespace quire
