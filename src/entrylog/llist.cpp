#include "entrylog/llist.h"

#include "desktop/centreonscreen.h"
#include "desktop/desktopservices.h"
#include "desktop/fonts.h"
#include "desktop/formsetup.h"
#include "entrylog/entrylinedelegate.h"
#include "entrylog/entrylistview.h"
#include "entrylog/entrylogfile.h"
#include "entrylog/entrylogmessages.h"
#include "entrylog/entryviewmodel.h"
#include "entrylog/llistlayout.h"
#include "entrylog/logfindbar.h"
#include "entrylog/logviewcontrols.h"
#include "entrylog/sizerule.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressBar>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

lList::lList(DesktopServices &desktop, QWidget *parent)
    : QDialog(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_desktop(desktop), m_twips(desktop.TwipsPerPixel()), m_path(EntryLogPath(desktop))
{
    SetUpModelessForm(*this, QStringLiteral("lList"), QStringLiteral("応募データベース"),
                      Fonts::font(Fonts::gothic(), LogLayout::PointSize), LogLayout::background());

    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("DesignedWindow"));
    buildControls();
    setTabOrder();
    resize(m_twips.size(LogLayout::ClientWidth, LogLayout::ClientHeight) + QSize(0, findBarHeight()));
    placeFindBar();
    updateMinimumSize();
    m_list->setFocus();

    m_working = new QProgressBar(m_surface);
    m_working->setObjectName(QStringLiteral("Working"));
    m_working->setRange(0, 0);  // busy: how long a read or a sort takes is not known ahead
    m_working->hide();
    connect(&m_loadWatcher, &QFutureWatcherBase::finished, this, &lList::loadFinished);
    connect(&m_saveWatcher, &QFutureWatcherBase::finished, this, &lList::saveFinished);
}

lList::~lList() = default;

void lList::buildControls()
{
    using namespace LogLayout;

    m_shape = new QFrame(m_surface);
    m_shape->setObjectName(QStringLiteral("Shape1"));
    m_shape->setStyleSheet(
        QStringLiteral("#Shape1 { border: 1px solid %1; background: transparent; }").arg(shapeBorder().name()));
    m_shape->setGeometry(m_twips.rect(Shape1));

    for (const Heading &heading : totalHeadings) {
        auto *label = new QLabel(QString::fromUtf16(heading.caption), m_surface);
        label->move(m_twips.point(heading.left, heading.top));
        label->adjustSize();
    }
    QLabel *valueLabels[values.size()];
    for (std::size_t i = 0; i < values.size(); ++i) {
        auto *label = new QLabel(QStringLiteral("0"), m_surface);
        label->setObjectName(QString::fromLatin1(values[i].name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(m_twips.rect(values[i].left, values[i].top, ValueWidth, ValueHeight));
        valueLabels[i] = label;
    }
    m_total = valueLabels[0];
    m_won = valueLabels[1];
    m_lost = valueLabels[2];
    m_rate = valueLabels[3];
    m_pending = valueLabels[4];
    auto *percent = new QLabel(QStringLiteral("%"), m_surface);
    percent->setObjectName(QString::fromLatin1(percentSign.name));
    percent->move(m_twips.point(percentSign.left, percentSign.top));
    percent->setFixedHeight(m_twips.y(ValueHeight));
    percent->adjustSize();

    const QFont small = Fonts::font(Fonts::proportionalGothic(), SmallPointSize);
    for (std::size_t i = 0; i < columnHeadings.size(); ++i) {
        auto *label = new QLabel(QString::fromUtf16(columnHeadings[i].caption), m_surface);
        label->setFont(small);
        label->move(m_twips.point(columnHeadings[i].left, columnHeadings[i].top));
        label->adjustSize();
        m_columnHeadings[i] = label;
    }

    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(QString::fromUtf16(buttons[i].caption), m_surface);
        button->setObjectName(QString::fromLatin1(buttons[i].name));
        button->setFont(small);
        button->setGeometry(m_twips.rect(buttons[i].left, ButtonTop, buttons[i].width, ButtonHeight));
        m_buttons[i] = button;
    }
    m_buttons[AddButton]->setDefault(true);
    setEditButtonsEnabled(false);
    connect(m_buttons[AddButton], &QPushButton::clicked, this, &lList::Command1_Click);
    connect(m_buttons[UpdateButton], &QPushButton::clicked, this, &lList::Command2_Click);
    connect(m_buttons[DeleteButton], &QPushButton::clicked, this, &lList::Command3_Click);

    m_list = new EntryListView(m_surface);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setFont(font());
    m_controls = new LogViewControls(*this, m_desktop, m_model, *m_list, m_columnHeadings);
    m_view = &m_controls->view();
    m_delegate = new EntryLineDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setGeometry(m_twips.rect(List1));
    m_list->viewport()->installEventFilter(this);
    // A line chosen with the keyboard enables editing as a click does.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!selected.isEmpty())
                    List1_MouseDown();
            });
    updateColumnStops();
}

