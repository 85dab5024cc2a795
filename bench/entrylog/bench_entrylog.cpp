// The entry log from 1 000 to 1 000 000 entries. The first open of the log
// window, until its list is painted, is timed in fresh processes (several
// runs, interleaved, each with its own copy of the file), against two floors
// measured the same way in the same run: the tightest plain C++ read, decode
// and sort, and a minimal Qt window that shows the same lines in a QListView,
// window creation included. Then, in one process, RefreshTotals, each
// keystroke in the search box, adding one entry through the editor, closing
// (which saves) and the memory the open window holds, against bare C++ doing
// the same work.
//
// Last, a CSV file of the same entries read for the import's preview, against
// a plain CSV read of it, and added to a log, alone and through the log
// window, whose longest freeze meanwhile is set against a QListView's model
// given the same lines.
//
//   bench_entrylog [--runs N] [--only import] [sizes...]     (default: 5 runs; 1000 10000 100000 1000000)
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise
// (under xvfb-run, QT_QPA_PLATFORM=xcb times real X windows).

#include "core/codepage932.h"
#include "core/csvfile.h"
#include "core/desktopservices.h"
#include "core/entrylogfile.h"
#include "core/entrylogdocument.h"
#include "entrylog/entrylogwindows.h"
#include "entrylog/entryviewmodel.h"
#include "core/entryrecord.h"
#include "desktop/fonts.h"
#include "entrylog/llist.h"
#include "common/probe.h"
#include "entrylog/setcont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <iconv.h>
#include <malloc.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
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
    bool SystemDragCarriesDrop() override { return false; }
    QSizeF ScreenSizeTwips() override { return {1920 * 15.0, 1080 * 15.0}; }
    QPointF TwipsPerPixel() override { return {15.0, 15.0}; }
    void SetDragPointer(const QImage &) override {}
    void RestorePointer() override {}
    int ShowMessage(const QString &, int) override { return MessageButton::Ok; }
    void StartTimer(int, std::function<void()>) override {}
    void StartPointerTimer(int, std::function<bool()>) override {}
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
    static const char16_t *words[] = {u"懸賞",       u"プレゼント", u"応募",         u"はがき", u"抽選で", u"名様",
                                      u"旅行券",     u"テレビ",     u"商品券",       u"Web",    u"クイズ", u"1000円",
                                      u"図書カード", u"雑誌",       u"キャンペーン", u"A賞",    u"B賞",    u"当選"};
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

// The whole file, read with plain POSIX calls.
std::string readWhole(const QString &path)
{
    std::string bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return bytes;
    struct stat st {};
    ::fstat(fd, &st);
    bytes.resize(std::size_t(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    bytes.resize(done);
    ::close(fd);
    return bytes;
}

// Code page 932 to UTF-16 by glibc's iconv: no byte ever makes more than one
// UTF-16 code unit, so the output needs no more units than there are bytes.
std::u16string decodeByIconv(const std::string &bytes)
{
    std::u16string out(bytes.size(), u'\0');
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char *to = reinterpret_cast<char *>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft / sizeof(char16_t));
    return out;
}

// The lines of text (CR LF, CR or LF), as views into it.
std::vector<std::u16string_view> splitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t eol = p;
        while (eol < text.size() && text[eol] != u'\r' && text[eol] != u'\n')
            ++eol;
        lines.emplace_back(text.substr(p, eol - p));
        p = eol + ((eol + 1 < text.size() && text[eol] == u'\r' && text[eol + 1] == u'\n') ? 2 : 1);
    }
    return lines;
}

