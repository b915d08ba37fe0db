#pragma once

#include "ferrix/core/SSharedString.h"

namespace ferrix::core::detail
{

/// The chained hash table of interned texts. Exists only between ferrix::init and ferrix::exit.
class SSharedStringHeap
{
public:
    using SData = SSharedStringHeapEntry::SData;

    SSharedStringHeap();
    ~SSharedStringHeap();
    SSharedStringHeap(const SSharedStringHeap&) = delete;
    SSharedStringHeap& operator=(const SSharedStringHeap&) = delete;

    SData* get(const char* text, bool create);
    void release(SData* entry);

    u32 getBucketCount() const { return m_bucketCount; }
    u32 getElementCount() const { return m_elementCount; }
    /// Index of the first non-empty bucket; the bucket count when the heap is empty.
    u32 getFirstUsedBucket() const { return m_firstUsedBucket; }

    /// The text hash; bytes are taken as signed, whatever the platform's char.
    static u32 hash(const char* text);
    /// The smallest bucket-count prime not below x (the largest one when x exceeds them all).
    static u32 nextPrime(u64 x);

private:
    struct Node
    {
        SData* entry;
        Node* next;
    };

    void rehash(u32 bucketCount);
    void setBucketCount(u32 bucketCount);

    Node** m_buckets = nullptr;
    u32 m_bucketCount = 0;
    u32 m_elementCount = 0;
    float m_maxLoadFactor = 1.0f;
    u32 m_maxLoad = 0;
    u32 m_firstUsedBucket = 0;
};

/// The heap in use, null outside ferrix::init / ferrix::exit.
extern SSharedStringHeap* SharedStringHeap;

/// The engine step that creates (true) and tears down (false) the heap.
void initSharedStringHeap(bool start);

}  // namespace ferrix::core::detail
