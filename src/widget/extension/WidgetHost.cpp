#include "widget/extension/WidgetHost.h"

#include "core/Clock.h"
#include "platform/LoginItemBackend.h"
#include "platform/WindowHints.h"
#include "ui/MenuLook.h"
#include "ui/QmlModule.h"
#include "widget/extension/CorvelProvider.h"
#include "widget/extension/WidgetKinds.h"

#include <QActionGroup>
#include <QCursor>
#include <QFuture>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace corvel {

namespace {

constexpr int screenMargin = 24;

} // namespace

WidgetHost::WidgetHost(Options o, QObject* parent)
    : QObject(parent)
    , m_files(std::move(o.files))
    , m_clock(*o.clock)
    , m_engine(o.engine)
    , m_makeEngine(std::move(o.makeEngine))
    , m_autostart(std::move(o.autostart))
    , m_desktopHints(o.desktopHints)
    , m_timeline(m_files, m_clock)
    , m_actions(m_files, m_clock, std::move(o.openLink))
{
    // Placements and the autostart record are written in order, off the UI thread.
    m_writer.setMaxThreadCount(1);
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(400);
    connect(&m_saveTimer, &QTimer::timeout, this, &WidgetHost::save);
    connect(&m_timeline, &WidgetTimeline::currentChanged, this, &WidgetHost::entryChanged);
    connect(&m_actions, &HostWidgetActions::pressed, &m_timeline, &WidgetTimeline::reload);
}

WidgetHost::~WidgetHost()
{
    m_windows.clear();
    m_gallery.reset();
    m_ownedEngine.reset();
    m_writer.waitForDone();
}

QQmlEngine& WidgetHost::engine()
{
    if (m_engine)
        return *m_engine;
    if (!m_ownedEngine)
        m_ownedEngine = m_makeEngine();
    return *m_ownedEngine;
}

void WidgetHost::releaseEngineWhenIdle()
{
    if (!m_makeEngine)
        return;
    // Later: a widget closed to open again in another size is back by then and keeps it.
    QTimer::singleShot(0, this, [this] {
        if (!m_ownedEngine || !m_windows.empty() || m_gallery)
            return;
        m_ownedEngine.reset();
        releaseClosedWindowsMemory();
    });
}

QCoro::Task<void> WidgetHost::start()
{
    QPointer<WidgetHost> self(this);
    QList<WidgetPlacement> placed;
    if (m_files) {
        auto future = QtConcurrent::run([files = *m_files] {
            const auto bytes = files.readPlacements();
            return bytes ? WidgetPlacement::listFromBytes(*bytes) : QList<WidgetPlacement>();
        });
        placed = co_await future;
        if (!self)
            co_return;
    }
    m_timeline.start();
    for (const WidgetPlacement& p : placed) {
        m_placements.append(p);
        open(p);
    }
    if (m_placements.isEmpty())
        showGallery();
    else
        positionsChanged(); // a widget moved back onto a screen is stored there
}

QQuickWindow* WidgetHost::window(const QString& id) const
{
    for (const Placed& p : m_windows)
        if (p.id == id)
            return p.window.get();
    return nullptr;
}

void WidgetHost::open(const WidgetPlacement& placement)
{
    auto model = std::make_unique<WidgetViewModel>(placement.kind, placement.family, m_actions);
    model->setEntry(m_timeline.current());
    QQmlComponent component(&engine(), qmlUrl(QStringLiteral("widget/extension/WidgetHostFrame.qml")));
    QObject* object = component.createWithInitialProperties({{"model", QVariant::fromValue(model.get())}});
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        qWarning("Widget window not made: %s", qPrintable(component.errorString()));
        delete object;
        return;
    }
    auto window = std::make_unique<QQuickWindow>();
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    window->setTitle(widgetKindInfo(placement.kind).name);
    window->setColor(Qt::transparent);
    item->setParent(window.get());
    item->setParentItem(window->contentItem());
    const QSize size = widgetFamilySize(placement.family);
    window->resize(size);

    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens << s->geometry();
    QScreen* primary = QGuiApplication::primaryScreen();
    window->setPosition(WidgetPlacement::fitted({placement.x, placement.y}, size, screens,
                                                primary ? primary->availableGeometry() : QRect()));
    window->create();
    if (m_desktopHints)
        m_desktopHints->keepAsDesktopWidget(*window);
    window->installEventFilter(this);
    connect(window.get(), &QWindow::xChanged, this, [this] { m_saveTimer.start(); });
    connect(window.get(), &QWindow::yChanged, this, [this] { m_saveTimer.start(); });
    window->show();
    m_windows.push_back({placement.id, std::move(model), std::move(window)});
}

