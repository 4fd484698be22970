#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QUuid>

namespace corvel {

// One first project the user types during onboarding.
struct OnboardingProjectDraft {
    QUuid id;
    QString name;
    QString areaDescription;

    bool operator==(const OnboardingProjectDraft&) const = default;

    static OnboardingProjectDraft empty() { return {QUuid::createUuid(), {}, {}}; }
};

// The onboarding's project drafts as rows, changed row by row.
class OnboardingDraftsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the onboarding model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, MarkColorRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_drafts.size()); }
    const QList<OnboardingProjectDraft>& drafts() const { return m_drafts; }

    // The name field of a row.
    Q_INVOKABLE void setName(int row, const QString& name);
    void setAreaDescription(int row, const QString& areaDescription);
    void append(const OnboardingProjectDraft& draft);
    void removeAt(int row);

    // The decoration mark of the draft at `row`: five colours by position.
    static QString markColor(int row);

Q_SIGNALS:
    void countChanged();

private:
    QList<OnboardingProjectDraft> m_drafts;
};

} // namespace corvel
