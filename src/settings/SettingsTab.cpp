#include "settings/SettingsTab.h"

namespace corvel {

namespace {
struct TabText {
    SettingsTab tab;
    const char16_t* wire;
    const char16_t* title;
};
constexpr TabText tabTexts[] = {
    {SettingsTab::account, u"account", u"계정"},
    {SettingsTab::ai, u"ai", u"내 AI"},
    {SettingsTab::permissions, u"permissions", u"권한"},
    {SettingsTab::calendar, u"calendar", u"캘린더"},
    {SettingsTab::devices, u"devices", u"기록 중인 컴퓨터"},
    {SettingsTab::exclusion, u"exclusion", u"화면 기록에서 뺄 앱"},
    {SettingsTab::startup, u"startup", u"시작과 종료"},
    {SettingsTab::about, u"about", u"앱 정보"},
};
} // namespace

QString toWire(SettingsTab tab)
{
    return QString::fromUtf16(tabTexts[int(tab)].wire);
}

std::optional<SettingsTab> settingsTabFromWire(QStringView text)
{
    for (const auto& t : tabTexts)
        if (text == QStringView(t.wire)) return t.tab;
    return std::nullopt;
}

QString settingsTabTitle(SettingsTab tab)
{
    return QString::fromUtf16(tabTexts[int(tab)].title);
}

const QList<SettingsTab>& allSettingsTabs()
{
    static const QList<SettingsTab> tabs = [] {
        QList<SettingsTab> all;
        for (const auto& t : tabTexts) all << t.tab;
        return all;
    }();
    return tabs;
}

int SettingsTabsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(allSettingsTabs().size());
}

QVariant SettingsTabsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= allSettingsTabs().size()) return {};
    const SettingsTab tab = allSettingsTabs()[index.row()];
    if (role == TabRole) return toWire(tab);
    if (role == TitleRole) return settingsTabTitle(tab);
    return {};
}

QHash<int, QByteArray> SettingsTabsModel::roleNames() const
{
    return {{TabRole, "tab"}, {TitleRole, "title"}};
}

} // namespace corvel
