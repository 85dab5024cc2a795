#pragma once

#include "core/twips.h"

#include <QWidget>

class DesktopServices;
class QPlainTextEdit;
class QPushButton;

// The help window (form helps): the help text and an OK button. Its only way
// out is the button, which destroys it.
class helps final : public QWidget {
    Q_OBJECT
public:
    explicit helps(DesktopServices &desktop, QWidget *parent = nullptr);
    ~helps() override;

    // Centres the window on the screen and fills in the help text.
    void Form_Load();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void Text1_GotFocus();
    void Command1_Click();  // ＯＫ: closes the window

private:
    DesktopServices &m_desktop;
    TwipsScale m_twips;
    QPushButton *m_ok = nullptr;  // Command1, ＯＫ
    QPlainTextEdit *m_text1 = nullptr;
};