void lList::setTabOrder()
{
    SetTabChain({m_list, m_buttons[AddButton], m_buttons[UpdateButton], m_buttons[DeleteButton]});
}

int lList::findBarHeight() const
{
    return m_twips.y(LogLayout::FindBarHeight);
}

void lList::placeFindBar()
{
    const int bar = findBarHeight();
    m_controls->findBar().setGeometry(0, 0, width(), bar);
    m_surface->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

// Stops under the column headings, measured from where a line's text
// begins; past the last, every eight average characters, as a list box's
// default stops fall.
void lList::updateColumnStops()
{
    const int origin = m_list->x() + m_list->frameWidth() + EntryLineDelegate::TextMargin;
    QList<int> stops;
    for (std::size_t i = 1; i < m_columnHeadings.size(); ++i)
        stops << m_columnHeadings[i]->x() - origin;
    m_delegate->setStops(ColumnStops(stops, 8 * QFontMetrics(m_list->font()).averageCharWidth()));
    m_list->viewport()->update();
}

void lList::setEditButtonsEnabled(bool enabled)
{
    m_buttons[UpdateButton]->setEnabled(enabled);
    m_buttons[DeleteButton]->setEnabled(enabled);
}

// --- Load and save ---------------------------------------------------------

void lList::Form_Load()
{
    CentreOnScreen(this, m_desktop);
    if (QFileInfo(m_path).size() >= LogFileQueue::BackgroundFileBytes) {
        loadInBackground();
        return;
    }
    if (const LogTransfer loaded = TransferEntryLog(LoadLog); loaded.status == LogTransfer::Unreadable)
        m_desktop.ShowMessage(EntryLogMessages::unreadLog(loaded.error), MessageStyle::Exclamation);
}

LogTransfer lList::takeRead(const TextFileContents &contents, EntryLog::Prepared log, bool exists)
{
    if (!exists)
        return {LogTransfer::Missing, contents.error};
    // Whatever was read is shown; the file itself is left alone.
    m_model.assign(std::move(log));
    RefreshTotals();
    m_fileUnread = !contents.complete;
    if (m_fileUnread)
        return {LogTransfer::Unreadable, UnreadFileNotice(contents.fileError)};
    return {};
}

void lList::useFileQueue(LogFileQueue &queue)
{
    m_queue = &queue;
}

LogFileQueue &lList::fileQueue()
{
    if (!m_queue) {
        m_ownQueue = std::make_unique<LogFileQueue>();
        m_queue = m_ownQueue.get();
    }
    return *m_queue;
}

void lList::loadInBackground()
{
    m_loading = true;
    showWorking();
    m_loadWatcher.setFuture(fileQueue().read(m_path));
}

void lList::loadFinished()
{
    if (!m_loading)
        return;  // taken in already, or the window closed meanwhile
    m_loading = false;
    LogFileQueue::Read read = m_loadWatcher.result();
    m_loadWatcher.setFuture({});  // the list's only copy is the model's
    showWorking();
    if (const LogTransfer loaded = takeRead(read.contents, std::move(read.log), read.exists);
        loaded.status == LogTransfer::Unreadable)
        m_desktop.ShowMessage(EntryLogMessages::unreadLog(loaded.error), MessageStyle::Exclamation);
}

// What needs the list waits for the read: an entry stored into a list not
// yet read would be saved over the entries still being read.
void lList::ensureLoaded()
{
    if (!m_loading)
        return;
    m_loadWatcher.waitForFinished();
    loadFinished();
}

// While a read runs the list can be neither chosen from nor added to; a save
// leaves everything usable, and a change meanwhile is saved after it.
void lList::showWorking()
{
    m_working->setVisible(m_loading || m_saving);
    m_working->setAccessibleName(m_loading ? QStringLiteral("読み込み中") : QStringLiteral("保存中"));
    const int height = m_twips.y(240);  // a row's height, over the middle of the list
    m_working->setGeometry(m_list->x() + m_list->width() / 4, m_list->y() + (m_list->height() - height) / 2,
                           m_list->width() / 2, height);
    m_working->raise();
    m_list->setEnabled(!m_loading);
    m_buttons[0]->setEnabled(!m_loading);
    if (m_loading)
        setEditButtonsEnabled(false);
}

void lList::saveInBackground()
{
    if (m_saving) {
        m_saveAgain = true;
        return;
    }
    m_saving = true;
    m_saveAgain = false;
    showWorking();
    m_saveWatcher.setFuture(fileQueue().write(m_path, m_model.log().lines()));
}

void lList::saveFinished()
{
    if (!m_saving)
        return;
    m_saving = false;
    m_lastSave = m_saveWatcher.result();
    if (m_saveAgain) {
        saveInBackground();
        return;
    }
    showWorking();
    if (m_lastSave) {
        m_fileHoldsList = true;
        RefreshTotals();
    } else if (!m_closing) {
        reportSave({LogTransfer::Failed, m_lastSave.error});
    }
}

// Until the writes under way are done; the window is drawn meanwhile, and
// takes no input.
void lList::waitWhileSaving()
{
    while (m_saving) {
        if (m_saveWatcher.isFinished()) {
            saveFinished();  // which may begin the write of a newer list
            continue;
        }
        QEventLoop loop;
        connect(&m_saveWatcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

// The list on disk before the window closes or the program ends.
LogTransfer lList::saveAndWait()
{
    m_closing = true;
    waitWhileSaving();
    LogTransfer result;
    if (!m_fileHoldsList) {
        if (m_fileUnread || m_model.log().size() < LogFileQueue::BackgroundLines) {
            result = TransferEntryLog(SaveLog);
        } else {
            saveInBackground();
            waitWhileSaving();
            if (!m_fileHoldsList)
                result = {LogTransfer::Failed, m_lastSave.error};
        }
    }
    m_closing = false;
    return result;
}

LogTransfer lList::TransferEntryLog(int mode)
{
    if (mode == LoadLog) {
        LogFileQueue::Read read = LogFileQueue::readNow(m_path);
        return takeRead(read.contents, std::move(read.log), read.exists);
    }
    const SaveResult saved = writeFile(m_model.log().lines());
    if (!saved)
        return {LogTransfer::Failed, saved.error};
    m_fileHoldsList = true;
    RefreshTotals();
    return {};
}

// A file that could not be read whole is set aside at the first write, not
// lost, and the user is told where it went.
SaveResult lList::writeFile(const QStringList &lines)
{
    const SaveResult saved = WriteLog(m_path, lines, m_fileUnread ? OldFile::SetAside : OldFile::Replace);
    if (!saved.keptAs.isEmpty()) {
        m_fileUnread = false;
        m_desktop.ShowMessage(SetAsideMessage(m_path, saved.keptAs), MessageStyle::Information);
    }
    return saved;
}

LogTransfer lList::ImportEntries(const QStringList &lines)
{
    // Its own write goes after the read and any write under way.
    ensureLoaded();
    waitWhileSaving();
    // The file first: only when it holds them all do they join the list.
    QStringList all = m_model.log().lines() + lines;
    std::sort(all.begin(), all.end());
    const SaveResult written = writeFile(all);
    if (written) {
        for (const QString &line : lines)
            m_model.insertLine(line);
        m_fileHoldsList = true;
        RefreshTotals();
        return {};
    }
    m_desktop.ShowMessage(
        EntryLogMessages::importNotAdded(EntryLogMessages::saveFailed(QDir::toNativeSeparators(m_path), written.error)),
        MessageStyle::Exclamation);
    return {LogTransfer::Failed, written.error};
}

// Every change is saved as it is made, so that a signal, a logout or a crash
// loses nothing. A failed save keeps the change in the list; the next change
// or the close tries again.
void lList::saveChange()
{
    m_fileHoldsList = false;
    if (m_saving || (!m_fileUnread && m_model.log().size() >= LogFileQueue::BackgroundLines))
        saveInBackground();
    else
        reportSave(TransferEntryLog(SaveLog));
}

void lList::reportSave(const LogTransfer &saved)
{
    if (saved.status == LogTransfer::Failed)
        m_desktop.ShowMessage(EntryLogMessages::saveFailed(QDir::toNativeSeparators(m_path), saved.error),
                              MessageStyle::Exclamation);
}

void lList::SavePending()
{
    if (m_loading || (m_fileHoldsList && !m_saving))
        return;  // a list still being read has not changed
    reportSave(saveAndWait());
}

void lList::SaveBeforeExit()
{
    if (m_savedForExit)
        return;
    m_savedForExit = true;
    SavePending();
}

// True when the window may close: the list is saved, or the user lets a
// failed save go.
bool lList::Form_Unload()
{
    if (m_loading) {
        m_loading = false;  // nothing has changed; the read's result is let go
        return true;
    }
    if (m_savedForExit || (m_fileHoldsList && !m_saving))
        return true;
    const LogTransfer saved = saveAndWait();
    switch (saved.status) {
    case LogTransfer::Failed:
        return m_desktop.ShowMessage(
                   EntryLogMessages::saveFailedAskClose(QDir::toNativeSeparators(m_path), saved.error),
                   MessageStyle::OkCancel | MessageStyle::Exclamation)
            == MessageButton::Ok;
    default: return true;
    }
}

void lList::closeEvent(QCloseEvent *event)
{
    if (!Form_Unload()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed();
}

// --- Totals ----------------------------------------------------------------

void lList::RefreshTotals()
{
    const EntryTotals &totals = m_model.log().totals();
    m_total->setText(QString::number(totals.total));
    m_won->setText(QString::number(totals.won));
    m_lost->setText(QString::number(totals.lost));
    m_pending->setText(QString::number(totals.pending));
    m_rate->setText(QString::number(WinRate(totals.won, totals.lost)));
    m_controls->refresh();
}

void lList::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void lList::Form_Activate()
{
    RefreshTotals();
}

// --- The list --------------------------------------------------------------

int lList::ListIndex() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : m_view->mapToSource(rows.first()).row();
}

void lList::setListIndex(int index)
{
    const QModelIndex shown
        = index < 0 || index >= ListCount() ? QModelIndex() : m_view->mapFromSource(m_model.index(index));
    if (!shown.isValid())
        m_list->selectionModel()->clearSelection();
    else
        m_list->setCurrentIndex(shown);
}

QStringList lList::ShownLines() const
{
    QStringList lines;
    lines.reserve(m_view->rowCount());
    for (int row = 0, rows = m_view->rowCount(); row < rows; ++row)
        lines << m_model.log().at(m_view->mapToSource(m_view->index(row, 0)).row());
    return lines;
}

int lList::ListCount() const
{
    return int(m_model.log().size());
}

QString lList::List(int index) const
{
    return m_model.log().at(index);
}

QPersistentModelIndex lList::lineAt(int index) const
{
    return QPersistentModelIndex(m_model.index(index));
}

void lList::StoreEntry(const QString &line, const QPersistentModelIndex &replacing)
{
    ensureLoaded();
    if (replacing.isValid() && replacing.model() == &m_model)
        m_model.removeLine(replacing.row());
    m_model.insertLine(line);
    setEditButtonsEnabled(false);
    // The totals follow at once rather than when the window is next activated.
    RefreshTotals();
    saveChange();
}

bool lList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            List1_MouseDown();
        else if (event->type() == QEvent::MouseButtonDblClick)
            List1_DblClick();
    }
    return QDialog::eventFilter(watched, event);
}

void lList::List1_MouseDown()
{
    setEditButtonsEnabled(true);
}

void lList::List1_DblClick()
{
    Q_EMIT editEntryRequested();
}

void lList::Command1_Click()
{
    Q_EMIT newEntryRequested();
}

void lList::Command2_Click()
{
    Q_EMIT editEntryRequested();
}

void lList::Command3_Click()
{
    const int selected = ListIndex();
    if (selected >= 0
        && m_desktop.ShowMessage(EntryLogMessages::deleteQuestion(), MessageStyle::OkCancel | MessageStyle::Exclamation)
            == MessageButton::Ok) {
        m_model.removeLine(selected);
        setEditButtonsEnabled(false);
        saveChange();
    }
    RefreshTotals();
}

// --- Size ------------------------------------------------------------------

QMargins lList::frame() const
{
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom());
    if (!margins.isNull())
        return margins;
    const int side = LogLayout::StandardFramePixels;
    return {side, side, side, side};
}

QSizeF lList::outerSizeTwips() const
{
    const QMargins margins = frame();
    const QSize outer = (size() - QSize(0, findBarHeight())).grownBy(margins);
    return {m_twips.twipsX(outer.width()), m_twips.twipsY(outer.height())};
}

// The window system keeps the window from getting smaller than the rule
// allows, so the rule rarely has to push back.
void lList::updateMinimumSize()
{
    const QMargins margins = frame();
    const int width = int(std::ceil(LogSizeRule::MinimumWidth / m_twips.twipsPerPixel().x()));
    const int height = int(std::ceil(LogSizeRule::MinimumHeight / m_twips.twipsPerPixel().y()));
    setMinimumSize(width - margins.left() - margins.right(),
                   height - margins.top() - margins.bottom() + findBarHeight());
}

void lList::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeFindBar();
    updateMinimumSize();
    Form_Resize();
}

void lList::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    updateMinimumSize();  // the frame is known once the window is shown
}

void lList::Form_Resize()
{
    const auto outcome = LogSizeRule::Apply(outerSizeTwips(), isMinimized());
    if (!outcome)
        return;
    // The list first: a resize of the window may come back at once as a
    // nested resize event, which then sizes the list by the size it got.
    m_list->resize(m_twips.size(outcome->list.width(), outcome->list.height()));
    if (outcome->windowChanged) {
        const QMargins margins = frame();
        const QSize outer(int(std::ceil(outcome->window.width() / m_twips.twipsPerPixel().x())),
                          int(std::ceil(outcome->window.height() / m_twips.twipsPerPixel().y())));
        resize(outer.shrunkBy(margins) + QSize(0, findBarHeight()));
    }
}