// The floor of opening: read, decode and sort, nothing else, by one of two
// decoders (the faster of the two is the floor).
double bareOpenMs(const QString &path, bool byIconv)
{
    QElapsedTimer timer;
    timer.start();
    const std::string bytes = readWhole(path);
    std::u16string iconvText;
    QString ownText;
    std::u16string_view text;
    if (byIconv) {
        iconvText = decodeByIconv(bytes);
        text = iconvText;
    } else {
        ownText = CodePage932::decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        text = std::u16string_view(reinterpret_cast<const char16_t *>(ownText.utf16()), std::size_t(ownText.size()));
    }
    std::vector<std::u16string_view> lines = splitLines(text);
    std::sort(lines.begin(), lines.end());
    const double ms = msSince(timer);
    if (lines.size() == 1 && lines.front().empty())
        std::printf("never\n");  // keeps the work from being optimised away
    return ms;
}

// The bare cost of the work done on an open log: counting, a sorted insert.
struct Bare {
    double countMs = 0;
    double insertMs = 0;
};

Bare measureBare(const QString &path, const QString &newLine)
{
    Bare bare;
    const QString text = CodePage932::decode(QByteArray::fromStdString(readWhole(path)));
    std::vector<std::u16string> lines;
    for (std::u16string_view line :
         splitLines({reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())}))
        lines.emplace_back(line);
    std::sort(lines.begin(), lines.end());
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

// The longest the event loop went without turning since start(): what the
// user feels as a frozen window.
class FreezeMeter final : public QObject {
public:
    FreezeMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { turned(); });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start(1);
    }
    double longestMs()
    {
        turned();
        return m_longest;
    }

