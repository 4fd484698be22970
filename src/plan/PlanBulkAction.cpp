#include "plan/PlanBulkAction.h"

namespace corvel {

QString PlanBulkAction::doneMessage(int count) const
{
    const QString n = QString::number(count);
    switch (kind) {
    case Kind::Urgency:
        if (!urgency) return n + QStringLiteral("개의 중요도를 지웠어요");
        return bulkChangedMessage(*urgency, count);
    case Kind::Due:
        switch (dueChoice.kind) {
        case PlanDueChoice::Kind::Today: return n + QStringLiteral("개를 오늘 마감으로 바꿨어요");
        case PlanDueChoice::Kind::Tomorrow: return n + QStringLiteral("개를 내일 마감으로 바꿨어요");
        case PlanDueChoice::Kind::Clear: return n + QStringLiteral("개의 마감을 지웠어요");
        case PlanDueChoice::Kind::At: return n + QStringLiteral("개의 마감 시각을 바꿨어요");
        }
        break;
    case Kind::Complete: return n + QStringLiteral("개를 완료했어요");
    case Kind::Delete: return n + QStringLiteral("개를 지웠어요");
    }
    return {};
}

QString BulkProgress::label() const
{
    const QString verb = action.kind == PlanBulkAction::Kind::Delete ? QStringLiteral("지우는 중…")
                                                                     : QStringLiteral("저장 중…");
    return verb + u' ' + QString::number(settled) + u'/' + QString::number(total);
}

QString BulkFailure::message() const
{
    const QString tail = action.kind == PlanBulkAction::Kind::Delete ? QStringLiteral("개는 지우지 못했어요")
                                                                     : QStringLiteral("개는 저장하지 못했어요");
    return QString::number(total) + QStringLiteral("개 중 ") + QString::number(failedIds.size()) + tail;
}

QString bulkReminderSkipMessage(int total, int skipped)
{
    return QString::number(total) + QStringLiteral("개 중 ") + QString::number(skipped)
        + QStringLiteral("개는 알림이 걸려 있어 마감을 바꾸지 못했어요");
}

} // namespace corvel
