#pragma once

#include "boxes.h"
#include "form.h"

#include <QList>
#include <QStringList>

#include <functional>

// A small window that writes its events into a log shared by the windows of
// one test ("main Activate", "A Show", "main Key 98") and runs optional
// behaviour of the test on them.
class TestWindow : public Form
{
public:
    TestWindow(const QString &name, QStringList &log)
        : m_name(name)
        , m_log(log)
    {
        setWindowTitle(name);
        resize(240, 120);
    }

    std::function<void()> whenShown;
    std::function<void()> whenClosing;
    std::function<void(int &key)> whenKey;

    using Form::onClick;
    using Form::onExit;
    using Form::onKeyDown;
    using Form::onKeyPress;

    void record(const QString &what) { m_log.append(m_name + u' ' + what); }

protected:
    void FormShow() override
    {
        record(QStringLiteral("Show"));
        if (whenShown)
            whenShown();
    }
    void FormClose() override
    {
        record(QStringLiteral("Close"));
        if (whenClosing)
            whenClosing();
    }
    void FormActivate() override { record(QStringLiteral("Activate")); }
    void FormDeactivate() override { record(QStringLiteral("Deactivate")); }
    void FormKeyPress(int &key) override
    {
        record(QStringLiteral("Key %1").arg(key));
        if (whenKey)
            whenKey(key);
    }

private:
    QString m_name;
    QStringList &m_log;
};
