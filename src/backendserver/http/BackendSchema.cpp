#include "backendserver/http/BackendSchema.h"

#include "backendserver/schema/SchemaModel.h"

#include <QJsonObject>

namespace corvel::BackendSchema {

QStringList tables()
{
    QStringList out;
    for (const db::Table& t : db::Schema::shipped().tables) out << t.name;
    return out;
}

QStringList procedures()
{
    QStringList out;
    for (const db::Function& f : db::Schema::shipped().functions) out << f.name;
    return out;
}

QStringList functions()
{
    return { QStringLiteral("ai-account"), QStringLiteral("ai-proxy"), QStringLiteral("focus-analyze"),
             QStringLiteral("focus-live"), QStringLiteral("google-oauth") };
}

QString unavailableFunctionMessage()
{
    return QStringLiteral("이 컴퓨터의 로컬 백엔드에서는 쓸 수 없는 기능이에요. AI와 Google 캘린더는 호스팅 백엔드에 연결해야 쓸 수 있어요.");
}

void install(LocalBackend& backend)
{
    for (const QString& name : functions()) {
        backend.onFunction(name, [](const LocalRequest&, std::optional<QUuid>) {
            return LocalResponse::json(501, QJsonObject { { QStringLiteral("error"), unavailableFunctionMessage() } });
        });
    }
}

} // namespace corvel::BackendSchema
