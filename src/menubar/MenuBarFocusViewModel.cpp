#include "menubar/MenuBarFocusViewModel.h"

#include "core/Blanks.h"
#include "backend/FocusSessionState.h"
#include "core/Clock.h"
#include "core/Task.h"
#include "menubar/MenuBarFocusSource.h"
#include "todos/TodoChangeFeed.h"
#include "todos/TodoErrorSignals.h"

#include <QCoroSignal>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace corvel {

namespace {

constexpr qint64 reloadGuardMs = 10'000;

const QString untitled = QStringLiteral("제목 없는 할일");

// `local`: the backend is this computer's, so no internet stands in between.
QString completionNotice(TodoWriteFailureKind kind, bool local)
{
    switch (kind) {
    case TodoWriteFailureKind::Offline:
        return local ? QStringLiteral("서버가 응답하지 않아요. 잠시 후 다시 체크해 주세요")
                     : QStringLiteral("인터넷 연결을 확인하고 다시 체크해 주세요");
    case TodoWriteFailureKind::SessionLost: return QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요.");
    case TodoWriteFailureKind::Gone: return QStringLiteral("다른 곳에서 지운 할일이에요");
    case TodoWriteFailureKind::Other: break;
    }
    return QStringLiteral("완료를 저장하지 못했어요. 다시 체크해 주세요");
}

QString addNotice(TodoWriteFailureKind kind, bool local)
{
    switch (kind) {
    case TodoWriteFailureKind::Offline:
        return local ? QStringLiteral("서버가 응답하지 않아요. 잠시 후 다시 적어 주세요")
                     : QStringLiteral("인터넷 연결을 확인하고 다시 적어 주세요");
    case TodoWriteFailureKind::SessionLost: return QStringLiteral("로그인이 풀렸어요. 설정에서 다시 로그인해 주세요.");
    case TodoWriteFailureKind::Gone:
    case TodoWriteFailureKind::Other: break;
    }
    return QStringLiteral("할일을 저장하지 못했어요. 다시 적어 주세요");
}

const QString undoNotice = QStringLiteral("되돌리지 못했어요. 할일 탭에서 체크를 풀어 주세요");
const QString moveNotice = QStringLiteral("순서를 저장하지 못했어요. 다시 옮겨 주세요");

} // namespace

MenuBarFocusViewModel::MenuBarFocusViewModel(std::unique_ptr<MenuBarFocusSource> source,
                                             const FocusSessionState& session, const Clock& clock, QObject* parent)
    : KeyedRowsModel(parent), m_source(std::move(source)), m_session(session), m_clock(clock)
{
    m_undoTimer.setSingleShot(true);
    m_undoTimer.setInterval(undoOfferMs);
    connect(&m_undoTimer, &QTimer::timeout, this, &MenuBarFocusViewModel::undoTimerFired);
}

MenuBarFocusViewModel::~MenuBarFocusViewModel() = default;

void MenuBarFocusViewModel::setChangeFeed(TodoChangeFeed* feed)
{
    if (m_feed) disconnect(m_feed, nullptr, this, nullptr);
    m_feed = feed;
    if (!feed) return;
    connect(feed, &TodoChangeFeed::saved, this, [this](const Todo& todo, const QObject* by) {
        if (by != this) adopt(todo);
    });
    connect(feed, &TodoChangeFeed::deleted, this, [this](const QUuid& id, const QObject* by) {
        if (by != this && !isBusy(id) && indexOf(id) >= 0) removeItem(id);
    });
}

void MenuBarFocusViewModel::adopt(const Todo& todo)
{
    // Not loaded yet: the first load brings it.
    if (!m_isLoaded || isBusy(todo.id)) return;
    QList<Todo> items = m_items;
    items.removeIf([&](const Todo& t) { return t.id == todo.id; });
    if (!FocusOrder::focusTodos({todo}).isEmpty()) {
        items.append(todo);
        FocusOrder::sort(items);
    }
    if (items != m_items) setItems(items);
}

void MenuBarFocusViewModel::announce(const Todo& todo)
{
    if (m_feed) m_feed->announceSaved(todo, this);
}

int MenuBarFocusViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MenuBarFocusViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size()) return {};
    const Todo& todo = m_items[index.row()];
    switch (role) {
    case IdRole: return todo.id.toString(QUuid::WithoutBraces);
    case TitleRole: return todo.title;
    case DisplayTitleRole: return todo.title.isEmpty() ? untitled : todo.title;
    case UrgencyRole: return todo.urgency ? toWire(*todo.urgency) : QString();
    case IsFailedRole: return m_failedId == todo.id;
    default: return {};
    }
}

QHash<int, QByteArray> MenuBarFocusViewModel::roleNames() const
{
    return {{IdRole, "todoId"},
            {TitleRole, "title"},
            {DisplayTitleRole, "displayTitle"},
            {UrgencyRole, "urgency"},
            {IsFailedRole, "isFailed"}};
}

QList<Todo> MenuBarFocusViewModel::visibleItems() const
{
    return m_items.mid(0, visibleCount());
}

QStringList MenuBarFocusViewModel::shownIds() const
{
    QStringList ids;
    for (const Todo& todo : visibleItems()) ids.append(todo.id.toString(QUuid::WithoutBraces));
    return ids;
}

int MenuBarFocusViewModel::visibleCount() const
{
    // Eight rows once there are nine or more; a list of exactly eight shows all of them.
    if (m_isExpanded || m_items.size() <= foldedRowCount) return int(m_items.size());
    return foldedRowCount;
}

int MenuBarFocusViewModel::hiddenCount() const
{
    if (m_isExpanded) return 0;
    return std::max(0, int(m_items.size()) - foldedRowCount);
}

void MenuBarFocusViewModel::setExpanded(bool expanded)
{
    if (m_isExpanded == expanded) return;
    m_isExpanded = expanded;
    Q_EMIT itemsChanged();
}

QString MenuBarFocusViewModel::failedIdText() const
{
    return m_failedId ? m_failedId->toString(QUuid::WithoutBraces) : QString();
}

void MenuBarFocusViewModel::setItems(const QList<Todo>& items)
{
    if (m_items == items) return;
    syncRows(m_items, items, [](const Todo& todo) { return todo.id; });
    Q_EMIT itemsChanged();
}

void MenuBarFocusViewModel::setLoaded(bool loaded)
{
    if (m_isLoaded == loaded) return;
    m_isLoaded = loaded;
    Q_EMIT isLoadedChanged();
}

void MenuBarFocusViewModel::setUndoable(std::optional<Undoable> undoable)
{
    if (m_undoable == undoable) return;
    const std::optional<QUuid> oldId = m_undoable ? std::optional(m_undoable->todo.id) : std::nullopt;
    const std::optional<QUuid> newId = undoable ? std::optional(undoable->todo.id) : std::nullopt;
    m_undoable = std::move(undoable);
    Q_EMIT undoableChanged();
    // One timer per offered id: a replaced or withdrawn offer expires at once, a new one gets
    // its own full four seconds.
    if (oldId != newId) {
        if (m_undoTimerId && m_undoTimerId != newId) {
            const QUuid expired = *m_undoTimerId;
            m_undoTimerId.reset();
            m_undoTimer.stop();
            expireUndo(expired);
        }
        if (newId) {
            m_undoTimerId = newId;
            m_undoTimer.start();
        }
    }
}

void MenuBarFocusViewModel::undoTimerFired()
{
    m_undoTimer.stop();
    if (!m_undoTimerId) return;
    const QUuid id = *m_undoTimerId;
    m_undoTimerId.reset();
    expireUndo(id);
}

void MenuBarFocusViewModel::setFailedId(std::optional<QUuid> id)
{
    if (m_failedId == id) return;
    m_failedId = id;
    if (!m_items.isEmpty()) Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {IsFailedRole});
    Q_EMIT failedIdChanged();
}

void MenuBarFocusViewModel::setNotice(std::optional<QString> notice)
{
    if (m_notice == notice) return;
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

void MenuBarFocusViewModel::setAdding(bool adding)
{
    if (m_isAdding == adding) return;
    m_isAdding = adding;
    Q_EMIT isAddingChanged();
}

void MenuBarFocusViewModel::unmarkBusy(const QUuid& id)
{
    auto it = m_busy.find(id);
    if (it == m_busy.end()) return;
    if (--it.value() <= 0) m_busy.erase(it);
}

qsizetype MenuBarFocusViewModel::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id) return i;
    return -1;
}

