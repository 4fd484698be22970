// One read of a window's pixels, 560×360, per way this program reads the screen: KWin's
// screenshot service (Plasma), screencopy (sway) and X11's shared memory. Each starts its own
// headless server once (a fixed number of reads, so it is started once); besides the wall time
// per read, the counters give the CPU this program and the server spend on a read (ms). The recognition that follows a read is the same on every path
// and measured in screen_text_benchmarks.

#include "PrivateSessionBus.h"
#include "WaylandDesktops.h"

#include "platform/DesktopEntry.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/kde/KWinScreenShot.h"
#include "platform/wlroots/WlrScreencopy.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ScreenCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QtCore/qtestsupport_core.h>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <ctime>
#include <unistd.h>

#include "RunBenchmarks.h"

using namespace corvel;
using test::WaylandDesktop;

namespace {

const QSize windowSize(560, 360);

double ownCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A process's user and system time from /proc, in ms.
double processCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1e3 / double(sysconf(_SC_CLK_TCK));
}

// Runs the reads, with the CPU of this program and of the server per read as counters.
template <typename Read>
void measure(benchmark::State& state, qint64 serverPid, Read read)
{
    const double ownBefore = ownCpuMs();
    const double serverBefore = processCpuMs(serverPid);
    for (auto _ : state) {
        const std::optional<QImage> image = read();
        if (!image || image->size() != windowSize) {
            state.SkipWithError("the window was not read");
            return;
        }
        benchmark::DoNotOptimize(image->constBits());
    }
    state.counters["app_cpu_ms"] = benchmark::Counter(ownCpuMs() - ownBefore, benchmark::Counter::kAvgIterations);
    state.counters["server_cpu_ms"] = benchmark::Counter(processCpuMs(serverPid) - serverBefore, benchmark::Counter::kAvgIterations);
}

void BM_ReadKWinScreenShot(benchmark::State& state)
{
    test::PrivateSessionBus bus;
    QString error;
    auto desktop = WaylandDesktop::startKWin(bus.address(), &error, WaylandDesktop::Rendering::OpenGL);
    if (!desktop) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // Authorised as the package is: a desktop entry whose Exec names this program.
    QDir().mkpath(desktop->applicationsFolder());
    QFile entry(QDir(desktop->applicationsFolder()).filePath(LauncherEntry::fileName));
    if (!entry.open(QIODevice::WriteOnly)) return state.SkipWithError("no desktop entry");
    entry.write(LauncherEntry::contents(QCoreApplication::applicationFilePath()));
    entry.close();
    if (!desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("읽을 창"), QStringLiteral("org.corvel.TextProbe"),
                             QStringLiteral("Quarterly report 4721")))
        return state.SkipWithError("no window");
    KWinScreenShot capture(bus.connect(QStringLiteral("bench")), [] { return std::nullopt; });
    if (!QTest::qWaitFor([&] { return capture.captureActiveWindow().value_or(QImage()).size() == windowSize; }, 60'000))
        return state.SkipWithError("KWin gave no pixels of the window");
    measure(state, desktop->compositorPid(), [&] { return capture.captureActiveWindow(); });
}
BENCHMARK(BM_ReadKWinScreenShot)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ReadSwayScreencopy(benchmark::State& state)
{
    QString error;
    auto desktop = WaylandDesktop::startSway(QString(), &error);
    if (!desktop) return state.SkipWithError(qPrintable(error));
    if (!desktop->openWindow(WaylandDesktop::Toolkit::Qt, QStringLiteral("읽을 창"), QStringLiteral("org.corvel.TextProbe"),
                             QStringLiteral("Quarterly report 4721")))
        return state.SkipWithError("no window");
    // sway tiles the window over the screen: the same area as the other paths is read from it.
    WlrScreencopy capture(desktop->socketPath(), [] { return std::nullopt; });
    const QRect area(QPoint(100, 100), windowSize);
    if (!QTest::qWaitFor([&] { return capture.captureArea(area).has_value(); }, 60'000))
        return state.SkipWithError("sway copied nothing");
    measure(state, desktop->compositorPid(), [&] { return capture.captureArea(area); });
}
BENCHMARK(BM_ReadSwayScreencopy)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ReadX11SharedMemory(benchmark::State& state)
{
    QProcess server;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1280x800x24")});
    if (!server.waitForStarted() || !QTest::qWaitFor([&] { return server.canReadLine(); }, 30'000))
        return state.SkipWithError("Xvfb did not start");
    const QByteArray display = ':' + server.readLine().trimmed();

    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t white = screen->white_pixel;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 100, 100, uint16_t(windowSize.width()),
                      uint16_t(windowSize.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      &white);
    xcb_map_window(c, window);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    QTemporaryDir empty;
    DesktopEntryIndex applications(QStringList {empty.path()});
    const std::shared_ptr<X11Connection> connection = X11Connection::open(display);
    X11ScreenCapture capture([connection] { return connection; }, applications);
    measure(state, server.processId(), [&] { return capture.captureWindow(window, {}, windowSize); });
    if (!capture.lastCaptureShared()) state.SkipWithError("the server gave no shared memory");
    xcb_disconnect(c);
    server.terminate();
    server.waitForFinished();
}
BENCHMARK(BM_ReadX11SharedMemory)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
