#include "ai/TodoAutoCategorizer.h"

#include "backend/JsonRowReader.h"
#include "core/Graphemes.h"
#include "core/UuidText.h"
#include "todos/Todo.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace corvel::TodoAutoCategorizer {

const QString systemInstruction = QStringLiteral(
    "당신은 할일 분류 도우미입니다. 각 할일에 가장 적합한 카테고리를 하나씩 골라주세요.\n"
    "규칙:\n"
    "1. 반드시 주어진 카테고리 목록 중 하나만 고르세요. 새 카테고리를 만들지 마세요.\n"
    "2. 확실하지 않으면 \"없음\"이라고 하세요. 억지로 고르는 것보다 \"없음\"이 낫습니다.\n"
    "3. 응답은 JSON 배열만 출력하세요. 다른 텍스트를 붙이지 마세요.\n"
    "형식: [{\"id\":\"<할일 id>\",\"category\":\"<카테고리 이름 또는 없음>\"}]");

std::optional<Assignment> Assignment::fromJson(const QJsonObject& json)
{
    JsonRowReader r(json);
    Assignment a{r.requiredText("id"), r.requiredText("category")};
    if (!r.ok()) return std::nullopt;
    return a;
}

QList<Item> candidates(const QList<Todo>& todos, const QVariantMap& excluding)
{
    QList<Item> items;
    for (const Todo& todo : todos) {
        if (items.size() == maxItems) break;
        if (todo.status && *todo.status != QLatin1String("active")) continue;
        if (todo.isCompleted) continue;
        if (todo.category && !todo.category->isEmpty()) continue;
        if (excluding.contains(canonicalUuidText(todo.id))) continue;
        items.append(Item{todo.id, todo.title, todo.memo});
    }
    return items;
}

QString userPrompt(const QList<Item>& items, const QStringList& categories)
{
    QStringList lines;
    lines.reserve(items.size());
    for (const Item& item : items) {
        QString line = QStringLiteral("- id: ") + canonicalUuidText(item.id) + QStringLiteral(" | ") + item.title;
        if (item.memo) line += QStringLiteral(" | 메모: ") + truncateGraphemes(*item.memo, memoCharacterLimit);
        lines.append(line);
    }
    return QStringLiteral("카테고리 목록: ") + categories.join(QStringLiteral(", ")) + QStringLiteral("\n할일:\n")
        + lines.join(QLatin1Char('\n'));
}

Assignments validAssignments(const QString& answer, const QSet<QUuid>& items, const QStringList& categories)
{
    const qsizetype open = answer.indexOf(QLatin1Char('['));
    const qsizetype close = answer.lastIndexOf(QLatin1Char(']'));
    if (open < 0 || close < 0 || open >= close) return {};

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(answer.mid(open, close - open + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return {};
    const auto elements = readEach<Assignment>(doc.array());
    if (!elements) return {};

    // Names compare as Unicode text: composed and decomposed forms of one name are equal.
    QHash<QString, QString> listed;
    for (const QString& name : categories) listed.insert(name.normalized(QString::NormalizationForm_C), name);

    Assignments result;
    for (const Assignment& a : *elements) {
        const auto id = parseUuidText(a.id);
        if (!id || !items.contains(*id)) continue;
        const auto name = listed.constFind(a.category.trimmed().normalized(QString::NormalizationForm_C));
        if (name == listed.cend()) continue;
        // The user's own spelling of the name, so the written category matches the stored one.
        result.insert(*id, name.value());
    }
    return result;
}

} // namespace corvel::TodoAutoCategorizer
