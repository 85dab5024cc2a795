// libFuzzer target for the details file reader: any bytes as "talvex.dat"
// must load without a crash or a sanitizer report (bytes that are not code
// page 932 rightly say the file could not be read), and whatever loads and
// can be stored must save, load back the same and save again to the same
// bytes, without a word to the user.
//
//   CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTALVEX_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_detailsfile
//   mkdir -p corpus
//   build-fuzz/tests/details/fuzz_detailsfile -max_total_time=300 corpus tests/details/fuzz_seeds
//   tests/details/fixtures
#include "details/detailsfields.h"
#include "details/detailsfile.h"
#include "support/filebytes.h"
#include "support/memorypalette.h"
#include "core/personaldetails.h"
#include "support/recordingdesktopservices.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Never destroyed: at exit Qt's own statics are gone before ours would be.
QCoreApplication *app = nullptr;
// The folders files are loaded from and saved to; removed at exit without Qt.
std::filesystem::path work;
QString readDir;
QString saveDir;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_detailsfile: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    app = new QCoreApplication(*argc, *argv);
    // A memory file system where there is one: the target writes every input.
    const std::filesystem::path shm("/dev/shm");
    const std::filesystem::path base
        = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    work = base / ("fuzz-details-" + std::to_string(getpid()));
    std::filesystem::create_directories(work / "read");
    std::filesystem::create_directories(work / "save");
    readDir = QString::fromStdString((work / "read").string());
    saveDir = QString::fromStdString((work / "save").string());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!writeBytes(readDir + QStringLiteral("/talvex.dat"),
                    QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;

    RecordingDesktopServices desktop;
    desktop.programFolder = readDir;
    MemoryPalette palette;
    PersonalDetails details;
    DetailsStartUp(details, palette, desktop);
    check(palette.selected == PaletteRow::Name, "the name row is not selected after loading");
    check(desktop.count("ShowMessage") <= 1, "a load said more than that it could not read the file");
    if (FindUnstorable(details))
        return 0;
    desktop.clearCalls();

    // The saves go to a folder of their own, where nothing was left unread.
    details.fileUnread = false;
    desktop.programFolder = saveDir;
    check(TransferDetails(DetailsFile::Save, details, palette, desktop), "a storable load does not save");
    const QByteArray saved = readBytes(saveDir + QStringLiteral("/talvex.dat"));

    MemoryPalette again;
    PersonalDetails reloaded;
    check(TransferDetails(DetailsFile::Load, reloaded, again, desktop), "a saved file does not load");
    check(reloaded.fields == details.fields, "fields differ after a save and a load");
    check(reloaded.hotCorners.valuesInOrder() == details.hotCorners.valuesInOrder(),
          "flags differ after a save and a load");
    check(TransferDetails(DetailsFile::Save, reloaded, again, desktop), "a reloaded file does not save");
    check(readBytes(saveDir + QStringLiteral("/talvex.dat")) == saved, "a second save differs");
    check(desktop.count("ShowMessage") == 0, "a message was shown");
    return 0;
}
