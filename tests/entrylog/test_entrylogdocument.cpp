#include "core/entrylogdocument.h"
#include "core/logfilequeue.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>

#include <algorithm>
#include <tuple>
#include <utility>

// The entry log's document without any window: its changes, their
// inverses, its saves and what it tells.
class TestEntryLogDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void changesAndTheirInversesReachTheFile_data();
    void changesAndTheirInversesReachTheFile();
    void importIsOneChangeWithOneSave();
    void anImportIsUndoneAndRedoneInOneStep();
    void aFailedSaveKeepsTheChangeAndIsToldOnce();
    void eachWriteIsAnnouncedWhileTheOldFileIsWhole();
    void aSaveAskedWhileOneIsToldIsRefused();
    void aChangeMadeWhereTheDocumentTellsIsSavedAtOnce_data();
    void aChangeMadeWhereTheDocumentTellsIsSavedAtOnce();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("talvex.db")); }
    QByteArray fileBytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeBytes(const QByteArray &bytes) const
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // ASCII records, whose bytes in the file are their own.
    static QString line(const char *date, const char *content)
    {
        return QStringLiteral("%1\t--/--/--\tx\t%2").arg(QLatin1String(date), QLatin1String(content));
    }
    static QByteArray stored(const QStringList &lines)
    {
        QByteArray bytes;
        for (const QString &record : lines)
            bytes += record.toLatin1() + "\r\n";
        return bytes;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestEntryLogDocument::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestEntryLogDocument::changesAndTheirInversesReachTheFile_data()
{
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("after");  // the file's lines after the change
    const QString a = line("97/01/01", "a"), b = line("97/02/02", "b"), c = line("97/03/03", "c");
    QTest::newRow("add, sorted in") << QStringList{} << QStringList{line("97/01/15", "n")}
                                    << QStringList{a, line("97/01/15", "n"), b};
    QTest::newRow("update") << QStringList{a} << QStringList{line("98/01/01", "a2")}
                            << QStringList{b, line("98/01/01", "a2")};
    QTest::newRow("delete") << QStringList{b} << QStringList{} << QStringList{a};
    QTest::newRow("a line it does not hold is passed over") << QStringList{c} << QStringList{c} << QStringList{a, b, c};
    QTest::newRow("a copy of a line") << QStringList{} << QStringList{a} << QStringList{a, a, b};
}

void TestEntryLogDocument::changesAndTheirInversesReachTheFile()
{
    QFETCH(QStringList, removed);
    QFETCH(QStringList, added);
    QFETCH(QStringList, after);
    const QStringList before{line("97/01/01", "a"), line("97/02/02", "b")};
    writeBytes(stored({before[1], before[0]}));
    EntryLogDocument document(path());
    QCOMPARE(document.load().status, LogTransfer::Done);
    QCOMPARE(document.log().lines(), before);

    QSignalSpy changed(&document, &EntryLogDocument::changed);
    const EntryLogChange change{removed, added};
    document.apply(change);
    QCOMPARE(document.state(), EntryLogDocument::State::Saved);
    QCOMPARE(fileBytes(), stored(after));
    QCOMPARE(document.log().lines(), after);
    QCOMPARE(changed.size(), 1);

    if (removed == added)
        return;  // passed over: its inverse would remove what it did not add
    document.apply(change.inverted());
    QCOMPARE(fileBytes(), stored(before));
    QCOMPARE(document.log().lines(), before);
    QCOMPARE(document.log().totals().total, before.size());
}

void TestEntryLogDocument::importIsOneChangeWithOneSave()
{
    writeBytes(stored({line("97/05/05", "old")}));
    EntryLogDocument document(path());
    document.load();
    QSignalSpy changed(&document, &EntryLogDocument::changed);
    int writes = 0;
    document.setBeforeWrite([&](const QString &) { ++writes; });
    const QStringList imported{line("99/01/01", "z"), line("96/01/01", "y"), line("97/05/05", "old")};
    QCOMPARE(document.import(imported).status, LogTransfer::Done);
    const QStringList all{line("96/01/01", "y"), line("97/05/05", "old"), line("97/05/05", "old"),
                          line("99/01/01", "z")};
    QCOMPARE(document.log().lines(), all);
    QCOMPARE(fileBytes(), stored(all));
    QCOMPARE(writes, 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].value<EntryLogChange>().added, imported);
    QCOMPARE(document.state(), EntryLogDocument::State::Saved);
}

