#include "ui/ApplicationLook.h"

#include "ui/PretendardFont.h"
#include "ui/ThemeColor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace corvel {

namespace {

// Surfaces of the controls; light text first as adaptiveColor takes it (dark, light).
const AdaptiveColor raisedSurface = adaptiveColor(QStringLiteral("#2C2C2E"), QStringLiteral("#F6F6F6"));
const AdaptiveColor alternateSurface = adaptiveColor(QStringLiteral("#262628"), QStringLiteral("#F2F2F4"));
const AdaptiveColor toolTipSurface = adaptiveColor(QStringLiteral("#3A3A3C"), QStringLiteral("#FFFFFF"));
// Basic's shades: light = hover and pressed handles, midlight = empty tracks, mid = outlines.
const AdaptiveColor lightShade = adaptiveColor(QStringLiteral("#48484B"), QStringLiteral("#FFFFFF"));
const AdaptiveColor midlightShade = adaptiveColor(QStringLiteral("#3A3A3C"), QStringLiteral("#E0E0E4"));
const AdaptiveColor midShade = adaptiveColor(QStringLiteral("#545458"), QStringLiteral("#B4B4BA"));
// Basic's strong neutral: filled tracks, checked switches, unselected tabs, popup outlines.
const AdaptiveColor strongShade = adaptiveColor(QStringLiteral("#6A6A6F"), QStringLiteral("#737378"));

constexpr qreal body = 13;

// QQuickPalette's colour properties by the names QML knows them, per palette role.
const std::pair<const char*, QPalette::ColorRole> roleNames[] = {
    {"window", QPalette::Window},
    {"windowText", QPalette::WindowText},
    {"base", QPalette::Base},
    {"alternateBase", QPalette::AlternateBase},
    {"text", QPalette::Text},
    {"button", QPalette::Button},
    {"buttonText", QPalette::ButtonText},
    {"brightText", QPalette::BrightText},
    {"light", QPalette::Light},
    {"midlight", QPalette::Midlight},
    {"mid", QPalette::Mid},
    {"dark", QPalette::Dark},
    {"shadow", QPalette::Shadow},
    {"highlight", QPalette::Highlight},
    {"highlightedText", QPalette::HighlightedText},
    {"link", QPalette::Link},
    {"linkVisited", QPalette::LinkVisited},
    {"toolTipBase", QPalette::ToolTipBase},
    {"toolTipText", QPalette::ToolTipText},
    {"placeholderText", QPalette::PlaceholderText},
};

void writeGroup(QObject* group, const QPalette& palette, QPalette::ColorGroup which)
{
    if (!group) return;
    for (const auto& [name, role] : roleNames) group->setProperty(name, palette.color(which, role));
}

// Qt Quick windows get the palette when they are shown; an appearance change reaches all.
class PaletteKeeper : public QObject {
public:
    using QObject::QObject;

    void applyToAll()
    {
        const QPalette palette = controlsPalette(ThemeColor::instance().appearance());
        QGuiApplication::setPalette(palette);
        for (QWindow* w : QGuiApplication::allWindows()) {
            if (auto* quick = qobject_cast<QQuickWindow*>(w)) applyControlsPalette(*quick, palette);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* quick = qobject_cast<QQuickWindow*>(watched))
                applyControlsPalette(*quick, controlsPalette(ThemeColor::instance().appearance()));
        }
        return false;
    }
};

} // namespace

QFont applicationFont()
{
    return pretendardFont(body);
}

