#pragma once

#include <QCheckBox>

// An address-part check box. The user toggles between clear and ticked; the
// greyed state is set only by code and counts as not ticked.
class AddressBox final : public QCheckBox {
    Q_OBJECT
public:
    AddressBox(int index, QWidget *parent);
    int index() const { return m_index; }

    // The part's whole text, of which the box lays out only the part that
    // can show (ShownCaption).
    void setCaption(const QString &caption);
    const QString &caption() const { return m_caption; }

protected:
    void nextCheckState() override;

private:
    int m_index;
    QString m_caption;
};
