/*
 * Finds the accessibility object under a screen point in another program, describes it and sets
 * its text, all over D-Bus. accessibleAt(), describe() and setTextContents() each set one
 * deadline, make sure of the bus through connected(), then send blocking messages through call(),
 * which grants each no more than the time left. The reply helpers turn an error or an empty reply
 * into an empty value, so a program that stays silent yields no result rather than a failure to
 * handle. The connection and the table of process ids are kept between lookups and dropped
 * together when the bus goes away.
 */
#include "desktop/linux/atspiclient.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QScopeGuard>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

const QString ConnectionName = QStringLiteral("talvex-atspi");
const QString RegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString NullPath = QStringLiteral("/org/a11y/atspi/null");
const QString AccessibleIface = QStringLiteral("org.a11y.atspi.Accessible");
const QString ComponentIface = QStringLiteral("org.a11y.atspi.Component");
const QString EditableTextIface = QStringLiteral("org.a11y.atspi.EditableText");
const QString PropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");

// Sent with both GetExtents and GetAccessibleAtPoint, so that rectangles and points share screen
// coordinates.
constexpr uint CoordTypeScreen = 0;
// A bit number, not a mask: accessibleAt() tests 1u << 7, which is 128, in the first word of the
// state set.
constexpr uint StateEditable = 7;
constexpr uint RelationLabelledBy = 2;
// Bounds the descent in accessibleAt(), which would otherwise not end in a tree whose objects keep
// naming one another.
constexpr int MaxDepth = 32;

QDBusMessage methodCall(const AtSpiObject &object, const QString &interface, const QString &method,
                        const QVariantList &arguments = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    m.setArguments(arguments);
    return m;
}

// Errors, timeouts among them, and replies without arguments both count as no answer. Code past
// this check may therefore take the first argument without testing for one.
bool isReply(const QDBusMessage &m)
{
    return m.type() == QDBusMessage::ReplyMessage && !m.arguments().isEmpty();
}

// Reads one pair of bus name and object path and moves the argument past it, which is what lets
// the list readers call this in a loop.
AtSpiObject objectFrom(const QDBusArgument &argument)
{
    AtSpiObject object;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> object.service >> path;
    argument.endStructure();
    object.path = path.path();
    return object;
}

AtSpiObject objectReply(const QDBusMessage &m)
{
    if (!isReply(m))
        return {};
    return objectFrom(m.arguments().constFirst().value<QDBusArgument>());
}

QList<AtSpiObject> objectListReply(const QDBusMessage &m)
{
    QList<AtSpiObject> objects;
    if (!isReply(m))
        return objects;
    const QDBusArgument argument = m.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd())
        objects << objectFrom(argument);
    argument.endArray();
    return objects;
}

// Without an answer the rectangle is null and contains no point, so accessibleAt() passes over
// that frame.
QRect rectReply(const QDBusMessage &m)
{
    if (!isReply(m))
        return {};
    const QDBusArgument argument = m.arguments().constFirst().value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    argument.beginStructure();
    argument >> x >> y >> w >> h;
    argument.endStructure();
    return {x, y, w, h};
}

QList<uint> uintListReply(const QDBusMessage &m)
{
    QList<uint> values;
    if (!isReply(m))
        return values;
    const QVariant first = m.arguments().constFirst();
    // The array may arrive still marshalled or already as a list; both forms are read.
    if (first.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = first.value<QDBusArgument>();
        argument >> values;
    } else {
        values = first.value<QList<uint>>();
    }
    return values;
}

QMap<QString, QString> stringMapReply(const QDBusMessage &m)
{
    QMap<QString, QString> map;
    if (!isReply(m))
        return map;
    const QVariant first = m.arguments().constFirst();
    if (first.canConvert<QDBusArgument>())
        first.value<QDBusArgument>() >> map;
    return map;
}

// The targets of the relations of one type, from GetRelationSet's a(ua(so)).
QList<AtSpiObject> relationTargets(const QDBusMessage &m, uint type)
{
    QList<AtSpiObject> targets;
    if (!isReply(m) || !m.arguments().constFirst().canConvert<QDBusArgument>())
        return targets;
    const QDBusArgument argument = m.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        uint relation = 0;
        argument.beginStructure();
        argument >> relation;
        argument.beginArray();
        while (!argument.atEnd()) {
            // Targets of other relation types are read too: the argument is a stream, and the
            // inner array has to be used up before it is closed.
            const AtSpiObject target = objectFrom(argument);
            if (relation == type)
                targets << target;
        }
        argument.endArray();
        argument.endStructure();
    }
    argument.endArray();
    return targets;
}

