#pragma once

#include <QCheckBox>

// An address-part check box. The user toggles between clear and ticked; the
// greyed state is set only by code and counts as not ticked.
class AddressBox final : public QCheckBox {
    Q_OBJECT
public:
    AddressBox(int index, QWidget *parent);
    int index() const { return m_index; }

protected:
    void nextCheckState() override;

private:
    int m_index;
};
