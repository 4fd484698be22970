#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvel {

// The settings page's tabs, in sidebar order.
enum class SettingsTab { account, ai, permissions, calendar, devices, exclusion, startup, about };

QString toWire(SettingsTab tab);
// Exact raw values only (letter case counts).
std::optional<SettingsTab> settingsTabFromWire(QStringView text);
QString settingsTabTitle(SettingsTab tab);
const QList<SettingsTab>& allSettingsTabs();

// The sidebar's rows: raw value and title of every tab.
class SettingsTabsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the settings page")
public:
    enum Role { TabRole = Qt::UserRole + 1, TitleRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

} // namespace corvel