QCoro::Task<void> MenuBarFocusViewModel::reloadIfStale(QDateTime now)
{
    if (!m_session.isSignedIn()) {
        resetForSignedOut();
        co_return;
    }
    // A clock set back stops here too: the difference is negative.
    if (m_lastLoadedAt && m_lastLoadedAt->msecsTo(now) < reloadGuardMs) co_return;
    // A load never overwrites a change whose write is still out.
    if (m_isLoading || !m_busy.isEmpty()) co_return;
    m_isLoading = true;
    QPointer<MenuBarFocusViewModel> self(this);
    std::optional<QList<Todo>> fetched;
    try {
        fetched = co_await m_source->fetchFocusTodos();
    } catch (...) {
    }
    if (!self) co_return;
    if (fetched) {
        setItems(FocusOrder::focusTodos(*fetched));
        setLoaded(true);
        m_lastLoadedAt = now;
    } else if (!m_isLoaded) {
        setItems({});
    }
    m_isLoading = false;
}

void MenuBarFocusViewModel::resetForSignedOut()
{
    setItems({});
    setLoaded(false);
    m_lastLoadedAt.reset();
    setUndoable(std::nullopt);
    setFailedId(std::nullopt);
    setNotice(std::nullopt);
}

QCoro::Task<void> MenuBarFocusViewModel::complete(Todo todo)
{
    const qsizetype i = indexOf(todo.id);
    if (i < 0 || isBusy(todo.id)) co_return;
    const QUuid id = todo.id;
    markBusy(id);
    setFailedId(std::nullopt);
    setNotice(std::nullopt);
    QList<Todo> without = m_items;
    without.removeAt(i);
    setItems(without);
    setUndoable(Undoable{todo, int(i)});

    auto flight = std::make_shared<std::optional<bool>>();
    m_completions.insert(id, flight);
    QPointer<MenuBarFocusViewModel> self(this);
    std::exception_ptr failure;
    try {
        co_await m_source->setCompleted(id, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (m_completions.value(id) == flight) m_completions.remove(id);

    if (failure) {
        if (m_undoable && m_undoable->todo.id == id) setUndoable(std::nullopt);
        const TodoWriteFailureKind kind = todoWriteFailureKind(failure);
        if (kind == TodoWriteFailureKind::Gone) {
            // An undo that ran meanwhile may have put the deleted row back.
            QList<Todo> items = m_items;
            items.removeIf([&](const Todo& t) { return t.id == id; });
            setItems(items);
        } else if (indexOf(id) < 0) {
            // Only when absent: an undo during the write already put the row back.
            QList<Todo> items = m_items;
            items.insert(std::min(i, items.size()), todo);
            setItems(items);
        }
        if (kind != TodoWriteFailureKind::Gone) setFailedId(id);
        setNotice(completionNotice(kind, m_backendOnThisComputer));
    }
    unmarkBusy(id);
    if (!failure) {
        Todo done = todo;
        done.isCompleted = true;
        announce(done);
    }
    *flight = !failure;
    Q_EMIT completionSettled(id);
}

QCoro::Task<void> MenuBarFocusViewModel::undoComplete()
{
    if (!m_undoable) co_return;
    const Undoable u = *m_undoable;
    setUndoable(std::nullopt);
    const QUuid id = u.todo.id;
    markBusy(id);
    if (indexOf(id) < 0) {
        QList<Todo> items = m_items;
        items.insert(std::min(qsizetype(u.index), items.size()), u.todo);
        setItems(items);
    }

    QPointer<MenuBarFocusViewModel> self(this);
    // The undo's write goes out only after the completion's own write has ended, and not at all
    // when that failed: the completion's failure has then put the row right by itself.
    if (const auto flight = m_completions.value(id)) {
        while (!flight->has_value()) {
            co_await qCoro(this, &MenuBarFocusViewModel::completionSettled);
            if (!self) co_return;
        }
        if (!**flight) {
            unmarkBusy(id);
            co_return;
        }
    }

    bool failed = false;
    try {
        co_await m_source->setCompleted(id, false);
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    if (failed) {
        QList<Todo> items = m_items;
        items.removeIf([&](const Todo& t) { return t.id == id; });
        setItems(items);
        setNotice(undoNotice);
    }
    unmarkBusy(id);
    if (!failed) announce(u.todo);
}

void MenuBarFocusViewModel::expireUndo(const QUuid& id)
{
    if (m_undoable && m_undoable->todo.id == id) setUndoable(std::nullopt);
}

QCoro::Task<bool> MenuBarFocusViewModel::add(QString title)
{
    const QString trimmed = oneLine(title);
    if (trimmed.isEmpty() || m_isAdding || !m_session.isSignedIn()) co_return false;
    setAdding(true);
    setNotice(std::nullopt);
    setFailedId(std::nullopt);
    const double position = FocusOrder::nextPosition(m_items, QUuid::createUuid(), m_clock.now());

    QPointer<MenuBarFocusViewModel> self(this);
    std::optional<Todo> created;
    std::exception_ptr failure;
    try {
        created = co_await m_source->createFocusTodo(trimmed, position);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return false;
    if (created) {
        if (indexOf(created->id) < 0) {
            QList<Todo> items = m_items;
            items.append(*created);
            setItems(items);
        }
        setAdding(false);
        announce(*created);
        co_return true;
    }
    setNotice(addNotice(todoWriteFailureKind(failure), m_backendOnThisComputer));
    setAdding(false);
    co_return false;
}

void MenuBarFocusViewModel::removeItem(const QUuid& id)
{
    QList<Todo> items = m_items;
    items.removeIf([&](const Todo& t) { return t.id == id; });
    setItems(items);
    if (m_undoable && m_undoable->todo.id == id) setUndoable(std::nullopt);
    if (m_failedId == id) setFailedId(std::nullopt);
}

QCoro::Task<void> MenuBarFocusViewModel::move(QUuid id, int target)
{
    const qsizetype i = indexOf(id);
    if (i < 0) co_return;
    const qsizetype d = std::max<qsizetype>(0, std::min<qsizetype>(m_items.size() - 1, target));
    if (d == i) co_return;
    const QList<Todo> before = m_items;
    QList<Todo> moved = m_items;
    moved.move(i, d);
    setItems(moved);
    setFailedId(std::nullopt);
    setNotice(std::nullopt);

    const QList<FocusOrder::PositionWrite> writes = FocusOrder::positionWrites(moved);
    if (writes.isEmpty()) co_return;
    for (const auto& write : writes) markBusy(write.id);

    QPointer<MenuBarFocusViewModel> self(this);
    bool failed = false;
    for (const auto& write : writes) {
        try {
            co_await m_source->setPosition(write.id, write.position);
        } catch (...) {
            failed = true;
        }
        if (!self) co_return;
        if (failed) break; // the rest are not sent; the next load shows what the backend holds
    }
    if (failed) {
        setItems(before);
        setNotice(moveNotice);
        m_lastLoadedAt.reset();
    } else {
        QList<Todo> items = m_items;
        for (Todo& todo : items) {
            for (const auto& write : writes)
                if (write.id == todo.id) todo.position = write.position;
        }
        setItems(items);
    }
    releaseBusy(writes);
    if (!failed) {
        for (const Todo& todo : m_items)
            for (const auto& write : writes)
                if (write.id == todo.id) announce(todo);
    }
}

void MenuBarFocusViewModel::releaseBusy(const QList<FocusOrder::PositionWrite>& writes)
{
    for (const auto& write : writes) unmarkBusy(write.id);
}

void MenuBarFocusViewModel::completeRow(const QString& id)
{
    const qsizetype i = indexOf(QUuid::fromString(id));
    if (i >= 0) spawn(complete(m_items[i]));
}

void MenuBarFocusViewModel::undo()
{
    spawn(undoComplete());
}

void MenuBarFocusViewModel::moveRow(const QString& id, int target)
{
    spawn(move(QUuid::fromString(id), target));
}

void MenuBarFocusViewModel::reloadNow()
{
    spawn(reloadIfStale(m_clock.now()));
}

int MenuBarFocusViewModel::submitTitle(const QString& title)
{
    const int ticket = ++m_nextTicket;
    QPointer<MenuBarFocusViewModel> self(this);
    auto run = [](QPointer<MenuBarFocusViewModel> self, QString title, int ticket) -> QCoro::Task<void> {
        const bool created = co_await self->add(title);
        // Queued: an add that ends at once must not answer before the caller holds its ticket.
        if (self)
            QMetaObject::invokeMethod(self, [self, ticket, created] {
                if (self) Q_EMIT self->addFinished(ticket, created);
            }, Qt::QueuedConnection);
    };
    spawn(run(self, title, ticket));
    return ticket;
}

} // namespace corvel
