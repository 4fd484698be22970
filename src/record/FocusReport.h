#pragma once

#include "record/ReportContent.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace corvel {

enum class ReportType { Daily, Weekly, Briefing };
QString toWire(ReportType type);
// Exact, case-sensitive.
std::optional<ReportType> reportTypeFromWire(QStringView text);

// A row of "focus_reports" as it arrives; every member is required, and content that is no
// object fails the row (and so the whole read).
struct FocusReportRow {
    QString id;
    QString reportType;
    QString periodStart;
    QString periodEnd;
    ReportContent content;
    QString createdAt;

    bool operator==(const FocusReportRow&) const = default;
    static std::optional<FocusReportRow> fromJson(const QJsonObject& o);
};

// A daily or weekly report (or a briefing row) with its content.
struct FocusReport {
    QUuid id;
    ReportType type = ReportType::Daily;
    QDateTime periodStart; // 00:00 UTC of the day
    QDateTime periodEnd;
    ReportContent content;
    QDateTime createdAt;

    bool operator==(const FocusReport&) const = default;

    // None when the id, the type, a period day or the creation time cannot be read.
    static std::optional<FocusReport> fromRow(const FocusReportRow& row);

    // "3월 5일 (수)" or "3월 3일 (월) ~ 3월 9일 (일)". The period days are calendar dates, so
    // they are written as dates in any time zone.
    QString periodText() const;
};

} // namespace corvel
