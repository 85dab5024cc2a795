/*
 * Drives the preloaded shim through environment variables, which it reads at every call, and
 * builds the table of failing save steps.
 */
#include "support/injectedfailure.h"

#include <QTest>
#include <QtGlobal>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace {
// Gives each instance a new FAILSHIM_RUN text, so the shim counts from zero even when all other
// settings repeat.
int runs = 0;
}

InjectedFailure::InjectedFailure(const QString &calls, int error, const QString &pathPart, int after)
{
    qputenv("FAILSHIM_RUN", QByteArray::number(++runs));
    qputenv("FAILSHIM_ERRNO", QByteArray::number(error));
    qputenv("FAILSHIM_PATH", pathPart.toLocal8Bit());
    qputenv("FAILSHIM_AFTER", QByteArray::number(after));
    // Set last: the shim stays idle until it finds call names, and by then the other settings are
    // complete. They are process-wide, so only one instance may live at a time.
    qputenv("FAILSHIM_CALLS", calls.toLatin1());
}

InjectedFailure::~InjectedFailure()
{
    // Removing the call list disarms the shim; the values left behind have no effect without it.
    qunsetenv("FAILSHIM_CALLS");
    qunsetenv("FAILSHIM_PATH");
}

bool InjectedFailure::available()
{
#ifdef Q_OS_UNIX
    return dlsym(RTLD_DEFAULT, "failshim_loaded") != nullptr;
#else
    return false;  // the shim is an LD_PRELOAD library
#endif
}

void AddSaveFailureRows(const QStringList &moments)
{
    QTest::addColumn<int>("moment");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("told");
    const QString diskFull = QStringLiteral("ディスクがいっぱい");
    const QString ioError = QStringLiteral("入出力エラー");
    // Each moment gets four rows, so two moments make eight.
    for (int moment = 0; moment < moments.size(); ++moment) {
        const QByteArray name = moments[moment].toUtf8();
        QTest::addRow("%s, write, disk full", name.constData()) << moment << u"write"_qs << ENOSPC << diskFull;
        QTest::addRow("%s, sync, I/O error", name.constData()) << moment << u"fsync"_qs << EIO << ioError;
        QTest::addRow("%s, sync, disk full", name.constData()) << moment << u"fsync"_qs << ENOSPC << diskFull;
        QTest::addRow("%s, rename, I/O error", name.constData()) << moment << u"rename"_qs << EIO << ioError;
    }
}