private:
    void turned()
    {
        m_longest = std::max(m_longest, msSince(m_since));
        m_since.restart();
    }
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// A large log is read off the user-interface thread; the window says so
// with its bar until the list is in.
void waitUntilLoaded(lList &log)
{
    const QWidget *working = log.findChild<QWidget *>(QStringLiteral("Working"));
    while (working && working->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void waitUntilPainted(QWidget *window, QAbstractItemView *list)
{
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    list->viewport()->repaint();
}

// The floors' window: a plain QListView of model, shown and painted.
void showPlainList(QListView &view, QStringListModel &model)
{
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(640, 400);
    view.show();
    waitUntilPainted(&view, &view);
}

struct Figures {
    int count = 0;
    double fileMb = 0, decodedMb = 0;
    Bare bare;
    double openMs = 0, refreshMs = 0, recountMs = 0, addMs = 0, addFreezeMs = 0, closeMs = 0;
    double keyMedianMs = 0, keyWorstMs = 0, bareSearchMs = 0, keyFreezeMs = 0, floorKeyWorstMs = 0;
    double sortDateMs = 0, sortContentMs = 0, unsortMs = 0, floorSortMs = 0, sortFreezeMs = 0, sortedSearchFreezeMs = 0;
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
    figures.bare = measureBare(path, ComposeRecord(u"95/06/15", u"--/--/--", ResultCode::Pending, u"ベンチ"));

    malloc_trim(0);
    const long restKb = ProcStatusField("VmRSS");
    resetPeak();

    EntryLogWindows windows(desktop);
    QElapsedTimer timer;
    timer.start();
    lList &log = windows.ShowLog();
    auto *list = log.findChild<QAbstractItemView *>(QStringLiteral("List1"));
    waitUntilLoaded(log);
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

    // Each keystroke in the search box until the list shows its lines, and
    // the longest the window froze meanwhile, against the floor of a plain
    // QStringList::filter and a QStringListModel reset under a QListView.
    static const char16_t *const keystrokes[]
        = {u"商",       u"商品",    u"商品券", u"商品券 ", u"商品券 9", u"商品券 97",
           u"商品券 9", u"商品券 ", u"商品券", u"商品",    u"商",       u""};
    auto *search = log.findChild<QLineEdit *>(QStringLiteral("SearchBox"));
    std::vector<double> keys, keyFreezes;
    for (int rep = 0; rep < 3; ++rep)
        for (const char16_t *text : keystrokes) {
            FreezeMeter keyFreeze;
            QElapsedTimer t;
            t.start();
            keyFreeze.start();
            search->setText(QString::fromUtf16(text));
            while (log.view().isSearching())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            list->viewport()->repaint();
            keys.push_back(msSince(t));
            keyFreezes.push_back(keyFreeze.longestMs());
        }
    figures.keyMedianMs = median(keys);
    figures.keyWorstMs = *std::max_element(keys.begin(), keys.end());
    figures.keyFreezeMs = *std::max_element(keyFreezes.begin(), keyFreezes.end());
    {
        QStringListModel plain;
        QListView plainView;
        showPlainList(plainView, plain);
        std::vector<double> floors;
        for (const char16_t *text : keystrokes) {
            QElapsedTimer t;
            t.start();
            QStringList shown = log.log().lines();
            for (const QString &word : QString::fromUtf16(text).split(u' ', Qt::SkipEmptyParts))
                shown = shown.filter(word, Qt::CaseInsensitive);
            plain.setStringList(shown);
            plainView.viewport()->repaint();
            floors.push_back(msSince(t));
        }
        figures.floorKeyWorstMs = *std::max_element(floors.begin(), floors.end());
    }
    std::vector<double> scans;
    for (int rep = 0; rep < 5; ++rep) {
        QElapsedTimer t;
        t.start();
        qsizetype found = 0;
        for (const QString &line : log.log().lines())
            found += line.contains(u"商品券");
        scans.push_back(msSince(t));
        volatile qsizetype sink = found;
        (void)sink;
    }
    figures.bareSearchMs = median(scans);

    // A heading clicked: the list sorted by its column until painted, and
    // back to the log's own order, against the floor of Qt's own sorting
    // proxy sorting the same lines by their text under a QListView.
    const auto sortedMs = [&](std::optional<EntryColumn> column) {
        FreezeMeter sortFreeze;
        QElapsedTimer t;
        t.start();
        sortFreeze.start();
        log.view().sortOn(column);
        while (log.view().isSearching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        list->viewport()->repaint();
        figures.sortFreezeMs = std::max(figures.sortFreezeMs, sortFreeze.longestMs());
        return msSince(t);
    };
    figures.sortDateMs = sortedMs(EntryColumn::EntryDate);
    figures.unsortMs = sortedMs(std::nullopt);
    figures.sortContentMs = sortedMs(EntryColumn::Content);
    {
        // A word searched in the list sorted by content, and cleared.
        FreezeMeter searchFreeze;
        searchFreeze.start();
        for (const char16_t *text : {u"商品券", u""}) {
            search->setText(QString::fromUtf16(text));
            while (log.view().isSearching())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            list->viewport()->repaint();
        }
        figures.sortedSearchFreezeMs = searchFreeze.longestMs();
    }
    sortedMs(std::nullopt);
    {
        QStringListModel plain(log.log().lines());
        QSortFilterProxyModel sorting;
        sorting.setSourceModel(&plain);
        QListView plainView;
        plainView.setUniformItemSizes(true);
        plainView.setModel(&sorting);
        plainView.resize(640, 400);
        plainView.show();
        waitUntilPainted(&plainView, &plainView);
        QElapsedTimer t;
        t.start();
        sorting.sort(0, Qt::DescendingOrder);
        plainView.viewport()->repaint();
        figures.floorSortMs = msSince(t);
    }

    // One entry typed and Set, until the list has drawn itself again.
    std::vector<double> adds;
    FreezeMeter freeze;
    freeze.start();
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
    figures.addFreezeMs = freeze.longestMs();

    timer.restart();
    log.close();
    figures.closeMs = msSince(timer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return figures;
}

// The floor of reading a CSV file: its bytes, UTF-8 decoded and split into
// fields by RFC 4180, every field a string of its own, nothing checked.
qsizetype plainCsvRead(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromUtf8(file.readAll());
    QList<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;
    qsizetype from = 0;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                field += QStringView(text).sliced(from, i - from);
                if (i + 1 < n && text[i + 1] == u'"') {
                    from = ++i;
                } else {
                    quoted = false;
                    from = i + 1;
                }
            }
        } else if (c == u'"') {
            quoted = true;
            from = i + 1;
        } else if (c == u',' || c == u'\n') {
            field += QStringView(text).sliced(from, i - from);
            if (field.endsWith(u'\r'))
                field.chop(1);
            fields << std::exchange(field, QString());
            from = i + 1;
            if (c == u'\n')
                rows << std::exchange(fields, QStringList());
        }
    }
    return rows.size();
}

struct ImportFigures {
    double plainMs = 0, previewMs = 0, addMs = 0;
    qsizetype rows = 0;
    double windowMs = 0, freezeMs = 0, floorFreezeMs = 0, undoMs = 0, undoFreezeMs = 0;
};

// The import of lines through the open log window, until its list is painted
// with them, and the longest the window froze meanwhile; against the floor
// of the least a window must do on its thread to show them: a QStringListModel
// under a QListView given the lines, in order already, and painted.
void measureWindowImport(const QStringList &lines, ImportFigures &figures)
{
    BenchDesktop desktop;
    QTemporaryDir folder;
    desktop.folder = folder.path();
    EntryLogWindows windows(desktop);
    lList &log = windows.ShowLog();
    auto *list = log.findChild<QAbstractItemView *>(QStringLiteral("List1"));
    waitUntilLoaded(log);
    waitUntilPainted(&log, list);
    FreezeMeter freeze;
    freeze.start();
    QElapsedTimer timer;
    timer.start();
    log.ImportEntries(lines);
    while (log.document().state() == EntryLogDocument::State::Rearranging)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    list->viewport()->repaint();
    figures.windowMs = msSince(timer);
    figures.freezeMs = freeze.longestMs();
    if (log.ListCount() != lines.size()) {
        std::fprintf(stderr, "the window took %d of %lld lines\n", log.ListCount(), qlonglong(lines.size()));
        std::exit(1);
    }
    freeze.start();
    timer.restart();
    log.Undo();
    while (log.document().state() == EntryLogDocument::State::Rearranging)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    list->viewport()->repaint();
    figures.undoMs = msSince(timer);
    figures.undoFreezeMs = freeze.longestMs();
    if (log.ListCount() != 0) {
        std::fprintf(stderr, "the undo left %d lines\n", log.ListCount());
        std::exit(1);
    }

    QStringList sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    QStringListModel plain;
    QListView plainView;
    showPlainList(plainView, plain);
    freeze.start();
    plain.setStringList(sorted);
    plainView.viewport()->repaint();
    QCoreApplication::processEvents();
    figures.floorFreezeMs = freeze.longestMs();
}

// A CSV file of count entries, as the log writes it, read for the preview
// and added to an empty log, against the plain read of the same file.
ImportFigures measureImport(int count)
{
    ImportFigures figures;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("entries.csv"));
    {
        QFile file(csv);
        if (!file.open(QIODevice::WriteOnly) || file.write(EntryCsv::Write(generateLog(count))) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(csv));
            std::exit(1);
        }
    }
    std::vector<double> plain, preview;
    EntryCsv::ReadResult read;
    for (int rep = 0; rep < 3; ++rep) {
        QElapsedTimer timer;
        timer.start();
        figures.rows = plainCsvRead(csv) - 1;  // the header is no entry
        plain.push_back(msSince(timer));
        timer.restart();
        read = CsvFile::Import(csv);
        const EntryCsv::Novelty parted = EntryCsv::PartByLog(read.lines, {});
        preview.push_back(msSince(timer));
        if (parted.fresh.size() != figures.rows) {
            std::fprintf(stderr, "the preview read %lld of %lld rows\n", qlonglong(parted.fresh.size()),
                         qlonglong(figures.rows));
            std::exit(1);
        }
    }
    figures.plainMs = median(plain);
    figures.previewMs = median(preview);
    EntryLogDocument document(dir.filePath(QStringLiteral("talvex.db")));
    document.load();
    QElapsedTimer timer;
    timer.start();
    document.import(read.lines);
    document.finishWrites();
    figures.addMs = msSince(timer);
    measureWindowImport(read.lines, figures);
    return figures;
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// What the user has on the screen before opening the log: a window with
// Japanese text in the program's font, painted. Every first open starts so.
void warmUp(QWidget &palette)
{
    palette.setFont(Fonts::font(Fonts::gothic(), 12));
    auto *layout = new QVBoxLayout(&palette);
    layout->addWidget(new QLabel(QStringLiteral("山田　花子"), &palette));
    palette.show();
    while (!palette.windowHandle() || !palette.windowHandle()->isExposed())
        QCoreApplication::processEvents();
    palette.repaint();
}

