#include "platform/FrontmostApp.h"

namespace corvel {

FrontmostApp FrontmostApp::make(const QString& displayName, const QString& identifier, qint32 pid)
{
    FrontmostApp app;
    app.pid = pid;
    app.bundleId = identifier.isEmpty() ? QStringLiteral("unknown") : identifier;
    if (!displayName.isEmpty())
        app.name = displayName;
    else if (!identifier.isEmpty())
        app.name = identifier;
    else
        app.name = QStringLiteral("알 수 없는 앱");
    return app;
}

} // namespace corvel
