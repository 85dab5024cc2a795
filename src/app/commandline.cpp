/*
 * Turns the program's arguments into either a text and an exit code that end the run, or a data
 * folder to go on with. TakeCommandLine decodes the arguments, has ParseCommandLine judge them,
 * shows the texts, and only then creates and chooses the folder. Parsing itself prints nothing and
 * touches no folder. One Options object serves both the parser and the usage text, so the two
 * can't drift apart.
 */
#include "app/commandline.h"

#include "core/datafolder.h"
#include "core/commandlinetext.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

const QString ProgramName = QStringLiteral("talvex");

// The options QGuiApplication and QApplication take themselves.
const QStringList QtValueOptions{QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
                                 QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
                                 QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
                                 QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
                                 QStringLiteral("display"),         QStringLiteral("geometry"),
                                 QStringLiteral("style"),           QStringLiteral("stylesheet")};
const QStringList QtFlagOptions{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                QStringLiteral("dograb"), QStringLiteral("sync")};

struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("この説明を表示して終了します。")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("バージョンを表示して終了します。")};
    // The third argument names the value: it makes the parser expect one, and usage shows it in
    // angle brackets.
    QCommandLineOption dataDir{QStringLiteral("data-dir"),
                               QStringLiteral("talvex.dat と talvex.db をこのフォルダーに置きます。"),
                               QStringLiteral("フォルダー")};
    QList<QCommandLineOption> shown() const { return {help, version, dataDir}; }
};

// Columns a text takes in a terminal: East Asian wide characters take two.
int columns(const QString &text)
{
    // Halfwidth katakana (FF61 to FF9F) lie above the wide threshold but take one column, hence
    // the exception. フォルダー counts 10.
    int n = 0;
    for (const QChar c : text)
        n += c.unicode() >= 0x1100 && !(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) ? 2 : 1;
    return n;
}

// Descriptions line up two columns past the widest option text. That is --data-dir with its value
// name, 25 columns; the help line takes 12, so it gets 25 - 12 + 2 = 15 spaces.
QString usage(const Options &options)
{
    QStringList names;
    for (const QCommandLineOption &option : options.shown()) {
        QStringList spelled;
        for (const QString &name : option.names())
            spelled << (name.size() == 1 ? u"-" : u"--") + name;
        QString line = u"  " + spelled.join(u", ");
        if (!option.valueName().isEmpty())
            line += u" <" + option.valueName() + u'>';
        names << line;
    }
    int width = 0;
    for (const QString &line : names)
        width = qMax(width, columns(line));
    QString text = QStringLiteral("使い方: %1 [オプション]\n"
                                  "画面の右端に個人情報のパレットを表示します。\n\n"
                                  "オプション:\n")
                       .arg(ProgramName);
    const QList<QCommandLineOption> shown = options.shown();
    for (int i = 0; i < shown.size(); ++i)
        text += names[i] + QString(width - columns(names[i]) + 2, u' ') + shown[i].description() + u'\n';
    return text;
}

// The unknown options as the user typed them, dashes and all.
QString spelledAsGiven(const QStringList &names, const QStringList &arguments)
{
    // The parser reports unknown options as bare names, so each is looked up among the arguments
    // with dashes and any =value stripped: foo finds --foo=1. The first match wins, and a name
    // without a match stays bare.
    QStringList spelled;
    for (const QString &name : names) {
        QString given = name;
        for (const QString &argument : arguments.sliced(1)) {
            QStringView bare = QStringView(argument).left(argument.indexOf(u'='));
            while (bare.startsWith(u'-'))
                bare = bare.sliced(1);
            if (argument.startsWith(u'-') && bare == name) {
                given = argument;
                break;
            }
        }
        spelled << given;
    }
    return spelled.join(u", ");
}

CommandLine wrong(const QString &what, const Options &options)
{
    CommandLine line;
    line.exitCode = 2;
    line.errors = ProgramName + u": " + what + u"\n\n" + usage(options);
    return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    // Qt's own options are spelled with one dash (-platform, -display).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options.shown());
    // Registered so that the parser doesn't reject them. Those with a value must be declared so,
    // or in "-display :0" the :0 would count as an extra argument.
    for (const QString &name : QtValueOptions) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString &name : QtFlagOptions) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const QString noFolder = QStringLiteral("--data-dir にはフォルダーを指定してください。");
    // Unlike process(), parse() neither prints nor exits and needs no application object. Errors
    // are dealt with before help and version, so --help beside an unknown option still ends with
    // 2.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return wrong(QStringLiteral("不明なオプションです: %1").arg(spelledAsGiven(unknown, arguments)), options);
        // Otherwise an option that takes a value came last, without one.
        if (arguments.last().endsWith(u"-data-dir"))
            return wrong(noFolder, options);
        return wrong(QStringLiteral("%1 に値がありません。").arg(arguments.last()), options);
    }
    if (!parser.positionalArguments().isEmpty())
        return wrong(QStringLiteral("余分な引数です: %1").arg(parser.positionalArguments().join(u' ')), options);

    CommandLine line;
    if (parser.isSet(options.help)) {
        line.exitCode = 0;
        line.output = usage(options);
        return line;
    }
    if (parser.isSet(options.version)) {
        line.exitCode = 0;
        line.output = QStringLiteral("Talvex " TALVEX_VERSION "\n");
        return line;
    }
    if (parser.isSet(options.dataDir)) {
        const QString folder = parser.value(options.dataDir);
        // "--data-dir=" parses well but gives an empty value, which in dataFolder would mean that
        // no folder was given.
        if (folder.isEmpty())
            return wrong(noFolder, options);
        // A relative folder is taken from the current directory at this moment: in /tmp, data/../x
        // becomes /tmp/x.
        line.dataFolder = QDir::cleanPath(QDir::current().absoluteFilePath(folder));
    }
    return line;
}

std::optional<int> TakeCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    ShowCommandLineText(line.output, line.errors);
    // Tests whether a code is set, not its value, so the 0 of help and version ends the run too.
    if (line.exitCode)
        return line.exitCode;
    if (!line.dataFolder.isEmpty()) {
        // mkpath also succeeds where the folder already exists.
        if (!QDir().mkpath(line.dataFolder)) {
            ShowCommandLineText({},
                                QStringLiteral("%1: データのフォルダーを作れません: %2\n")
                                    .arg(ProgramName, QDir::toNativeSeparators(line.dataFolder)));
            return 1;
        }
        ChooseDataFolder(QDir::toNativeSeparators(line.dataFolder));
    }
    return std::nullopt;
}
