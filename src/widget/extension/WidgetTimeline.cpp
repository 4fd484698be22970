#include "widget/extension/WidgetTimeline.h"

#include "core/Clock.h"
#include "widget/extension/CorvelProvider.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace corvel {

WidgetTimeline::WidgetTimeline(std::optional<WidgetFiles> files, const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_clock(clock)
    , m_current{clock.now(), emptySnapshot(), {}, false}
    , m_snapshot(CorvelProvider::waitingSnapshot())
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WidgetTimeline::advance);
}

WidgetTimeline::~WidgetTimeline() = default;

void WidgetTimeline::start()
{
    if (m_files && !m_watcher) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        // The stamp is replaced by a rename, which the folder's watch sees (a watch on the file
        // itself would end with the old file).
        if (m_watcher->addPath(m_files->container()))
            connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &WidgetTimeline::folderChanged);
    }
    reload();
}

void WidgetTimeline::reload()
{
    if (m_loading) {
        m_reloadAgain = true;
        return;
    }
    m_loading = true;
    const auto files = m_files;
    const QDateTime now = m_clock.now();
    const WidgetSnapshot previous = m_snapshot;
    auto* watcher = new QFutureWatcher<Reading>(this);
    connect(watcher, &QFutureWatcher<Reading>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_loading = false;
        adopt(watcher->result());
        if (m_reloadAgain) {
            m_reloadAgain = false;
            reload();
        }
    });
    watcher->setFuture(QtConcurrent::run([files, now, previous] {
        // A snapshot caught damaged is not news: what the widgets showed stands until the next.
        WidgetSnapshot snapshot = CorvelProvider::readSnapshot(files, previous);
        CorvelEntry entry = CorvelProvider::entryOf(files, snapshot, now);
        return Reading{std::move(entry), files ? files->readReloadStamp() : std::nullopt, std::move(snapshot)};
    }));
}

void WidgetTimeline::folderChanged()
{
    // Only the app's stamp counts: the host's own writes here (placements) change nothing shown.
    const auto files = m_files;
    auto* watcher = new QFutureWatcher<std::optional<QByteArray>>(this);
    connect(watcher, &QFutureWatcher<std::optional<QByteArray>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (watcher->result() != m_stamp)
            reload();
    });
    watcher->setFuture(QtConcurrent::run([files] { return files->readReloadStamp(); }));
}

void WidgetTimeline::adopt(const Reading& reading)
{
    ++m_loads;
    m_stamp = reading.stamp;
    m_snapshot = reading.snapshot;
    m_entries = CorvelProvider::timeline(reading.entry);
    m_index = 0;
    m_current = m_entries.first();
    Q_EMIT currentChanged();
    scheduleNext();
}

void WidgetTimeline::scheduleNext()
{
    m_timer.stop();
    if (m_index + 1 >= m_entries.size())
        return;
    const qint64 wait = m_clock.now().msecsTo(m_entries[m_index + 1].date);
    m_timer.start(int(std::clamp<qint64>(wait, 0, 24 * 3600 * 1000)));
}

void WidgetTimeline::advance()
{
    if (m_entries.isEmpty())
        return;
    const QDateTime now = m_clock.now();
    qsizetype index = m_index;
    while (index + 1 < m_entries.size() && m_entries[index + 1].date <= now)
        ++index;
    if (index != m_index) {
        m_index = index;
        m_current = m_entries[index];
        Q_EMIT currentChanged();
    }
    if (m_index + 1 >= m_entries.size()) {
        // The last entry's time has come: a new timeline.
        reload();
        return;
    }
    scheduleNext();
}

} // namespace corvel
