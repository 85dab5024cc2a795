/*
 * Fills counts into fixed Japanese texts; the win rate comes from won and lost alone, so pending
 * entries do not affect it.
 */
#include "core/shownsummary.h"

namespace ShownSummary {

QString shown(const EntryTotals &totals)
{
    return QStringLiteral("表示%1件：勝%2\u3000負%3\u3000まだ%4\u3000勝率%5%")
        .arg(totals.total)
        .arg(totals.won)
        .arg(totals.lost)
        .arg(totals.pending)
        .arg(WinRate(totals.won, totals.lost));
}

QString overdue(qsizetype overdue)
{
    return QStringLiteral("期限切れ%1件").arg(overdue);
}

}  // namespace ShownSummary
