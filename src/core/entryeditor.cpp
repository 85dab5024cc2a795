/*
 * Carries an entry from the editor's boxes to a log line, and maps results to option indexes and
 * back; LineOf fills nothing itself, so FillEmpty must run before it for empty boxes to get their
 * dashes.
 */
#include "core/entryeditor.h"

namespace EntryEditor {

QString ProposedDate(QDate today)
{
    return today.toString(QStringLiteral("yy/MM/dd"));
}

Boxes FillEmpty(Boxes boxes)
{
    if (boxes.entryDate.isEmpty())
        boxes.entryDate = QStringLiteral("--/--/--");
    if (boxes.drawDate.isEmpty())
        boxes.drawDate = QStringLiteral("--/--/--");
    if (boxes.content.isEmpty())
        boxes.content = QStringLiteral("--");
    return boxes;
}

ResultCode ResultOf(int option)
{
    switch (option) {
    case WonOption: return ResultCode::Won;
    case LostOption: return ResultCode::Lost;
    // NoOption lands here too, so an entry stored with nothing selected counts as pending.
    default: return ResultCode::Pending;
    }
}

int OptionOf(QStringView resultField)
{
    const auto result = ParseResultCode(resultField);
    if (!result)
        return NoOption;
    switch (*result) {
    case ResultCode::Won: return WonOption;
    case ResultCode::Lost: return LostOption;
    case ResultCode::Pending: break;
    }
    return PendingOption;
}

QString LineOf(const Boxes &boxes)
{
    return ComposeRecord(boxes.entryDate, boxes.drawDate, ResultOf(boxes.option), boxes.content);
}

}  // namespace EntryEditor
