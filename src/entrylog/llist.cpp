#include "entrylog/llist.h"

#include "core/backupbeforechange.h"
#include "desktop/centreonscreen.h"
#include "core/datafolder.h"
#include "core/desktopservices.h"
#include "desktop/fonts.h"
#include "core/restorebackup.h"
#include "desktop/formsetup.h"
#include "desktop/windowplace.h"
#include "entrylog/entrylinedelegate.h"
#include "entrylog/entrylistview.h"
#include "core/entrylogfile.h"
#include "core/entrylogmessages.h"
#include "entrylog/entryviewmodel.h"
#include "entrylog/llistlayout.h"
#include "entrylog/logfindbar.h"
#include "entrylog/logviewcontrols.h"
#include "core/sizerule.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QScopedValueRollback>

#include <algorithm>
#include <atomic>
#include <cmath>

lList::lList(DesktopServices &desktop, QWidget *parent)
    : QDialog(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_desktop(desktop), m_twips(desktop.TwipsPerPixel()),
      m_document(new EntryLogDocument(EntryLogPath(desktop), this))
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
    connectDocument();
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
    m_list->setAccessibleName(QStringLiteral("応募の一覧"));
    m_list->setFont(font());
    m_controls = new LogViewControls(*this, m_desktop, m_document->model(), *m_list, m_columnHeadings);
    m_view = &m_controls->view();
    connect(m_controls->findBar().undo, &QAction::triggered, this, &lList::Undo);
    connect(m_controls->findBar().redo, &QAction::triggered, this, &lList::Redo);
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
    // The designed order, then the find bar's box and its menu, then round again.
    const LogFindBar &bar = m_controls->findBar();
    SetTabChain({m_list, m_buttons[AddButton], m_buttons[UpdateButton], m_buttons[DeleteButton], bar.searchBox(),
                 bar.toolsButton(), m_list});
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

void lList::connectDocument()
{
    connect(m_document, &EntryLogDocument::stateChanged, this, &lList::showWorking);
    connect(m_document, &EntryLogDocument::loaded, this, [this](const LogTransfer &loaded) {
        RefreshTotals();
        tellUnread(loaded);
    });
    // The totals follow a change at once rather than when the window is next
    // activated.
    connect(m_document, &EntryLogDocument::changed, this, &lList::RefreshTotals);
    connect(m_document, &EntryLogDocument::changed, this, [this](const EntryLogChange &change) {
        if (m_recording)
            m_history.record(*m_recording, change);
        showHistory();
    });
    connect(m_document, &EntryLogDocument::imported, this,
            [this](const LogTransfer &outcome, const EntryLogChange &change) {
                if (outcome.status == LogTransfer::Done) {
                    m_history.record(EntryLogHistory::Kind::Import, change);
                    showHistory();
                } else if (outcome.status == LogTransfer::Failed) {
                    tell(EntryLogMessages::importNotAdded(
                             EntryLogMessages::saveFailed(QDir::toNativeSeparators(m_document->path()), outcome.error)),
                         MessageStyle::Exclamation);
                }
            });
    connect(m_document, &EntryLogDocument::saveFailed, this, [this](const QString &error) {
        if (tookBackupFailure(error))
            askAboutBackup(error);
        else
            reportSave({LogTransfer::Failed, error});
    });
    connect(m_document, &EntryLogDocument::setAside, this, [this](const QString &keptAs) {
        tell(SetAsideMessage(m_document->path(), keptAs), MessageStyle::Information);
    });
}

void lList::Form_Load()
{
    CentreOnScreen(this, m_desktop);
    RememberPlace(*this, DataFolder(m_desktop), objectName());
    const LogTransfer loaded = TransferEntryLog(LoadLog);
    if (m_document->state() != EntryLogDocument::State::Loading)
        RefreshTotals();
    tellUnread(loaded);
}

void lList::tellUnread(const LogTransfer &loaded)
{
    if (loaded.status == LogTransfer::Unreadable)
        tell(EntryLogMessages::unreadLog(loaded.error), MessageStyle::Exclamation);
}

void lList::useFileQueue(LogFileQueue &queue)
{
    m_document->useFileQueue(queue);
}

// While a read runs the list can be neither chosen from nor added to; while
// many lines come or go (an import, its undo or redo) it can be looked
// through, not changed; a save leaves everything usable, and a change
// meanwhile is saved after it.
void lList::showWorking()
{
    const EntryLogDocument::State state = m_document->state();
    const bool loading = state == EntryLogDocument::State::Loading;
    const bool reading = loading || state == EntryLogDocument::State::Rearranging;
    m_working->setVisible(reading || state == EntryLogDocument::State::Saving);
    m_working->setAccessibleName(reading ? QStringLiteral("読み込み中") : QStringLiteral("保存中"));
    const int height = m_twips.y(240);  // a row's height, over the middle of the list
    m_working->setGeometry(m_list->x() + m_list->width() / 4, m_list->y() + (m_list->height() - height) / 2,
                           m_list->width() / 2, height);
    m_working->raise();
    m_list->setEnabled(!loading);
    m_buttons[AddButton]->setEnabled(!reading);
    if (reading)
        setEditButtonsEnabled(false);
}

LogTransfer lList::TransferEntryLog(int mode)
{
    if (mode == LoadLog)
        return m_document->load(m_desktop.Today());
    const LogTransfer saved = m_document->saveNow();
    if (saved.status == LogTransfer::Done)
        RefreshTotals();
    return saved;
}

LogTransfer lList::ImportEntries(const QStringList &lines)
{
    m_document->ensureLoaded();
    if (!backUpFirst(DataBackup::When::Always))
        return {LogTransfer::Cancelled, {}};
    return m_document->import(lines);  // its step is recorded, or its failure told, when it is in
}

bool lList::RestoreLog(const QString &copy)
{
    m_document->ensureLoaded();
    // What the file lacks goes in first, so that the backup made before the
    // restore holds it.
    SavePending();
    if (!RestoreBackup(m_desktop, copy, m_document->path()))
        return false;
    setEditButtonsEnabled(false);
    // The steps taken before led to a log that is no longer there.
    m_history.clear();
    showHistory();
    const LogTransfer loaded = TransferEntryLog(LoadLog);
    if (m_document->state() != EntryLogDocument::State::Loading)
        RefreshTotals();
    tellUnread(loaded);
    return true;
}

void lList::applyStep(EntryLogHistory::Kind kind, const EntryLogChange &change)
{
    m_document->ensureLoaded();  // an import under way is its own step, before this one
    m_recording = kind;
    m_document->apply(change);
    m_recording.reset();
}

void lList::Undo()
{
    replay(&EntryLogHistory::canUndo, &EntryLogHistory::undo);
}

void lList::Redo()
{
    replay(&EntryLogHistory::canRedo, &EntryLogHistory::redo);
}

void lList::replay(bool (EntryLogHistory::*can)() const, EntryLogChange (EntryLogHistory::*take)())
{
    m_document->ensureLoaded();
    if (!(m_history.*can)() || !backUpFirst(DataBackup::When::FirstChangeOfDay))
        return;
    setEditButtonsEnabled(false);
    m_document->apply((m_history.*take)());
}

// The menu's items name the step they take.
void lList::showHistory()
{
    const LogFindBar &bar = m_controls->findBar();
    bar.undo->setEnabled(m_history.canUndo());
    bar.undo->setText(m_history.canUndo()
                          ? QStringLiteral("元に戻す(&U)：%1").arg(EntryLogHistory::name(m_history.nextUndo().kind))
                          : QStringLiteral("元に戻す(&U)"));
    bar.redo->setEnabled(m_history.canRedo());
    bar.redo->setText(m_history.canRedo()
                          ? QStringLiteral("やり直し(&Y)：%1").arg(EntryLogHistory::name(m_history.nextRedo().kind))
                          : QStringLiteral("やり直し(&Y)"));
}

// The backup a change of the log calls for, asked about when it fails.
bool lList::backUpFirst(DataBackup::When when)
{
    const QString folder = QFileInfo(m_document->path()).absolutePath();
    if (!ProgramBackup(m_desktop, folder).isDue(when))
        return true;
    // Copying a large log takes long enough to be felt: the window goes on
    // while the file queue copies it, before the write that replaces it.
    if (when == DataBackup::When::FirstChangeOfDay && m_document->writesInBackground()) {
        backUpBeforeNextWrite();
        return true;
    }
    // The copy reads the log file, which a write under way replaces: on
    // Windows neither can happen while the other holds the file.
    m_document->finishWrites();
    return BackUpBeforeChange(m_desktop, folder, when);
}

// Where the copy made on the file queue's thread tells the window why it
// failed.
struct lList::QueuedBackup {
    QMutex mutex;
    QString failure;                   // the last copy's reason, until the window takes it
    std::atomic<bool> goAhead{false};  // as the program ends: a failed copy withholds nothing
};

void lList::backUpBeforeNextWrite()
{
    if (!m_queuedBackup)
        m_queuedBackup = std::make_shared<QueuedBackup>();
    m_document->setBeforeNextWrite(
        [queued = m_queuedBackup, folder = QFileInfo(m_document->path()).absolutePath(), today = m_desktop.Today()] {
            const QString reason = BackUpUnasked(folder, today, DataBackup::When::FirstChangeOfDay);
            if (reason.isEmpty() || queued->goAhead)
                return QString();
            const QMutexLocker locker(&queued->mutex);
            queued->failure = reason;
            return reason;
        });
}

bool lList::tookBackupFailure(const QString &error)
{
    if (!m_queuedBackup || error.isEmpty())
        return false;
    const QMutexLocker locker(&m_queuedBackup->mutex);
    return std::exchange(m_queuedBackup->failure, {}) == error;
}

// The change stays in the list either way; without a copy it is saved only
// when the user lets it go ahead, and the next save tries the copy again.
void lList::askAboutBackup(const QString &reason)
{
    bool goAhead = false;
    {
        const QScopedValueRollback telling(m_telling, true);
        goAhead = AskToChangeWithoutBackup(m_desktop, reason);
    }
    if (!goAhead) {
        backUpBeforeNextWrite();
        return;
    }
    // Once the write that was withheld is done with.
    QMetaObject::invokeMethod(this, &lList::SavePending, Qt::QueuedConnection);
}

int lList::tell(const QString &text, int style)
{
    const QScopedValueRollback telling(m_telling, true);
    return m_desktop.ShowMessage(text, style);
}

void lList::reportSave(const LogTransfer &saved)
{
    if (saved.status == LogTransfer::Failed)
        tell(EntryLogMessages::saveFailed(QDir::toNativeSeparators(m_document->path()), saved.error),
             MessageStyle::Exclamation);
}

void lList::SavePending()
{
    if (m_telling)
        return;  // what the message up says covers it
    reportSave(TransferEntryLog(SaveLog));
}

void lList::SaveBeforeExit()
{
    if (m_savedForExit)
        return;
    m_savedForExit = true;
    // Nobody may be there to answer, and a change not saved now is lost.
    if (m_queuedBackup)
        m_queuedBackup->goAhead = true;
    SavePending();
}

// True when the window may close: the list is saved, or the user lets a
// failed save go.
bool lList::Form_Unload()
{
    if (m_document->state() == EntryLogDocument::State::Loading) {
        m_document->abandonLoad();  // nothing has changed; the read's result is let go
        return true;
    }
    if (m_savedForExit)
        return true;
    if (m_telling)
        return false;  // a message about the log is up: it is answered first
    const LogTransfer saved = TransferEntryLog(SaveLog);
    switch (saved.status) {
    case LogTransfer::Failed:
        return tell(EntryLogMessages::saveFailedAskClose(QDir::toNativeSeparators(m_document->path()), saved.error),
                    MessageStyle::OkCancel | MessageStyle::Exclamation)
            == MessageButton::Ok;
    case LogTransfer::Busy: return false;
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
    const EntryTotals &totals = m_document->log().totals();
    m_total->setText(QString::number(totals.total));
    m_won->setText(QString::number(totals.won));
    m_lost->setText(QString::number(totals.lost));
    m_pending->setText(QString::number(totals.pending));
    m_rate->setText(QString::number(WinRate(totals.won, totals.lost)));
    // Each value is heard with its heading: "総数 61", "勝率 57%".
    QLabel *const values[] = {m_total, m_won, m_lost, m_rate, m_pending};
    for (std::size_t i = 0; i < LogLayout::totalHeadings.size(); ++i)
        values[i]->setAccessibleName(QString::fromUtf16(LogLayout::totalHeadings[i].caption) + u' ' + values[i]->text()
                                     + (values[i] == m_rate ? QStringLiteral("%") : QString()));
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
        = index < 0 || index >= ListCount() ? QModelIndex() : m_view->mapFromSource(m_document->model().index(index));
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
        lines << log().at(m_view->mapToSource(m_view->index(row, 0)).row());
    return lines;
}

int lList::ListCount() const
{
    return int(log().size());
}

QString lList::List(int index) const
{
    return log().at(index);
}

QPersistentModelIndex lList::lineAt(int index) const
{
    return QPersistentModelIndex(m_document->model().index(index));
}

void lList::StoreEntry(const QString &line, const QPersistentModelIndex &replacing)
{
    m_document->ensureLoaded();
    if (!backUpFirst(DataBackup::When::FirstChangeOfDay))
        return;
    EntryLogChange change{{}, {line}};
    if (replacing.isValid() && replacing.model() == &m_document->model())
        change.removed << log().at(replacing.row());
    applyStep(change.removed.isEmpty() ? EntryLogHistory::Kind::Addition : EntryLogHistory::Kind::Update, change);
    setEditButtonsEnabled(false);
    // The entry stored is the one chosen, in sight (and so can be changed at
    // once), unless the search hides it.
    if (const qsizetype stored = log().indexOf(line); stored >= 0) {
        setListIndex(int(stored));
        if (m_list->currentIndex().isValid())
            m_list->scrollTo(m_list->currentIndex());
    }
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
            == MessageButton::Ok
        && backUpFirst(DataBackup::When::FirstChangeOfDay)) {
        applyStep(EntryLogHistory::Kind::Deletion, {{log().at(selected)}, {}});
        setEditButtonsEnabled(false);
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
