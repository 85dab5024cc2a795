// libFuzzer target for the CSV reader: any bytes as a CSV file must read
// without a crash or a sanitizer report, and the entries read, exported and
// imported again, must come back the very same lines with no row refused,
// and export to the same bytes again.
//
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTALVEX_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_entrycsv
//   mkdir -p corpus
//   build-fuzz/tests/entrylog/fuzz_entrycsv -max_total_time=300 corpus tests/entrylog/fuzz_seeds_csv
//   tests/entrylog/fixtures
#include "core/entrycsv.h"
#include "core/entryrecord.h"
#include "core/textfile.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Never destroyed: at exit Qt's own statics are gone before ours would be.
QCoreApplication *app = nullptr;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_entrycsv: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const EntryCsv::ReadResult read
        = EntryCsv::Read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!read.error.isEmpty()) {
        check(read.lines.isEmpty() && read.refused.isEmpty(), "a file that could not be read gave rows");
        return 0;
    }
    check(read.refused.size() == std::min(read.refusedCount, EntryCsv::KeptRefusedRows),
          "the refused rows kept are not the first of those counted");
    for (const QString &line : read.lines) {
        check(!line.contains(u'\r') && !line.contains(u'\n'), "an entry holds a line break");
        check(line.count(u'\t') >= 3, "an entry has fewer than four fields");
        check(ParseResultCode(SplitRecord(line).result).has_value(), "an entry's result is none of the log's");
    }
    check(EncodeLines(read.lines).has_value(), "an entry holds a character the log cannot store");

    const QByteArray exported = EntryCsv::Write(read.lines);
    const EntryCsv::ReadResult again = EntryCsv::Read(exported);
    check(again.error.isEmpty(), "an export does not read");
    check(again.refused.isEmpty(), "an export has a row its import refuses");
    check(again.encoding == EntryCsv::Encoding::Utf8WithByteOrderMark, "an export does not read as UTF-8");
    check(again.lines == read.lines, "exported entries import as other lines");
    check(EntryCsv::Write(again.lines) == exported, "a second export differs");
    return 0;
}