void WidgetHost::close(const QString& id)
{
    // The window goes before its model: its bindings read the model to their end.
    for (Placed& p : m_windows)
        if (p.id == id)
            p.window.reset();
    std::erase_if(m_windows, [&](const Placed& p) { return p.id == id; });
    if (m_windows.empty())
        releaseEngineWhenIdle();
}

QPoint WidgetHost::freePosition(QSize size) const
{
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect area = primary ? primary->availableGeometry() : QRect(0, 0, 1280, 800);
    // Down the right edge, one below the other, then back to the top.
    QPoint at(area.right() - size.width() - screenMargin, area.top() + screenMargin);
    for (const WidgetPlacement& p : m_placements) {
        const QRect taken(QPoint(p.x, p.y), widgetFamilySize(p.family));
        if (taken.intersects(QRect(at, size)))
            at.setY(taken.bottom() + screenMargin);
    }
    if (at.y() + size.height() > area.bottom())
        at.setY(area.top() + screenMargin);
    return at;
}

void WidgetHost::addWidget(int kind, int family)
{
    const auto k = WidgetKind(kind);
    const auto f = WidgetFamily(family);
    if (kind < 0 || kind >= widgetKinds().size() || !widgetKindSupports(k, f) || m_placements.size() >= WidgetPlacement::limit)
        return;
    const QPoint at = freePosition(widgetFamilySize(f));
    const WidgetPlacement placement{QUuid::createUuid().toString(QUuid::WithoutBraces), k, f, at.x(), at.y()};
    m_placements.append(placement);
    open(placement);
    // The app tells the host of a new snapshot only while it knows of placed widgets: the first
    // one shows what the app last wrote, not what the host read at its start.
    m_timeline.reload();
    save();
}

void WidgetHost::removeWidget(QString id)
{
    const auto removed = m_placements.removeIf([&](const WidgetPlacement& p) { return p.id == id; });
    if (removed == 0)
        return;
    close(id);
    save();
}

void WidgetHost::setFamily(const QString& id, WidgetFamily family)
{
    for (WidgetPlacement& p : m_placements) {
        if (p.id != id || p.family == family || !widgetKindSupports(p.kind, family))
            continue;
        p.family = family;
        const WidgetPlacement changed = p;
        close(id);
        open(changed);
        save();
        return;
    }
}

void WidgetHost::showMenu(const QString& id)
{
    const auto it = std::find_if(m_placements.begin(), m_placements.end(), [&](const WidgetPlacement& p) { return p.id == id; });
    if (it == m_placements.end())
        return;
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<WidgetHost> self(this);
    // One size of the few: a radio choice.
    auto* sizes = new QActionGroup(menu);
    sizes->setExclusive(true);
    for (WidgetFamily family : widgetKindInfo(it->kind).families) {
        QAction* action = menu->addAction(widgetFamilyLabel(family));
        action->setActionGroup(sizes);
        action->setCheckable(true);
        action->setChecked(family == it->family);
        // Queued: the window that opened the menu may be replaced.
        connect(action, &QAction::triggered, this, [self, id, family] {
            QMetaObject::invokeMethod(self, [self, id, family] { if (self) self->setFamily(id, family); }, Qt::QueuedConnection);
        });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("위젯 제거")), &QAction::triggered, this, [self, id] {
        QMetaObject::invokeMethod(self, [self, id] { if (self) self->removeWidget(id); }, Qt::QueuedConnection);
    });
    connect(menu->addAction(QStringLiteral("위젯 추가…")), &QAction::triggered, this, &WidgetHost::showGallery);
    applyMenuLook(*menu);
    menu->popup(QCursor::pos());
}

