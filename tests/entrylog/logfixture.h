#pragma once

#include "entrylog/entrylogwindows.h"
#include "support/recordingdesktopservices.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QLabel;
class QPushButton;
class QWidget;
class lList;

// A program folder of its own, the recording desktop, and the entry log's
// windows, made afresh for each test function.
struct LogFixture {
    LogFixture();
    ~LogFixture();

    QString logPath() const;
    void writeLog(const QStringList &lines) const;
    void writeBytes(const QByteArray &bytes) const;
    QStringList fileLines() const;
    QByteArray fileBytes() const;

    lList &open() { return windows->ShowLog(); }
    // Runs the deferred deletes of closed windows.
    static void destroyClosed();

    QTemporaryDir dir;
    RecordingDesktopServices desktop;
    std::unique_ptr<EntryLogWindows> windows;
};

QLabel *label(QWidget *window, const char *name);
QPushButton *button(QWidget *window, const char *name);
// The texts of Label9 … Label13: total, won, lost, pending, rate.
QStringList shownTotals(QWidget *log);
// Lines of the list, top to bottom.
QStringList listLines(const lList &log);
// A record of the four fields; result 0 won, 1 lost, 2 not yet drawn.
QString record(const char *entryDate, const char *drawDate, int result, const char *content);
// A record with a pending draw and the given entry date, result and content.
QString entry(const char *date, int result = 2, const char *content = "x");
