#include "platform/QuitSignals.h"
#include "widget/extension/WidgetHostProgram.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvelfocus-widgets"));
    QApplication::setOrganizationName(QStringLiteral("CorvelFocus"));
    QApplication::setDesktopFileName(QStringLiteral("com.corvel.focus.widgets"));
    // The widgets are tool windows; closing the gallery must not end the host.
    QApplication::setQuitOnLastWindowClosed(false);
    corvel::quitOnTerminationSignals();
    return corvel::runWidgetHostProgram();
}
