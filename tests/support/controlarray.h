#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <algorithm>

// A form's control array: the controls of one object name, in the order of
// their "index" property.
template<class T> QList<T *> controlArray(const QWidget *form, const char *name)
{
    QList<T *> items = form->findChildren<T *>(QString::fromLatin1(name));
    std::sort(items.begin(), items.end(),
              [](T *a, T *b) { return a->property("index").toInt() < b->property("index").toInt(); });
    return items;
}

// One control of a control array: the one whose "index" property is index.
template<class T> T *arrayItem(const QWidget *form, const char *name, int index)
{
    for (T *item : form->findChildren<T *>(QString::fromLatin1(name)))
        if (item->property("index").toInt() == index)
            return item;
    return nullptr;
}
