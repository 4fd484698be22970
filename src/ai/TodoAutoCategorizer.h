#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <optional>

namespace corvel {

struct Todo;

// Sorting uncategorised to-dos into the user's own categories with a language model: which
// to-dos are sent, the prompt, and the checks on the answer. The model may only pick among the
// names it was given, for to-dos that were sent.
namespace TodoAutoCategorizer {

constexpr qsizetype maxItems = 30;
constexpr qsizetype memoCharacterLimit = 80;

// One to-do as it is sent.
struct Item {
    QUuid id;
    QString title;
    std::optional<QString> memo;

    bool operator==(const Item&) const = default;
};

// One element of the model's answer.
struct Assignment {
    QString id;
    QString category;

    bool operator==(const Assignment&) const = default;
    static std::optional<Assignment> fromJson(const QJsonObject& json);
};

using Assignments = QHash<QUuid, QString>;

// The first 30 open, active, uncategorised to-dos whose canonical id text is not a key of
// `excluding` (the to-dos already sent once).
QList<Item> candidates(const QList<Todo>& todos, const QVariantMap& excluding);

extern const QString systemInstruction;

QString userPrompt(const QList<Item>& items, const QStringList& categories);

// The answer's JSON array, from its first "[" to its last "]", reduced to sent to-dos and listed
// names. A later valid element for the same to-do replaces an earlier one.
Assignments validAssignments(const QString& answer, const QSet<QUuid>& items, const QStringList& categories);

} // namespace TodoAutoCategorizer

} // namespace corvel
