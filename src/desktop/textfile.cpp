#include "textfile.h"

#include "codepage932.h"

#include <QFile>
#include <QSaveFile>

TextFileContents ReadTextFile(const QString &path, qsizetype maxLines)
{
    TextFileContents result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.opened = true;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || (file.size() > 0 && bytes.size() < file.size())) {
        result.error = file.errorString();
        return result;
    }
    result.complete = true;

    // Trail bytes of code page 932 never take the values of CR or LF, so
    // decoding the whole file first splits the same lines.
    const QString text = CodePage932::decode(bytes);
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n && (maxLines < 0 || result.lines.size() < maxLines)) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        result.lines.append(text.sliced(start, end - start));
        if (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return result;
}

std::optional<QByteArray> EncodeLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        const auto bytes = CodePage932::encode(line);
        if (!bytes)
            return std::nullopt;
        out += *bytes;
        out += "\r\n";
    }
    return out;
}

SaveResult SaveTextFile(const QString &path, const QStringList &lines,
                        QFileDevice::Permissions newFilePermissions)
{
    SaveResult result;
    const auto bytes = EncodeLines(lines);
    if (!bytes) {
        result.error = QStringLiteral("unstorable character");
        return result;
    }
    const bool existed = QFile::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (!existed)
        file.setPermissions(newFilePermissions);
    if (file.write(*bytes) != bytes->size() || !file.commit()) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    result.ok = true;
    return result;
}
