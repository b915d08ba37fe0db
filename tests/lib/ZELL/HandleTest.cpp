#include "zell/Handle.h"

#include "ZellEngineInternal.h"
#include "zell/Handlable.h"
#include "zell/HandlableContainer.h"
#include "zell/ZellMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using zell::DataHandle;
using zell::EmitterHandle;
using zell::Handlable;
using zell::ZellEngineInternal;

/// The engine's object creation as far as handles see it: a slot, an entry in the main table and
/// the handle returned for it.
class HandleTest : public ::testing::Test
{
protected:
    Handlable* AddEmitter(std::int64_t id)
    {
        const std::uint32_t slot = m_engine->TakeTimeStampSlot();
        auto* object = zell::ZellNew<Handlable>(id, slot);
        m_engine->m_emitters.main[id] = object;
        return object;
    }

    EmitterHandle HandleOf(Handlable* object)
    {
        const std::uint32_t slot = object->GetTimeStampSlot();
        return EmitterHandle(object->GetId(), &m_engine, object, m_engine->GetTimeStamp(slot),
                             slot);
    }

    /// What the emitter update pass does to a stopped, unreferenced emitter.
    void Kill(Handlable* object)
    {
        m_engine->m_emitters.access.GetWriteAccess();
        m_engine->m_emitters.main.erase(object->GetId());
        m_engine->InvalidateTimeStampSlot(object->GetTimeStampSlot());
        zell::ZellDelete(object);
        m_engine->m_emitters.access.ReleaseWriteAccess();
    }

    Handlable* Resolve(EmitterHandle& handle)
    {
        zell::ReadAccess access(m_engine->m_emitters.access);
        return m_engine->GetEmitterObject(handle);
    }

    ZellEngineInternal* m_engine = zell::ZellNew<ZellEngineInternal>();

    /// The objects here are bare handlables, not voices: freed by the test, not killed by the
    /// engine.
    void TearDown() override
    {
        for (zell::HandleTable* table : {&m_engine->m_emitters, &m_engine->m_data})
        {
            table->main.Clear();
            table->pending.Clear();
        }
        zell::ZellDelete(m_engine);
    }
};

TEST_F(HandleTest, CopiesAndAssignmentsCountReferences)
{
    Handlable* a = AddEmitter(1);
    Handlable* b = AddEmitter(2);
    {
        EmitterHandle first = HandleOf(a);
        EXPECT_EQ(a->GetReferenceCount(), 1);
        EmitterHandle copy(first);
        EXPECT_EQ(a->GetReferenceCount(), 2);
        EmitterHandle other = HandleOf(b);
        copy = other;
        EXPECT_EQ(a->GetReferenceCount(), 1);
        EXPECT_EQ(b->GetReferenceCount(), 2);
        copy = copy;
        EXPECT_EQ(b->GetReferenceCount(), 2);
    }
    EXPECT_EQ(a->GetReferenceCount(), 0);
    EXPECT_EQ(b->GetReferenceCount(), 0);
    b->Release();
    EXPECT_EQ(b->GetReferenceCount(), 0) << "released below zero";
}

TEST_F(HandleTest, KilledObjectResolvesToNullAndSlotNeighboursRestamp)
{
    std::vector<Handlable*> objects;
    for (int id = 1; id <= 17; ++id)
    {
        objects.push_back(AddEmitter(id));
    }
    ASSERT_EQ(objects[16]->GetTimeStampSlot(), 0u) << "the 17th object shares slot 0";
    EmitterHandle dying = HandleOf(objects[0]);
    EmitterHandle neighbour = HandleOf(objects[16]);
    EmitterHandle otherSlot = HandleOf(objects[1]);
    dying = EmitterHandle();  // drop the reference so the object may go

    EmitterHandle dead = HandleOf(objects[0]);
    objects[0]->Release();
    Kill(objects[0]);
    EXPECT_EQ(Resolve(dead), nullptr);

    std::uint32_t stamp = 0;
    std::uint32_t slot = 0;
    neighbour.GetTimeStamp(stamp, slot);
    EXPECT_NE(stamp, m_engine->GetTimeStamp(0)) << "the kill moved the slot's stamp on";
    EXPECT_EQ(Resolve(neighbour), objects[16]);
    neighbour.GetTimeStamp(stamp, slot);
    EXPECT_EQ(stamp, m_engine->GetTimeStamp(0)) << "re-stamped by the lookup";
    EXPECT_EQ(Resolve(otherSlot), objects[1]);
}

TEST_F(HandleTest, InvalidHandleNeverResolvesAndPendingObjectsDo)
{
    auto* pending = zell::ZellNew<Handlable>(7, 3u);
    m_engine->m_emitters.pending[7] = pending;
    auto* impostor = zell::ZellNew<Handlable>(-1, 0u);
    m_engine->m_emitters.pending[-1] = impostor;

    EmitterHandle invalid;
    EXPECT_EQ(Resolve(invalid), nullptr);
    EmitterHandle copyOfInvalid(invalid);
    EXPECT_EQ(impostor->GetReferenceCount(), 0);

    EmitterHandle byId(7, &m_engine, nullptr, 99, 3);
    EXPECT_EQ(pending->GetReferenceCount(), 1) << "found in the pending table";
    EXPECT_EQ(Resolve(byId), pending);
}

TEST_F(HandleTest, HandleOutlivingTheEngineTouchesNothing)
{
    ZellEngineInternal* instance = m_engine;
    Handlable* object = AddEmitter(1);
    {
        EmitterHandle handle(1, &instance, object, 0, 0);
        instance = nullptr;
    }
    EXPECT_EQ(object->GetReferenceCount(), 1);
}

TEST_F(HandleTest, DroppedDataHandlesQueueTheirObjectOnce)
{
    const std::uint32_t slot = m_engine->TakeTimeStampSlot();
    auto* data = zell::ZellNew<Handlable>(1, slot);
    m_engine->m_data.main[1] = data;
    {
        DataHandle first(1, &m_engine, data, m_engine->GetTimeStamp(slot), slot);
        DataHandle second(first);
        EXPECT_EQ(data->GetReferenceCount(), 2);
    }
    EXPECT_EQ(data->GetReferenceCount(), 0);
    ASSERT_EQ(m_engine->m_dataToCheck.size(), 1u);
    EXPECT_EQ(m_engine->m_dataToCheck[0], data);
}

TEST(HandlableContainerTest, MergeOverwritesAndSkipsNullAndClearDeletes)
{
    zell::HandlableContainer table;
    zell::HandlableContainer incoming;
    auto* old = zell::ZellNew<Handlable>(2, 0u);
    auto* replacement = zell::ZellNew<Handlable>(2, 0u);
    auto* fresh = zell::ZellNew<Handlable>(-5, 0u);
    table[2] = old;
    incoming[2] = replacement;
    incoming[-5] = fresh;
    incoming[9] = nullptr;
    table.Merge(incoming);
    EXPECT_EQ(incoming.size(), 3u);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.begin()->first, -5) << "ordered by signed id";
    EXPECT_EQ(table[2], replacement);
    zell::ZellDelete(old);
    table.Clear();
    EXPECT_TRUE(table.empty());
}

}  // namespace
