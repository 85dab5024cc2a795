#pragma once

#include <QPointF>
#include <QRect>
#include <QtMath>

// A control's place in the designer's twips: left and top within the
// parent's client area, width and height.
struct TwipsRect {
    double left, top, width, height;
};

// Converts the designer's twips (1/1440 inch) to pixels and back, through the
// screen's twips per pixel (15 at 96 dpi).
class TwipsScale {
public:
    explicit TwipsScale(QPointF twipsPerPixel = {15.0, 15.0}) : m_tpp(twipsPerPixel) {}

    QPointF twipsPerPixel() const { return m_tpp; }

    int x(double twips) const { return qRound(twips / m_tpp.x()); }
    int y(double twips) const { return qRound(twips / m_tpp.y()); }
    QPoint point(double left, double top) const { return {x(left), y(top)}; }
    QSize size(double width, double height) const { return {x(width), y(height)}; }
    QRect rect(double left, double top, double width, double height) const
    {
        return {point(left, top), size(width, height)};
    }
    QRect rect(const TwipsRect &r) const { return rect(r.left, r.top, r.width, r.height); }

    double twipsX(double pixels) const { return pixels * m_tpp.x(); }
    double twipsY(double pixels) const { return pixels * m_tpp.y(); }

private:
    QPointF m_tpp;
};
