/*
 * Builds the row over the log window: it lays out the controls, gives the actions their keys and
 * turns what the user does into signals, but carries out no search, sort or file work itself.
 * Typing and the sort items come out as searchChanged and sortChosen, while the other menu items
 * are public actions for the owner to connect. The owner in turn passes in the texts of the two
 * labels. The constructor creates everything, so the actions and widgets exist as soon as the bar
 * does.
 */
#include "entrylog/logfindbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

LogFindBar::LogFindBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 3, 7, 0);
    layout->setSpacing(6);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("SearchBox"));
    m_search->setPlaceholderText(QStringLiteral("検索（Ctrl+F）"));
    m_search->setClearButtonEnabled(true);
    // Room for about 14 characters of the font in use when the bar is built; a font set later does
    // not change it.
    m_search->setMinimumWidth(m_search->fontMetrics().averageCharWidth() * 14);
    m_search->setAccessibleName(QStringLiteral("検索"));
    // The box's clear button is named after what it does, for screen readers and its tooltip.
    if (auto *clear = m_search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(QStringLiteral("検索語を消す"));
        clear->setToolTip(clear->text());
    }
    m_search->setToolTip(QStringLiteral("空白で区切った言葉をすべて含む行だけを表示します。"
                                        "日付・内容のほか、勝・負・まだ・期限切れでも探せます（Ctrl+F）"));
    connect(m_search, &QLineEdit::textChanged, this, &LogFindBar::searchChanged);

    auto *find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    // Selecting the old text lets the next key typed replace it.
    connect(find, &QAction::triggered, m_search, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    addAction(find);
    // Escape reaches the bar's eventFilter before the box handles it.
    m_search->installEventFilter(this);

    m_shown = new QLabel(this);
    m_shown->setObjectName(QStringLiteral("ShownTotals"));
    m_shown->hide();
    m_overdue = new QLabel(this);
    m_overdue->setObjectName(QStringLiteral("OverdueCount"));
    m_overdue->setToolTip(QStringLiteral("抽選日を過ぎても結果が「まだ」の応募の数です。一覧では赤で示します。"));

    auto *menu = new QMenu(this);
    // Also on the bar itself, so that their keys work while the menu is shut.
    undo = menu->addAction(QStringLiteral("元に戻す(&U)"));
    undo->setObjectName(QStringLiteral("Undo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo = menu->addAction(QStringLiteral("やり直し(&Y)"));
    redo->setObjectName(QStringLiteral("Redo"));
    // Ctrl+Y everywhere, and the platform's own key as well where it has another.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y)};
    // The platform's list may hold Ctrl+Y itself; the check keeps it from being listed twice.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(key))
            redoKeys << key;
    redo->setShortcuts(redoKeys);
    for (QAction *action : {undo, redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setEnabled(false);
        addAction(action);
    }
    menu->addSeparator();
    QMenu *sorting = menu->addMenu(QStringLiteral("並べ替え(&R)"));
    // The position in this array is the column number sent by sortChosen, so the order has to
    // match that of the headings.
    const char16_t *columns[] = {u"応募日(&1)", u"抽選日(&2)", u"勝敗(&3)", u"内容(&4)"};
    for (int column = 0; column < 4; ++column)
        connect(sorting->addAction(QString::fromUtf16(columns[column])), &QAction::triggered, this,
                [this, column] { Q_EMIT sortChosen(column); });
    defaultOrder = menu->addAction(QStringLiteral("元の並び順に戻す(&O)"));
    menu->addSeparator();
    chart = menu->addAction(QStringLiteral("月ごとのグラフ(&G)..."));
    menu->addSeparator();
    exportAll = menu->addAction(QStringLiteral("CSV に書き出す：すべて(&A)..."));
    exportShown = menu->addAction(QStringLiteral("CSV に書き出す：表示中の行(&S)..."));
    importCsv = menu->addAction(QStringLiteral("CSV から読み込む(&I)..."));
    menu->addSeparator();
    restoreBackup = menu->addAction(QStringLiteral("バックアップから戻す(&B)…"));
    m_tools = new QToolButton(this);
    m_tools->setObjectName(QStringLiteral("ToolsButton"));
    m_tools->setText(QStringLiteral("その他(&M)"));
    m_tools->setMenu(menu);
    m_tools->setPopupMode(QToolButton::InstantPopup);
    m_tools->setFocusPolicy(Qt::StrongFocus);

    // Only the search box has a stretch factor, so it takes the spare width.
    layout->addWidget(m_search, 3);
    layout->addWidget(m_shown, 0);
    layout->addStretch(0);
    layout->addWidget(m_overdue);
    layout->addWidget(m_tools);
}

void LogFindBar::setShownText(const QString &text)
{
    m_shown->setText(text);
    m_shown->setVisible(!text.isEmpty());
}

void LogFindBar::setOverdueText(const QString &text, bool any)
{
    m_overdue->setText(text);
    // A colour of its own and the bar's font still (a style sheet would
    // take the application's font instead).
    QPalette colours;
    if (any)
        colours.setColor(QPalette::WindowText, QColor(176, 0, 0));
    // Without any overdue lines the palette sets nothing, so the label goes back to the colour it
    // inherits.
    m_overdue->setPalette(colours);
}

// Escape in the box empties it, which shows every entry again.
bool LogFindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_search->text().isEmpty()) {
        // Clearing fires textChanged, and so searchChanged, as typing would.
        m_search->clear();
        // Swallowed here, so the same Escape does nothing further; in an empty box it passes on as
        // usual.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
