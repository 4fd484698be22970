// A plain Qt window for the desktop tests: a title, an application id and a line of large text
// to read back from the screen. A line "title <text>" on standard input retitles it.

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

class TextWindow final : public QRasterWindow {
public:
    explicit TextWindow(QString text) : m_text(std::move(text)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area(QPoint(), size());
        painter.fillRect(area, Qt::white);
        QFont font = painter.font();
        font.setPixelSize(32);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption title(QStringLiteral("title"), QString(), QStringLiteral("text"));
    const QCommandLineOption text(QStringLiteral("text"), QString(), QStringLiteral("text"));
    const QCommandLineOption appId(QStringLiteral("app-id"), QString(), QStringLiteral("id"));
    parser.addOptions({title, text, appId});
    parser.process(app);
    QGuiApplication::setDesktopFileName(parser.value(appId));

    TextWindow window(parser.value(text));
    window.setTitle(parser.value(title));
    window.resize(560, 360);
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
        char line[512];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        const QString command = QString::fromUtf8(line, int(n)).trimmed();
        if (command.startsWith(QLatin1String("title "))) window.setTitle(command.mid(6));
    });
    std::printf("shown\n");
    std::fflush(stdout);
    return app.exec();
}
