#include "zell/Handle.h"

#include "ZellEngineInternal.h"
#include "zell/Handlable.h"

namespace zell
{
namespace
{

// The engine a handle reaches, or null once the engine's internal object is gone.
ZellEngineInternal* EngineOf(ZellEngineInternal** reference)
{
    return reference != nullptr ? *reference : nullptr;
}

}  // namespace

Handle::Handle(std::int64_t id, ZellEngineInternal** engine, Handlable* object,
               std::uint32_t timeStamp, std::uint32_t timeStampSlot)
    : m_id(id),
      m_timeStamp(timeStamp),
      m_timeStampSlot(timeStampSlot),
      m_object(object),
      m_engine(engine)
{
}

void Handle::GetTimeStamp(std::uint32_t& timeStamp, std::uint32_t& timeStampSlot) const
{
    timeStamp = m_timeStamp;
    timeStampSlot = m_timeStampSlot;
}

void Handle::SetTimeStamp(std::uint32_t timeStamp, std::uint32_t timeStampSlot)
{
    m_timeStamp = timeStamp;
    m_timeStampSlot = timeStampSlot;
}

void Handle::Acquire(Kind kind, Handlable* given)
{
    ZellEngineInternal* engine = EngineOf(m_engine);
    if (engine == nullptr)
    {
        return;
    }
    if (given != nullptr)
    {
        given->Retain();
        return;
    }
    HandleTable& table = kind == Kind::EMITTER ? engine->m_emitters : engine->m_data;
    ReadAccess access(table.access);
    Handlable* object =
        kind == Kind::EMITTER ? engine->GetEmitterObject(*this) : engine->GetDataObject(*this);
    if (object != nullptr)
    {
        object->Retain();
    }
}

void Handle::Drop(Kind kind)
{
    ZellEngineInternal* engine = EngineOf(m_engine);
    if (engine == nullptr)
    {
        return;
    }
    if (kind == Kind::DATA)
    {
        engine->DecreaseDataObjectRefCount(*this);
        return;
    }
    ReadAccess access(engine->m_emitters.access);
    Handlable* object = engine->GetEmitterObject(*this);
    if (object != nullptr)
    {
        object->Release();
    }
}

template <Handle::Kind KIND>
KindHandle<KIND>::KindHandle(std::int64_t id, ZellEngineInternal** engine, Handlable* object,
                             std::uint32_t timeStamp, std::uint32_t timeStampSlot)
    : Handle(id, engine, object, timeStamp, timeStampSlot)
{
    Acquire(KIND, object);
}

template <Handle::Kind KIND>
KindHandle<KIND>::KindHandle(const KindHandle& other) : Handle(other)
{
    Acquire(KIND, nullptr);
}

template <Handle::Kind KIND>
KindHandle<KIND>& KindHandle<KIND>::operator=(const KindHandle& other)
{
    if (this != &other)
    {
        Drop(KIND);
        Handle::operator=(other);
        Acquire(KIND, nullptr);
    }
    return *this;
}

template <Handle::Kind KIND>
KindHandle<KIND>::~KindHandle()
{
    Drop(KIND);
}

template class KindHandle<Handle::Kind::EMITTER>;
template class KindHandle<Handle::Kind::DATA>;

}  // namespace zell
