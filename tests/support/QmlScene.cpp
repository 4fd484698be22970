#include "QmlScene.h"

#include "platform/AppearanceSource.h"
#include "ui/PretendardFont.h"
#include "ui/QmlModule.h"
#include "ui/ThemeColor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlError>
#include <QQuickGraphicsConfiguration>
#include <QSGRendererInterface>
#include <QTimer>

namespace corvel::test {

namespace {

QtMessageHandler g_previousHandler = nullptr;
QStringList* g_sink = nullptr;

// Qt Quick reports some problems (binding loops, anchor misuse) through qWarning rather than
// the engine's warnings signal; both count.
void recordQmlMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_sink && type != QtDebugMsg && type != QtInfoMsg) g_sink->append(text);
    if (g_previousHandler) g_previousHandler(type, context, text);
}

} // namespace

QmlScene::QmlScene(Appearance appearance, QSize windowSize)
    : m_appearance(std::make_unique<FixedAppearanceSource>(appearance))
{
    registerBundledFonts();
    ThemeColor::instance().setAppearanceSource(m_appearance.get());
    // The software renderer draws and grabs the same on every machine, GPU or not.
    static const bool softwareRendering = [] {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(softwareRendering);

    g_sink = &m_warnings;
    g_previousHandler = qInstallMessageHandler(recordQmlMessage);

    m_engine = std::make_unique<QQmlEngine>();
    prepareQmlEngine(*m_engine);
    m_engine->setOutputWarningsToStandardError(false);
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(),
                     [this](const QList<QQmlError>& errors) {
                         for (const QQmlError& e : errors) m_warnings.append(e.toString());
                     });

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(windowSize);
    m_window->setColor(ThemeColor::instance().windowBackground());
    m_window->show();
}

QmlScene::~QmlScene()
{
    for (QObject* o : std::as_const(m_objects)) delete o;
    m_window.reset();
    m_engine.reset();
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    g_sink = nullptr;
    ThemeColor::instance().setAppearanceSource(nullptr);
}

QQuickItem* QmlScene::load(const QString& pathUnderSrc, const QVariantMap& properties, bool fill)
{
    QQmlComponent component(m_engine.get(), qmlUrl(pathUnderSrc));
    QObject* object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    if (!object) {
        for (const QQmlError& e : component.errors()) m_warnings.append(e.toString());
        return nullptr;
    }
    return place(object, fill);
}

QQuickItem* QmlScene::loadText(const QByteArray& qml, const QVariantMap& properties, bool fill)
{
    QQmlComponent component(m_engine.get());
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
    QObject* object = component.isReady() ? component.createWithInitialProperties(properties) : nullptr;
    if (!object) {
        for (const QQmlError& e : component.errors()) m_warnings.append(e.toString());
        return nullptr;
    }
    return place(object, fill);
}

QQuickItem* QmlScene::place(QObject* object, bool fill)
{
    m_objects.append(object);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) return nullptr;
    item->setParentItem(m_window->contentItem());
    if (fill) {
        item->setSize(m_window->size());
    } else {
        item->setPosition({16, 16});
    }
    settle();
    return item;
}

void QmlScene::click(QQuickItem& item)
{
    const QPointF at = item.mapToScene({item.width() / 2, item.height() / 2});
    mouse(QEvent::MouseButtonPress, at);
    mouse(QEvent::MouseButtonRelease, at);
}

void QmlScene::mouse(QEvent::Type type, QPointF at)
{
    sendMouse(type, at, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
}

void QmlScene::hover(QPointF at)
{
    sendMouse(QEvent::MouseMove, at, Qt::NoButton);
}

void QmlScene::sendMouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    // One clock for every scene: the pointing device outlives them and keeps its last stamp.
    static quint64 timestamp = 1000;
    timestamp += 16;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, at, m_window->mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(m_window.get(), &event);
}

void QmlScene::setAppearance(Appearance appearance)
{
    m_appearance->set(appearance);
    m_window->setColor(ThemeColor::instance().windowBackground());
    settle();
}

void QmlScene::settle(int ms)
{
    // Sleeps between events rather than polling for them: a polling wait held a whole core, which
    // the tests running beside it needed.
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    } while (!deadline.hasExpired());
}

QImage QmlScene::grab()
{
    return m_window->grabWindow();
}

QString QmlScene::screenshot(const QString& name)
{
    const QString dir = qEnvironmentVariable("CORVEL_SCREENSHOT_DIR");
    if (dir.isEmpty()) return {};
    QDir().mkpath(dir);
    const bool dark = ThemeColor::instance().isDark();
    const QString path = QDir(dir).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
    grab().save(path);
    return path;
}

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name) return root;
    for (auto* child : root->childItems()) {
        if (auto* found = findItem(child, name)) return found;
    }
    return nullptr;
}

QQuickItem* visibleItemWithText(QQuickItem* root, const QString& text)
{
    if (!root || !root->isVisible()) return nullptr;
    if (root->property("text").toString() == text) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = visibleItemWithText(child, text)) return found;
    }
    return nullptr;
}

} // namespace corvel::test
