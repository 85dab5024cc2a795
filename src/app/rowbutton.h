#pragma once

#include <QRadioButton>

class QLabel;

// A palette row: an option button that reports mouse presses and releases of
// any button instead of toggling itself. Qt delivers the release to the
// pressed button wherever it happens, as the drag needs. With the focus,
// Space, Enter and Ctrl+C ask for the copy a press makes. A text cut off at
// the window's edge shows whole in the row's tooltip. The right button, the
// Menu key and Shift+F10 ask for the row's menu.
class RowButton final : public QRadioButton {
    Q_OBJECT
public:
    RowButton(int index, QWidget *parent);
    int index() const { return m_index; }

    // The row's whole text (what a press copies), of which the row lays out
    // only the part that can show (ShownCaption).
    void setCaption(const QString &caption);
    const QString &caption() const { return m_caption; }

    // Carries text (text/plain) to wherever the user releases it; returns
    // when the drop is over.
    void dragText(const QImage &icon, const QString &text);
    // Whether the window's edge cuts the row off before its text ends.
    bool isCutOff() const;

    // Shows at the palette's edge, over the row, the form its next drag
    // writes; empty hides it.
    void showArmedForm(const QString &formName);
    // What the last drop wrote, shown now and in the row's tooltip.
    void showDropNote(const QString &note);

Q_SIGNALS:
    void mouseDown(int index);
    void mouseUp(int index, QPointF localPos);
    // The keyboard, or a screen reader's press action, asks for the copy.
    void copyRequested(int index);
    // The row's menu, to open at globalPos.
    void menuRequested(int index, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString toolTipText() const;

    int m_index;
    QString m_caption;
    bool m_systemDragged = false;
    QLabel *m_armedBadge = nullptr;
    QString m_dropNote;
};