// Views hear of an import's undo and redo as one change of layout with one
// save, not line by line (which would cost time in the square of its size).
void TestEntryLogDocument::anImportIsUndoneAndRedoneInOneStep()
{
    const QStringList old{line("97/05/05", "old"), line("97/06/06", "old")};
    writeBytes(stored(old));
    EntryLogDocument document(path());
    document.load();
    QStringList imported;
    for (int i = 0; i < 200; ++i)
        imported << line(i % 2 ? "98/01/01" : "96/01/01", QByteArray::number(199 - i).constData());
    QCOMPARE(document.import(imported).status, LogTransfer::Done);
    QCOMPARE(document.log().size(), 202);
    int writes = 0;
    document.setBeforeWrite([&](const QString &) { ++writes; });
    QSignalSpy removed(&document.model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&document.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy relaid(&document.model(), &QAbstractItemModel::layoutChanged);
    const QPersistentModelIndex kept(document.model().index(int(document.log().indexOf(old[1]))));
    const EntryLogChange change{{}, imported};
    document.apply(change.inverted());
    QCOMPARE(document.log().lines(), old);
    QCOMPARE(fileBytes(), stored(old));
    QCOMPARE(kept.row(), 1);
    document.apply(change);
    QCOMPARE(document.log().size(), 202);
    QCOMPARE(document.log().at(kept.row()), old[1]);
    QVERIFY(std::is_sorted(document.log().lines().cbegin(), document.log().lines().cend()));
    QCOMPARE(removed.size(), 0);
    QCOMPARE(inserted.size(), 0);
    QCOMPARE(relaid.size(), 2);
    QCOMPARE(writes, 2);
    QCOMPARE(document.log().totals().total, 202);
}

void TestEntryLogDocument::aFailedSaveKeepsTheChangeAndIsToldOnce()
{
    // A folder that does not exist: every write fails.
    EntryLogDocument document(m_dir->filePath(QStringLiteral("gone/talvex.db")));
    QCOMPARE(document.load().status, LogTransfer::Missing);
    QSignalSpy failed(&document, &EntryLogDocument::saveFailed);
    document.apply({{}, {line("97/01/01", "kept")}});
    QCOMPARE(failed.size(), 1);
    QVERIFY(!failed[0][0].toString().isEmpty());
    QCOMPARE(document.state(), EntryLogDocument::State::Unsaved);
    QCOMPARE(document.log().lines(), QStringList{line("97/01/01", "kept")});

    // Asked again, it says so to the one who asked, and tells nobody else.
    QCOMPARE(document.saveNow().status, LogTransfer::Failed);
    QCOMPARE(failed.size(), 1);
    // An import the file cannot take adds nothing.
    QCOMPARE(document.import({line("98/01/01", "new")}).status, LogTransfer::Failed);
    QCOMPARE(document.log().lines(), QStringList{line("97/01/01", "kept")});
}

void TestEntryLogDocument::eachWriteIsAnnouncedWhileTheOldFileIsWhole()
{
    writeBytes(stored({line("97/01/01", "a")}));
    EntryLogDocument document(path());
    document.load();
    QList<QByteArray> seen;
    document.setBeforeWrite([&](const QString &written) {
        QFile file(written);
        seen << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("none"));
    });
    document.apply({{}, {line("97/02/02", "b")}});
    document.apply({{line("97/01/01", "a")}, {}});
    QCOMPARE(
        seen,
        (QList<QByteArray>{stored({line("97/01/01", "a")}), stored({line("97/01/01", "a"), line("97/02/02", "b")})}));
    QCOMPARE(fileBytes(), stored({line("97/02/02", "b")}));
}

