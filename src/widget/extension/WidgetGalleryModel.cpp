#include "widget/extension/WidgetGalleryModel.h"

#include "widget/extension/WidgetKinds.h"

namespace corvel {

WidgetGalleryModel::WidgetGalleryModel(QObject* parent)
    : QAbstractListModel(parent)
{
    for (const WidgetKindInfo& info : widgetKinds())
        for (WidgetFamily family : info.families)
            m_rows.push_back({info.kind, family, std::make_unique<WidgetViewModel>(info.kind, family, m_noActions)});
}

WidgetGalleryModel::~WidgetGalleryModel() = default;

int WidgetGalleryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WidgetGalleryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    const WidgetKindInfo& info = widgetKindInfo(row.kind);
    switch (role) {
    case KindRole:
        return int(row.kind);
    case FamilyRole:
        return int(row.family);
    case KindNameRole:
        return info.name;
    case KindDescriptionRole:
        return info.description;
    case FamilyLabelRole:
        return widgetFamilyLabel(row.family);
    case PreviewRole:
        return QVariant::fromValue(row.preview.get());
    case FirstOfKindRole:
        return index.row() == 0 || m_rows[size_t(index.row() - 1)].kind != row.kind;
    }
    return {};
}

QHash<int, QByteArray> WidgetGalleryModel::roleNames() const
{
    return {{KindRole, "kind"},
            {FamilyRole, "family"},
            {KindNameRole, "kindName"},
            {KindDescriptionRole, "kindDescription"},
            {FamilyLabelRole, "familyLabel"},
            {PreviewRole, "preview"},
            {FirstOfKindRole, "firstOfKind"}};
}

void WidgetGalleryModel::setEntry(const CorvelEntry& entry)
{
    for (Row& row : m_rows)
        row.preview->setEntry(entry);
}

} // namespace corvel
