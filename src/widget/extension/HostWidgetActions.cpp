#include "widget/extension/HostWidgetActions.h"

#include "core/Clock.h"
#include "widget/extension/WidgetIntents.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace corvel {

namespace {

void logFailure(const WidgetIntents::Result& result)
{
    if (!result.request)
        qWarning("Widget press not written: %s", qPrintable(result.failure.reason()));
}

} // namespace

HostWidgetActions::HostWidgetActions(std::optional<WidgetFiles> files, const Clock& clock, LinkOpener openLink,
                                     QObject* parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_clock(clock)
    , m_openLink(std::move(openLink))
{
    // One worker: files appear in press order.
    m_pool.setMaxThreadCount(1);
}

HostWidgetActions::~HostWidgetActions()
{
    m_pool.waitForDone();
}

void HostWidgetActions::run(std::function<void()> work)
{
    QPointer<HostWidgetActions> self(this);
    auto future = QtConcurrent::run(&m_pool, [work = std::move(work), self] {
        work();
        QMetaObject::invokeMethod(
            qApp, [self] { if (self) Q_EMIT self->pressed(); }, Qt::QueuedConnection);
    });
    Q_UNUSED(future);
}

void HostWidgetActions::complete(const QUuid& todoId)
{
    if (!m_files || todoId.isNull())
        return;
    const QDateTime now = m_clock.now();
    run([files = *m_files, todoId, now] { logFailure(WidgetIntents::enqueueCompletion(files, todoId, now)); });
}

void HostWidgetActions::move(const QUuid& todoId, MoveDirection direction)
{
    if (!m_files || todoId.isNull())
        return;
    const QDateTime now = m_clock.now();
    run([files = *m_files, todoId, direction, now] {
        logFailure(WidgetIntents::enqueueMove(files, todoId, direction, now));
    });
}

void HostWidgetActions::open(const QUrl& url)
{
    if (m_openLink)
        m_openLink(url);
}

void HostWidgetActions::waitForWrites()
{
    m_pool.waitForDone();
}

} // namespace corvel
