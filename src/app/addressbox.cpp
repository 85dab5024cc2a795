#include "app/addressbox.h"

AddressBox::AddressBox(int index, QWidget *parent) : QCheckBox(parent), m_index(index)
{
    setObjectName(QStringLiteral("Check1"));
    setProperty("index", index);
}

void AddressBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
