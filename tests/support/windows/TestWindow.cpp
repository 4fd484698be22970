// A plain Qt window for the desktop tests: `corvel-test-window <app id> <title> [text]`, green,
// or the text in large black letters on white; each line on standard input ("title <text>")
// renames it. Says "exposed" once it is on screen.

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

class Window final : public QRasterWindow {
public:
    explicit Window(QString text) : m_text(std::move(text)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area(QPoint(), size());
        if (m_text.isEmpty()) {
            painter.fillRect(area, QColor(0x2e, 0x7d, 0x32));
            return;
        }
        painter.fillRect(area, Qt::white);
        QFont font = painter.font();
        font.setPixelSize(36);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter, m_text);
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
    QString m_text;
    bool m_told = false;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return 2;
    QGuiApplication::setDesktopFileName(args.at(1));
    Window window(args.value(3));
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