QPalette controlsPalette(Appearance appearance)
{
    const QColor ink = ThemeColor::primaryTextColor(appearance);
    const QColor accent = ThemeColor::accentColor.resolve(appearance);
    const QColor onAccent = Qt::black;

    QPalette p;
    p.setColor(QPalette::Window, raisedSurface.resolve(appearance));
    p.setColor(QPalette::WindowText, ink);
    p.setColor(QPalette::Base, ThemeColor::fieldBackgroundColor.resolve(appearance));
    p.setColor(QPalette::AlternateBase, alternateSurface.resolve(appearance));
    p.setColor(QPalette::Text, ink);
    p.setColor(QPalette::Button, ThemeColor::controlFillColor.resolve(appearance));
    p.setColor(QPalette::ButtonText, ink);
    // Basic draws popup outlines and unselected tabs with `dark` as well as filled tracks, so
    // it stays a neutral; a view that wants an accent track sets its control's palette.dark.
    p.setColor(QPalette::Dark, strongShade.resolve(appearance));
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, lightShade.resolve(appearance));
    p.setColor(QPalette::Midlight, midlightShade.resolve(appearance));
    p.setColor(QPalette::Mid, midShade.resolve(appearance));
    // The modal dim is this at half opacity: black darkens a dark window visibly too.
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, onAccent);
    p.setColor(QPalette::Link, ThemeColor::accentTextColor.resolve(appearance));
    p.setColor(QPalette::LinkVisited, ThemeColor::accentTextColor.resolve(appearance));
    p.setColor(QPalette::ToolTipBase, toolTipSurface.resolve(appearance));
    p.setColor(QPalette::ToolTipText, ink);
    p.setColor(QPalette::PlaceholderText, ThemeColor::placeholderTextColor(appearance));

    const QColor dimmedInk = ThemeColor::disabledTextColor(appearance);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText,
                            QPalette::HighlightedText, QPalette::ToolTipText}) {
        p.setColor(QPalette::Disabled, role, dimmedInk);
    }
    p.setColor(QPalette::Disabled, QPalette::Dark, midShade.resolve(appearance));
    p.setColor(QPalette::Disabled, QPalette::Highlight, midShade.resolve(appearance));
    return p;
}

namespace {

void writePalette(QObject& owner, const QPalette& palette)
{
    QObject* quickPalette = owner.property("palette").value<QObject*>();
    if (!quickPalette) return;
    writeGroup(quickPalette, palette, QPalette::Active);
    writeGroup(quickPalette->property("inactive").value<QObject*>(), palette, QPalette::Inactive);
    writeGroup(quickPalette->property("disabled").value<QObject*>(), palette, QPalette::Disabled);
}

// The palette `palette` becomes, held by an item of its own with nothing under it. A window or
// popup copies it whole: each of the sixty colours written into one with items passed the whole
// palette down all of them.
QObject* heldPalette(const QPalette& palette)
{
    static QPointer<QQuickItem> holder;
    if (!holder) {
        holder = new QQuickItem;
        holder->setParent(QCoreApplication::instance());
    }
    writePalette(*holder, palette);
    return holder->property("palette").value<QObject*>();
}

void copyPalette(QObject& owner, QObject* palette)
{
    if (palette) owner.setProperty("palette", QVariant::fromValue(palette));
}

// Every popup declared under `item`, shown or not, and those declared inside them.
void collectPopups(QQuickItem* item, QList<QObject*>& popups)
{
    if (!item) return;
    for (QObject* child : item->children()) {
        if (!child->inherits("QQuickPopup") || popups.contains(child)) continue;
        popups.append(child);
        if (auto* content = child->property("contentItem").value<QQuickItem*>())
            collectPopups(content->parentItem() ? content->parentItem() : content, popups);
    }
    for (QQuickItem* childItem : item->childItems()) collectPopups(childItem, popups);
}

} // namespace

void applyControlsPalette(QQuickWindow& window, const QPalette& palette)
{
    QObject* held = heldPalette(palette);
    copyPalette(window, held);
    // A popup takes the window's palette when it is made and keeps it: Qt 6.4 passes a later
    // change to the window's items only, so a sheet's fields stayed light in the dark.
    QList<QObject*> popups;
    collectPopups(window.contentItem(), popups);
    for (QObject* popup : std::as_const(popups)) copyPalette(*popup, held);
}

void installApplicationLook()
{
    static PaletteKeeper* keeper = nullptr;
    if (keeper) return;
    registerBundledFonts();
    QGuiApplication::setFont(applicationFont());
    keeper = new PaletteKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
    QObject::connect(&ThemeColor::instance(), &ThemeColor::appearanceChanged, keeper, &PaletteKeeper::applyToAll);
    keeper->applyToAll();
}

} // namespace corvel
