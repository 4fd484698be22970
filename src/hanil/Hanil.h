#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace corvel {

struct HanilRow;

// What kind of time an episode is; any text the app does not know reads as unclear.
enum class HanilKind { Work, Personal, Break, Unclear };
QString toWire(HanilKind kind);
std::optional<HanilKind> hanilKindFromWire(QStringView text);

enum class HanilStatus { Active, Done };
QString toWire(HanilStatus status);
std::optional<HanilStatus> hanilStatusFromWire(QStringView text);

// One work episode (한 일) as the server computed it. Days are 00:00 in Korea.
struct Hanil {
    QUuid id;
    QString name;
    std::optional<QString> summary; // never blank, never padded
    HanilKind kind = HanilKind::Unclear;
    HanilStatus status = HanilStatus::Active;
    std::optional<QUuid> projectId;
    std::optional<QUuid> todoId;
    std::optional<QString> category;
    std::optional<QDateTime> firstDay;
    std::optional<QDateTime> lastDay;
    double totalMinutes = 0;
    QStringList cues;
    QStringList locked; // carried as it comes, never read

    bool operator==(const Hanil&) const = default;

    // None when the row's id is no UUID; every other odd value falls back.
    static std::optional<Hanil> fromRow(const HanilRow& row);
};

// The episode whose cues best match the texts (say an app name and a window title): each
// (cue, text) pair where one contains the other, ignoring case and Unicode composition, counts
// one. The first of equal scores wins; a score of 0 never does.
std::optional<Hanil> bestMatchingHanil(const QStringList& texts, const QList<Hanil>& hanils);

} // namespace corvel
