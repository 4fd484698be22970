#include "widget/bridge/WidgetRequestJournal.h"

#include "backend/DateHelpers.h"
#include "core/Clock.h"
#include "core/SafeFile.h"
#include "core/UuidText.h"
#include "widget/exchange/WidgetFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvel {

namespace {

QByteArray lineOf(const QUuid& id, const QDateTime& at)
{
    return canonicalUuidText(id).toLatin1() + ' ' + QByteArray::number(at.toSecsSinceEpoch()) + '\n';
}

} // namespace

WidgetRequestJournal::WidgetRequestJournal(QString path, const Clock& clock, QString formerPath)
    : m_path(std::move(path))
    , m_formerPath(std::move(formerPath))
    , m_clock(clock)
{
}

void WidgetRequestJournal::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_path.isEmpty())
        return;
    loadFormer();
    QString problem;
    const auto bytes = WidgetFiles::readRegularFile(m_path, fileSizeLimit, &problem);
    if (!bytes) {
        if (!problem.isEmpty()) {
            qWarning("widget requests: the journal of carried-out requests is %s; starting afresh", qPrintable(problem));
            m_rewriteDue = true;
        }
        return;
    }
    const QList<QByteArray> lines = bytes->split('\n');
    // A file cut short in a write ends without its newline: its last line is not an entry, and an
    // append would run on from it.
    if (!bytes->isEmpty() && !bytes->endsWith('\n'))
        m_rewriteDue = true;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        ++m_lines;
        const qsizetype blank = line.indexOf(' ');
        bool ok = false;
        const qint64 seconds = blank > 0 ? line.mid(blank + 1).toLongLong(&ok) : 0;
        const auto id = blank > 0 ? parseUuidText(QString::fromLatin1(line.left(blank))) : std::nullopt;
        if (id && ok)
            m_carriedOut.insert(*id, QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    }
}

void WidgetRequestJournal::loadFormer()
{
    if (m_formerPath.isEmpty() || !QFile::exists(m_formerPath))
        return;
    const auto bytes = WidgetFiles::readRegularFile(m_formerPath, fileSizeLimit);
    const QJsonObject entries = bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const auto id = parseUuidText(it.key());
        const auto at = it.value().isString() ? parseBackendTimestamp(it.value().toString()) : std::nullopt;
        if (id && at)
            m_carriedOut.insert(*id, *at);
    }
    // Into the log at the next record; until then the former file is read again at each start.
    m_rewriteDue = true;
}

bool WidgetRequestJournal::contains(const QUuid& id)
{
    load();
    return m_carriedOut.contains(id);
}

bool WidgetRequestJournal::record(const QList<QUuid>& ids)
{
    load();
    const QDateTime now = m_clock.now();
    for (const QUuid& id : ids)
        m_carriedOut.insert(id, now);
    if (m_path.isEmpty())
        return true;
    const bool written = (!m_rewriteDue && m_lines + ids.size() <= compactionLines && append(ids, now)) || rewrite();
    if (!written)
        qWarning("widget requests: the journal of carried-out requests was not written");
    return written;
}

bool WidgetRequestJournal::append(const QList<QUuid>& ids, const QDateTime& at)
{
    QByteArray bytes;
    for (const QUuid& id : ids)
        bytes += lineOf(id, at);
    // Never through a link, and never into anything but a plain file (a pipe would hold the write).
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0600);
    if (fd < 0)
        return false;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    qsizetype done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += std::max<ssize_t>(n, 0);
    }
    // On disk before the request files go.
    ok = ok && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        m_lines += int(ids.size());
    else
        m_rewriteDue = true; // a part may have gone in: the next record starts the file afresh
    return ok;
}

bool WidgetRequestJournal::rewrite()
{
    const QDateTime now = m_clock.now();
    m_carriedOut.removeIf([&](const auto& entry) { return entry.value().secsTo(now) > keepSeconds; });
    if (m_carriedOut.size() > sizeLimit) {
        // The newest, exactly as many as the limit: ids of one second are many after a burst.
        QList<std::pair<QDateTime, QUuid>> entries;
        entries.reserve(m_carriedOut.size());
        for (auto it = m_carriedOut.cbegin(); it != m_carriedOut.cend(); ++it)
            entries.append({it.value(), it.key()});
        std::nth_element(entries.begin(), entries.begin() + sizeLimit, entries.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (auto it = entries.begin() + sizeLimit; it != entries.end(); ++it)
            m_carriedOut.remove(it->second);
    }
    QByteArray bytes;
    bytes.reserve(m_carriedOut.size() * 48);
    for (auto it = m_carriedOut.cbegin(); it != m_carriedOut.cend(); ++it)
        bytes += lineOf(it.key(), it.value());
    const SafeFileResult written = SafeFile::write(m_path, bytes);
    if (!written.ok())
        return false;
    m_lines = int(m_carriedOut.size());
    m_rewriteDue = false;
    if (!m_formerPath.isEmpty())
        QFile::remove(m_formerPath);
    return true;
}

} // namespace corvel
