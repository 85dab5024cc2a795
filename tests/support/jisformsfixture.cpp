/*
 * Reads the character pairs from a tab-separated file and turns them into test rows; a single
 * malformed line discards the whole list.
 */
#include "support/jisformsfixture.h"

#include <QFile>
#include <QTest>

namespace {

QString character(QByteArrayView codePoint)
{
    // Skips "U+" and reads the rest as hexadecimal, so the cell needs at least two bytes.
    const char32_t c = codePoint.sliced(2).toUInt(nullptr, 16);  // "U+301C"
    return QString::fromUcs4(&c, 1);
}

}  // namespace

QList<JisForm> JisFormsFixture()
{
    QFile file(QStringLiteral(TALVEX_SUPPORT_FIXTURES "/jis-forms.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<JisForm> forms;
    while (!file.atEnd()) {
        // Trimming also removes trailing tabs, so a line whose third cell is empty counts as two
        // cells and is rejected below.
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() < 3)
            return {};
        forms.append({character(cells[0]), character(cells[1]), QByteArray::fromHex(cells[2]),
                      QString::fromUtf8(cells[0] + " → " + cells[1])});
    }
    return forms;
}

void AddJisFormRows()
{
    QTest::addColumn<QString>("jis");
    QTest::addColumn<QString>("codePage932");
    QTest::addColumn<QByteArray>("bytes");
    const QList<JisForm> forms = JisFormsFixture();
    // On failure this returns before any row is added.
    QVERIFY2(!forms.isEmpty(), "jis-forms.tsv cannot be read");
    for (const JisForm &form : forms)
        QTest::newRow(qPrintable(form.name)) << form.jis << form.codePage932 << form.bytes;
}
