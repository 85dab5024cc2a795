#pragma once

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

// Driving the running program's windows as a user would, by the names the
// forms give their windows and controls.

// The visible top-level window of that name.
inline QWidget *topLevel(const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name) && window->isVisible())
            return window;
    return nullptr;
}

template<class Control> Control *child(QWidget *window, const char *name, int index = 0)
{
    return window->findChildren<Control *>(QString::fromLatin1(name)).value(index);
}

// An entry of 97/09/25 with content, added through the log window and its
// editor.
inline void addEntryThroughTheEditor(QWidget *palette, const QString &content)
{
    palette->findChild<QAction *>(QStringLiteral("dbset"))->trigger();
    child<QPushButton>(topLevel("lList"), "Command1")->click();
    QWidget *editor = topLevel("Setcont");
    child<QLineEdit>(editor, "Text1")->setText(QStringLiteral("97/09/25"));
    child<QPlainTextEdit>(editor, "Text3")->setPlainText(content);
    child<QPushButton>(editor, "Command2")->click();
}

// The telephone number 03-1234-5678 typed into the details dialog, which
// stays open without Set: only the save at exit writes it.
inline void typeTelephoneWithoutSet(QWidget *palette)
{
    palette->findChild<QAction *>(QStringLiteral("setconts"))->trigger();
    child<QLineEdit>(topLevel("TALVE2"), "Text1", 9)->setText(QStringLiteral("03-1234-5678"));
}
