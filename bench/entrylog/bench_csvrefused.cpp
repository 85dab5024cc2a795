// The memory a CSV file takes while it is read when every row of it is
// refused, as a file a spreadsheet saved may be, against a floor measured
// in the same run: the same file's text decoded, which any reading holds.
//
//   bench_csvrefused [rows...]   (default 1000000)
//
// Prints, per count of rows, the peak growth of the resident set over the
// file's bytes during the read (VmHWM, after the peak was reset through
// /proc/self/clear_refs), the floor's, and their ratio.

#include "common/probe.h"
#include "core/entrycsv.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Rows as a spreadsheet saves an export again, its dates without their
// year: each is refused, with its own reason.
QByteArray refusedRows(qsizetype count)
{
    QByteArray bytes("\xef\xbb\xbf応募日,抽選日,勝敗,内容\r\n");
    bytes.reserve(bytes.size() + count * 40);
    for (qsizetype i = 0; i < count; ++i)
        bytes += "1月7日,1月30日,勝,商品券 " + QByteArray::number(i) + "\r\n";
    return bytes;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The peak growth in kB of the resident set while work runs, or -1.
long peakGrowthKb(const std::function<void()> &work)
{
    const long before = ProcStatusField("VmRSS");
    if (!resetPeak() || before < 0)
        return -1;
    work();
    const long peak = ProcStatusField("VmHWM");
    return peak < 0 ? -1 : peak - before;
}

}  // namespace

int main(int argc, char **argv)
{
    QList<qsizetype> counts;
    for (int i = 1; i < argc; ++i)
        counts << QByteArray(argv[i]).toLongLong();
    if (counts.isEmpty())
        counts << 1000000;
    for (const qsizetype count : counts) {
        const QByteArray bytes = refusedRows(count);
        const long floorKb = peakGrowthKb([&] {
            const QString text = QString::fromUtf8(bytes);
            std::printf("decoded %lld characters\n", static_cast<long long>(text.size()));
        });
        qsizetype refused = 0;
        QElapsedTimer timer;
        timer.start();
        const long readKb = peakGrowthKb([&] {
            const EntryCsv::ReadResult read = EntryCsv::Read(bytes);
            refused = read.refused.size();
        });
        const double readMs = double(timer.nsecsElapsed()) / 1e6;
        if (floorKb <= 0 || readKb < 0) {
            std::fprintf(stderr, "cannot measure the resident set\n");
            return 1;
        }
        std::printf("rows %lld: %lld refused rows kept, read in %.0f ms\n", static_cast<long long>(count),
                    static_cast<long long>(refused), readMs);
        std::printf("  peak while read %.1f MB, floor (decoded text) %.1f MB, ratio %.2f\n", readKb / 1024.0,
                    floorKb / 1024.0, double(readKb) / double(floorKb));
    }
    return 0;
}