// One first open in this fresh process, printed as "open-ms".
int firstOpen(const QString &mode, const QString &folder)
{
    QWidget palette;
    warmUp(palette);
    const QString path = QDir(folder).filePath(QStringLiteral("talvex.db"));
    double ms = 0;
    if (mode == QLatin1String("bare-iconv") || mode == QLatin1String("bare-own")) {
        ms = bareOpenMs(path, mode == QLatin1String("bare-iconv"));
    } else if (mode == QLatin1String("listview")) {
        QElapsedTimer timer;
        timer.start();
        const std::string bytes = readWhole(path);
        const QString text = CodePage932::decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        QStringList lines;
        for (std::u16string_view line :
             splitLines({reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())}))
            lines.append(QString::fromUtf16(line.data(), qsizetype(line.size())));
        std::sort(lines.begin(), lines.end());
        QStringListModel model(std::move(lines));
        QListView view;
        view.setUniformItemSizes(true);
        view.setFont(Fonts::font(Fonts::gothic(), 9));
        view.setModel(&model);
        view.resize(640, 400);
        view.show();
        waitUntilPainted(&view, &view);
        ms = msSince(timer);
    } else {
        BenchDesktop desktop;
        desktop.folder = folder;
        EntryLogWindows windows(desktop);
        QElapsedTimer timer;
        timer.start();
        FreezeMeter freeze;
        freeze.start();
        lList &log = windows.ShowLog();
        waitUntilLoaded(log);
        waitUntilPainted(&log, log.findChild<QAbstractItemView *>(QStringLiteral("List1")));
        ms = msSince(timer);
        std::printf("freeze-ms %.3f\n", freeze.longestMs());
    }
    std::printf("open-ms %.3f\n", ms);
    std::fflush(stdout);
    return 0;
}

