#pragma once

#include "widget/extension/CorvelEntry.h"
#include "widget/extension/WidgetActions.h"
#include "widget/extension/WidgetFamily.h"
#include "widget/extension/WidgetViewModel.h"

#include <QAbstractListModel>
#include <QQmlEngine>

#include <memory>
#include <vector>

namespace corvel {

// The gallery's rows: every kind in table order, and under it each of its sizes with a preview
// and an add button.
class WidgetGalleryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the widget host")
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        FamilyRole,
        KindNameRole,
        KindDescriptionRole,
        FamilyLabelRole,
        PreviewRole,     // the size's view model on the preview entry
        FirstOfKindRole, // the kind's first size: its name and description head it
    };
    Q_ENUM(Role)

    explicit WidgetGalleryModel(QObject* parent = nullptr);
    ~WidgetGalleryModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every preview shows this entry.
    void setEntry(const CorvelEntry& entry);

private:
    struct Row {
        WidgetKind kind;
        WidgetFamily family;
        std::unique_ptr<WidgetViewModel> preview;
    };
    // Presses in a preview do nothing.
    class NoActions final : public WidgetActions {
    public:
        void complete(const QUuid&) override {}
        void move(const QUuid&, MoveDirection) override {}
        void open(const QUrl&) override {}
    };
    NoActions m_noActions;
    std::vector<Row> m_rows;
};

} // namespace corvel
