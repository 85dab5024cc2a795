#pragma once

#include <QAction>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Gives widget the colour for role (the window's own background by default);
// fill: whether the widget paints it itself rather than showing its parent.
inline void SetBackground(QWidget &widget, const QColor &colour, QPalette::ColorRole role = QPalette::Window,
                          bool fill = true)
{
    QPalette colours = widget.palette();
    colours.setColor(role, colour);
    widget.setPalette(colours);
    if (fill)
        widget.setAutoFillBackground(true);
}

// Esc closes window, as its close button does.
inline void CloseOnEscape(QWidget &window)
{
    auto *close = new QAction(&window);
    close->setShortcut(Qt::Key_Escape);
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, &window, &QWidget::close);
    window.addAction(close);
}

// Tab moves through order from first to last.
inline void SetTabChain(const QList<QWidget *> &order)
{
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

// A PNG compiled in with talvex_icons (":/talvex/name.png"), read by Qt's
// own PNG reader: asked without a named format, Qt would load every image
// format plugin first to ask whether it reads the file.
inline QImage CompiledInImage(const QString &resource)
{
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

inline QIcon CompiledInIcon(const QString &resource)
{
    return QIcon(QPixmap::fromImage(CompiledInImage(resource)));
}

// The palette's icon, which the program's windows show (the details dialog
// has a card of its own); in talvex_icons, which their libraries link.
inline QIcon PaletteIcon()
{
    return CompiledInIcon(QStringLiteral(":/talvex/talvex.png"));
}

// What the modeless windows set up alike: a window destroyed when it closes,
// with its name, caption, the palette's icon, font and background colour.
inline void SetUpModelessForm(QWidget &form, const QString &name, const QString &caption, const QFont &font,
                              const QColor &background)
{
    form.setObjectName(name);
    form.setWindowTitle(caption);
    form.setWindowIcon(PaletteIcon());
    form.setAttribute(Qt::WA_DeleteOnClose);
    form.setWindowModality(Qt::NonModal);
    form.setFont(font);
    SetBackground(form, background);
}