struct Spread {
    double median = 0, low = 0, high = 0;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// First opens of the file in folder by every mode, runs times, interleaved;
// each run in a fresh process with its own copy of the file.
std::map<QString, Spread> firstOpens(const QString &file, int runs)
{
    const QStringList modes{QStringLiteral("bare-iconv"), QStringLiteral("bare-own"), QStringLiteral("listview"),
                            QStringLiteral("talvex")};
    std::map<QString, std::vector<double>> times;
    for (int run = 0; run < runs; ++run) {
        for (const QString &mode : modes) {
            QTemporaryDir folder;
            QFile::copy(file, folder.filePath(QStringLiteral("talvex.db")));
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-open"), mode, folder.path()});
            child.waitForFinished(-1);
            bool opened = false;
            for (const QByteArray &line : child.readAllStandardOutput().trimmed().split('\n')) {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() == 2 && words[0] == "open-ms") {
                    times[mode].push_back(words[1].toDouble());
                    opened = true;
                } else if (words.size() == 2 && words[0] == "freeze-ms") {
                    times[mode + QStringLiteral(" freeze")].push_back(words[1].toDouble());
                }
            }
            if (!opened) {
                std::fprintf(stderr, "%s did not open the log\n", qPrintable(mode));
                std::exit(1);
            }
        }
    }
    std::map<QString, Spread> spreads;
    for (const auto &[mode, values] : times)
        spreads[mode] = spreadOf(values);
    return spreads;
}

