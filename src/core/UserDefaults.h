#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace corvel {

// The user's small settings and the background steps' last outcomes, kept as typed values in
// one file. A read tells an absent key apart from a key that holds a value of another type.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    enum class Kind { Absent, Bool, Integer, Double, Text, Date, TextList, Dictionary };

    // Empty path: values live in memory only (tests, the fallback after a failed start).
    explicit UserDefaults(QString filePath = {}, QObject* parent = nullptr);

    // The process-wide instance at $XDG_CONFIG_HOME/CorvelFocus/defaults.json.
    static UserDefaults& standard();

    QString filePath() const { return m_path; }

    Kind kind(const QString& key) const;
    bool contains(const QString& key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> integer(const QString& key) const;
    // Integers read as doubles too, as a stored number would.
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> text(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    std::optional<QStringList> textList(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    // The raw value, invalid when absent.
    QVariant value(const QString& key) const { return m_values.value(key); }

    void setBool(const QString& key, bool v) { store(key, Kind::Bool, v); }
    void setInteger(const QString& key, qint64 v) { store(key, Kind::Integer, v); }
    void setDouble(const QString& key, double v) { store(key, Kind::Double, v); }
    void setText(const QString& key, const QString& v) { store(key, Kind::Text, v); }
    void setDate(const QString& key, const QDateTime& v) { store(key, Kind::Date, v.toUTC()); }
    void setTextList(const QString& key, const QStringList& v) { store(key, Kind::TextList, v); }
    void setDictionary(const QString& key, const QVariantMap& v) { store(key, Kind::Dictionary, v); }
    void remove(const QString& key);

    // The name the last corrupt file was moved to, empty when none was found.
    QString corruptBackupPath() const { return m_corruptBackup; }

    // The Korean text of the last failed save, empty once a save succeeded. The values stay in
    // memory and the file keeps its last good contents; the next change tries again.
    QString lastSaveError() const { return m_lastSaveError; }

Q_SIGNALS:
    void changed(const QString& key);
    void saveFailed(const QString& message);

private:
    void store(const QString& key, Kind kind, const QVariant& v);
    void load();
    bool save();

    QString m_path;
    QHash<QString, QVariant> m_values;
    QHash<QString, Kind> m_kinds;
    QString m_corruptBackup;
    QString m_lastSaveError;
    // Entries this version cannot read (a kind a newer version writes, a value of another
    // shape): skipped on load, written back unchanged unless the key is set again here.
    QJsonObject m_unreadable;
};

} // namespace corvel
