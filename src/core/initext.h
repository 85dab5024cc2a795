#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// The text of an INI file in the form QSettings reads and writes (UTF-8,
// "[group]" sections, escaped keys and values, @Rect(...) and the like),
// changed line by line: setting or removing a key rewrites that key's line
// alone, so comments, the order of the lines and keys the program does not
// know stay as they were, byte for byte.
class IniText final {
public:
    explicit IniText(const QByteArray &text = {});

    // False where a line is neither a section, a key=value line, a comment
    // nor blank (QSettings would not read such a file whole either).
    bool wellFormed() const { return m_wellFormed; }

    // The value under key ("group/name"); invalid where there is none.
    QVariant value(const QString &key) const;

    // Stores value under key: a new key goes into its group in name order.
    // Only the kinds of value the program stores are taken (see canStore).
    bool setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    QByteArray text() const;

    // True for true/false, whole numbers, text, points, sizes and rectangles.
    static bool canStore(const QVariant &value);

private:
    struct Line {
        QByteArray bytes;  // with its line end, where it has one
        QString section;   // the group it belongs to; empty for [General]
        QString key;       // the whole key of a key=value line, else empty
        QString name;      // a section line's group, or a key line's name in its group
        bool header = false;
    };
    void parse(const QByteArray &text);
    QByteArray keyLine(const QString &name, const QByteArray &value) const;
    void dropEmptySection(const QString &section);

    QList<Line> m_lines;
    QByteArray m_lineEnd;
    bool m_wellFormed = true;
};
