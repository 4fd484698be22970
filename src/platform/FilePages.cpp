#include "platform/FilePages.h"

#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

namespace corvel {

namespace {

// Whether [begin, end) lies in one mapping of /proc/self/maps that is a private, read-only
// mapping of a file.
bool inReadOnlyFileMapping(quintptr begin, quintptr end)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    // "start-end perms offset dev inode path"; the file's name is absent for anonymous memory
    // and bracketed for the kernel's own ([heap], [stack]).
    // Read whole: the file reports no size, so QFile would find it at its end at once.
    const QList<QByteArray> lines = maps.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5) continue;
        const QList<QByteArray> range = fields[0].split('-');
        if (range.size() != 2) continue;
        bool ok1 = false;
        bool ok2 = false;
        const quintptr start = range[0].toULongLong(&ok1, 16);
        const quintptr stop = range[1].toULongLong(&ok2, 16);
        if (!ok1 || !ok2 || begin < start || begin >= stop) continue;
        const QByteArray& perms = fields[1];
        const bool privateReadOnly = perms.size() == 4 && perms[0] == 'r' && perms[1] == '-' && perms[3] == 'p';
        const bool ofFile = fields[4] != "0" && fields.size() >= 6 && !fields[5].startsWith('[');
        return end <= stop && privateReadOnly && ofFile;
    }
    return false;
}

} // namespace

bool releaseFilePages(const void* data, qsizetype size)
{
    if (!data || size <= 0) return false;
    const auto page = quintptr(sysconf(_SC_PAGESIZE));
    const auto first = quintptr(data);
    const quintptr last = first + quintptr(size);
    if (!inReadOnlyFileMapping(first, last)) return false;
    // Mappings start and end on page bounds, so the pages at the edges are of the same file.
    const quintptr begin = first & ~(page - 1);
    const quintptr end = (last + page - 1) & ~(page - 1);
    return madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) == 0;
}

} // namespace corvel