bool WidgetHost::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QQuickWindow*>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            for (const Placed& p : m_windows)
                if (p.window.get() == w)
                    showMenu(p.id);
            return true;
        }
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = w;
            m_pressedAt = mouse->globalPosition();
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_pressed == w && (mouse->buttons() & Qt::LeftButton)
            && (mouse->globalPosition() - m_pressedAt).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance()) {
            m_pressed = nullptr;
            w->startSystemMove();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = nullptr;
        return false;
    default:
        return false;
    }
}

void WidgetHost::showGallery()
{
    if (!m_gallery) {
        m_galleryModel.setEntry(CorvelProvider::previewEntry(m_timeline.current(), m_clock.now()));
        QQmlComponent component(&engine(), qmlUrl(QStringLiteral("widget/extension/WidgetGalleryView.qml")));
        QObject* object = component.createWithInitialProperties({{"host", QVariant::fromValue(this)}});
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item) {
            qWarning("Widget gallery not made: %s", qPrintable(component.errorString()));
            delete object;
            return;
        }
        m_gallery = std::make_unique<QQuickWindow>();
        m_gallery->setTitle(QStringLiteral("위젯 추가"));
        item->setParent(m_gallery.get());
        item->setParentItem(m_gallery->contentItem());
        m_gallery->resize(int(item->implicitWidth()), 640);
        auto fit = [item, gallery = m_gallery.get()] {
            item->setSize(QSizeF(gallery->width(), gallery->height()));
        };
        connect(m_gallery.get(), &QWindow::widthChanged, item, fit);
        connect(m_gallery.get(), &QWindow::heightChanged, item, fit);
        fit();
        // A closed gallery goes with its previews; the host rests with only its widgets.
        connect(m_gallery.get(), &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible || !m_gallery) return;
            QQuickWindow* window = m_gallery.release();
            window->disconnect(this);
            if (m_makeEngine && m_windows.empty()) {
                // Nothing else shows: the whole engine goes once the gallery has.
                connect(window, &QObject::destroyed, this, &WidgetHost::releaseEngineWhenIdle);
                window->deleteLater();
            } else {
                releaseClosedWindow(window, engine());
            }
        });
    }
    // A second launch brings an open gallery forward.
    if (m_gallery->isVisible())
        m_gallery->raise();
    else
        m_gallery->show();
    m_gallery->requestActivate();
}

void WidgetHost::entryChanged()
{
    const CorvelEntry& entry = m_timeline.current();
    for (Placed& p : m_windows)
        p.model->setEntry(entry);
    m_galleryModel.setEntry(CorvelProvider::previewEntry(entry, m_clock.now()));
}

void WidgetHost::positionsChanged()
{
    m_saveTimer.start();
}

void WidgetHost::save()
{
    m_saveTimer.stop();
    for (WidgetPlacement& p : m_placements)
        if (QQuickWindow* w = window(p.id)) {
            p.x = w->x();
            p.y = w->y();
        }
    if (!m_files)
        return;
    const QByteArray bytes = WidgetPlacement::listToBytes(m_placements);
    const bool any = !m_placements.isEmpty();
    auto future = QtConcurrent::run(&m_writer, [files = *m_files, bytes, any, autostart = m_autostart.get()] {
        if (!files.writePlacements(bytes).ok())
            qWarning("Widget placements not saved");
        if (!autostart)
            return;
        // The first widget brings the record, the last takes it away; one the user switched
        // off (Hidden=true) stays as it is.
        const int status = autostart->status();
        if (any && status == 3)
            autostart->registerItem();
        else if (!any && status == 1)
            autostart->removeEntry();
    });
    Q_UNUSED(future);
}

void WidgetHost::waitForWrites()
{
    if (m_saveTimer.isActive())
        save();
    m_writer.waitForDone();
    m_actions.waitForWrites();
}

} // namespace corvel
