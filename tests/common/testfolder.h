#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each test works in a fresh temporary folder that is its working folder,
// since both programs keep their files in the working folder; the user's
// cache folder (where a change in place keeps its journal) is a fresh one too.
class TestFolder
{
public:
    TestFolder() : m_previous(QDir::currentPath()), m_previousCache(qgetenv("XDG_CACHE_HOME"))
    {
        QVERIFY2(m_dir.isValid() && m_cache.isValid(), "no temporary folder");
        QDir::setCurrent(m_dir.path());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    }
    ~TestFolder()
    {
        QDir::setCurrent(m_previous);
        if (m_previousCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_previousCache);
    }

    QString path() const { return m_dir.path(); }
    QString cachePath() const { return m_cache.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

private:
    QString m_previous;
    QByteArray m_previousCache;
    QTemporaryDir m_dir;
    QTemporaryDir m_cache;
};