// How far two rectangles differ in position and size, 0 when they are the same. For x, y, width,
// height of 0, 0, 100, 50 against 10, 5, 100, 60 it is 10 + 5 + 0 + 10 = 25.
int rectDistance(const QRect &a, const QRect &b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()) + std::abs(a.width() - b.width())
        + std::abs(a.height() - b.height());
}

// Waits for fd to be ready for events until the deadline; false on time out.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd p{fd, events, 0};
    for (;;) {
        // A deadline without end reports -1 as its remaining time, which the clamp would turn into
        // 0, so it is handled apart. The time left is worked out anew after each interrupting
        // signal, so retries do not lengthen a limited wait.
        const int left = deadline.isForever()
            ? AtSpiClient::CallTimeoutMs
            : int(std::clamp<qint64>(deadline.remainingTime(), 0, AtSpiClient::CallTimeoutMs));
        const int n = ::poll(&p, 1, left);
        // poll() also wakes for errors and hang-ups, which were not asked for; those alone do not
        // count as ready.
        if (n > 0)
            return (p.revents & events) != 0;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// Whether the bus daemon at a unix socket answers the first line of a
// connection's handshake before the deadline. A stopped daemon still lets the
// kernel queue the connection, so only an answer shows it is serving.
bool UnixBusAnswers(const QByteArray &name, bool abstract, const QDeadlineTimer &deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract socket name follows a zero byte, which the zeroed address already holds; a path
    // starts at the first byte.
    const std::size_t offset = abstract ? 1 : 0;
    // One byte stays free for a path's closing zero: with Linux's 108-byte sun_path, a path of 107
    // bytes fits and one of 108 does not.
    if (name.isEmpty() || offset + std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
    // The kernel takes every byte counted here as part of an abstract name, so no closing zero is
    // added for one. A 10-byte name counts 11 bytes of sun_path either way: the leading zero if
    // abstract, the closing one if a path.
    const auto length
        = socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(name.size()) + (abstract ? 0 : 1));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0
        && !(errno == EINPROGRESS && waitFor(fd, POLLOUT, deadline)))
        return false;  // no daemon there, or its queue of connections is full
    // The D-Bus handshake opens with a zero byte, then names the user by the hex of the id's
    // decimal digits: user 1000 is sent as 31303030.
    const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
    if (::send(fd, hello.constData(), std::size_t(hello.size()), MSG_NOSIGNAL) != hello.size())
        return false;
    char answer[64];
    // What the answer says does not matter, a refusal shows a serving daemon too; 0 bytes means
    // the other end closed.
    return waitFor(fd, POLLIN, deadline) && ::recv(fd, answer, sizeof answer, 0) > 0;
}

// Whether the bus at a D-Bus address answers in time: false when none of its
// unix sockets does; true for a transport this cannot try, left to QtDBus.
bool BusAnswers(const QString &busAddress, const QDeadlineTimer &deadline)
{
    // Stays false when no unix path or abstract name is listed, as for an empty address, and the
    // result is then true.
    bool triable = false;
    for (const QString &entry : busAddress.split(u';', Qt::SkipEmptyParts)) {
        if (!entry.startsWith(QLatin1String("unix:")))
            continue;
        for (const QString &pair : entry.mid(5).split(u',')) {
            const bool abstract = pair.startsWith(QLatin1String("abstract="));
            if (!abstract && !pair.startsWith(QLatin1String("path=")))
                continue;
            triable = true;
            // Values in a D-Bus address are percent-encoded, so %20 has to become a space before
            // the name is used.
            const QByteArray name = QByteArray::fromPercentEncoding(pair.mid(pair.indexOf(u'=') + 1).toUtf8());
            if (UnixBusAnswers(name, abstract, deadline))
                return true;
        }
    }
    return !triable;
}

// The session bus as libdbus finds it.
QString SessionBusAddress()
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/bus");
    // With no socket there the address is empty, which BusAnswers() lets through, leaving the
    // search for the bus to QtDBus.
    return !runtime.isEmpty() && QFileInfo::exists(socket) ? QStringLiteral("unix:path=") + socket : QString();
}

}  // namespace

// AT-SPI names its null path where there is no object, so a filled-in service alone does not make
// an object.
bool AtSpiObject::isNull() const
{
    return service.isEmpty() || path.isEmpty() || path == NullPath;
}

AtSpiClient::AtSpiClient(std::function<QString()> addressFromDisplay)
    : m_addressFromDisplay(std::move(addressFromDisplay))
{
}

AtSpiClient::~AtSpiClient()
{
    // The connection is registered under one fixed name for the whole process, so this closes it
    // for any other client using that name.
    if (m_connected)
        QDBusConnection::disconnectFromBus(ConnectionName);
}

