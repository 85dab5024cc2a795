/*
 * Keeps people as folders on the disk and holds no list of them in memory: list() reads the
 * folders afresh on each call. byFolder, check and lastShown search that list, and list() first
 * gives back names left by a half-done rename, so even these const calls may rename folders.
 * Neither add nor rename tests the name it is given, so check has to come before them. Where a
 * call returns a FileError, its out parameter is written only on success.
 */
#include "core/people.h"

#include "core/databackup.h"
#include "core/datafolder.h"
#include "core/fileaccess.h"
#include "core/settingsfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

const QString People::DefaultFirstName = QStringLiteral("本人");

namespace {

const QString FirstNameKey = QStringLiteral("people/first");
// The name of the person shown last, when not the first.
const QString ShownKey = QStringLiteral("people/shown");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool sameFolder(const QString &a, const QString &b)
{
    // Compares the cleaned text of the paths without asking the disk: "a/b/../c/" equals "a/c",
    // but a link and its target differ.
    const QString cleanA = QDir::cleanPath(QDir::fromNativeSeparators(a));
    const QString cleanB = QDir::cleanPath(QDir::fromNativeSeparators(b));
#ifdef Q_OS_WIN
    return cleanA.compare(cleanB, Qt::CaseInsensitive) == 0;
#else
    return cleanA == cleanB;
#endif
}

}  // namespace

People::People(const QString &baseFolder) : m_base(baseFolder) {}

QString People::peopleFolder() const
{
    return DataFilePath(m_base, QStringLiteral("people"));
}

QString People::firstName() const
{
    const QString name = SettingsFile(m_base).value(FirstNameKey).toString().trimmed();
    // A missing or blank setting gives the default, so the first person has a name even before any
    // was stored.
    return name.isEmpty() ? DefaultFirstName : name;
}

People::Person People::first() const
{
    return {firstName(), m_base, true};
}

void People::bringBackHalfRenamed() const
{
    const QDir dir(peopleFolder());
    const QDir::Filters allNames = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList left = dir.entryList({PassingFolderName(QStringLiteral("*"))}, QDir::Dirs | allNames);
    if (left.isEmpty())
        return;
    // Files and hidden entries are listed as well as folders, since any of them holding the name
    // blocks the move.
    QStringList present = dir.entryList(QDir::AllEntries | allNames);
    for (const QString &passing : left) {
        const QString name = NameOfPassingFolder(passing);
        if (name.isEmpty() || formProblem(name) != NameProblem::None
            || std::any_of(present.cbegin(), present.cend(), [&](const QString &held) { return sameName(held, name); }))
            continue;
        // What cannot be moved now stays where it is for the next listing.
        if (!RenameFolder(DataFilePath(peopleFolder(), passing), DataFilePath(peopleFolder(), name)))
            present << name;
    }
}

QList<People::Person> People::list() const
{
    // Has to run before the folders are read, or a person given back their name would be missing
    // from this list.
    bringBackHalfRenamed();
    QList<Person> out{first()};
    const QDir dir(peopleFolder());
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Where a name beginning with a dot is no hidden one (Windows), a
    // folder still under its passing name is no person either.
    names.removeIf([](const QString &name) { return !NameOfPassingFolder(name).isEmpty(); });
    // Sorts the others alone; the first person is already at the front.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    for (const QString &name : names)
        out << Person{name, DataFilePath(peopleFolder(), name), false};
    return out;
}

People::Person People::byFolder(const QString &folder) const
{
    for (const Person &person : list())
        if (sameFolder(person.folder, folder))
            return person;
    return first();
}

People::NameProblem People::formProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return NameProblem::Empty;
    // Counts UTF-16 units, so a character outside the basic plane takes two of the forty.
    if (name.size() > LongestName)
        return NameProblem::TooLong;
    // A folder whose name begins with a dot is hidden, and is never listed.
    if (name != name.trimmed() || name.startsWith(u'.') || name.endsWith(u'.'))
        return NameProblem::Unusable;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c))
            return NameProblem::Unusable;
    return NameProblem::None;
}

People::NameProblem People::check(const QString &name, const QString &except) const
{
    if (const NameProblem problem = formProblem(name); problem != NameProblem::None)
        return problem;
    // The name in except does not count as taken, so a person can change just its letter case:
    // "Ken" passes when except is "ken".
    for (const Person &person : list())
        if (sameName(person.name, name) && !sameName(person.name, except))
            return NameProblem::Taken;
    return NameProblem::None;
}

QString People::problemText(NameProblem problem)
{
    switch (problem) {
    case NameProblem::None: return {};
    case NameProblem::Empty: return QStringLiteral("名前を入れてください。");
    case NameProblem::Taken: return QStringLiteral("その名前の人物はもういます。");
    case NameProblem::Unusable:
        return QStringLiteral("名前には / \\ : * ? \" < > | と、前後の空白、先頭と末尾の「.」は使えません。");
    case NameProblem::TooLong: return QStringLiteral("名前は%1文字までです。").arg(LongestName);
    }
    return {};
}

People::Person People::lastShown() const
{
    const QString name = SettingsFile(m_base).value(ShownKey).toString();
    // Only a folder of the list is taken: the file's text is never a path.
    if (!name.isEmpty())
        for (const Person &person : list())
            if (!person.first && person.name == name)
                return person;
    return first();
}

bool People::rememberShown(const Person &shown, QString *failure) const
{
    SettingsFile settings(m_base);
    // The first person is remembered by the key's absence, which lastShown reads as first();
    // renaming the first therefore leaves nothing stale here.
    if (shown.first ? settings.remove(ShownKey) : settings.setValue(ShownKey, shown.name))
        return true;
    if (failure)
        *failure = settings.writeFailedMessage();
    return false;
}

FileError People::add(const QString &name, Person *added)
{
    const QString folder = DataFilePath(peopleFolder(), name);
    if (QFileInfo::exists(folder))
        return {FileError::Exists, folder, 0};
    if (const FileError error = MakeOwnFolder(folder))
        return error;
    *added = {name, folder, false};
    return {};
}

FileError People::rename(const Person &person, const QString &name, Person *renamed)
{
    if (person.first) {
        // Only the setting changes, as the first person's folder is the data folder itself. The
        // result is read back through first(), so it carries the name as trimmed there.
        SettingsFile settings(m_base);
        if (!settings.setValue(FirstNameKey, name))
            return settings.error();
        *renamed = first();
        return {};
    }
    const QString folder = DataFilePath(peopleFolder(), name);
    if (const FileError error = RenameFolder(person.folder, folder))
        return error;
    *renamed = {name, folder, false};
    return {};
}

FileError People::remove(const Person &person, const QDateTime &now, QString *keptAs)
{
    // The first person's folder is the data folder, which also holds the folder of all the others,
    // so it is never moved away.
    if (person.first)
        return {FileError::Other, person.folder, 0};
    const QString backup = DataBackup::folderOf(m_base);
    // The backup folder is made first because the person's folder is moved into it by a rename.
    if (const FileError error = MakeOwnFolder(backup))
        return error;
    // Ken removed on 5 March 2024 at 14:07:09 becomes "person-Ken-20240305-140709"; the time keeps
    // apart people of the same name removed at different seconds.
    const QString target = DataFilePath(
        backup, QStringLiteral("person-%1-%2").arg(person.name, now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    if (const FileError error = RenameFolder(person.folder, target))
        return error;
    *keptAs = target;
    return {};
}