void reportImport(int count, const ImportFigures &f)
{
    std::printf("\n%d entries from CSV (%lld rows)\n", count, qlonglong(f.rows));
    std::printf("    floor: plain CSV read (UTF-8, RFC 4180 fields) %9.1f ms\n", f.plainMs);
    const double ratio = f.previewMs / f.plainMs;
    std::printf("  read for the preview              %9.1f ms   x%.2f plain read   goal <= x3   %s\n", f.previewMs,
                ratio, verdict(ratio <= 3.0));
    std::printf("  added to the log, with its save   %9.1f ms\n", f.addMs);
    std::printf("  added through the log window      %9.1f ms until painted\n", f.windowMs);
    std::printf("    floor: a QListView's model given the lines, painted: freeze %.1f ms\n", f.floorFreezeMs);
    std::printf("    longest freeze of the window     %9.1f ms   x%.1f the floor   goal <= 100 ms   %s\n", f.freezeMs,
                f.freezeMs / f.floorFreezeMs, verdict(f.freezeMs <= 100));
    std::printf("  its undo, until painted           %9.1f ms, longest freeze %.1f ms   goal <= 100 ms   %s\n",
                f.undoMs, f.undoFreezeMs, verdict(f.undoFreezeMs <= 100));
    std::fflush(stdout);
}

