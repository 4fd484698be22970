#pragma once

#include "widget/extension/CorvelEntry.h"
#include "widget/extension/WidgetActions.h"
#include "widget/extension/WidgetFamily.h"
#include "widget/extension/WidgetRowModels.h"
#include "widget/extension/WidgetViewStates.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>

namespace corvel {

// One desktop widget's window: its kind and size, and everything its view shows, worked out
// from the current entry alone. The views only lay out and bind; presses go to the actions.
class WidgetViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the widget host for each window")

    Q_PROPERTY(int kind READ kindValue CONSTANT)
    Q_PROPERTY(int family READ familyValue CONSTANT)
    Q_PROPERTY(int widgetWidth READ widgetWidth CONSTANT)
    Q_PROPERTY(int widgetHeight READ widgetHeight CONSTANT)
    Q_PROPERTY(int contentInset READ contentInset CONSTANT)

    Q_PROPERTY(bool focusCompact READ focusCompact CONSTANT)
    Q_PROPERTY(QString focusCountText READ focusCountText NOTIFY entryChanged)
    Q_PROPERTY(bool focusShowSampleTag READ focusShowSampleTag NOTIFY entryChanged)
    Q_PROPERTY(bool focusShowAddLink READ focusShowAddLink NOTIFY entryChanged)
    Q_PROPERTY(bool focusHeaderIsPlanLink READ focusHeaderIsPlanLink NOTIFY entryChanged)
    Q_PROPERTY(bool hasFocusMessage READ hasFocusMessage NOTIFY entryChanged)
    Q_PROPERTY(QString focusMessageTitle READ focusMessageTitle NOTIFY entryChanged)
    Q_PROPERTY(QString focusMessageDetail READ focusMessageDetail NOTIFY entryChanged)
    Q_PROPERTY(QString focusOverflowText READ focusOverflowText NOTIFY entryChanged)
    Q_PROPERTY(QString focusNotice READ focusNotice NOTIFY entryChanged)
    Q_PROPERTY(WidgetFocusRowModel* focusRows READ focusRows CONSTANT)

    Q_PROPERTY(bool headlineShowSampleTag READ headlineShowSampleTag NOTIFY entryChanged)
    Q_PROPERTY(QString headlineStateText READ headlineStateText NOTIFY entryChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY entryChanged)
    Q_PROPERTY(QString captionText READ captionText NOTIFY entryChanged)

    Q_PROPERTY(int nowKind READ nowKind NOTIFY entryChanged)
    Q_PROPERTY(QString nowHeadline READ nowHeadline NOTIFY entryChanged)
    Q_PROPERTY(QString nowDetail READ nowDetail NOTIFY entryChanged)
    Q_PROPERTY(QColor nowColor READ nowColor NOTIFY entryChanged)
    Q_PROPERTY(QString nowStaleText READ nowStaleText NOTIFY entryChanged)
    Q_PROPERTY(bool showNowRow READ showNowRow NOTIFY entryChanged)

    Q_PROPERTY(WidgetProjectModel* projects READ projects CONSTANT)
    Q_PROPERTY(bool hasProjects READ hasProjects NOTIFY entryChanged)
    Q_PROPERTY(bool projectRemainder READ projectRemainder NOTIFY entryChanged)

public:
    enum NowKind { NowNone = NowRowState::none, NowLive = NowRowState::live, NowStale = NowRowState::stale };
    Q_ENUM(NowKind)

    // `actions` is not owned and must outlive the model.
    WidgetViewModel(WidgetKind kind, WidgetFamily family, WidgetActions& actions, QObject* parent = nullptr);

    WidgetKind kind() const { return m_kind; }
    WidgetFamily family() const { return m_family; }
    const CorvelEntry& entry() const { return m_entry; }
    void setEntry(const CorvelEntry& entry);

    const FocusSectionState& focusState() const { return m_focus; }
    const TodayHeadlineState& headlineState() const { return m_headline; }
    const NowRowState& nowState() const { return m_now; }
    const ProjectColumnState& projectState() const { return m_projects; }

    int kindValue() const { return int(m_kind); }
    int familyValue() const { return int(m_family); }
    int widgetWidth() const { return widgetFamilySize(m_family).width(); }
    int widgetHeight() const { return widgetFamilySize(m_family).height(); }
    int contentInset() const { return widgetContentInset; }

    bool focusCompact() const { return m_settings.compact; }
    QString focusCountText() const { return m_focus.countText.value_or(QString()); }
    bool focusShowSampleTag() const { return m_focus.showSampleTag; }
    bool focusShowAddLink() const { return m_focus.showAddLink; }
    bool focusHeaderIsPlanLink() const { return m_focus.headerIsPlanLink; }
    bool hasFocusMessage() const { return m_focus.message.has_value(); }
    QString focusMessageTitle() const { return m_focus.message ? m_focus.message->title : QString(); }
    QString focusMessageDetail() const { return m_focus.message ? m_focus.message->detail : QString(); }
    QString focusOverflowText() const { return m_focus.overflowText.value_or(QString()); }
    QString focusNotice() const { return m_focus.notice.value_or(QString()); }
    WidgetFocusRowModel* focusRows() { return &m_focusRows; }

    bool headlineShowSampleTag() const { return m_headline.showSampleTag; }
    QString headlineStateText() const { return m_headline.stateText.value_or(QString()); }
    QString totalText() const { return m_headline.totalText; }
    QString captionText() const { return m_headline.captionText; }

    int nowKind() const { return int(m_now.kind); }
    QString nowHeadline() const { return m_now.headline; }
    QString nowDetail() const { return m_now.detail; }
    QColor nowColor() const;
    QString nowStaleText() const { return m_now.staleText; }
    bool showNowRow() const;

    WidgetProjectModel* projects() { return &m_projectRows; }
    bool hasProjects() const { return !m_projects.rows.isEmpty(); }
    bool projectRemainder() const { return m_projects.hasRemainder; }

    Q_INVOKABLE void complete(const QString& todoId);
    Q_INVOKABLE void moveUp(const QString& todoId);
    Q_INVOKABLE void moveDown(const QString& todoId);
    Q_INVOKABLE void openLink(const QString& url);

Q_SIGNALS:
    void entryChanged();

private:
    void rebuild();

    WidgetKind m_kind;
    WidgetFamily m_family;
    WidgetActions& m_actions;
    FocusSectionSettings m_settings;
    CorvelEntry m_entry;
    FocusSectionState m_focus;
    TodayHeadlineState m_headline;
    NowRowState m_now;
    ProjectColumnState m_projects;
    WidgetFocusRowModel m_focusRows;
    WidgetProjectModel m_projectRows;
};

} // namespace corvel
