// The storage allocator on a heap that the test controls.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/build_switches.h"
#include "runtime/values/holders.h"
#include "runtime/values/object.h"
#include "runtime/values/storage.h"
#include "support/fatal.h"
#include "support/test_heap.h"

namespace {

using test::TestHeap;

int class_index(uint32_t size) {
    for (int i = 0; i < rt::size_class_count; ++i)
        if (rt::values_state.size_class_table[i].size == size) return i;
    return -1;
}

void* class_head(uint32_t size) { return rt::values_state.size_class_table[class_index(size)].head; }

TEST(SizeClasses, TableAndLookup) {
    test::fresh_storage();
    const uint32_t sizes[] = {8, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024};
    for (int i = 0; i < rt::size_class_count; ++i) EXPECT_EQ(rt::values_state.size_class_table[i].size, sizes[i]);
    EXPECT_EQ(rt::values_state.size_class_lookup[0]->size, 8u);
    EXPECT_EQ(rt::values_state.size_class_lookup[1]->size, 8u);
    EXPECT_EQ(rt::values_state.size_class_lookup[128]->size, 1024u);
    for (uint32_t j = 0; j <= 128; ++j) {
        const rt::SizeClass* k = rt::values_state.size_class_lookup[j];
        EXPECT_GE(k->size, 8 * j) << j;
        if (k != &rt::values_state.size_class_table[0]) {
            EXPECT_LT((k - 1)->size, 8 * j) << j;
        }
    }
}

TEST(StorageAlloc, ChoosesTheClassOfTheRequestPlusFour) {
    struct Case {
        uint32_t request;
        uint32_t heap_size;
    };
    const Case cases[] = {{12, 16}, {0, 8}, {5, 16}, {4, 8}, {60, 64}, {61, 96}, {1020, 1024}, {1021, 1025}};
    for (const Case& c : cases) {
        TestHeap heap;
        heap.install();
        heap.requested_sizes.clear();
        void* p = rt::storage_alloc(c.request);
        ASSERT_EQ(heap.requested_sizes.size(), 1u) << c.request;
        EXPECT_EQ(heap.requested_sizes[0], c.heap_size) << c.request;
        EXPECT_EQ(uintptr_t(p) % 8, 0u);
    }
}

TEST(StorageAlloc, ReusesAFreedBlockOfItsClassWithoutTheHeap) {
    TestHeap heap;
    heap.install();
    void* p = rt::storage_alloc(12);
    rt::storage_free(p);
    EXPECT_EQ(rt::values_state.cache_weight, 2);
    int before = heap.allocations;
    EXPECT_EQ(rt::storage_alloc(10), p);
    EXPECT_EQ(heap.allocations, before);
    EXPECT_EQ(rt::values_state.cache_weight, 0);
}

TEST(StorageFree, TakesTheLargestClassThatTheUsableSizeHolds) {
    struct Case {
        uint32_t request;  // storage_alloc's heap request is request + 4, rounded to a class
        uint32_t extra_usable;
        int expected_class;  // size of the class list, or 0 for "back to the heap"
    };
    // 16-byte heap blocks that report 20 usable bytes go onto the 16 list;
    // 1024 onto the 1024 list; a block of 1025 usable bytes goes back.
    const Case cases[] = {{12, 4, 16}, {1020, 0, 1024}, {1020, 1, 0}, {1021, 0, 0}, {40, 0, 48}};
    for (const Case& c : cases) {
        TestHeap heap;
        heap.extra_usable = c.extra_usable;
        heap.install();
        void* p = rt::storage_alloc(c.request);
        int releases = heap.releases;
        rt::storage_free(p);
        if (c.expected_class == 0) {
            EXPECT_EQ(heap.releases, releases + 1) << c.request;
            EXPECT_EQ(rt::values_state.cache_weight, 0);
        } else {
            EXPECT_EQ(class_head(c.expected_class), p) << c.request;
            EXPECT_EQ(rt::values_state.cache_weight, 2);
        }
    }
}

TEST(Realignment, AShiftOfFourIsTakenAndRecovered) {
    TestHeap heap;
    heap.install();
    heap.offsets = {4};
    heap.requested_sizes.clear();
    uint8_t* p = static_cast<uint8_t*>(rt::storage_alloc(100));
    EXPECT_EQ(uintptr_t(p) % 8, 0u);
    EXPECT_EQ(p[-1], 252);
    ASSERT_EQ(heap.requested_sizes.size(), 1u);
    void* raw = p - 4;
    ASSERT_TRUE(heap.blocks.count(raw));
    rt::storage_free(p);
    EXPECT_EQ(class_head(128), p);  // the aligned address is what the list holds
    rt::flush_caches();
    ASSERT_FALSE(heap.released.empty());
    EXPECT_EQ(heap.released.back(), raw);
}

TEST(Realignment, ASmallShiftIsRetriedWithFourMoreBytes) {
    TestHeap heap;
    heap.install();
    heap.offsets = {2, 0};
    heap.requested_sizes.clear();
    int releases = heap.releases;
    void* p = rt::storage_alloc(100);
    ASSERT_EQ(heap.requested_sizes.size(), 2u);
    EXPECT_EQ(heap.requested_sizes[0], 128u);
    EXPECT_EQ(heap.requested_sizes[1], 132u);
    EXPECT_EQ(heap.releases, releases + 1);
    EXPECT_TRUE(heap.blocks.count(p));  // the second block is aligned and handed out as it is
}

TEST(Realignment, TheSecondAttemptAcceptsAnyShift) {
    for (uint32_t second : {1u, 2u, 3u}) {
        TestHeap heap;
        heap.install();
        heap.offsets = {1, second};
        uint8_t* p = static_cast<uint8_t*>(rt::storage_alloc(12));
        EXPECT_EQ(uintptr_t(p) % 8, 0u);
        EXPECT_EQ(p[-1], 248 + second);
        EXPECT_TRUE(heap.blocks.count(p - (8 - second)));
    }
}

TEST(Realignment, AWidelyShiftedBlockIsNotCachedInAClassItCannotFill) {
    // The heap reports 4 bytes more than asked: a 20-byte second attempt
    // shifted by 5 offers only 19 bytes from the aligned address, so it
    // must not go onto the 24-byte list, whose blocks must offer 20.
    TestHeap heap;
    heap.extra_usable = 4;
    heap.install();
    heap.offsets = {1, 3};
    void* p = rt::storage_alloc(12);
    rt::storage_free(p);
    EXPECT_EQ(class_head(16), p);
    EXPECT_EQ(class_head(24), nullptr);
}

TEST(Realignment, ABlockResizedBelowTheSmallestClassGoesBackToTheHeap) {
    // The first block lies 2 past a boundary and is given back; the second,
    // 4 bytes larger, lies 1 past, so the block handed out is 7 into it.
    // Shrunk in place to 8 bytes, it keeps only 1 byte from that address:
    // room for no class at all, not even the 4-byte free link.
    TestHeap heap;
    heap.install();
    heap.offsets = {2, 1};
    uint8_t* p = static_cast<uint8_t*>(rt::storage_alloc(3));
    ASSERT_EQ(p[-1], 249);
    void* raw = p - 7;
    ASSERT_TRUE(heap.blocks.count(raw));
    ASSERT_EQ(rt::storage_realloc(p, 0), p);
    ASSERT_EQ(heap.usable_size(raw), 8u);
    int releases = heap.releases;
    rt::storage_free(p);
    EXPECT_EQ(heap.releases, releases + 1);
    EXPECT_EQ(heap.released.back(), raw);
    EXPECT_EQ(rt::values_state.cache_weight, 0);
    for (int i = 0; i < rt::size_class_count; ++i) EXPECT_EQ(rt::values_state.size_class_table[i].head, nullptr) << i;
}

TEST(Trimming, ARequestThatReachesTheHeapAboveTheThresholdTrims) {
    TestHeap heap;
    heap.install();
    // Weight 2001: 999 blocks of 8 bytes and one of 64 (2 each), one double (1).
    std::vector<void*> small;
    for (int i = 0; i < 999; ++i) small.push_back(rt::storage_alloc(0));
    void* middle = rt::storage_alloc(50);
    rt::Object d = rt::new_double(1.5);
    for (void* p : small) rt::storage_free(p);
    rt::storage_free(middle);
    rt::release_object(d);
    ASSERT_EQ(rt::values_state.cache_weight, 2001);

    // Served from a class list: no trim.
    int releases = heap.releases;
    void* from_list = rt::storage_alloc(0);
    EXPECT_EQ(heap.releases, releases);
    EXPECT_EQ(rt::values_state.cache_weight, 1999);
    rt::storage_free(from_list);
    ASSERT_EQ(rt::values_state.cache_weight, 2001);

    // A miss: one double and one block of each non-empty list go back.
    rt::storage_alloc(200);
    EXPECT_EQ(heap.releases, releases + 3);
    EXPECT_EQ(rt::values_state.cache_weight, 2001 - 1 - 2 - 2);
    EXPECT_EQ(rt::values_state.double_free_list, nullptr);
    EXPECT_EQ(class_head(64), nullptr);
}

TEST(Trimming, AtTheThresholdNothingIsTrimmed) {
    TestHeap heap;
    heap.install();
    std::vector<void*> small;
    for (int i = 0; i < 1000; ++i) small.push_back(rt::storage_alloc(0));
    for (void* p : small) rt::storage_free(p);
    ASSERT_EQ(rt::values_state.cache_weight, 2000);
    int releases = heap.releases;
    rt::storage_alloc(200);
    EXPECT_EQ(heap.releases, releases);
}

TEST(Realloc, ShrinkingInPlaceKeepsTheAddress) {
    TestHeap heap;
    heap.install();
    char* p = static_cast<char*>(rt::storage_alloc(2000));
    std::memcpy(p, "contents", 9);
    EXPECT_EQ(rt::storage_realloc(p, 100), p);
    EXPECT_STREQ(p, "contents");
    EXPECT_EQ(heap.resizes, 1);
}

TEST(Realloc, GrowingCopiesIntoANewBlock) {
    TestHeap heap;
    heap.install();
    char* p = static_cast<char*>(rt::storage_alloc(40));
    for (int i = 0; i < 40; ++i) p[i] = char(i + 1);
    char* q = static_cast<char*>(rt::storage_realloc(p, 400));
    EXPECT_NE(q, p);
    EXPECT_EQ(uintptr_t(q) % 8, 0u);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(q[i], char(i + 1));
    EXPECT_EQ(heap.resizes, 0);          // growing never asks the heap to resize
    EXPECT_EQ(class_head(48), p);        // the old block is cached
}

TEST(Realloc, AResizeThatMovesOffTheAlignmentCopiesOutAndGivesTheBlockBack) {
    TestHeap heap;
    heap.install();
    heap.offsets = {4};
    char* p = static_cast<char*>(rt::storage_alloc(2000));  // raw block 4 past a boundary
    std::memcpy(p, "kept", 5);
    // The test heap resizes in place when the block has the room, so make
    // it move: report more usable bytes than the block has and ask for some
    // of them. The moved block lies on a boundary, the contents 4 past it.
    heap.extra_usable = 64;
    heap.offsets = {0};
    char* q = static_cast<char*>(rt::storage_realloc(p, 2040));
    EXPECT_EQ(uintptr_t(q) % 8, 0u);
    EXPECT_STREQ(q, "kept");
    for (int i = 0; i < rt::size_class_count; ++i)
        for (void* b = rt::values_state.size_class_table[i].head; b; b = *static_cast<void**>(b))
            EXPECT_EQ(uintptr_t(b) % 8, 0u);
}

TEST(Holders, StartUpMakesFourteenAndTheFiftyFirstTakesASecondSlab) {
    TestHeap heap;
    heap.install();
    EXPECT_EQ(rt::values_state.constant_holders[0]->value, -1);
    EXPECT_EQ(rt::values_state.constant_holders[3]->value, 2);
    EXPECT_TRUE(rt::is_sequence(rt::values_state.constant_holders[4]->value));
    EXPECT_EQ(rt::sequence_length(rt::values_state.constant_holders[4]->value), 0);
    for (rt::ValueHolder* h : rt::values_state.callback_argument_holders) {
        EXPECT_EQ(h->value, rt::NoValue);
        EXPECT_EQ(h->mode, 3);
    }
    EXPECT_EQ(rt::values_state.constant_holders[0]->mode, 2);
    // Holders are carved in 12-byte steps from one slab.
    EXPECT_EQ(reinterpret_cast<char*>(rt::values_state.callback_argument_holders[0]) -
                  reinterpret_cast<char*>(rt::values_state.constant_holders[0]),
              5 * 12);
    auto slabs = [&] {
        int n = 0;
        for (uint32_t size : heap.requested_sizes) n += size == 768;  // 600 + 4 bytes, class 768
        return n;
    };
    EXPECT_EQ(slabs(), 1);
    for (int i = 14; i < 50; ++i) rt::holder_alloc();
    EXPECT_EQ(slabs(), 1);
    rt::holder_alloc();
    EXPECT_EQ(slabs(), 2);
}

TEST(StorageSetup, StartsAfreshWithEveryCacheEmpty) {
    TestHeap heap;
    heap.install();
    rt::release_object(rt::new_double(1.5));
    rt::storage_free(rt::storage_alloc(40));
    ASSERT_NE(rt::values_state.double_free_list, nullptr);
    ASSERT_EQ(rt::values_state.cache_weight, 3);
    int slabs_before = heap.allocations;

    rt::storage_setup();
    EXPECT_EQ(rt::values_state.double_free_list, nullptr);
    EXPECT_EQ(rt::values_state.cache_weight, 0);
    for (const rt::SizeClass& k : rt::values_state.size_class_table) EXPECT_EQ(k.head, nullptr) << k.size;
    // The holders come from a slab of their own again (and the empty string).
    EXPECT_EQ(heap.allocations, slabs_before + 2);
    // A new double reaches the heap: nothing was left to recycle.
    rt::Object d = rt::new_double(2.5);
    EXPECT_EQ(heap.allocations, slabs_before + 3);
    rt::release_object(d);
}

TEST(OutOfMemory, ARefusalFlushesTheCachesAndRetries) {
    TestHeap heap;
    heap.install();
    void* cached = rt::storage_alloc(30);
    rt::storage_free(cached);
    rt::release_object(rt::new_double(2.0));
    ASSERT_EQ(rt::values_state.cache_weight, 3);
    heap.refusals = 1;
    int releases = heap.releases;
    void* p = rt::storage_alloc(3000);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(heap.releases, releases + 2);
    EXPECT_EQ(rt::values_state.cache_weight, 0);
    EXPECT_EQ(rt::values_state.double_free_list, nullptr);
}

TEST(OutOfMemoryDeathTest, TwoRefusalsAreFatal) {
    EXPECT_FATAL(
        {
            TestHeap heap;
            heap.install();
            heap.refusals = -1;
            rt::storage_alloc(3000);
        },
        "Your program has run out of memory.\nOne moment please...");
}

TEST(StorageSanitizerDeathTest, CachedBlocksAndBytesBeyondTheRequestAreClosed) {
    if (!rt::build::sanitize) GTEST_SKIP() << "only the sanitizer build poisons storage";
    EXPECT_DEATH(
        {
            test::fresh_storage();
            int* p = static_cast<int*>(rt::storage_alloc(40));
            rt::storage_free(p);
            volatile int x = p[5];
            (void)x;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            test::fresh_storage();
            char* p = static_cast<char*>(rt::storage_alloc(40));
            p[41] = 1;
        },
        "use-after-poison");
}

}  // namespace
