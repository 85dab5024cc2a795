// Saves a log of count lines through the program's own save code, once: the
// kill -9 trials of run.py end it at random moments during the save. Line i
// is "97/01/01<TAB>--/--/--<TAB>－－<TAB><tag> <i>".
#include "core/entrylogfile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: killsave_driver PATH TAG COUNT\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString tag = QString::fromLocal8Bit(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("97/01/01\t--/--/--\t－－\t%1 %2").arg(tag).arg(i);
    std::puts("ready");
    std::fflush(stdout);
    const SaveResult saved = WriteLog(path, lines);
    if (!saved) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.error));
        return 1;
    }
    std::puts("saved");
    return 0;
}
