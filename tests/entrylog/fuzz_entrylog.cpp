// libFuzzer target for the entry log file and its records: any bytes as
// "talvex.db" must read without a crash or a sanitizer report; every line
// read must split into fields that give the line back; and a log that reads
// whole must save, read back the same lines and save again to the same bytes.
//
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTALVEX_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_entrylog
//   mkdir -p corpus
//   build-fuzz/tests/entrylog/fuzz_entrylog -max_total_time=300 corpus tests/entrylog/fuzz_seeds
#include "core/entrylog.h"
#include "core/entrylogfile.h"
#include "core/entryrecord.h"
#include "support/filebytes.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Never destroyed: at exit Qt's own statics are gone before ours would be.
QCoreApplication *app = nullptr;
std::filesystem::path work;  // removed at exit without Qt
QString readPath;
QString savePath;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_entrylog: %s\n", what);
        std::abort();
    }
}

// The fields SplitRecord gives must be the line's own text, in order, with
// the TABs it found between them and none inside the first three.
void checkSplit(const QString &line)
{
    const EntryRecord record = SplitRecord(line);
    const qsizetype tabs = line.count(u'\t');
    for (const QString *field : {&record.entryDate, &record.drawDate, &record.result})
        check(!field->contains(u'\t'), "a TAB inside one of the first three fields");
    QString joined = record.entryDate;
    if (tabs >= 1)
        joined += u'\t' + record.drawDate;
    if (tabs >= 2)
        joined += u'\t' + record.result;
    if (tabs >= 3)
        joined += u'\t' + record.content;
    check(joined == line, "the fields do not give the line back");
    check(ResultField(line) == QStringView(record.result), "ResultField differs from the third field");
    if (const auto result = ParseResultCode(record.result); result && tabs >= 3)
        check(ComposeRecord(record.entryDate, record.drawDate, *result, record.content) == line,
              "a record with a result does not compose back to its line");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    app = new QCoreApplication(*argc, *argv);
    // A memory file system where there is one: every input is written.
    const std::filesystem::path shm("/dev/shm");
    const std::filesystem::path base
        = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    work = base / ("fuzz-entrylog-" + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    readPath = QString::fromStdString((work / "read.db").string());
    savePath = QString::fromStdString((work / "talvex.db").string());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        QFile file(readPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const TextFileContents read = ReadLog(readPath);
    check(read.opened, "an existing file does not open");
    for (const QString &line : read.lines) {
        check(!line.contains(u'\r') && !line.contains(u'\n'), "a line holds a line break");
        checkSplit(line);
    }
    // Undecodable bytes read as a mark a save can store, never as U+FFFD.
    for (const QString &line : read.lines)
        check(!line.contains(QChar::ReplacementCharacter), "a read line holds U+FFFD");

    EntryLog log;
    log.assign(read.lines);
    check(std::is_sorted(log.lines().cbegin(), log.lines().cend()), "the log is not sorted");
    check(log.totals() == CountTotals(read.lines), "the kept totals differ from a count");

    if (!read.complete) {
        // What could be read is saved once the file is set aside.
        check(read.fileError.kind != FileError::Undecodable || bool(WriteLog(savePath, read.lines)),
              "what was read of an undecodable log does not save");
        return 0;
    }
    const SaveResult saved = WriteLog(savePath, read.lines);
    check(bool(saved), "a log that reads whole does not save");
    const QByteArray bytes = readBytes(savePath);
    const TextFileContents again = ReadLog(savePath);
    check(again.complete && again.lines == read.lines, "a saved log reads back different lines");
    check(bool(WriteLog(savePath, again.lines)), "a reloaded log does not save");
    check(readBytes(savePath) == bytes, "a second save differs");
    return 0;
}
