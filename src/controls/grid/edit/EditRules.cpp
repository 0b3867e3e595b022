/*
 * Holds the rules behind the grid's cell editors as plain functions: which editor kinds are edited
 * as text or with spin buttons, what the text editor does with a typed character, what a clipboard
 * paste turns the editor's text into, where an advance after an edit goes, and which keys leave
 * the combo editor. Each result comes only from the arguments. FilterEditorChar and
 * PastedEditorText get the editor's state as values. AdvanceStep reads the grid only through the
 * geometry in TAdvanceGrid, so no function here changes a grid.
 */
#include "controls/grid/edit/EditRules.h"

#include "controls/grid/util/ExtUtil.h"
#include "platform/grid/Keys.h"

#include <algorithm>

namespace controls::grid {

bool IsTextEditorKind(TEditorType kind)
{
    switch (kind) {
    case edNormal:
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
    case edCapital:
    case edMixedCase:
    case edPassword:
    case edLowerCase:
    case edUpperCase:
    case edValidChars:
    case edPositiveFloat:
        return true;
    default:
        return false;
    }
}

bool IsSpinKind(TEditorType kind)
{
    return kind == edSpinEdit || kind == edFloatSpinEdit || kind == edTimeSpinEdit || kind == edDateSpinEdit;
}

namespace {

bool isControlChar(char16_t c) { return c == 8 || c == 9 || c == 13 || c == 27; }
// Ctrl+C, Ctrl+V and Ctrl+X: their steps copy, and check what a paste brings as the kind's value.
bool isClipboardChar(char16_t c) { return c == 3 || c == 22 || c == 24; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

TCharAction FilterEditorChar(TEditorType kind, QChar& ch, const TCharContext& ctx)
{
    const char16_t c = ch.unicode();
    // Clipboard characters pass before any kind's own test, so edNumeric, or edValidChars with a
    // list that lacks them, still lets them through.
    if (IsTextEditorKind(kind) && isClipboardChar(c))
        return TCharAction::Pass;
    switch (kind) {
    case edNormal:
    case edPassword:
        return TCharAction::Pass;
    case edNumeric:
        if (isControlChar(c) || isDigit(c))
            return TCharAction::Pass;
        // A minus is taken once and only at the start: with text "12" and the caret at 0 it
        // passes, but with the caret at 1, or with text "-12", it beeps.
        if (c == u'-')
            return !ctx.text.contains(u'-') && ctx.selStart == 0 ? TCharAction::Pass : TCharAction::Refuse;
        return TCharAction::Refuse;
    case edPositiveNumeric:
        return isControlChar(c) || isDigit(c) ? TCharAction::Pass : TCharAction::Refuse;
    case edFloat:
    case edPositiveFloat: {
        const bool known = isControlChar(c) || isDigit(c) || c == u',' || c == u'.' || (c == u'-' && kind == edFloat);
        // Unknown characters are dropped silently; with Ctrl held they pass on to the control
        // instead.
        if (!known)
            return ctx.ctrl ? TCharAction::Pass : TCharAction::Drop;
        const QString selected = ctx.text.mid(ctx.selStart, ctx.selLength);
        // A second decimal separator is dropped unless the selection being overwritten holds the
        // existing one: in "1.5" with ".5" selected, a new "." is taken.
        if (ch == ctx.decimalSeparator && ctx.text.contains(ctx.decimalSeparator)
            && !selected.contains(ctx.decimalSeparator))
            return TCharAction::Drop;
        // The thousand separator is never typed in, although ',' and '.' both count as known
        // above.
        if (ch == ctx.thousandSeparator)
            return TCharAction::Drop;
        // Only edFloat gets here with a minus, since edPositiveFloat left it unknown. It must go
        // at position 0 into text without one, unless the selection being replaced already holds
        // the minus.
        if (c == u'-' && (ctx.selStart != 0 || ctx.text.contains(u'-')) && !selected.contains(u'-'))
            return TCharAction::Refuse;
        return TCharAction::Pass;
    }
    case edCapital:
    case edUpperCase:
        // The case kinds convert ch in place; the caller sends on the changed character.
        ch = ch.toUpper();
        return TCharAction::Pass;
    case edLowerCase:
        ch = ch.toLower();
        return TCharAction::Pass;
    case edMixedCase:
        return TCharAction::Pass;
    case edValidChars:
        // Only Backspace and Enter bypass the lists; Tab and Escape must be listed like any other
        // character.
        if (c == 8 || c == 13)
            return TCharAction::Pass;
        // The grid's ValidChars wins when it is set; otherwise the 0..255 set decides, and any
        // code above 255 is refused.
        if (!ctx.validChars.isEmpty())
            return ctx.validChars.contains(ch) ? TCharAction::Pass : TCharAction::Refuse;
        return c <= 255 && ctx.validCharSet.contains(ch) ? TCharAction::Pass : TCharAction::Refuse;
    default:
        // Kinds not edited as text drop every character.
        return TCharAction::Drop;
    }
}

std::optional<QString> PastedEditorText(TEditorType kind, const QString& editorText, int selStart, int selLength,
                                        QString s, int limit, const QString& validChars)
{
    // A line break that only ends the copied text (a copied cell) is not pasted.
    const int lineBreak = int(s.indexOf(QStringLiteral("\r\n")));
    // The break is removed only when the first one found ends s: "12\r\n" becomes "12", while
    // "a\r\nb\r\n" is kept whole.
    if (lineBreak >= 0 && lineBreak == s.size() - 2)
        s.chop(2);
    // The pasted text alone is checked against the limit first, then again once it is merged into
    // the editor's text.
    if (limit > 0 && s.size() > limit)
        return std::nullopt;
    // The selection is clamped into the text, so a start past the end appends, and a negative
    // length replaces nothing.
    const int start = std::clamp(selStart, 0, int(editorText.size()));
    const int length = std::clamp(selLength, 0, int(editorText.size()) - start);
    QString n = editorText;
    n.replace(start, length, s);
    if (limit > 0 && n.size() > limit)
        return std::nullopt;
    switch (kind) {
    case edNumeric:
    case edPositiveNumeric:
        // The whole resulting text, not just the pasted part, must give DetectNumberType 0;
        // edPositiveNumeric also refuses any minus.
        if (DetectNumberType(n) != 0 || (kind == edPositiveNumeric && n.contains(u'-')))
            return std::nullopt;
        return n;
    case edFloat:
    case edPositiveFloat: {
        // Float kinds accept the types 0 and 1 of the merged text; edPositiveFloat again refuses
        // any minus.
        const int type = DetectNumberType(n);
        if ((type != 0 && type != 1) || (kind == edPositiveFloat && n.contains(u'-')))
            return std::nullopt;
        return n;
    }
    case edMixedCase:
        // The whole text is reformatted, not just the pasted part.
        return ProperCase(n);
    case edLowerCase:
        return n.toLower();
    case edUpperCase:
        return n.toUpper();
    case edValidChars:
        // Every character must be in validChars. Unlike typing, the 0..255 set is not consulted,
        // so an empty validChars refuses any non-empty result.
        for (QChar c : n)
            if (!validChars.contains(c))
                return std::nullopt;
        return n;
    default:
        // edNormal, edPassword, edCapital and the remaining kinds take the merged text unchanged.
        return n;
    }
}

TAdvanceStep AdvanceStep(const TAdvanceGrid& g, int col, int row, TAdvanceDirection direction, bool forward,
                         bool advanceInsert, bool advanceOnEnterLoop)
{
    const GridGeometry& geo = g.Geometry;
    // The walk covers the data area, with its left edge moved to FirstNavigableCol.
    const ShownRect area = g.Area();
    const ShownCell from{ShownCol(col), ShownRow(row)};
    // Starts as a move to the same cell; to() either writes the found cell into it or turns it
    // into Stay.
    TAdvanceStep s{col, row, TAdvanceAction::Move, false};
    auto to = [&s](std::optional<ShownCell> c) {
        if (c) {
            s.Col = c->col.value();
            s.Row = c->row.value();
        } else {
            s.Action = TAdvanceAction::Stay;
        }
        return s;
    };
    if (forward) {
        if (direction == adLeftRight || direction == adLeftRightInRow) {
            if (std::optional<ShownCell> n = geo.stepInLine(from, GridStep::Right, area))
                return to(n);
            // In-row walks never leave the row: with looping they wrap to the row's first cell,
            // otherwise the cell stays.
            if (direction == adLeftRightInRow)
                return advanceOnEnterLoop ? to(geo.firstInLine(from, GridStep::Right, area)) : to(std::nullopt);
            // On in the rows below; past the last data row a row is added, or the walk begins
            // again at the first cell.
            if (std::optional<ShownCell> n = geo.nextCell(from, GridStep::Right, area))
                return to(n);
            if (advanceInsert) {
                // The new row starts at the area's left column, one below the last data row.
                s.Col = area.left.value();
                s.Row = area.bottom.value() + 1;
                s.Action = TAdvanceAction::AddRow;
                return s;
            }
            return to(advanceOnEnterLoop ? geo.firstCell(GridStep::Right, area) : std::nullopt);
        }
        // Down the column.
        if (std::optional<ShownCell> n = geo.stepInLine(from, GridStep::Down, area))
            return to(n);
        // The column-only walk wraps to the top of its column whatever advanceOnEnterLoop says.
        if (direction == adTopBottomInCol)
            return to(geo.firstInLine(from, GridStep::Down, area));
        // Once the walk leaves the column, every result asks for a repaint: a move, a new column
        // or a wrap.
        s.Repaint = true;
        if (std::optional<ShownCell> n = geo.nextCell(from, GridStep::Down, area))
            return to(n);
        if (advanceInsert) {
            // The new column goes in after the last data column.
            s.Col = area.right.value() + 1;
            s.Row = area.top.value();
            s.Action = TAdvanceAction::AddColumn;
            return s;
        }
        // When nothing is added, a top-to-bottom walk always wraps to the first cell;
        // advanceOnEnterLoop is not read on this path.
        return to(geo.firstCell(GridStep::Down, area));
    }
    // Backward: only the two plain directions move, wrapping to the last cell.
    if (direction == adLeftRight || direction == adTopBottom) {
        // Neither advanceInsert nor advanceOnEnterLoop plays a part going backward.
        const GridStep back = direction == adLeftRight ? GridStep::Left : GridStep::Up;
        if (std::optional<ShownCell> n = geo.nextCell(from, back, area))
            return to(n);
        return to(geo.firstCell(back, area));
    }
    return to(std::nullopt);
}

bool ComboKeyLeaves(quint16 key, bool listStyleOrDropped)
{
    using namespace platform;
    // With a list style or an open list, Up, Down, Page Up, Page Down and End stay with the box
    // while Left and Right leave; with a closed editable box it is the other way round. Home never
    // leaves.
    if (listStyleOrDropped)
        return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_LEFT || key == VK_RIGHT;
    return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT
           || key == VK_END || key == VK_UP || key == VK_DOWN;
}

} // namespace controls::grid
