#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace corvel {

// What the app publishes for the desktop widgets ("snapshot.json").
struct WidgetSnapshot {
    struct FocusItem {
        QUuid id;
        QString title;
        std::optional<QString> urgency;

        bool operator==(const FocusItem&) const = default;
        static std::optional<FocusItem> fromJson(const QJsonObject& o);
        QJsonObject toJson() const;
    };

    struct ProjectTime {
        QString name;
        qint64 minutes = 0;
        QString colorHex;

        bool operator==(const ProjectTime&) const = default;
        static std::optional<ProjectTime> fromJson(const QJsonObject& o);
        QJsonObject toJson() const;
    };

    struct Now {
        QString headline;
        QString subtitle;
        QString colorHex;
        QDateTime startedAt;

        bool operator==(const Now&) const = default;
        static std::optional<Now> fromJson(const QJsonObject& o);
        QJsonObject toJson() const;
    };

    QDateTime generatedAt;
    bool isSignedIn = false;
    bool focusLoaded = false;
    QList<FocusItem> focus;
    qint64 focusTotal = 0;
    std::optional<QUuid> nowTodoId;
    bool isPaused = false;
    qint64 totalMinutes = 0;
    QList<ProjectTime> topProjects;
    std::optional<Now> now;
    std::optional<QString> notice;
    std::optional<QDateTime> noticeUntil;

    bool operator==(const WidgetSnapshot&) const = default;

    // Whether the widgets must be told at once: the focus list (ids, titles, urgencies, order),
    // its total, the loaded, signed-in and paused flags, or the notice changed.
    bool differsSignificantly(const WidgetSnapshot& other) const;

    static std::optional<WidgetSnapshot> fromJson(const QJsonObject& o);
    QJsonObject toJson() const;

    // The file's bytes: strict JSON, one object, compact.
    static std::optional<WidgetSnapshot> fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;
};

} // namespace corvel
