// The baselines: the smallest Qt Widgets window program, watched the same
// way; with BENCH_TEXT set it also shows one line of Japanese text, so that
// font loading, which any window with text pays, is in the baseline too.
#include "common/probe.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal"));
    window.resize(181, 450);
    if (qEnvironmentVariableIsSet("BENCH_TEXT")) {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QLabel(QStringLiteral("山田　花子"), &window));
    }
    window.show();
    InstallBenchProbe(&window);
    return app.exec();
}
