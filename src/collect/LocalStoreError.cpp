#include "collect/LocalStoreError.h"

namespace corvel {

namespace {

QString descriptionOf(LocalStoreError::Kind kind)
{
    switch (kind) {
    case LocalStoreError::Kind::Folder:
        return QStringLiteral("활동 기록 폴더를 만들지 못했어요");
    case LocalStoreError::Kind::Open:
        return QStringLiteral("활동 기록 저장소를 열지 못했어요");
    case LocalStoreError::Kind::Database:
        return QStringLiteral("활동 기록 저장소 작업에 실패했어요");
    case LocalStoreError::Kind::Decoding:
        return QStringLiteral("저장된 활동 기록을 읽지 못했어요");
    }
    return QStringLiteral("활동 기록 저장소 작업에 실패했어요");
}

} // namespace

LocalStoreError::LocalStoreError(Kind kind, QString detail, int sqliteCode)
    : Error(descriptionOf(kind))
    , m_kind(kind)
    , m_detail(std::move(detail))
    , m_sqliteCode(sqliteCode)
{
}

} // namespace corvel
