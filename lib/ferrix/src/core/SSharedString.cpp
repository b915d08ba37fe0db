#include "ferrix/core/SSharedString.h"

#include "core/SSharedStringHeap.h"
#include "ferrix/initSteps.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>

namespace ferrix::core
{
namespace detail
{
namespace
{

constexpr u32 PRIMES[] = {5u,         11u,         17u,         29u,        37u,        53u,
                          67u,        79u,         97u,         131u,       193u,       257u,
                          389u,       521u,        769u,        1031u,      1543u,      2053u,
                          3079u,      6151u,       12289u,      24593u,     49157u,     98317u,
                          196613u,    393241u,     786433u,     1572869u,   3145739u,   6291469u,
                          12582917u,  25165843u,   50331653u,   100663319u, 201326611u, 402653189u,
                          805306457u, 1610612741u, 3221225473u, 4294967291u};

constexpr u32 INITIAL_BUCKET_COUNT = 11;

}  // namespace

SSharedStringHeap* SharedStringHeap = nullptr;

u32 SSharedStringHeap::hash(const char* text)
{
    u32 h = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        const u32 byte = static_cast<u32>(static_cast<s32>(static_cast<signed char>(*c)));
        h ^= h * 64u + byte + 0x9E3779B9u + h / 4u;
    }
    return h;
}

u32 SSharedStringHeap::nextPrime(u64 x)
{
    const u32* found = std::lower_bound(std::begin(PRIMES), std::end(PRIMES), x,
                                        [](u32 prime, u64 value) { return prime < value; });
    return found != std::end(PRIMES) ? *found : PRIMES[std::size(PRIMES) - 1];
}

SSharedStringHeap::SSharedStringHeap()
{
    setBucketCount(INITIAL_BUCKET_COUNT);
}

SSharedStringHeap::~SSharedStringHeap()
{
    // Entries stay allocated: handles may still hold them.
    for (u32 b = 0; b < m_bucketCount; ++b)
    {
        for (Node* node = m_buckets[b]; node != nullptr;)
        {
            Node* next = node->next;
            FerrixFree(node);
            node = next;
        }
    }
    FerrixFree(m_buckets);
}

void SSharedStringHeap::setBucketCount(u32 bucketCount)
{
    m_buckets = static_cast<Node**>(FerrixAlloc(sizeof(Node*) * bucketCount, memory::EMH_DEFAULT));
    std::fill(m_buckets, m_buckets + bucketCount, nullptr);
    m_bucketCount = bucketCount;
    const double maxLoad = std::ceil(static_cast<double>(m_maxLoadFactor) * bucketCount);
    m_maxLoad = maxLoad >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<u32>(maxLoad);
    m_firstUsedBucket = bucketCount;
}

void SSharedStringHeap::rehash(u32 bucketCount)
{
    Node** oldBuckets = m_buckets;
    const u32 oldCount = m_bucketCount;
    setBucketCount(bucketCount);
    for (u32 b = 0; b < oldCount; ++b)
    {
        for (Node* node = oldBuckets[b]; node != nullptr;)
        {
            Node* next = node->next;
            const u32 target = hash(node->entry->Text) % m_bucketCount;
            node->next = m_buckets[target];
            m_buckets[target] = node;
            m_firstUsedBucket = std::min(m_firstUsedBucket, target);
            node = next;
        }
    }
    FerrixFree(oldBuckets);
}

SSharedStringHeap::SData* SSharedStringHeap::get(const char* text, bool create)
{
    if (text == nullptr || *text == '\0')
    {
        return nullptr;
    }
    const u32 h = hash(text);
    for (Node* node = m_buckets[h % m_bucketCount]; node != nullptr; node = node->next)
    {
        if (std::strcmp(node->entry->Text, text) == 0)
        {
            return node->entry;
        }
    }
    if (!create)
    {
        return nullptr;
    }
    if (m_elementCount + 1 >= m_maxLoad)
    {
        const u64 n = m_elementCount;
        const u64 wanted = std::max(n + 1, n + n / 2);
        const u32 newCount = nextPrime(static_cast<u64>(std::floor(wanted / m_maxLoadFactor)) + 1);
        if (newCount != m_bucketCount)
        {
            rehash(newCount);
        }
    }
    const std::size_t length = std::strlen(text);
    void* block = operator new[](std::max<std::size_t>(length + 5, 8), memory::EMH_DEFAULT);
    SData* entry = static_cast<SData*>(block);
    entry->RefCount = 0;
    std::memcpy(reinterpret_cast<char*>(block) + sizeof(s32), text, length + 1);

    Node* node = static_cast<Node*>(FerrixAlloc(sizeof(Node), memory::EMH_DEFAULT));
    const u32 bucket = h % m_bucketCount;
    node->entry = entry;
    node->next = m_buckets[bucket];
    m_buckets[bucket] = node;
    ++m_elementCount;
    m_firstUsedBucket = std::min(m_firstUsedBucket, bucket);
    return entry;
}

void SSharedStringHeap::release(SData* entry)
{
    const u32 bucket = hash(entry->Text) % m_bucketCount;
    for (Node** link = &m_buckets[bucket]; *link != nullptr; link = &(*link)->next)
    {
        Node* node = *link;
        if (node->entry != entry)
        {
            continue;
        }
        *link = node->next;
        --m_elementCount;
        FerrixFree(node);
        if (bucket == m_firstUsedBucket && m_buckets[bucket] == nullptr)
        {
            while (m_firstUsedBucket < m_bucketCount && m_buckets[m_firstUsedBucket] == nullptr)
            {
                ++m_firstUsedBucket;
            }
        }
        break;
    }
    FerrixFree(entry);
}

void initSharedStringHeap(bool start)
{
    if (start)
    {
        SharedStringHeap = new (memory::EMH_DEFAULT) SSharedStringHeap();
        return;
    }
    if (SharedStringHeap == nullptr)
    {
        return;
    }
    if (SharedStringHeap->getElementCount() != 0)
    {
        os::Printer::log("Shared string objects not properly cleaned up", ELL_ERROR);
    }
    delete SharedStringHeap;
    SharedStringHeap = nullptr;
}

SSharedStringHeapEntry::SData* SSharedStringHeapEntry::SData::get(const char* text, bool create)
{
    return SharedStringHeap != nullptr ? SharedStringHeap->get(text, create) : nullptr;
}

void SSharedStringHeapEntry::SData::release(SData* entry)
{
    if (SharedStringHeap != nullptr)
    {
        SharedStringHeap->release(entry);
    }
}

}  // namespace detail

