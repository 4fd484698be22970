#pragma once

#include "widget/exchange/WidgetFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvel::test {

// Each test gets its own XDG_DATA_HOME, so the shared container is a fresh temporary folder.
class WidgetFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_saved = qgetenv("XDG_DATA_HOME");
        m_hadSaved = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    }

    void TearDown() override
    {
        if (m_hadSaved)
            qputenv("XDG_DATA_HOME", m_saved);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString dataHome() const { return m_home.path(); }
    QString containerPath() const { return m_home.path() + QStringLiteral("/K3WQ8ZR5LD.com.corvel.focus"); }

    WidgetFiles files()
    {
        auto located = WidgetFiles::locate();
        if (!located)
            throw std::runtime_error("no widget container");
        return *located;
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }

private:
    QTemporaryDir m_home;
    QByteArray m_saved;
    bool m_hadSaved = false;
};

} // namespace corvel::test
