#pragma once

#include "ai/ServerFunctionClient.h"
#include "ai/TodoAutoCategorizer.h"

#include <QCoroTask>

namespace corvel {

// Suggests categories for to-dos; the answer holds only sent to-dos and listed names.
class TodoCategorySuggestionClient {
public:
    virtual ~TodoCategorySuggestionClient() = default;
    virtual QCoro::Task<TodoAutoCategorizer::Assignments>
    suggestCategories(QList<TodoAutoCategorizer::Item> items, QStringList categories) = 0;
};

// Asks the language model behind the "ai-proxy" function, which answers in the Gemini shape.
class LiveTodoCategorySuggestionClient final : public TodoCategorySuggestionClient {
public:
    static inline const QString functionName = QStringLiteral("ai-proxy");

    explicit LiveTodoCategorySuggestionClient(ServerFunctionClient server) : m_server(std::move(server)) {}

    // {"systemInstruction", "userPrompt"}
    static QJsonObject requestBody(const QList<TodoAutoCategorizer::Item>& items, const QStringList& categories);
    // The text of the first candidate's parts, joined; empty when there is none. Throws
    // DecodingError when the body is not the expected shape.
    static QString answerText(const QByteArray& body);

    // Nothing is sent without items or names. A status outside 200...299 throws
    // BadServerResponseError without reading the body.
    QCoro::Task<TodoAutoCategorizer::Assignments> suggestCategories(QList<TodoAutoCategorizer::Item> items,
                                                                    QStringList categories) override;

private:
    ServerFunctionClient m_server;
};

} // namespace corvel