namespace
{

const int s_registered = registerSharedStringHeapInit();

}  // namespace

int registerSharedStringHeapInit()
{
    static bool s_done = false;
    if (!s_done)
    {
        s_done = true;
        registerInitStep(&detail::initSharedStringHeap);
    }
    return 0;
}

SSharedString::SSharedString(const char* text, bool create)
{
    reset(detail::SSharedStringHeapEntry::SData::get(text, create));
}

SSharedString::SSharedString(const SSharedString& other)
{
    reset(other.m_entry);
}

SSharedString::SSharedString(SSharedString&& other) noexcept : m_entry(other.m_entry)
{
    other.m_entry = nullptr;
}

SSharedString& SSharedString::operator=(const SSharedString& other)
{
    reset(other.m_entry);
    return *this;
}

SSharedString& SSharedString::operator=(SSharedString&& other) noexcept
{
    if (this != &other)
    {
        reset(nullptr);
        m_entry = other.m_entry;
        other.m_entry = nullptr;
    }
    return *this;
}

SSharedString::~SSharedString()
{
    reset(nullptr);
}

bool SSharedString::operator<(const SSharedString& other) const
{
    if (m_entry == nullptr || other.m_entry == nullptr)
    {
        return m_entry == nullptr && other.m_entry != nullptr;
    }
    return std::strcmp(m_entry->Text, other.m_entry->Text) < 0;
}

void SSharedString::reset(detail::SSharedStringHeapEntry::SData* entry)
{
    if (entry != nullptr)
    {
        ++entry->RefCount;
    }
    if (m_entry != nullptr && --m_entry->RefCount == 0)
    {
        detail::SSharedStringHeapEntry::SData::release(m_entry);
    }
    m_entry = entry;
}

}  // namespace ferrix::core
