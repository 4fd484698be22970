#include "platform/QuitSignals.h"
#include "ui/PretendardFont.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CorvelFocus"));
    QApplication::setOrganizationName(QStringLiteral("CorvelFocus"));
    QApplication::setQuitOnLastWindowClosed(false);
    corvel::quitOnTerminationSignals();
    corvel::registerBundledFonts(); // before any window
    return QApplication::exec();
}
