#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One line of fixtures/jis-forms.tsv, which iconv made (see jis-forms.py):
// a character in its JIS X 0208 form, the code page 932 form of the same
// character, and that form's bytes in code page 932.
struct JisForm {
    QString jis;
    QString codePage932;
    QByteArray bytes;
    QString name;  // "U+301C → U+FF5E"
};

// Every line of the fixture; empty when it cannot be read.
QList<JisForm> JisFormsFixture();

// A QTest data table of the fixture: columns "jis", "codePage932" (QString)
// and "bytes" (QByteArray), one row per line. Fails when it cannot be read.
void AddJisFormRows();
