#pragma once

#include "core/fileerror.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The people whose details and logs the program keeps, each in a data
// folder of their own: the first in the program's data folder itself, every
// other in "people/<name>/" beside its files. The first one's name is kept
// in its talvex.ini; the others' names are their folders' names.
class People {
public:
    struct Person {
        QString name;
        QString folder;
        bool first = false;
        friend bool operator==(const Person &, const Person &) = default;
    };

    // Why a name cannot be given to a person.
    enum class NameProblem {
        None,
        Empty,
        Taken,     // another person has it (letter case aside)
        Unusable,  // no listed folder's name: / \ : * ? " < > |, a control character, a dot at either end
        TooLong,
    };
    static constexpr int LongestName = 40;
    static const QString DefaultFirstName;

    explicit People(const QString &baseFolder);

    const QString &baseFolder() const { return m_base; }
    // The first person, then the others by name. A person's folder left
    // under its passing name by a rename that failed half way (see
    // PassingFolderName) takes its name back first, where no folder has that
    // name in any letter case.
    QList<Person> list() const;
    Person first() const;
    // The person whose folder folder is; the first where none is.
    Person byFolder(const QString &folder) const;
    // The person shown last, as the first one's talvex.ini remembers; the
    // first where it names nobody, or somebody no longer there.
    Person lastShown() const;
    // Remembers shown as the person shown last; false when talvex.ini could
    // not be written, and then failure says why, as the user is told.
    bool rememberShown(const Person &shown, QString *failure = nullptr) const;

    NameProblem check(const QString &name, const QString &except = {}) const;
    static QString problemText(NameProblem problem);

    // Makes the new person's folder, empty: their details and log begin
    // when first saved.
    FileError add(const QString &name, Person *added);
    // Renames a person other than the first by renaming their folder; the
    // first's name is the settings'.
    FileError rename(const Person &person, const QString &name, Person *renamed);
    // Moves a person other than the first, with everything in their folder,
    // into the backup folder, as "person-<name>-YYYYMMDD-HHMMSS"; keptAs is
    // where it went.
    FileError remove(const Person &person, const QDateTime &now, QString *keptAs);

private:
    static NameProblem formProblem(const QString &name);
    void bringBackHalfRenamed() const;
    QString peopleFolder() const;
    QString firstName() const;

    QString m_base;
};
