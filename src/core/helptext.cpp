/*
 * Holds the help window's wording as a list of lines and joins it into one string. The lines are
 * broken by hand, so one sentence often runs over two entries, and a change of wording means
 * breaking it anew. text() takes its content from lines(), so the wording is changed in one place.
 */
#include "core/helptext.h"

// The leading blanks are ideographic spaces (U+3000); the two blanks after
// "TALVEX.DB" are ASCII, so that the colons line up in a fixed-pitch font.
QStringList HelpText::lines()
{
    // A bulleted line starts with one ideographic space and its continuation with two or more,
    // which sets it under the text. An empty QString() parts two sections.
    return {
        QStringLiteral("●使い方"),
        QStringLiteral("\u3000・メニューバーの「内容設定」であなたのデータを設定"),
        QStringLiteral("\u3000\u3000して下さい。"),
        QStringLiteral("\u3000・起動時に出てくるウインドウのラジオボタンをチェッ"),
        QStringLiteral("\u3000\u3000クすると、その内容をクリップボードにコピーします。"),
        QStringLiteral("\u3000・ブラウザ等の該当個所にペーストして下さい。"),
        QStringLiteral("\u3000・該当項目をドラッグ＆ドロップで、直接該当箇所に入"),
        QStringLiteral("\u3000\u3000れることもできます。"),
        QString(),
        QStringLiteral("●ホットキーについて"),
        QStringLiteral("\u3000・メニューバーの「内容設定」でホットキーを設定でき"),
        QStringLiteral("\u3000\u3000ます。"),
        QStringLiteral("\u3000・ホットキーを設定すると、設定した箇所（画面の四隅）"),
        QStringLiteral("\u3000\u3000にマウスのカーソルを移動するだけでTalvex"),
        QStringLiteral("\u3000\u3000が前面にでてきます。"),
        QString(),
        QStringLiteral("●簡易データベースについて"),
        QStringLiteral("\u3000・日付は 97/09/25 の形式で記入して下さい。"),
        QStringLiteral("\u3000\u3000他の形式でも問題ないですが、表示時のカラムが"),
        QStringLiteral("\u3000\u3000ずれます(^^;;"),
        QStringLiteral("\u3000・簡易データベースは、TALVEX.EXE のあるディレクト"),
        QStringLiteral("\u3000\u3000リに TALVEX.DB というファイル名で保存されます。"),
        QStringLiteral("\u3000\u3000TAB区切り形式ですので、EXCEL 等の表計算ソフトで"),
        QStringLiteral("\u3000\u3000読み込めます。"),
        QString(),
        QStringLiteral("●ファイルについて"),
        QStringLiteral("\u3000TALVEX.EXE : Talvexの"),
        QStringLiteral("\u3000\u3000\u3000\u3000\u3000\u3000\u3000実行ファイルです。"),
        QStringLiteral("\u3000TALVEX.DAT : コピー対象となるデータのファイルです。"),
        QStringLiteral("\u3000\u3000\u3000\u3000\u3000\u3000\u3000テキストです。"),
        QStringLiteral("\u3000TALVEX.DB  : 簡易データベースのファイルです。"),
        QStringLiteral("\u3000\u3000\u3000\u3000\u3000\u3000\u3000TAB区切りのテキストです。"),
    };
}

QString HelpText::text()
{
    // An empty entry becomes a bare line break, and the last line gets one too: "A", "", "B" give
    // "A\r\n\r\nB\r\n".
    QString text;
    for (const QString &line : lines())
        text += line + QStringLiteral("\r\n");
    return text;
}
