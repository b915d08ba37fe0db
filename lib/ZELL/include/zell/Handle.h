#pragma once

#include <cstdint>

namespace zell
{

class Handlable;
class ZellEngineInternal;

/// A value naming an engine object by id, with a pointer trusted only while its time-stamp slot
/// is unchanged. A valid handle holds one reference on its object; once the object is gone it
/// resolves to nothing. An invalid handle has id -1. Any thread.
class Handle
{
public:
    virtual ~Handle() = default;

    virtual std::int64_t GetId() const { return m_id; }
    /// The object the handle was made for; not owned, and possibly dead: resolve through the
    /// engine before use.
    virtual Handlable* GetObjectPointer() const { return m_object; }
    virtual void GetTimeStamp(std::uint32_t& timeStamp, std::uint32_t& timeStampSlot) const;
    virtual void SetTimeStamp(std::uint32_t timeStamp, std::uint32_t timeStampSlot);

    /// The engine instance pointer the handle reads; null in an invalid handle. Not owned.
    ZellEngineInternal** GetEngineReference() const { return m_engine; }

    /// Which engine table a handle resolves in.
    enum class Kind
    {
        EMITTER,
        DATA
    };

protected:
    Handle() = default;
    Handle(std::int64_t id, ZellEngineInternal** engine, Handlable* object, std::uint32_t timeStamp,
           std::uint32_t timeStampSlot);
    Handle(const Handle&) = default;
    Handle& operator=(const Handle&) = default;

    /// Takes one reference: on given when not null, else on the object the handle resolves to.
    void Acquire(Kind kind, Handlable* given);
    /// Drops the reference the handle holds.
    void Drop(Kind kind);

private:
    std::int64_t m_id = -1;
    std::uint32_t m_timeStamp = 0;
    std::uint32_t m_timeStampSlot = 0;
    Handlable* m_object = nullptr;
    ZellEngineInternal** m_engine = nullptr;
};

/// The reference keeping of one kind of handle: emitter handles resolve in the emitter table,
/// data handles in the data table and queue their object for the release check when dropped.
template <Handle::Kind KIND>
class KindHandle : public Handle
{
public:
    /// An invalid handle.
    KindHandle() = default;
    KindHandle(std::int64_t id, ZellEngineInternal** engine, Handlable* object,
               std::uint32_t timeStamp, std::uint32_t timeStampSlot);
    KindHandle(const KindHandle& other);
    KindHandle& operator=(const KindHandle& other);
    ~KindHandle() override;
};

/// A handle of a playing voice.
class EmitterHandle : public KindHandle<Handle::Kind::EMITTER>
{
public:
    using KindHandle::KindHandle;
};

/// A handle of loaded sound data.
class DataHandle : public KindHandle<Handle::Kind::DATA>
{
public:
    using KindHandle::KindHandle;
};

extern template class KindHandle<Handle::Kind::EMITTER>;
extern template class KindHandle<Handle::Kind::DATA>;

}  // namespace zell
