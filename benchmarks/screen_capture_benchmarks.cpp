// One read of a window's pixels, 560×360, per way this program reads the screen: KWin's
// screenshot service (Plasma), screencopy (sway), GNOME's ScreenCast portal (at 1280×800 and
// 1920×1080, the stream kept paused between reads or the session opened for each) and X11's
// shared memory. Each starts its own
// headless server once (a fixed number of reads, so it is started once); besides the wall time
// per read, the counters give the CPU this program and the server spend on a read (ms). The recognition that follows a read is the same on every path
// and measured in screen_text_benchmarks.

#include "HeadlessDesktop.h"
#include "PrivateSessionBus.h"
#include "RunSync.h"
#include "WaylandDesktops.h"

#include "platform/DesktopEntry.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/gnome/GnomeShell.h"
#include "platform/kde/KWinScreenShot.h"
#include "platform/portal/PortalScreenCast.h"
#include "platform/wlroots/WlrScreencopy.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11ScreenCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>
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

// The shared memory this process has mapped and touched, in MB: the stream's buffers.
double sharedMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssShmem:")) return line.mid(9).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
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

// GNOME (Wayland) through the ScreenCast portal, granted once in its dialog as a user does; the
// counters add the portal services' CPU (xdg-desktop-portal and its GNOME side) per read, and the
// shared memory the stream's buffers hold here. On a changing screen three large windows, opened
// over the area read, change every second as a user's do; the Shell's CPU then counts their
// drawing too.
void BM_ReadGnomePortal(benchmark::State& state)
{
    const QSize monitor(int(state.range(0)), int(state.range(1)));
    const auto between = state.range(2) ? PortalScreenCast::BetweenFrames::Close : PortalScreenCast::BetweenFrames::KeepPaused;
    const bool changing = state.range(3) != 0;
    test::HeadlessDesktop::Options options;
    options.monitor = monitor;
    options.enableCorvelExtension = true;
    options.withPortal = true;
    QString error;
    auto desktop = test::HeadlessDesktop::startGnome(options, &error);
    if (!desktop) return state.SkipWithError(qPrintable(error));
    GnomeShell shell(desktop->sessionBus());
    test::MutterRemoteInput input(desktop->sessionBus(), monitor);
    const QString title = QStringLiteral("읽을 창");
    if (!test::waitUntil([&] { return shell.extensionAnswers(); }, 20'000) || !input.ok()
        || !desktop->openTextWindow(QStringLiteral("org.corvel.TextProbe"), title, QStringLiteral("Quarterly report 4721")))
        return state.SkipWithError("no window");
    input.click(monitor.width() / 2, monitor.height() / 2);
    if (!test::waitUntil([&] { return shell.focusedWindow().value_or(GnomeFocusedWindow()).title == title; }, 10'000))
        return state.SkipWithError("the window did not come to the front");
    const QRect frame = shell.focusedWindow()->frame.toRect();
    const QRect area(frame.center() - QPoint(windowSize.width() / 2, windowSize.height() / 2), windowSize);

    QString token;
    PortalScreenCast cast(desktop->sessionBus(), {[&token] { return token; }, [&token](const QString& t) { token = t; }}, between);
    auto started = QtConcurrent::run([&cast] { return cast.start(std::chrono::seconds(60)); });
    // The dialog: its monitor's row in the middle, then Share at its top right.
    QRect dialog;
    test::waitUntil([&] {
        const auto focused = shell.focusedWindow();
        if (!focused || focused->title != QStringLiteral("Screen Share") || focused->frame.width() < 300) return false;
        const bool settled = focused->frame.toRect() == dialog;
        dialog = focused->frame.toRect();
        return settled;
    }, 30'000);
    for (int attempt = 0; !dialog.isEmpty() && attempt < 10 && !started.isFinished(); ++attempt) {
        if (attempt % 3 == 0) input.click(dialog.center().x(), dialog.top() + 176);
        test::waitUntil([&] { return started.isFinished(); }, 300);
        input.click(dialog.right() - 48, dialog.top() + 23);
        test::waitUntil([&] { return started.isFinished(); }, 2000);
    }
    if (!test::waitUntil([&] { return started.isFinished(); }, 30'000) || started.result() != PortalScreenCast::Start::Started)
        return state.SkipWithError("the portal's dialog was not answered");
    if (!cast.grab(area)) return state.SkipWithError("no frame");
    if (changing && !desktop->start(QStringLiteral(CORVEL_BUDGET_WINDOWS), {QStringLiteral("--min"), QStringLiteral("1"), QStringLiteral("--max"), QStringLiteral("1")}))
        return state.SkipWithError("no changing windows");
    if (changing) QTest::qWait(2000); // until they are drawn

    const qint64 portalPid = desktop->process(QStringLiteral("/usr/libexec/xdg-desktop-portal"))->processId();
    const qint64 gnomePortalPid = desktop->process(QStringLiteral("/usr/libexec/xdg-desktop-portal-gnome"))->processId();
    const double portalBefore = processCpuMs(portalPid) + processCpuMs(gnomePortalPid);
    measure(state, desktop->process(QStringLiteral("gnome-shell"))->processId(), [&] { return cast.grab(area); });
    state.counters["portal_cpu_ms"] = benchmark::Counter(processCpuMs(portalPid) + processCpuMs(gnomePortalPid) - portalBefore,
                                                         benchmark::Counter::kAvgIterations);
    state.counters["app_shared_mb"] = sharedMemoryMb();
}
BENCHMARK(BM_ReadGnomePortal)
    ->ArgNames({"width", "height", "close", "changing"})
    ->Args({1280, 800, 0, 0})
    ->Args({1920, 1080, 0, 0})
    ->Args({1920, 1080, 0, 1})
    ->Args({1280, 800, 1, 0})
    ->Args({1920, 1080, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
