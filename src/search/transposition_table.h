// The transposition table: buckets of entries, replacement by weight, and the fill estimate.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <sys/mman.h>

namespace tessovar {

// Sizes tables the way the "Hash" option promises: the largest power of two of megabytes not
// above the request, at least 1 MB, 16384 buckets to the megabyte.
std::uint64_t transpositionBucketCount(std::uint64_t megabytes);

// A fixed-size cache of search results keyed by the upper half of the position key. Every
// bucket holds BUCKET_SIZE slots; a slot whose check key is 0 is empty. Only the search
// thread reads and writes it while a search runs, so nothing is locked.
template <typename CheckKey, typename Data, int BUCKET_SIZE>
class TranspositionTable {
  public:
    struct HashEntry {
        CheckKey checkKey;
        Data data;
        std::int16_t weight;
    };

    // Throws std::bad_alloc when the entries cannot be had.
    TranspositionTable(std::uint64_t sizeInMegabytes, std::string tableName)
        : megabytes(sizeInMegabytes),
          name(std::move(tableName)),
          bucketCount(transpositionBucketCount(sizeInMegabytes)),
          indexMask(bucketCount - 1) {
        const std::uint64_t bytes = bucketCount * BUCKET_SIZE * sizeof(HashEntry);
        if (bytes / (BUCKET_SIZE * sizeof(HashEntry)) != bucketCount ||
            bytes > static_cast<std::uint64_t>(SIZE_MAX) - HUGE_PAGE)
            throw std::bad_alloc();
        // Zeroed pages from the system are already the cleared state, so a large table costs
        // nothing until it is used and the start-up stays fast. The entries start on a huge
        // page boundary and ask for huge pages: a probe is a random access into the whole
        // table, and with small pages nearly every probe would also miss the TLB.
        mappedSize = static_cast<std::size_t>(bytes) + HUGE_PAGE;
        block =
            mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            block = nullptr;
            throw std::bad_alloc();
        }
        auto address = reinterpret_cast<std::uintptr_t>(block);
        entries = reinterpret_cast<HashEntry*>((address + HUGE_PAGE - 1) &
                                               ~std::uintptr_t{HUGE_PAGE - 1});
        byteSize = static_cast<std::size_t>(bytes);
#ifdef MADV_HUGEPAGE
        madvise(entries, byteSize, MADV_HUGEPAGE);
#endif
    }

    TranspositionTable(const TranspositionTable&) = delete;
    TranspositionTable& operator=(const TranspositionTable&) = delete;
    ~TranspositionTable() {
        if (block) munmap(block, mappedSize);
    }

    void clear() {
        std::memset(static_cast<void*>(entries), 0, byteSize);
    }

    HashEntry* bucket(std::uint32_t upperKey) {
        return entries + static_cast<std::size_t>(upperKey & indexMask) * BUCKET_SIZE;
    }

    // Starts loading a position's bucket from memory well before it is probed.
    void prefetch(std::uint32_t upperKey) const {
        __builtin_prefetch(entries + static_cast<std::size_t>(upperKey & indexMask) * BUCKET_SIZE);
    }

    // The first slot holding this position, or nullptr.
    HashEntry* find(std::uint32_t upperKey) {
        HashEntry* slots = bucket(upperKey);
        for (int i = 0; i < BUCKET_SIZE; ++i)
            if (slots[i].checkKey == static_cast<CheckKey>(upperKey)) return &slots[i];
        return nullptr;
    }

    // Writes into the first free slot or the one of the same position; when all hold other
    // positions, over the lightest, the later of equal weights.
    void store(std::uint32_t upperKey, const Data& data, std::int16_t weight) {
        HashEntry* slots = bucket(upperKey);
        const CheckKey check = static_cast<CheckKey>(upperKey);
        for (int i = 0; i < BUCKET_SIZE; ++i) {
            if (slots[i].checkKey == 0 || slots[i].checkKey == check) {
                slots[i].checkKey = check;
                slots[i].data = data;
                slots[i].weight = weight;
                return;
            }
        }
        int victim = 0;
        for (int i = 1; i < BUCKET_SIZE; ++i)
            if (slots[i].weight <= slots[victim].weight) victim = i;
        slots[victim].checkKey = check;
        slots[victim].data = data;
        slots[victim].weight = weight;
        ++replacementCount;
    }

    int fillPerMille() const {
        const long double b = static_cast<long double>(bucketCount);
        const long double n = static_cast<long double>(replacementCount);
        const long double filled = 1.0L - std::exp(n * std::log(1.0L - 1.0L / b));
        return static_cast<int>(filled * 1000.0L);
    }

    std::uint64_t megabytes;
    std::string name;
    std::uint64_t bucketCount;
    std::uint64_t indexMask;
    HashEntry* entries = nullptr;
    std::uint64_t replacementCount = 0;

  private:
    static constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;
    void* block = nullptr;
    std::size_t mappedSize = 0;
    std::size_t byteSize = 0;
};

}  // namespace tessovar
