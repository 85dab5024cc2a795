#pragma once

#include "core/desktopservices.h"
#include "core/fieldform.h"

#include <QHash>
#include <QRect>
#include <QString>

#include <functional>

class QDBusMessage;
class QDeadlineTimer;

// An object on the accessibility bus: the program's bus name and its path.
struct AtSpiObject {
    QString service;
    QString path;
    bool isNull() const;
    friend bool operator==(const AtSpiObject &, const AtSpiObject &) = default;
};

// What the accessibility bus says lies at a screen point.
struct AtSpiHit {
    // False when the program is not on the bus, does not answer in time, or
    // its tree stops at its window: the bus knows nothing useful there.
    bool answered = false;
    AtSpiObject object;
    bool editableText = false;  // offers EditableText: its contents can be set
    bool editable = false;      // its state says the user can type into it
};

// The few AT-SPI 2 calls a drop needs, made straight on the accessibility
// bus with QtDBus so that every call has its own short timeout and nothing
// listens to the bus's events between drops. Connecting waits for the bus's
// welcome with libdbus's own long timeout, so a bus behind a unix socket is
// first tried by hand within the drop's time; one on any other transport is
// not, and a bus that stops answering in between still holds the drop up.
class AtSpiClient {
public:
    // addressFromDisplay: the bus address a session publishes on its display,
    // or empty.
    explicit AtSpiClient(std::function<QString()> addressFromDisplay = {});
    ~AtSpiClient();

    // The innermost accessible object at point in the program with process id
    // pid, looking first in its top-level whose extents best match window.
    AtSpiHit accessibleAt(std::int64_t pid, ScreenPoint point, const QRect &window);
    // Replaces the object's whole text; true when it said it did.
    bool setTextContents(const AtSpiObject &object, const QString &text);
    // What the object says about itself: its name, or else the names of the
    // labels it is labelled by (GTK's entries); its description; the
    // placeholder and maximum length among its attributes (GTK's
    // placeholder-text, Chromium's placeholder and maxlength).
    FieldDescription describe(const AtSpiObject &object);

    // Longest wait for one call, and for the whole of one look-up.
    static constexpr int CallTimeoutMs = 250;
    static constexpr int LookupBudgetMs = 400;

private:
    bool connected(const QDeadlineTimer &deadline);
    QString busAddress(const QDeadlineTimer &deadline) const;
    QDBusMessage call(const QDBusMessage &message, const QDeadlineTimer &deadline) const;
    QString stringProperty(const AtSpiObject &object, const QString &name, const QDeadlineTimer &deadline) const;
    QList<AtSpiObject> applicationsOf(std::int64_t pid, const QDeadlineTimer &deadline);

    std::function<QString()> m_addressFromDisplay;
    bool m_connected = false;
    // Unique bus names are never reused while a bus runs.
    QHash<QString, std::int64_t> m_pids;
};
