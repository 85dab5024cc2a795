#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

// What both entry-log windows set up alike: a modeless window destroyed when
// it closes, with its name, caption, font and background colour.
inline void SetUpModelessForm(QDialog &form, const QString &name, const QString &caption, const QFont &font,
                              const QColor &background)
{
    form.setObjectName(name);
    form.setWindowTitle(caption);
    form.setAttribute(Qt::WA_DeleteOnClose);
    form.setModal(false);
    form.setFont(font);
    QPalette colours = form.palette();
    colours.setColor(QPalette::Window, background);
    form.setPalette(colours);
    form.setAutoFillBackground(true);
}
