#include "talvexprogram.h"

#include "helpmenu.h"
#include "talvex.h"

TalvexProgram::TalvexProgram(DesktopServices &desktop, QObject *parent)
    : QObject(parent), m_desktop(desktop)
{
}

TalvexProgram::~TalvexProgram() = default;

void TalvexProgram::start()
{
    m_palette = std::make_unique<TALVEX>(m_desktop, m_details);
    connect(m_palette.get(), &TALVEX::detailsStartUp, this, &TalvexProgram::onDetailsStartUp);
    connect(m_palette.get(), &TALVEX::closing, this, &TalvexProgram::onClosing);
    m_help = std::make_unique<HelpMenu>(m_desktop);
    connect(m_palette.get(), &TALVEX::helpRequested, this, [this] { m_help->ShowHelp(); });
    connect(m_palette.get(), &TALVEX::versionRequested, this, [this] { m_help->ShowVersion(); });
    m_palette->Form_Load();
    m_palette->show();
}

void TalvexProgram::onDetailsStartUp()
{
}

void TalvexProgram::onClosing()
{
    // Every other window ends with the program, without its own close handling.
    Q_EMIT finished();
}
