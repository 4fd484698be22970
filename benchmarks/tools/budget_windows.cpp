// Three windows as a user at work has them, for measuring the running app. Every 45–60 s one
// thing happens, in turn: the next window comes to the front with a paragraph typed into it;
// the window in front scrolls on by six lines (about 120 px) of its long page, as when reading;
// the window in front before comes back, as it was. Without a window manager this program
// announces the front window and the stacking itself, as one would. On Wayland no window can
// raise itself: there the session brings the window each "edit:" or "back:" line names to the front.
#include <QApplication>
#include <QFont>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const QStringList sentences{
    QStringLiteral("오늘 회의에서 다음 분기 일정과 배포 계획을 정리했습니다."),
    QStringLiteral("Quarterly report draft: revenue, churn and the hiring plan."),
    QStringLiteral("프로젝트 보드의 우선순위를 다시 맞추고 담당자를 정했습니다."),
    QStringLiteral("const auto total = std::accumulate(minutes.begin(), minutes.end(), 0);"),
    QStringLiteral("사용자 인터뷰 결과 요약: 알림이 너무 많다는 의견이 가장 많았어요."),
    QStringLiteral("Review the pull request before Friday and update the changelog."),
    QStringLiteral("디자인 시안 검토 후 색상과 여백을 조정할 예정입니다."),
    QStringLiteral("SELECT app_name, sum(seconds) FROM blocks GROUP BY app_name;"),
    QStringLiteral("주간 목표: 테스트 커버리지를 높이고 느린 화면을 고칩니다."),
    QStringLiteral("Meeting notes — action items, owners and due dates for each."),
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

class Windows {
public:
    Windows(int minSeconds, int maxSeconds) : m_min(minSeconds), m_max(maxSeconds)
    {
        const QRect places[] = {{0, 0, 1280, 900}, {200, 80, 1280, 900}, {400, 160, 1280, 900}};
        for (int i = 0; i < 3; ++i) {
            auto editor = std::make_unique<QPlainTextEdit>();
            QFont font(QStringLiteral("Noto Sans CJK KR"));
            font.setPixelSize(15);
            editor->setFont(font);
            editor->setReadOnly(true);
            editor->setGeometry(places[i]);
            if (i == 1) editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #1e1f22; color: #d4d4d4; }"));
            m_windows.push_back(std::move(editor));
            m_edits.push_back(0);
            change(i);
            m_windows.back()->show();
        }
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { next(); });
        QTimer::singleShot(500, [this] { announce(); scheduleNext(); });
    }

private:
    // A long page; a paragraph near the top of what is shown changes with each edit.
    void change(int i)
    {
        QPlainTextEdit& window = *m_windows[size_t(i)];
        const int edit = ++m_edits[size_t(i)];
        const int shown = window.verticalScrollBar()->value();
        window.setWindowTitle(QStringLiteral("문서 %1 — 편집 %2").arg(i + 1).arg(edit));
        QStringList lines;
        for (int n = 0; n < pageLines; ++n) {
            const int salt = (n >= shown + 10 + edit % 20 && n < shown + 14 + edit % 20) ? edit : 0;
            lines << QStringLiteral("%1. %2").arg(n + 1).arg(sentences[(n * 7 + i * 3 + salt) % sentences.size()]);
        }
        window.setPlainText(lines.join(QLatin1Char('\n')));
        window.verticalScrollBar()->setValue(shown);
    }

    void bringToFront(int i)
    {
        m_previous = m_front;
        m_front = i;
        m_windows[size_t(i)]->raise();
        m_windows[size_t(i)]->activateWindow();
        QTimer::singleShot(200, [this] { announce(); });
    }

    void next()
    {
        switch (m_step++ % 3) {
        case 0: { // the next window, with a paragraph typed
            m_lastEdited = (m_lastEdited + 1) % int(m_windows.size());
            change(m_lastEdited);
            bringToFront(m_lastEdited);
            std::printf("edit: window %d\n", m_lastEdited + 1);
            break;
        }
        case 1: { // reading on
            QScrollBar* bar = m_windows[size_t(m_front)]->verticalScrollBar();
            bar->setValue(bar->value() + 6);
            std::printf("scroll: window %d to line %d\n", m_front + 1, bar->value() + 1);
            announce(); // the user's input
            break;
        }
        default: // back to the window read before
            if (m_previous >= 0) bringToFront(m_previous);
            std::printf("back: window %d\n", m_front + 1);
            break;
        }
        std::fflush(stdout);
        scheduleNext();
    }

    void scheduleNext()
    {
        m_timer.start(1000 * QRandomGenerator::global()->bounded(m_min, m_max + 1));
    }

    // The front window and the stacking order, bottom to top, on the root window.
    void announce()
    {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11) return;
        xcb_connection_t* c = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        std::vector<xcb_window_t> stacking;
        for (size_t i = 1; i <= m_windows.size(); ++i)
            stacking.push_back(xcb_window_t(m_windows[(size_t(m_front) + i) % m_windows.size()]->winId()));
        const xcb_window_t front = stacking.back();
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 32,
                            uint32_t(stacking.size()), stacking.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
                            uint32_t(stacking.size()), stacking.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1,
                            &front);
        // A user at work: the server's idle time starts again, so the app never finds them away.
        xcb_force_screen_saver(c, XCB_SCREEN_SAVER_RESET);
        xcb_flush(c);
        std::printf("front: window %d\n", m_front + 1);
        std::fflush(stdout);
    }

    static constexpr int pageLines = 400;

    std::vector<std::unique_ptr<QPlainTextEdit>> m_windows;
    std::vector<int> m_edits;
    QTimer m_timer;
    int m_front = 2;
    int m_previous = -1;
    int m_lastEdited = 2;
    int m_step = 0;
    int m_min;
    int m_max;
};

// Asks the top-level windows called `name` to close, as a window manager's close button does.
int closeWindows(const QString& name)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(c, "WM_DELETE_WINDOW");
    int closed = 0;
    if (auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, children[i], netName, utf8, 0, 256), nullptr);
            if (!reply) continue;
            const QString title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                                    xcb_get_property_value_length(reply));
            free(reply);
            if (title != name) continue;
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = children[i];
            event.type = protocols;
            event.data.data32[0] = deleteWindow;
            event.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(c, 0, children[i], XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
            ++closed;
        }
        free(tree);
    }
    xcb_flush(c);
    xcb_disconnect(c);
    return closed > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--close") return closeWindows(QString::fromUtf8(argv[i + 1]));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto value = [&](const QString& name, int fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
    };
    Windows windows(value(QStringLiteral("--min"), 45), value(QStringLiteral("--max"), 60));
    return app.exec();
}
