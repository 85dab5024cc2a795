#pragma once

#include <QRadioButton>

// A palette row: an option button that reports mouse presses and releases of
// any button instead of toggling itself. Qt delivers the release to the
// pressed button wherever it happens, as the drag needs.
class RowButton final : public QRadioButton {
    Q_OBJECT
public:
    RowButton(int index, QWidget *parent);
    int index() const { return m_index; }

    // Carries the row's text (text/plain) to wherever the user releases it;
    // returns when the drop is over.
    void dragText(const QImage &icon);

Q_SIGNALS:
    void mouseDown(int index);
    void mouseUp(int index, QPointF localPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_index;
    bool m_systemDragged = false;
};
