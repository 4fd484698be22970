#pragma once

#include <QQmlEngine>
#include "projects/data/KeyedRowsModel.h"
#include "todos/FocusOrder.h"
#include "todos/Todo.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <memory>
#include <optional>

namespace corvel {

class Clock;
class FocusSessionState;
class MenuBarFocusSource;
class TodoChangeFeed;

// The application's one focus list: the menu-bar panel, quick add and widget mode all show it.
// Completions, undos and moves show at once and are taken back when the backend refuses them;
// every failed write becomes a short Korean notice. Rows are the whole list in focus order.
class MenuBarFocusViewModel : public KeyedRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The environment's one focus list")
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY itemsChanged)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY itemsChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(bool isExpanded READ isExpanded WRITE setExpanded NOTIFY itemsChanged)
    Q_PROPERTY(bool hasUndo READ hasUndo NOTIFY undoableChanged)
    Q_PROPERTY(QString failedId READ failedIdText NOTIFY failedIdChanged)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(bool isAdding READ isAdding NOTIFY isAddingChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,        // as stored, possibly empty
        DisplayTitleRole, // "제목 없는 할일" for an empty title
        UrgencyRole,      // "urgent", "important" or empty
        IsFailedRole,
    };
    Q_ENUM(Role)

    // The to-do as it was before its completion and where it stood.
    struct Undoable {
        Todo todo;
        int index = 0;
        bool operator==(const Undoable&) const = default;
    };

    static constexpr int foldedRowCount = 8;
    static constexpr int undoOfferMs = 4'000;

    MenuBarFocusViewModel(std::unique_ptr<MenuBarFocusSource> source, const FocusSessionState& session,
                          const Clock& clock, QObject* parent = nullptr);
    ~MenuBarFocusViewModel() override;

    // Where this list tells of the rows it wrote and hears of those others wrote; none: alone.
    void setChangeFeed(TodoChangeFeed* feed);
    // The backend is this computer's: a failed write blames its server, not the internet.
    void setBackendOnThisComputer(bool onThisComputer) { m_backendOnThisComputer = onThisComputer; }
    // A row another part of the app stored: it joins, changes or leaves the list by the focus
    // rules. Rows with a write of this list still out keep their own state.
    void adopt(const Todo& todo);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Todo>& items() const { return m_items; }
    QList<Todo> visibleItems() const;
    // The shown rows' ids (UUID texts) in order: a list view makes only the rows on screen, so a
    // drop reads the order here.
    Q_INVOKABLE QStringList shownIds() const;
    int count() const { return int(m_items.size()); }
    int visibleCount() const;
    int hiddenCount() const;
    bool isLoaded() const { return m_isLoaded; }
    const std::optional<Undoable>& undoable() const { return m_undoable; }
    bool hasUndo() const { return m_undoable.has_value(); }
    const std::optional<QUuid>& failedId() const { return m_failedId; }
    const std::optional<QString>& notice() const { return m_notice; }
    bool isAdding() const { return m_isAdding; }
    bool isExpanded() const { return m_isExpanded; }
    void setExpanded(bool expanded);
    const std::optional<QDateTime>& lastLoadedAt() const { return m_lastLoadedAt; }
    bool isBusy(const QUuid& id) const { return m_busy.value(id) > 0; }

    QCoro::Task<void> reloadIfStale(QDateTime now);
    void resetForSignedOut();
    QCoro::Task<void> complete(Todo todo);
    QCoro::Task<void> undoComplete();
    void expireUndo(const QUuid& id);
    QCoro::Task<bool> add(QString title);
    void removeItem(const QUuid& id);
    QCoro::Task<void> move(QUuid id, int target);
    void releaseBusy(const QList<FocusOrder::PositionWrite>& writes);

    // The undo offer's 4-second timer ran out (tests call it directly).
    void undoTimerFired();

    // What the views start; they never wait on the write.
    Q_INVOKABLE void completeRow(const QString& id);
    Q_INVOKABLE void undo();
    Q_INVOKABLE void moveRow(const QString& id, int target);
    Q_INVOKABLE void reloadNow();
    // Starts an add; `addFinished` answers with the same ticket, so each view clears only its
    // own text.
    Q_INVOKABLE int submitTitle(const QString& title);

Q_SIGNALS:
    void itemsChanged();
    void isLoadedChanged();
    void undoableChanged();
    void failedIdChanged();
    void noticeChanged();
    void isAddingChanged();
    void addFinished(int ticket, bool created);
    void completionSettled(QUuid id);

private:
    QString failedIdText() const;
    QString noticeText() const { return m_notice.value_or(QString()); }
    void setItems(const QList<Todo>& items);
    void setLoaded(bool loaded);
    void setUndoable(std::optional<Undoable> undoable);
    void setFailedId(std::optional<QUuid> id);
    void setNotice(std::optional<QString> notice);
    void setAdding(bool adding);
    void announce(const Todo& todo);
    void markBusy(const QUuid& id) { ++m_busy[id]; }
    void unmarkBusy(const QUuid& id);
    qsizetype indexOf(const QUuid& id) const;

    QList<Todo> m_items;
    bool m_isLoaded = false;
    std::optional<Undoable> m_undoable;
    std::optional<QUuid> m_failedId;
    std::optional<QString> m_notice;
    bool m_isAdding = false;
    bool m_isExpanded = false;

    std::unique_ptr<MenuBarFocusSource> m_source;
    QPointer<TodoChangeFeed> m_feed;
    const FocusSessionState& m_session;
    const Clock& m_clock;
    std::optional<QDateTime> m_lastLoadedAt;
    bool m_isLoading = false;
    // Counted, because a completion and its undo may both hold an id for a moment.
    QHash<QUuid, int> m_busy;
    // Completions whose write is still out, with their outcome once it arrives.
    QHash<QUuid, std::shared_ptr<std::optional<bool>>> m_completions;

    QTimer m_undoTimer;
    std::optional<QUuid> m_undoTimerId;
    int m_nextTicket = 0;
    bool m_backendOnThisComputer = false;
};

} // namespace corvel
