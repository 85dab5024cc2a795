#pragma once

#include <QAccessibleWidget>

class RowButton;

// A palette row as screen readers see it: an option button (the rows keep
// their exclusivity in a button group, so Qt alone would call them check
// boxes) named by its text, described by the detail it holds (set as the
// row's accessible description), whose press action copies the row.
class RowAccessible final : public QAccessibleWidget {
public:
    explicit RowAccessible(RowButton *row);

    // Makes Qt ask this class for every RowButton.
    static void install();

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    RowButton *row() const;
};
