#include "ai/TodoCategorySuggestionClient.h"

#include "ai/AIError.h"
#include "backend/BackendError.h"
#include "backend/JsonRowReader.h"

namespace corvel {

namespace {

// Every member of the answer is optional, but one of the wrong type makes it unreadable.
std::optional<QString> firstCandidateText(const QJsonObject& response)
{
    JsonRowReader r(response);
    const auto candidates = r.optionalArray("candidates");
    if (!r.ok()) return std::nullopt;
    QString text;
    bool first = true;
    for (const QJsonValue& candidate : candidates.value_or(QJsonArray{})) {
        if (!candidate.isObject()) return std::nullopt;
        JsonRowReader c(candidate.toObject());
        const auto content = c.optionalObject("content");
        if (!c.ok()) return std::nullopt;
        JsonRowReader cr(content.value_or(QJsonObject{}));
        const auto parts = cr.optionalArray("parts");
        if (!cr.ok()) return std::nullopt;
        for (const QJsonValue& part : parts.value_or(QJsonArray{})) {
            if (!part.isObject()) return std::nullopt;
            JsonRowReader pr(part.toObject());
            const auto piece = pr.optionalText("text");
            if (!pr.ok()) return std::nullopt;
            if (first && piece) text += *piece;
        }
        first = false;
    }
    return text;
}

} // namespace

QJsonObject LiveTodoCategorySuggestionClient::requestBody(const QList<TodoAutoCategorizer::Item>& items,
                                                          const QStringList& categories)
{
    return QJsonObject{{QStringLiteral("systemInstruction"), TodoAutoCategorizer::systemInstruction},
                       {QStringLiteral("userPrompt"), TodoAutoCategorizer::userPrompt(items, categories)}};
}

QString LiveTodoCategorySuggestionClient::answerText(const QByteArray& body)
{
    const auto object = parseJsonObject(body);
    if (!object) throw DecodingError();
    auto text = firstCandidateText(*object);
    if (!text) throw DecodingError();
    return *text;
}

QCoro::Task<TodoAutoCategorizer::Assignments>
LiveTodoCategorySuggestionClient::suggestCategories(QList<TodoAutoCategorizer::Item> items, QStringList categories)
{
    if (items.isEmpty() || categories.isEmpty()) co_return TodoAutoCategorizer::Assignments{};
    const ServerFunctionReply reply = co_await m_server.post(functionName, requestBody(items, categories));
    if (!reply.isSuccess()) throw BadServerResponseError();

    QSet<QUuid> sent;
    for (const auto& item : items) sent.insert(item.id);
    co_return TodoAutoCategorizer::validAssignments(answerText(reply.body), sent, categories);
}

} // namespace corvel
