#pragma once

#include "menubar/MenuBarPlanSummary.h"

#include <QObject>
#include <QString>

#include <memory>

namespace corvel {

class FocusSessionState;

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

Q_SIGNALS:
    void summaryChanged();

private:
    void setSummary(std::optional<MenuBarPlanSummary> summary);

    std::optional<MenuBarPlanSummary> m_summary;
    std::unique_ptr<MenuBarPlanSummarySource> m_source;
    const FocusSessionState& m_session;
    std::optional<QDateTime> m_lastLoadedAt;
    bool m_isLoading = false;
};

} // namespace corvel
