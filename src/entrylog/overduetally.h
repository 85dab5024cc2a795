#pragma once

#include <QDate>
#include <QObject>

class EntryLogModel;

// How many entries of the log are overdue, kept up as lines come and go, so
// that reading it costs nothing.
class OverdueTally final : public QObject {
    Q_OBJECT
public:
    explicit OverdueTally(const EntryLogModel &log, QObject *parent = nullptr);

    qsizetype count() const { return m_count; }

    // Counted against today; a new day counts again.
    void setToday(QDate today);

private:
    void count(int first, int last, int sign);
    void recount();

    const EntryLogModel &m_log;
    QDate m_today;
    qsizetype m_count = 0;
};
