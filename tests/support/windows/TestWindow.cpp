// A plain Qt window for the desktop tests: `corvel-test-window <app id> <title>`; each line on
// standard input ("title <text>") renames it. Says "exposed" once it is on screen.

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

class Window final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), QColor(0x2e, 0x7d, 0x32));
    }
    void exposeEvent(QExposeEvent* event) override
    {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && !m_told) {
            m_told = true;
            std::puts("exposed");
            std::fflush(stdout);
        }
    }

private:
    bool m_told = false;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    QGuiApplication::setDesktopFileName(args.at(1));
    Window window;
    window.setTitle(args.at(2));
    window.resize(900, 600);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[512];
        if (!std::fgets(line, sizeof line, stdin)) {
            app.quit();
            return;
        }
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(QLatin1String("title "))) window.setTitle(text.mid(6));
    });
    return app.exec();
}
