#pragma once

#include <QString>

#include <optional>

class QWidget;

// Qt's standard dialogs with their buttons and labels named in Japanese by
// the program itself, as its message boxes are: Qt's own texts come from its
// translation, and are English where that is missing.

// One line of text: what was typed on OK (Enter), nothing on キャンセル (Esc).
std::optional<QString> AskForText(QWidget *parent, const QString &title, const QString &label,
                                  const QString &text = {});

// A file to write, suggested by its path: the path chosen, empty on キャンセル.
// A file that exists is not asked about here; the caller asks.
QString AskFileToSave(QWidget *parent, const QString &title, const QString &suggested, const QString &filter);

// A file to read, from folder: the path chosen, empty on キャンセル. filter
// holds the choices of file types separated by ";;".
QString AskFileToOpen(QWidget *parent, const QString &title, const QString &folder, const QString &filter);
