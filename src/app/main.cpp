#include "app/AppUpdateChecker.h"
#include "app/CorvelFocusApp.h"
#include "platform/ClickBeforeKeyFilter.h"
#include "platform/QuitSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CorvelFocus"));
    QApplication::setOrganizationName(QStringLiteral("CorvelFocus"));
    QApplication::setApplicationVersion(corvel::appShortVersion());
    QApplication::setDesktopFileName(QStringLiteral("com.corvel.focus"));
    QApplication::setQuitOnLastWindowClosed(false);
    corvel::quitOnTerminationSignals();
    const corvel::ClickBeforeKeyFilter clickBeforeKey;

    corvel::CorvelFocusApp::Options options;
    options.links = QApplication::arguments().mid(1);
    corvel::CorvelFocusApp shell(options);
    if (!shell.start()) return 0;
    return QApplication::exec();
}