void report(const Figures &f, const std::map<QString, Spread> &first, int runs, double emptyWindowMb)
{
    const Spread &iconvOpen = first.at(QStringLiteral("bare-iconv"));
    const Spread &ownOpen = first.at(QStringLiteral("bare-own"));
    const Spread &list = first.at(QStringLiteral("listview"));
    const Spread &talvex = first.at(QStringLiteral("talvex"));
    const double bare = std::min(iconvOpen.median, ownOpen.median);
    const double entriesMb = f.heldMb - emptyWindowMb;  // the entries' own share
    auto line = [](const char *name, const Spread &s) {
        std::printf("    %-38s %9.1f ms  (%.1f-%.1f)\n", name, s.median, s.low, s.high);
    };
    std::printf("\n%d entries: file %.1f MiB, decoded %.1f MiB\n", f.count, f.fileMb, f.decodedMb);
    std::printf("  first open, until painted: median (lowest-highest) of %d fresh processes\n", runs);
    line("floor: read, decode (iconv), sort", iconvOpen);
    line("floor: read, decode (own table), sort", ownOpen);
    line("floor: minimal QListView window", list);
    line("the log window", talvex);
    const Spread &freeze = first.at(QStringLiteral("talvex freeze"));
    std::printf("      its longest freeze meanwhile     %9.1f ms  (%.1f-%.1f)   goal <= 100 ms   %s\n", freeze.median,
                freeze.low, freeze.high, verdict(freeze.high <= 100));
    const double listRatio = talvex.median / list.median;
    std::printf("    against the QListView window x%.2f   goal <= x1.5   %s\n", listRatio, verdict(listRatio <= 1.5));
    std::printf("    against the bare read, decode, sort x%.2f", talvex.median / bare);
    if (f.count >= 100000)
        std::printf("   goal <= x3   %s", verdict(talvex.median / bare <= 3.0));
    std::printf("\n  open again in the same process    %9.1f ms\n", f.openMs);
    std::printf("  RefreshTotals                     %9.4f ms   x%.5f bare recount (%.2f ms)\n", f.refreshMs,
                f.refreshMs / f.bare.countMs, f.bare.countMs);
    std::printf("  full recount of the lines         %9.2f ms   x%.2f bare recount\n", f.recountMs,
                f.recountMs / f.bare.countMs);
    std::printf("  add one entry through Set         %9.3f ms   x%.1f bare sorted insert (%.3f ms)", f.addMs,
                f.addMs / f.bare.insertMs, f.bare.insertMs);
    if (f.count >= 100000)
        std::printf("   goal < 5 ms   %s", verdict(f.addMs < 5.0));
    std::printf("\n  search, each keystroke            %9.2f ms   x%.1f bare scan (%.2f ms), worst %.2f ms",
                f.keyMedianMs, f.keyMedianMs / f.bareSearchMs, f.bareSearchMs, f.keyWorstMs);
    std::printf("\n    floor: QStringList::filter + model reset, worst %.2f ms", f.floorKeyWorstMs);
    const double keyGoal = f.count >= 1000000 ? 100.0 : 30.0;
    std::printf("\n    longest freeze of a keystroke    %9.2f ms   x%.2f the floor's worst", f.keyFreezeMs,
                f.keyFreezeMs / f.floorKeyWorstMs);
    if (f.count >= 100000)
        std::printf("   goal <= %.0f ms   %s", keyGoal, verdict(f.keyFreezeMs <= keyGoal));
    std::printf("\n    longest freeze while adding, the saves included %.1f ms   goal <= 100 ms   %s\n", f.addFreezeMs,
                verdict(f.addFreezeMs <= 100));
    std::printf(
        "  sort by a column, until painted: entry date %.1f ms, content %.1f ms; the log's order again %.1f ms\n",
        f.sortDateMs, f.sortContentMs, f.unsortMs);
    std::printf("    floor: Qt's sort proxy sorting the lines by their text %.1f ms   x%.2f (the slower column)\n",
                f.floorSortMs, std::max(f.sortDateMs, f.sortContentMs) / f.floorSortMs);
    std::printf("    longest freeze of a sort         %9.1f ms   x%.2f the floor\n", f.sortFreezeMs,
                f.sortFreezeMs / f.floorSortMs);
    std::printf("    longest freeze of a search in the sorted list %.1f ms   x%.2f the floor of a keystroke\n",
                f.sortedSearchFreezeMs, f.sortedSearchFreezeMs / f.floorKeyWorstMs);
    std::printf("  close, saving the file            %9.1f ms\n", f.closeMs);
    std::printf("  memory held while open            %9.1f MiB  x%.2f decoded\n", f.heldMb, f.heldMb / f.decodedMb);
    std::printf("    less freed blocks kept by malloc %8.1f MiB  x%.2f decoded\n", f.liveMb, f.liveMb / f.decodedMb);
    std::printf("    less an empty window's %.1f MiB %8.1f MiB  x%.2f decoded   goal < x3   %s\n", emptyWindowMb,
                entriesMb, entriesMb / f.decodedMb, verdict(entriesMb / f.decodedMb < 3.0));
    std::printf("  peak while opening                %9.1f MiB  x%.2f decoded\n", f.peakMb, f.peakMb / f.decodedMb);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes about what it cannot do are not figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    Fonts::installSubstitutes();
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args[0] == QLatin1String("--first-open"))
        return firstOpen(args[1], args[2]);

    int runs = 5;
    QString only;  // "import": the CSV import's figures alone
    std::vector<int> sizes;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else
            sizes.push_back(args[i].toInt());
    }
    if (sizes.empty())
        sizes = {1000, 10000, 100000, 1000000};

    if (only == QLatin1String("import")) {
        for (int size : sizes)
            reportImport(size, measureImport(size));
        return 0;
    }
    BenchDesktop desktop;
    // Fonts, styles and the first window's lazy set-up belong to the program
    // at rest, not to the log; an empty window's own memory is told apart.
    measure(desktop, 100);
    const double emptyWindowMb = measure(desktop, 0).heldMb;
    for (int size : sizes) {
        QTemporaryDir master;
        const QString file = master.filePath(QStringLiteral("talvex.db"));
        writeGeneratedLog(file, size);
        const std::map<QString, Spread> first = firstOpens(file, runs);
        report(measure(desktop, size), first, runs, emptyWindowMb);
        reportImport(size, measureImport(size));
    }
    return 0;
}
