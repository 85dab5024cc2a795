/*
 * Gives each entry log test a temporary folder with a log file in it, and windows that run against
 * a recording desktop. A test writes the log to disk, opens the window, then compares labels, list
 * lines or file contents.
 */
#include "logfixture.h"

#include "core/entrylogfile.h"
#include "core/entryrecord.h"
#include "support/filebytes.h"
#include "entrylog/llist.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

LogFixture::LogFixture()
{
    // Set before the windows are built, so they start with the temporary folder already in place.
    desktop.programFolder = dir.path();
    windows = std::make_unique<EntryLogWindows>(desktop);
}

LogFixture::~LogFixture()
{
    // Deferred deletes must run while the desktop and folder still exist, so this cannot wait for
    // member destruction.
    windows.reset();
    destroyClosed();
}

QString LogFixture::logPath() const
{
    return dir.filePath(QStringLiteral("talvex.db"));
}

void LogFixture::writeLog(const QStringList &lines) const
{
    // A failed QVERIFY marks the test failed but returns only from this helper; the calling test
    // carries on.
    QVERIFY(WriteLog(logPath(), lines));
}

void LogFixture::writeBytes(const QByteArray &bytes) const
{
    QVERIFY(::writeBytes(logPath(), bytes));
}

QStringList LogFixture::fileLines() const
{
    return ReadLog(logPath()).lines;
}

QByteArray LogFixture::fileBytes() const
{
    return readBytes(logPath());
}

void LogFixture::destroyClosed()
{
    // The null receiver covers every object with a deletion pending, without needing an event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QLabel *label(QWidget *window, const char *name)
{
    return window->findChild<QLabel *>(QString::fromLatin1(name));
}

QPushButton *button(QWidget *window, const char *name)
{
    return window->findChild<QPushButton *>(QString::fromLatin1(name));
}

QStringList shownTotals(QWidget *log)
{
    QStringList texts;
    // All five labels must exist, since label() returns null for an unknown name.
    for (const char *name : {"Label9", "Label10", "Label11", "Label12", "Label13"})
        texts << label(log, name)->text();
    return texts;
}

QStringList listLines(const lList &log)
{
    QStringList lines;
    for (int i = 0; i < log.ListCount(); ++i)
        lines << log.List(i);
    return lines;
}

QString entry(const char *date, int result, const char *content)
{
    return ComposeRecord(QString::fromLatin1(date), u"--/--/--", ResultCode(result), QString::fromUtf8(content));
}

QString record(const char *entryDate, const char *drawDate, int result, const char *content)
{
    return ComposeRecord(QString::fromLatin1(entryDate), QString::fromLatin1(drawDate), ResultCode(result),
                         QString::fromUtf8(content));
}
