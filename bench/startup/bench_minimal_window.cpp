// The floors: the smallest Qt Widgets window program, watched the same way;
// with BENCH_TEXT set it also shows one line of Japanese text in the font the
// palette's rows use, so that loading that font, which any window with such
// text pays, is in the floor too.
#include "common/probe.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    BenchStep("loaded");
    QApplication app(argc, argv);
    BenchStep("application");
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(181, 450);
    if (qEnvironmentVariableIsSet("BENCH_TEXT")) {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPointSizeF(12);
        window.setFont(font);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("山田　花子"), &window));
    }
    window.show();
    BenchStep("window shown");
    InstallBenchProbe(&window);
    return app.exec();
}
