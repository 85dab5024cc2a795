#pragma once

#include "core/textforms.h"

#include <QMenu>

#include <functional>

// A palette row's own menu: the other forms of its text, each shown with its
// result, to copy or to arm the row's next drag with, and the switch that
// lets drops take the form the field asks for.
class RowMenu final : public QMenu {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const TextForm &)> copy;
        std::function<void(const TextForm &)> arm;
        std::function<void()> disarm;
        std::function<void(bool)> chooseByField;
    };

    // detail: what the row holds (電話番号), for screen readers.
    RowMenu(const QString &text, const QString &detail, bool armed, bool choosesByField, Actions actions,
            QWidget *parent);
};
