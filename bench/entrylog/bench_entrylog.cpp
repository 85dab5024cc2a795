// The entry log at 10 000, 100 000 and 1 000 000 entries: opening the log
// window until its list is painted, RefreshTotals, adding one entry through
// the editor, and the memory the open window holds. Each figure is printed
// with its ratio to the bare cost of the same work in plain C++ (reading,
// decoding and sorting the file; counting; a sorted insert) measured in the
// same run.
//
//   bench_entrylog [sizes...]     (default: 10000 100000 1000000)

#include "desktop/codepage932.h"
#include "desktop/desktopservices.h"
#include "entrylog/entrylogfile.h"
#include "entrylog/entrylogwindows.h"
#include "entrylog/entryrecord.h"
#include "desktop/fonts.h"
#include "entrylog/llist.h"
#include "common/probe.h"
#include "entrylog/setcont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

// Just enough desktop for the log's windows: a program folder and OK answers.
class BenchDesktop final : public DesktopServices {
public:
    QString folder;
    void SetClipboardText(const QString &) override {}
    ScreenPoint GetPointerPosition() override { return {}; }
    WindowHandle WindowAtPoint(ScreenPoint) override { return {}; }
    void SetForeignWindowText(const WindowHandle &, const QString &) override {}
    void RaiseWithoutActivating(QWidget *) override {}
    QSizeF ScreenSizeTwips() override { return {1920 * 15.0, 1080 * 15.0}; }
    QPointF TwipsPerPixel() override { return {15.0, 15.0}; }
    void SetDragPointer(const QImage &) override {}
    void RestorePointer() override {}
    int ShowMessage(const QString &, int) override { return MessageButton::Ok; }
    void StartTimer(int, std::function<void()>) override {}
    QDate Today() override { return QDate(1997, 9, 25); }
    QString ProgramFolder() override { return folder; }
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Resets the peak resident size, so that VmHWM tells this step's peak.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A log of a decade of entries, dates of one century, contents of several
// lengths in kana, kanji and ASCII.
QStringList generateLog(int count)
{
    static const char16_t *words[] = {u"懸賞", u"プレゼント", u"応募", u"はがき", u"抽選で", u"名様",
                                      u"旅行券", u"テレビ", u"商品券", u"Web", u"クイズ", u"1000円",
                                      u"図書カード", u"雑誌", u"キャンペーン", u"A賞", u"B賞", u"当選"};
    const ResultCode results[] = {ResultCode::Won, ResultCode::Lost, ResultCode::Pending, ResultCode::Lost};
    QRandomGenerator random(1997);
    QStringList lines;
    lines.reserve(count);
    auto date = [&] {
        return QStringLiteral("%1/%2/%3")
            .arg(90 + random.bounded(10), 2, 10, QLatin1Char('0'))
            .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
            .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < count; ++i) {
        QString content;
        const int n = 1 + random.bounded(6);
        for (int w = 0; w < n; ++w)
            content += QString::fromUtf16(words[random.bounded(int(std::size(words)))]);
        const QString drawn = random.bounded(4) == 0 ? QStringLiteral("--/--/--") : date();
        lines << ComposeRecord(date(), drawn, results[random.bounded(4)], content);
    }
    return lines;
}

// The bare cost: the file read, decoded and sorted with nothing else.
struct Bare {
    double openMs = 0;
    double countMs = 0;
    double insertMs = 0;
};

Bare measureBare(const std::string &path, const QString &newLine)
{
    Bare bare;
    std::vector<std::u16string> lines;
    {
        QElapsedTimer timer;
        timer.start();
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const QString text = CodePage932::decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
        const char16_t *end = p + text.size();
        while (p < end) {
            const char16_t *eol = p;
            while (eol < end && *eol != u'\r' && *eol != u'\n')
                ++eol;
            lines.emplace_back(p, eol);
            p = eol + ((eol + 1 < end && eol[0] == u'\r' && eol[1] == u'\n') ? 2 : 1);
        }
        std::sort(lines.begin(), lines.end());
        bare.openMs = msSince(timer);
    }
    {
        std::vector<double> times;
        const std::u16string won = u"勝\u3000", lost = u"\u3000負", pending = u"－－";
        volatile long sink = 0;  // keeps the counting from being optimised away
        for (int rep = 0; rep < 5; ++rep) {
            QElapsedTimer timer;
            timer.start();
            long w = 0, l = 0, q = 0;
            for (const std::u16string &line : lines) {
                const auto t1 = line.find(u'\t');
                const auto t2 = t1 == std::u16string::npos ? t1 : line.find(u'\t', t1 + 1);
                if (t2 == std::u16string::npos)
                    continue;
                const auto t3 = line.find(u'\t', t2 + 1);
                const std::u16string_view field(line.data() + t2 + 1,
                                                (t3 == std::u16string::npos ? line.size() : t3) - t2 - 1);
                w += field == won;
                l += field == lost;
                q += field == pending;
            }
            times.push_back(msSince(timer));
            sink = sink + w + l + q;
        }
        bare.countMs = median(times);
    }
    {
        const std::u16string added(reinterpret_cast<const char16_t *>(newLine.utf16()), newLine.size());
        std::vector<double> times;
        for (int rep = 0; rep < 21; ++rep) {
            QElapsedTimer timer;
            timer.start();
            const auto at = std::upper_bound(lines.begin(), lines.end(), added);
            const auto inserted = lines.insert(at, added);
            times.push_back(msSince(timer));
            lines.erase(inserted);
        }
        bare.insertMs = median(times);
    }
    return bare;
}

void waitUntilPainted(QWidget *window, QAbstractItemView *list)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    list->viewport()->repaint();
}

