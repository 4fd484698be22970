#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace corvel {

struct HanilSuggestionRow;

enum class HanilSuggestionKind { Todo, Project };
QString toWire(HanilSuggestionKind kind);
std::optional<HanilSuggestionKind> hanilSuggestionKindFromWire(QStringView text);

// Also the action sent when the user acts on a suggestion.
enum class HanilSuggestionStatus { Open, Added, Folded, Rejected };
QString toWire(HanilSuggestionStatus status);
std::optional<HanilSuggestionStatus> hanilSuggestionStatusFromWire(QStringView text);

// A to-do or project the server proposes from the user's episodes.
struct HanilSuggestion {
    QUuid id;
    HanilSuggestionKind kind = HanilSuggestionKind::Todo;
    QString title;
    QList<QUuid> hanilIds;
    std::optional<QUuid> projectId;
    double minutes = 0;
    std::optional<QDateTime> day; // 00:00 in Korea
    HanilSuggestionStatus status = HanilSuggestionStatus::Open;

    bool operator==(const HanilSuggestion&) const = default;

    // None when the row's id is no UUID; an unreadable day leaves the suggestion without one.
    static std::optional<HanilSuggestion> fromRow(const HanilSuggestionRow& row);
};

} // namespace corvel
