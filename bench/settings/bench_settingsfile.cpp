// What a look into talvex.ini costs: read from the file, as every look was
// before the text was kept and still is for a file written this moment,
// against the kept text of a file unchanged since, both against the floor of
// one look at the file's stamp (a stat). A start looks five times.
#include "core/fileaccess.h"
#include "core/settingsfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int Looks = 2000;
constexpr int StartLooks = 5;

// The shortest of several runs of Looks looks, in microseconds a look.
double microsecondsPerLook(const std::function<void()> &look)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < Looks; ++i)
            look();
        best = std::min(best, double(timer.nsecsElapsed()) / 1000.0 / Looks);
    }
    return best;
}

// A talvex.ini as a few weeks of use leave it, with a comment of the user's.
QByteArray typicalFile()
{
    return "; my own note\n[chart]\nframe=@Rect(100 100 640 480)\nmaximized=false\nsize=@Size(620 440)\n"
           "[entrylog]\nframe=@Rect(40 40 900 700)\nmaximized=false\nsize=@Size(880 660)\n"
           "[palette]\nchooseFormByField=true\n[people]\nfirst=\\x5bb1\\x5b50\nshown=\\x592a\\x90ce\n";
}

bool writeFile(const QString &path, const QDateTime &written)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(typicalFile()) == typicalFile().size()
        && file.flush() && file.setFileTime(written, QFileDevice::FileModificationTime);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir fresh, old;
    const SettingsFile freshFile(fresh.path()), oldFile(old.path());
    if (!writeFile(freshFile.path(), QDateTime::currentDateTime().addSecs(3600))
        || !writeFile(oldFile.path(), QDateTime::currentDateTime().addSecs(-3600))) {
        std::fprintf(stderr, "cannot write the files\n");
        return 1;
    }
    const QString key = QStringLiteral("entrylog/frame");
    const double floor = microsecondsPerLook([&] { (void)StampOf(oldFile.path()); });
    // Dated ahead, the fresh file counts as just written at every look.
    const double read = microsecondsPerLook([&] { (void)freshFile.value(key); });
    const double kept = microsecondsPerLook([&] { (void)oldFile.value(key); });
    std::printf("floor, one stat of the file:     %7.2f us\n", floor);
    std::printf("a look that reads the file:      %7.2f us  (%.1f x the floor)\n", read, read / floor);
    std::printf("a look at the kept text:         %7.2f us  (%.1f x the floor)\n", kept, kept / floor);
    std::printf("a start's %d looks: %.1f us read each time, %.1f us with the text kept (one read)\n", StartLooks,
                StartLooks * read, read + (StartLooks - 1) * kept);
    return 0;
}
