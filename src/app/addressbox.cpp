/*
 * A check box that keeps its number and full caption beside the shortened text it shows.
 */
#include "app/addressbox.h"

#include "app/showncaption.h"

AddressBox::AddressBox(int index, QWidget *parent) : QCheckBox(parent), m_index(index)
{
    setObjectName(QStringLiteral("Check1"));
    setProperty("index", index);
}

void AddressBox::setCaption(const QString &caption)
{
    m_caption = caption;
    setText(ShownCaption(caption));
}

void AddressBox::nextCheckState()
{
    // A click on a greyed box ticks it.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