QDBusMessage AtSpiClient::call(const QDBusMessage &message, const QDeadlineTimer &deadline) const
{
    // Once the deadline is spent, calls return an error without being sent, so the loops in the
    // lookups run out quickly.
    const int left = int(std::min<qint64>(deadline.remainingTime(), CallTimeoutMs));
    if (left <= 0 && !deadline.isForever())
        return message.createErrorReply(QDBusError::Timeout, QStringLiteral("out of time"));
    // Block, not BlockWithGui: no events of our own run while we wait.
    return QDBusConnection(ConnectionName).call(message, QDBus::Block, deadline.isForever() ? CallTimeoutMs : left);
}

// Tries the environment, then the display, and only then asks the session bus, the one source that
// costs a call. An empty result means no address was found.
QString AtSpiClient::busAddress(const QDeadlineTimer &deadline) const
{
    const QString fromEnvironment = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (m_addressFromDisplay) {
        const QString fromDisplay = m_addressFromDisplay();
        if (!fromDisplay.isEmpty())
            return fromDisplay;
    }
    // Connecting waits for the bus's welcome without a time limit of ours.
    if (!BusAnswers(SessionBusAddress(), deadline))
        return {};
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return {};
    const QDBusMessage m
        = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                         QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    // At least 1 ms, so that a deadline used up while connecting still gives a positive timeout.
    const int left = int(std::clamp<qint64>(deadline.remainingTime(), 1, CallTimeoutMs));
    const QDBusMessage r = session.call(m, QDBus::Block, left);
    return isReply(r) ? r.arguments().constFirst().toString() : QString();
}

bool AtSpiClient::connected(const QDeadlineTimer &deadline)
{
    // The flag only says that a connection was made once; whether it still stands has to be asked
    // each time.
    if (m_connected && QDBusConnection(ConnectionName).isConnected())
        return true;
    if (m_connected) {
        // The bus went away (a new session, a restarted launcher): start over.
        QDBusConnection::disconnectFromBus(ConnectionName);
        // Connection names are given out by a bus, and a new bus may give the same name to another
        // process.
        m_pids.clear();
        m_connected = false;
    }
    const QString address = busAddress(deadline);
    if (address.isEmpty() || !BusAnswers(address, deadline))
        return false;
    const QDBusConnection bus = QDBusConnection::connectToBus(address, ConnectionName);
    if (!bus.isConnected()) {
        // A failed connection stays registered under its name, and connectToBus() would hand it
        // back next time; removing it lets a later call try afresh.
        QDBusConnection::disconnectFromBus(ConnectionName);
        return false;
    }
    m_connected = true;
    return true;
}

// The children of the registry's root are the running accessible applications. Process ids are
// cached by bus name, so a later lookup asks only about newcomers.
QList<AtSpiObject> AtSpiClient::applicationsOf(std::int64_t pid, const QDeadlineTimer &deadline)
{
    QList<AtSpiObject> matches;
    const QList<AtSpiObject> apps = objectListReply(
        call(methodCall({RegistryService, RootPath}, AccessibleIface, QStringLiteral("GetChildren")), deadline));
    for (const AtSpiObject &app : apps) {
        auto known = m_pids.constFind(app.service);
        if (known == m_pids.constEnd()) {
            // The bus daemon answers this, not the program.
            const QDBusMessage m = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
            const QDBusMessage r = call(QDBusMessage(m) << app.service, deadline);
            // Not cached, so the next lookup asks about this application again.
            if (!isReply(r))
                continue;
            known = m_pids.insert(app.service, std::int64_t(r.arguments().constFirst().toUInt()));
        }
        if (*known == pid)
            matches << app;
    }
    return matches;
}

