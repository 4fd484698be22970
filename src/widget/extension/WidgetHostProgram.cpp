#include "widget/extension/WidgetHostProgram.h"

#include "core/Clock.h"
#include "core/Task.h"
#include "platform/DesktopEntry.h"
#include "platform/LoginItemBackend.h"
#include "platform/SingleInstance.h"
#include "platform/UrlOpener.h"
#include "platform/WindowHints.h"
#include "ui/PretendardFont.h"
#include "ui/QmlModule.h"
#include "widget/extension/WidgetHost.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

namespace corvel {

namespace {

QString hostServerPath()
{
    const QFileInfo app(SingleInstance::defaultServerPath());
    return app.dir().filePath(app.fileName().replace(QStringLiteral("corvelfocus-"), QStringLiteral("corvelfocus-widgets-")));
}

} // namespace

int runWidgetHostProgram()
{
    SingleInstance instance(hostServerPath());
    if (instance.claim({}) == SingleInstance::Outcome::HandedOver)
        return 0;

    // In place: the host gives their pages back (a copy's pages would stay with the open faces).
    registerBundledFonts(bundledFontsFolder, EmbeddedFaces::InPlace);
    // Registering the faces read each through, to list its characters; the windows read back
    // only the tables and glyphs they draw with, and a host with widgets may close none for long.
    releaseBundledFontPages();

    WidgetHost::Options options;
    options.files = WidgetFiles::locate();
    options.clock = &Clock::system();
    options.makeEngine = [] {
        auto engine = std::make_unique<QQmlEngine>();
        prepareQmlEngineWithoutControls(*engine);
        return engine;
    };
    options.autostart = std::make_unique<XdgLoginItemBackend>(XdgLoginItemBackend::userAutostartFolder(),
                                                              QCoreApplication::applicationFilePath(),
                                                              LauncherEntry::widgetHostFileName,
                                                              &LauncherEntry::widgetHostContents);
    options.openLink = [](const QUrl& url) { UrlOpener::system().open(url); };
    // The hints alone: the session's other sensors (window reading, idle time, capture) are the app's.
    const auto hints = WindowHints::forDesktop(sessionDesktop());
    options.desktopHints = hints.get();
    WidgetHost host(std::move(options));
    QObject::connect(&instance, &SingleInstance::messageReceived, &host, [&host] { host.showGallery(); });
    spawn(host.start());
    const int status = QApplication::exec();
    host.waitForWrites();
    return status;
}

} // namespace corvel