struct Figures {
    int count = 0;
    double fileMb = 0, decodedMb = 0;
    Bare bare;
    double openMs = 0, refreshMs = 0, recountMs = 0, addMs = 0, closeMs = 0;
    double heldMb = 0, liveMb = 0, peakMb = 0;
};

// A log file of count generated entries in a fresh folder.
qsizetype writeGeneratedLog(const QString &path, int count)
{
    const QStringList lines = generateLog(count);
    qsizetype decodedBytes = 0;
    for (const QString &line : lines)
        decodedBytes += line.size() * qsizetype(sizeof(QChar));
    if (!WriteLog(path, lines)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return decodedBytes;
}

Figures measure(BenchDesktop &desktop, int count)
{
    Figures figures;
    figures.count = count;
    QTemporaryDir dir;
    desktop.folder = dir.path();
    const QString path = dir.filePath(QStringLiteral("talvex.db"));
    figures.decodedMb = double(writeGeneratedLog(path, count)) / (1024.0 * 1024.0);
    figures.fileMb = double(QFile(path).size()) / (1024.0 * 1024.0);

    malloc_trim(0);
    figures.bare = measureBare(path.toStdString(),
                               ComposeRecord(u"95/06/15", u"--/--/--", ResultCode::Pending, u"ベンチ"));

    malloc_trim(0);
    const long restKb = ProcStatusField("VmRSS");
    resetPeak();

    EntryLogWindows windows(desktop);
    QElapsedTimer timer;
    timer.start();
    lList &log = windows.ShowLog();
    auto *list = log.findChild<QAbstractItemView *>(QStringLiteral("List1"));
    waitUntilPainted(&log, list);
    figures.openMs = msSince(timer);
    figures.heldMb = double(ProcStatusField("VmRSS") - restKb) / 1024.0;
    figures.peakMb = double(ProcStatusField("VmHWM") - restKb) / 1024.0;
    malloc_trim(0);  // what the allocator keeps of freed blocks is not held by the log
    figures.liveMb = double(ProcStatusField("VmRSS") - restKb) / 1024.0;

    std::vector<double> refresh;
    for (int rep = 0; rep < 101; ++rep) {
        QElapsedTimer t;
        t.start();
        log.RefreshTotals();
        refresh.push_back(msSince(t));
    }
    figures.refreshMs = median(refresh);
    std::vector<double> recount;
    for (int rep = 0; rep < 5; ++rep) {
        QElapsedTimer t;
        t.start();
        volatile qsizetype total = CountTotals(log.log().lines()).total;
        recount.push_back(msSince(t));
        (void)total;
    }
    figures.recountMs = median(recount);

    // One entry typed and Set, until the list has drawn itself again.
    std::vector<double> adds;
    for (int rep = 0; rep < 21; ++rep) {
        log.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        Setcont *editor = windows.editorWindow();
        editor->setBoxes({QStringLiteral("95/06/15"), QString(), QStringLiteral("ベンチ %1").arg(rep), 2});
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        editor->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        QCoreApplication::processEvents();
        list->viewport()->repaint();
        adds.push_back(msSince(t));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    figures.addMs = median(adds);

    timer.restart();
    log.close();
    figures.closeMs = msSince(timer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return figures;
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void report(const Figures &f, const Figures &first, double emptyWindowMb)
{
    const double openRatio = f.openMs / f.bare.openMs;
    const auto nlogn = [](const Figures &g) { return g.openMs / (g.count * std::log2(double(g.count))); };
    const double entriesMb = f.heldMb - emptyWindowMb;  // the entries' own share
    std::printf("\n%d entries: file %.1f MiB, decoded %.1f MiB\n", f.count, f.fileMb, f.decodedMb);
    std::printf("  bare read, decode, sort        %10.1f ms\n", f.bare.openMs);
    std::printf("  open the log window, painted   %10.1f ms   x%.2f bare        goal <= x3    %s\n", f.openMs,
                openRatio, verdict(openRatio <= 3.0));
    std::printf("    per n log n, against %7d  %10.2f\n", first.count, nlogn(f) / nlogn(first));
    std::printf("  RefreshTotals                  %10.4f ms   x%.5f bare recount (%.2f ms)\n", f.refreshMs,
                f.refreshMs / f.bare.countMs, f.bare.countMs);
    std::printf("  full recount of the lines      %10.2f ms   x%.2f bare recount\n", f.recountMs,
                f.recountMs / f.bare.countMs);
    std::printf("  add one entry through Set      %10.3f ms   x%.1f bare sorted insert (%.3f ms)%s\n", f.addMs,
                f.addMs / f.bare.insertMs, f.bare.insertMs,
                f.count == 100000 ? (f.addMs < 5.0 ? "   goal < 5 ms  met" : "   goal < 5 ms  MISSED") : "");
    std::printf("  close, saving the file         %10.1f ms\n", f.closeMs);
    std::printf("  memory held while open         %10.1f MiB  x%.2f decoded\n", f.heldMb, f.heldMb / f.decodedMb);
    std::printf("    less freed blocks kept by malloc %6.1f MiB  x%.2f decoded\n", f.liveMb, f.liveMb / f.decodedMb);
    std::printf("    less an empty window's %.1f MiB %6.1f MiB  x%.2f decoded     goal < x3     %s\n", emptyWindowMb,
                entriesMb, entriesMb / f.decodedMb, verdict(entriesMb / f.decodedMb < 3.0));
    std::printf("  peak while opening             %10.1f MiB  x%.2f decoded\n", f.peakMb, f.peakMb / f.decodedMb);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::installSubstitutes();

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000, 1000000};

    BenchDesktop desktop;
    // Fonts, styles and the first window's lazy set-up belong to the program
    // at rest, not to the log; an empty window's own memory is told apart.
    measure(desktop, 100);
    const double emptyWindowMb = measure(desktop, 0).heldMb;
    std::vector<Figures> all;
    for (int size : sizes) {
        all.push_back(measure(desktop, size));
        report(all.back(), all.front(), emptyWindowMb);
    }
    return 0;
}
