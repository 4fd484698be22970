#include "platform/FilePages.h"

#include <QByteArray>
#include <QTemporaryFile>

#include <array>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace corvel;

namespace {

constexpr std::size_t tableSize = 1024 * 1024;
using Table = std::array<std::uint64_t, tableSize / sizeof(std::uint64_t)>;

constexpr Table makeTable()
{
    Table out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = i * 0x9E3779B97F4A7C15ull;
    return out;
}

// In the program's read-only data, as the embedded fonts are.
constexpr Table programTable = makeTable();

quint64 checksum(const unsigned char* data, std::size_t size)
{
    quint64 sum = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) sum = (sum ^ data[i]) * 1099511628211ull;
    return sum;
}

// The pages of [data, data + size) that are in this process's resident set.
int residentPages(const void* data, std::size_t size)
{
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) return -1;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    int count = 0;
    for (std::uintptr_t a = std::uintptr_t(data) & ~(page - 1); a < std::uintptr_t(data) + size; a += page) {
        std::uint64_t entry = 0;
        if (pread(fd, &entry, sizeof entry, off_t(a / page * sizeof entry)) == sizeof entry && entry >> 63) ++count;
    }
    close(fd);
    return count;
}

struct FileMapping {
    QTemporaryFile file;
    unsigned char* data = nullptr;
    std::size_t size = 0;

    FileMapping(std::size_t bytes, int protection)
    {
        const QByteArray content(qsizetype(bytes), 'k');
        if (!file.open() || file.write(content) != content.size() || !file.flush()) return;
        void* p = mmap(nullptr, bytes, protection, MAP_PRIVATE, file.handle(), 0);
        if (p == MAP_FAILED) return;
        data = static_cast<unsigned char*>(p);
        size = bytes;
    }
    ~FileMapping()
    {
        if (data) munmap(data, size);
    }
};

} // namespace

// Only a private, read-only mapping of a file is given back, and every region reads the same after.
TEST(FilePages, GivesBackOnlyReadOnlyFilePagesAndKeepsEveryContent)
{
    const long page = sysconf(_SC_PAGESIZE);
    QByteArray heap(qsizetype(tableSize), Qt::Uninitialized);
    for (qsizetype i = 0; i < heap.size(); ++i) heap[i] = char(i % 251);
    FileMapping written(std::size_t(4 * page), PROT_READ | PROT_WRITE);
    ASSERT_NE(written.data, nullptr);
    written.data[10] = 'w';
    FileMapping readOnly(std::size_t(64 * page), PROT_READ);
    ASSERT_NE(readOnly.data, nullptr);

    struct Case {
        const char* name;
        const unsigned char* data;
        std::size_t readable;
        std::size_t asked;
        bool givenBack;
    };
    const auto* heapData = reinterpret_cast<const unsigned char*>(heap.constData());
    const Case cases[] = {
        {"the program's read-only data", reinterpret_cast<const unsigned char*>(programTable.data()), tableSize, tableSize,
         true},
        {"a read-only file mapping", readOnly.data, readOnly.size, readOnly.size, true},
        {"heap memory", heapData, tableSize, tableSize, false},
        {"a written private file mapping", written.data, written.size, written.size, false},
        {"a range past a mapping's end", readOnly.data, readOnly.size, readOnly.size + std::size_t(page), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 before = checksum(c.data, c.readable);
        const int residentBefore = residentPages(c.data, c.readable);
        ASSERT_GT(residentBefore, 0);
        EXPECT_EQ(releaseFilePages(c.data, qsizetype(c.asked)), c.givenBack);
        // Reading data beside a region faults in its neighbours with it (64 KB at a time), so a
        // few of its pages may be back already.
        if (c.givenBack) {
            EXPECT_LT(residentPages(c.data, c.readable), residentBefore / 2);
        } else {
            EXPECT_EQ(residentPages(c.data, c.readable), residentBefore);
        }
        EXPECT_EQ(checksum(c.data, c.readable), before);
    }
    EXPECT_EQ(written.data[10], 'w');
}
