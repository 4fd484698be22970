#include "ai/FocusLiveClient.h"

#include "backend/DateHelpers.h"
#include "backend/JsonRowReader.h"
#include "core/UuidText.h"

#include <QStringDecoder>

namespace corvel {

namespace {

constexpr qsizetype diagnosticsPrefixBytes = 400;

struct EnvelopeLatest {
    QString summary;
    std::optional<QString> projectName;
    std::optional<double> confidence;
    QString endedAt;
    std::optional<QString> todoId;
};

struct EnvelopeLabel {
    QString id;
    QString summary;
    std::optional<double> confidence;
    std::optional<QString> projectId;
};

struct Envelope {
    std::optional<bool> ok;
    std::optional<EnvelopeLatest> latest;
    QList<EnvelopeLabel> labels;
    std::optional<QString> error;
};

std::optional<EnvelopeLatest> readLatest(const QJsonObject& json)
{
    JsonRowReader r(json);
    EnvelopeLatest l;
    l.summary = r.requiredText("summary");
    l.projectName = r.optionalText("project_name");
    l.confidence = r.optionalDouble("confidence");
    l.endedAt = r.requiredText("ended_at");
    l.todoId = r.optionalText("todo_id");
    if (!r.ok()) return std::nullopt;
    return l;
}

std::optional<EnvelopeLabel> readLabel(const QJsonObject& json)
{
    JsonRowReader r(json);
    EnvelopeLabel l;
    l.id = r.requiredText("id");
    l.summary = r.requiredText("summary");
    l.confidence = r.optionalDouble("confidence");
    l.projectId = r.optionalText("project_id");
    if (!r.ok()) return std::nullopt;
    return l;
}

std::optional<Envelope> readEnvelope(const QByteArray& data)
{
    const auto object = parseJsonObject(data);
    if (!object) return std::nullopt;
    JsonRowReader r(*object);
    Envelope e;
    e.ok = r.optionalBool("ok");
    if (const auto latest = r.optionalObject("latest")) {
        e.latest = readLatest(*latest);
        if (!e.latest) return std::nullopt;
    }
    if (const auto labels = r.optionalArray("labels")) {
        for (const QJsonValue& v : *labels) {
            if (!v.isObject()) return std::nullopt;
            auto label = readLabel(v.toObject());
            if (!label) return std::nullopt;
            e.labels.append(std::move(*label));
        }
    }
    e.error = r.optionalText("error");
    if (!r.ok()) return std::nullopt;
    return e;
}

} // namespace

const FocusLiveResult& FocusLiveResult::empty()
{
    static const FocusLiveResult none;
    return none;
}

QString FocusLiveResponseParser::decodeFailureText(const QByteArray& data)
{
    const QByteArray prefix = data.left(diagnosticsPrefixBytes);
    // Stateless: a character cut at the 400th byte counts as invalid, not as pending input.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(prefix);
    if (!decoder.hasError()) return text;
    return QStringLiteral("utf8 아님 ") + QString::number(data.size()) + QStringLiteral("바이트");
}

FocusLiveResult FocusLiveResponseParser::parse(int statusCode, const QByteArray& data, UserDefaults& defaults)
{
    const auto envelope = readEnvelope(data);
    if (statusCode < 200 || statusCode > 299) {
        throw FocusLiveError(envelope && envelope->error ? *envelope->error : defaultServerErrorMessage);
    }
    if (!envelope) {
        defaults.setText(decodeFailureKey, decodeFailureText(data));
        return FocusLiveResult::empty();
    }

    FocusLiveResult result;
    if (envelope->latest) {
        const auto& l = *envelope->latest;
        if (const auto endedAt = parseISO8601(l.endedAt)) {
            result.latest = LiveActivityLabel{l.summary, l.projectName, l.confidence.value_or(0.5), *endedAt,
                                              l.todoId ? parseUuidText(*l.todoId) : std::nullopt};
        }
    }
    for (const auto& l : envelope->labels) {
        const auto id = parseUuidText(l.id);
        if (!id || l.summary.isEmpty()) continue;
        result.labels.append(BlockActivityLabel{*id, l.summary, l.confidence.value_or(0.5),
                                                l.projectId ? parseUuidText(*l.projectId) : std::nullopt});
    }
    return result;
}

QCoro::Task<FocusLiveResult> RemoteFocusLiveClient::fetchLive()
{
    UserDefaults& defaults = m_defaults;
    const ServerFunctionReply reply = co_await m_server.post(functionName, std::nullopt);
    if (!reply.statusCode) throw FocusLiveError(defaultServerErrorMessage);
    co_return FocusLiveResponseParser::parse(*reply.statusCode, reply.body, defaults);
}

} // namespace corvel
