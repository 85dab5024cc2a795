#pragma once

#include <QString>
#include <QStringList>

class DesktopServices;
class PaletteView;
struct PersonalDetails;

// The details file: "talvex.dat" in the data folder, 23 lines of code page
// 932 text with CR LF: fields 0-18, then the top-left, bottom-left,
// top-right and bottom-right hot-corner flags.
namespace DetailsFile {
constexpr int LineCount = 23;
// What TransferDetails does.
enum Mode {
    Load = 1,
    Save = 2,
};

QString path(DesktopServices &desktop);

// The 23 lines a save writes.
QStringList lines(const PersonalDetails &details);

// Takes lines into the fields and flags in file order, as far as they go;
// returns how many of the 23 there were.
int takeLines(const QStringList &lines, PersonalDetails &details);
}  // namespace DetailsFile

// The personal-details start-up, run inside the palette's start-up: the
// hot-corner defaults, the fields from the palette's captions (what the
// first save writes when there is no file yet), then the load.
void DetailsStartUp(PersonalDetails &details, PaletteView &palette, DesktopServices &desktop);

// DetailsFile::Load reads the file into details, DetailsFile::Save saves
// details into it; then the fields are shown on the palette. A load keeps
// what it read; a missing or short file leaves the palette as it was. A file
// that exists but cannot be read whole is reported, and the first save sets
// it aside under a name of its own (and says where) before writing. A save
// that fails leaves the file and the palette as they were and tells the user
// why and where. Either way the name row ends up selected. Returns whether
// the whole transfer was done.
bool TransferDetails(DetailsFile::Mode mode, PersonalDetails &details, PaletteView &palette, DesktopServices &desktop);

// The save at exit: TransferDetails saving (none over a file too large to
// have been read), except that a failure is not
// shown but returned, as the message that says what could not be saved
// (empty when the save was made); the exit decides how to tell it.
QString SaveDetailsAtExit(PersonalDetails &details, PaletteView &palette, DesktopServices &desktop);
