#pragma once

#include "core/entrycsv.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>

class DesktopServices;
class MonthlyChart;
class lList;

// The log window's tools menu: CSV out and in, and the monthly chart.
class LogTools final : public QObject {
    Q_OBJECT
public:
    LogTools(lList &log, DesktopServices &desktop);

    void exportCsv(bool shownOnly);
    void importCsv();
    // Reads path and finds which of its entries the log holds already on a
    // thread of its own, the window answering meanwhile but taking no
    // input, then shows what it would add; 読み込む adds it.
    void importFile(const QString &path);
    void showChart();
    // Lets the user choose a backup copy of the log and puts it back.
    void restoreBackup();

private:
    QString folder() const;
    void showImport(const QString &path, const EntryCsv::ReadResult &read, EntryCsv::Novelty parted);

    lList &m_log;
    DesktopServices &m_desktop;
    QString m_lastFolder;
    QPointer<MonthlyChart> m_chart;  // a window of the log window's own
    QThreadPool m_reading;           // last: its end waits for a read under way
};
