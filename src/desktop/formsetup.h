#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

// What the modeless windows set up alike: a window destroyed when it closes,
// with its name, caption, font and background colour.
inline void SetUpModelessForm(QWidget &form, const QString &name, const QString &caption, const QFont &font,
                              const QColor &background)
{
    form.setObjectName(name);
    form.setWindowTitle(caption);
    form.setAttribute(Qt::WA_DeleteOnClose);
    form.setWindowModality(Qt::NonModal);
    form.setFont(font);
    QPalette colours = form.palette();
    colours.setColor(QPalette::Window, background);
    form.setPalette(colours);
    form.setAutoFillBackground(true);
}