// What a document tells may run the event loop (a message box), where a
// session's request for the data can come: that save is refused, not
// begun inside the one being told.
void TestEntryLogDocument::aSaveAskedWhileOneIsToldIsRefused()
{
    writeBytes("97/01/01\tbad \x81\r\n");  // not code page 932: set aside at the first save
    EntryLogDocument document(path());
    QCOMPARE(document.load().status, LogTransfer::Unreadable);
    QList<LogTransfer::Status> inside;
    connect(&document, &EntryLogDocument::setAside, this,
            [&](const QString &) { inside << document.saveNow().status << document.import({}).status; });
    document.apply({{}, {line("97/02/02", "b")}});
    QCOMPARE(inside, (QList<LogTransfer::Status>{LogTransfer::Busy, LogTransfer::Busy}));
    QCOMPARE(document.state(), EntryLogDocument::State::Saved);
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("talvex.db.unreadable-*")}).size(), 1);
    QCOMPARE(document.saveNow().status, LogTransfer::Done);
}

void TestEntryLogDocument::aChangeMadeWhereTheDocumentTellsIsSavedAtOnce_data()
{
    QTest::addColumn<QString>("signal");
    QTest::newRow("a read on the file queue is in") << QStringLiteral("loaded");
    QTest::newRow("the list changed") << QStringLiteral("changed");
    QTest::newRow("an import changed it") << QStringLiteral("imported");
    QTest::newRow("a save failed") << QStringLiteral("saveFailed");
    QTest::newRow("an unread file was set aside") << QStringLiteral("setAside");
}

// A window answers what the document tells with a change of its own (an
// entry typed while a message was up): that change is saved when made, not
// at the next one.
void TestEntryLogDocument::aChangeMadeWhereTheDocumentTellsIsSavedAtOnce()
{
    QFETCH(QString, signal);
    const QString old = line("97/01/01", "old"), first = line("97/02/02", "first"), answer = line("97/03/03", "answer");
    const QString folder = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("talvex.db"));
    {
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(signal == u"setAside" ? QByteArray("97/01/01\tbad \x81\r\n") : stored({old}));
    }
    // A read told through the event loop, a save failing on the file queue:
    // this small log takes the road of a large one.
    const auto thresholds = std::make_pair(LogFileQueue::BackgroundFileBytes, LogFileQueue::BackgroundLines);
    const auto restore
        = qScopeGuard([&] { std::tie(LogFileQueue::BackgroundFileBytes, LogFileQueue::BackgroundLines) = thresholds; });
    if (signal == u"loaded")
        LogFileQueue::BackgroundFileBytes = 1;
    if (signal == u"saveFailed")
        LogFileQueue::BackgroundLines = 0;

    EntryLogDocument document(file);
    bool answered = false;
    const auto answerOnce = [&] {
        if (!std::exchange(answered, true))
            document.apply({{}, {answer}});
    };
    if (signal == u"loaded")
        connect(&document, &EntryLogDocument::loaded, this, answerOnce);
    else if (signal == u"saveFailed")
        connect(&document, &EntryLogDocument::saveFailed, this, [&] {
            QDir().mkpath(folder);  // the next save can be made
            answerOnce();
        });
    else if (signal == u"setAside")
        connect(&document, &EntryLogDocument::setAside, this, answerOnce);
    else
        connect(&document, &EntryLogDocument::changed, this, answerOnce);

    QSignalSpy loaded(&document, &EntryLogDocument::loaded);
    document.load();
    if (signal == u"loaded") {
        QVERIFY(loaded.wait());
    } else if (signal == u"imported") {
        QCOMPARE(document.import({first}).status, LogTransfer::Done);
    } else {
        if (signal == u"saveFailed")
            QVERIFY(QDir(folder).removeRecursively());  // the first save fails
        document.apply({{}, {first}});
    }
    QTRY_VERIFY(answered);
    QVERIFY(document.log().lines().contains(answer));
    QTRY_COMPARE(document.state(), EntryLogDocument::State::Saved);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The unread file's own line is not Latin-1: its bytes are not compared.
    const QStringList lines = document.log().lines();
    const qsizetype own = signal == u"setAside" ? 1 : 0;
    QCOMPARE(saved.readAll().sliced(own ? saved.size() - stored(lines.mid(own)).size() : 0), stored(lines.mid(own)));
}

QTEST_GUILESS_MAIN(TestEntryLogDocument)
#include "test_entrylogdocument.moc"
