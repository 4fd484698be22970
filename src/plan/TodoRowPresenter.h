#pragma once

#include "todos/Todo.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace corvel {

// What one to-do row shows and says, worked out from the to-do and the caller's flags, so the
// row's QML only lays it out. Pure: the same inputs give the same texts.
struct TodoRowInputs {
    Todo todo;
    QDateTime now;
    std::optional<QString> goalTitle{};
    bool isBusy = false;
    bool hasFailedWrite = false;
    bool isWaiting = false; // made while the backend could not be reached; goes out on its return
    bool showsReminderHint = false;
    bool dueLocked = false; // a phone reminder holds the due time
    bool isSelecting = false;
    bool isSelected = false;
    std::optional<QString> nowText{};
    bool isEditing = false;
    bool isAutoCategorized = false;
    bool isPendingCompletion = false;
    bool hasFlameAction = false;
    bool showsFlameButton = false;
    bool canMoveUp = false;
    bool canMoveDown = false;
};

namespace TodoRowPresenter {

struct MetaPart {
    QString text;
    std::optional<QColor> color; // none: the line's secondary colour
    bool operator==(const MetaPart&) const = default;
};

inline const QString untitledText = QStringLiteral("제목 없는 할일");
inline const QString reminderHintText = QStringLiteral("폰 알림은 폰에서 꺼주세요");
inline const QString failedWriteText = QStringLiteral("안 보냈어요");
inline const QString waitingWriteText = QStringLiteral("연결되면 보내요");

// "✨ " before an automatically categorised title; "제목 없는 할일" for an empty one.
QString displayTitle(const Todo& todo, bool isAutoCategorized);
// Due badge (open to-dos only), goal, memo, with "·" between parts; empty: no meta line.
QList<MetaPart> metaParts(const Todo& todo, const QDateTime& now, const std::optional<QString>& goalTitle);
// The row read as one element: up to ten parts joined with ", ".
QString accessibilityLabel(const TodoRowInputs& inputs);
// Every property of TodoRowView.qml but the callbacks, by its QML name.
QVariantMap viewProperties(const TodoRowInputs& inputs);

} // namespace TodoRowPresenter

} // namespace corvel