// Works in two stages: choose the top-level frame that fits the window best, then go down from it
// to the innermost object at the point. answered is set only at the end, so each earlier return
// reports no hit.
AtSpiHit AtSpiClient::accessibleAt(std::int64_t pid, ScreenPoint point, const QRect &window)
{
    AtSpiHit hit;
    // One budget for the whole lookup, connecting included, however many calls it takes.
    const QDeadlineTimer deadline(LookupBudgetMs);
    if (pid <= 0 || !connected(deadline))
        return hit;

    // The program's top-level objects that hold the point, the one that best
    // matches the X window first: a program may have several windows at once.
    QList<std::pair<int, AtSpiObject>> frames;
    for (const AtSpiObject &app : applicationsOf(pid, deadline)) {
        const QDBusMessage children = call(methodCall(app, AccessibleIface, QStringLiteral("GetChildren")), deadline);
        if (!isReply(children))
            return hit;  // a program that does not answer gets no more calls
        for (const AtSpiObject &frame : objectListReply(children)) {
            const QRect extents = rectReply(
                call(methodCall(frame, ComponentIface, QStringLiteral("GetExtents"), {CoordTypeScreen}), deadline));
            if (extents.contains(point.x, point.y))
                frames.append({rectDistance(extents, window), frame});
        }
    }
    if (frames.isEmpty())
        return hit;
    // Ties keep the order in which the programs listed their frames; only the first frame is used.
    std::stable_sort(frames.begin(), frames.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    const AtSpiObject frame = frames.constFirst().second;
    AtSpiObject leaf = frame;
    // Each object is asked again about the same point, so it does not matter whether a program
    // answers with its direct child or with a deeper object.
    for (int depth = 0; depth < MaxDepth; ++depth) {
        const QDBusMessage r = call(methodCall(leaf, ComponentIface, QStringLiteral("GetAccessibleAtPoint"),
                                               {point.x, point.y, CoordTypeScreen}),
                                    deadline);
        // Silence halfway down drops the lookup rather than passing off an outer container as the
        // object at the point.
        if (!isReply(r))
            return hit;
        const AtSpiObject child = objectReply(r);
        // No child, or the object itself, means that nothing deeper holds the point.
        if (child.isNull() || child == leaf)
            break;
        leaf = child;
    }
    if (leaf == frame)
        return hit;  // the tree stops at the window: nothing known inside it

    const QDBusMessage interfaces = call(methodCall(leaf, AccessibleIface, QStringLiteral("GetInterfaces")), deadline);
    const QDBusMessage state = call(methodCall(leaf, AccessibleIface, QStringLiteral("GetState")), deadline);
    if (!isReply(interfaces) || !isReply(state))
        return hit;
    const QList<uint> states = uintListReply(state);
    hit.answered = true;
    hit.object = leaf;
    // Two separate facts: whether the object offers the interface that setTextContents() calls,
    // and whether its state says it can be edited now.
    hit.editableText = interfaces.arguments().constFirst().toStringList().contains(EditableTextIface);
    hit.editable = !states.isEmpty() && (states.constFirst() & (1u << StateEditable));
    return hit;
}

// True only when the program itself answers that it took the text; a timeout gives false, though
// the program may still act on the call.
bool AtSpiClient::setTextContents(const AtSpiObject &object, const QString &text)
{
    const QDeadlineTimer deadline(CallTimeoutMs);
    if (object.isNull() || !connected(deadline))
        return false;
    const QDBusMessage r
        = call(methodCall(object, EditableTextIface, QStringLiteral("SetTextContents"), {text}), deadline);
    return isReply(r) && r.arguments().constFirst().toBool();
}

QString AtSpiClient::stringProperty(const AtSpiObject &object, const QString &name,
                                    const QDeadlineTimer &deadline) const
{
    const QDBusMessage r
        = call(methodCall(object, PropertiesIface, QStringLiteral("Get"), {AccessibleIface, name}), deadline);
    // Get wraps the value in a D-Bus variant, hence the second unwrapping. A failed call and an
    // empty property look alike to the caller.
    return isReply(r) ? r.arguments().constFirst().value<QDBusVariant>().variant().toString() : QString();
}

FieldDescription AtSpiClient::describe(const AtSpiObject &object)
{
    FieldDescription field;
    const QDeadlineTimer deadline(LookupBudgetMs);
    if (object.isNull() || !connected(deadline))
        return field;
    field.name = stringProperty(object, QStringLiteral("Name"), deadline);
    // A field without a name of its own takes the names of the objects that label it, joined by
    // spaces in the order given.
    if (field.name.isEmpty()) {
        QStringList labels;
        const QDBusMessage relations
            = call(methodCall(object, AccessibleIface, QStringLiteral("GetRelationSet")), deadline);
        for (const AtSpiObject &label : relationTargets(relations, RelationLabelledBy))
            labels << stringProperty(label, QStringLiteral("Name"), deadline);
        field.name = labels.join(u' ');
    }
    field.description = stringProperty(object, QStringLiteral("Description"), deadline);
    const QMap<QString, QString> attributes
        = stringMapReply(call(methodCall(object, AccessibleIface, QStringLiteral("GetAttributes")), deadline));
    // The second key counts only where the first is absent; a placeholder-text that is present but
    // empty still wins.
    field.placeholder
        = attributes.value(QStringLiteral("placeholder-text"), attributes.value(QStringLiteral("placeholder")));
    bool known = false;
    const int maxLength = attributes.value(QStringLiteral("maxlength")).toInt(&known);
    // -1 stands for no known limit: "120" gives 120, while "0", text that is not a number and a
    // missing attribute all give -1.
    field.maxLength = known && maxLength > 0 ? maxLength : -1;
    return field;
}
