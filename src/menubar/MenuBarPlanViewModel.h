#pragma once

#include "menubar/MenuBarPlanSummary.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

namespace corvel {

class Clock;
class FocusSessionState;
class TodoChangeFeed;

// The plan line's model: one per run, reloaded by the panel at most every 10 seconds.
class MenuBarPlanViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY summaryChanged)

public:
    MenuBarPlanViewModel(std::unique_ptr<MenuBarPlanSummarySource> source, const FocusSessionState& session,
                         QObject* parent = nullptr);
    ~MenuBarPlanViewModel() override;

    const std::optional<MenuBarPlanSummary>& summary() const { return m_summary; }
    bool hasSummary() const { return m_summary.has_value(); }
    QString summaryText() const { return menuBarPlanSummaryText(m_summary).value_or(QString()); }
    const std::optional<QDateTime>& lastLoadedAt() const { return m_lastLoadedAt; }
    bool isLoading() const { return m_isLoading; }

    // Never fails; a failed fetch hides the line and the next call fetches again.
    QCoro::Task<void> reloadIfStale(QDateTime now);
    // What the panel does on sign-out: the line goes and the next reload fetches at once.
    void resetForSignedOut();
    // A to-do stored or deleted anywhere in the app makes the shown line old: it is fetched
    // again a moment later (a burst of changes costs one fetch), whatever the guard says.
    void setChangeFeed(TodoChangeFeed* feed, const Clock& clock);
    static constexpr int changeSettleMs = 300;

Q_SIGNALS:
    void summaryChanged();

private:
    void setSummary(std::optional<MenuBarPlanSummary> summary);

    std::optional<MenuBarPlanSummary> m_summary;
    std::unique_ptr<MenuBarPlanSummarySource> m_source;
    const FocusSessionState& m_session;
    std::optional<QDateTime> m_lastLoadedAt;
    bool m_isLoading = false;
    bool m_changedWhileLoading = false;
    QTimer m_afterChange;
    const Clock* m_clock = nullptr;
};

} // namespace corvel
