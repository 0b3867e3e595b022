/*
 * Tests of the objects a grid can hold in its cells: check boxes, radio buttons, images, pictures,
 * markers, balloons, scroll bars, rich text and row colours, and how these objects follow hidden
 * rows, hidden columns and merged cells. Each test builds its own grid, plain or shown through the
 * fixture's ShownGrid, adds objects through the grid's operations and then checks the cell's type,
 * text, graphic, raised events or repainted region. One local subclass overrides the graphic, type
 * and check-text hooks so that a whole column acts as data check boxes without a graphic stored
 * per cell.
 */
#include "controls/grid/core/ExtStringGrid.h"

#include "GridFixture.h"

#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/util/ExtDraw.h"
#include "platform/core/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/richedit/RichEdit.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>

using namespace controls::grid;

namespace {

// The way the column grid makes every cell of a data-check-box column a virtual check box
// with the column's own texts.
class ColumnLikeGrid : public TExtStringGrid {
public:
    // The real column turned into data check boxes; rows from fixedRows() on are affected, the
    // fixed header cells are not.
    int checkColumn = 2;
    // One graphic handed out for every cell of checkColumn that has no graphic of its own; the
    // constructor makes it a virtual check box.
    TCellGraphic shared;
    ColumnLikeGrid() { shared.CellType = ctVirtCheckBox; }
    // A cell's own graphic always wins; only when there is none, and the cell is a data cell of
    // checkColumn, does the shared graphic come back.
    TCellGraphic* GetCellGraphic(int c, int r) override
    {
        TCellGraphic* own = TExtStringGrid::GetCellGraphic(c, r);
        if (!own && c == checkColumn && r >= fixedRows())
            return &shared;
        return own;
    }
    // Only an empty type is replaced, so a cell of checkColumn given another kind keeps that kind.
    TCellType GetCellType(int c, int r) override
    {
        const TCellType t = TExtStringGrid::GetCellType(c, r);
        return t == ctEmpty && c == checkColumn && r >= fixedRows() ? ctDataCheckBox : t;
    }
    // The base texts are fetched first and then overridden for checkColumn only, so other columns
    // keep the grid's own check texts.
    void GetCheckTrue(int c, int r, QString& v) override
    {
        TExtStringGrid::GetCheckTrue(c, r, v);
        if (c == checkColumn)
            v = QStringLiteral("ON");
    }
    void GetCheckFalse(int c, int r, QString& v) override
    {
        TExtStringGrid::GetCheckFalse(c, r, v);
        if (c == checkColumn)
            v = QStringLiteral("OFF");
    }
};

} // namespace

// Toggling a data check box compares the cell text with the column's "ON"/"OFF", writes the
// opposite text, raises OnCheckBoxChange with the new state and records one undo item holding the
// old and new text.
TEST(CheckBoxTest, ColumnGridTogglesDataCheckBoxes)
{
    ColumnLikeGrid g;
    TExtGridUndoRedo undo;
    g.SetUndoRedo(&undo);
    std::vector<std::tuple<int, int, bool>> changes;
    g.OnCheckBoxChange = [&](TExtStringGrid*, int c, int r, bool s) { changes.emplace_back(c, r, s); };
    // "ON" equals the column's checked text, so the box reads as checked.
    g.SetCells(2, 3, QStringLiteral("ON"));
    bool state = false;
    EXPECT_TRUE(g.GetCheckBoxState(2, 3, state));
    EXPECT_TRUE(state);
    EXPECT_TRUE(g.ToggleCheckBox(2, 3));
    EXPECT_EQ(g.Cells(2, 3), QStringLiteral("OFF"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_tuple(2, 3, false));
    ASSERT_EQ(undo.Count(), 1);
    EXPECT_EQ(undo.Items(0).OrigValue, QStringLiteral("ON"));
    EXPECT_EQ(undo.Items(0).Value, QStringLiteral("OFF"));
    EXPECT_TRUE(g.ToggleCheckBox(2, 4)); // an empty cell is unchecked: it becomes checked
    EXPECT_EQ(g.Cells(2, 4), QStringLiteral("ON"));
    // The empty cell's old value is what the undo item keeps, so undoing restores an empty text
    // rather than "OFF".
    EXPECT_EQ(undo.Items(1).OrigValue, QString());
    // Undo reverts the last change, the second toggle, and leaves the first one in place.
    undo.Undo();
    EXPECT_EQ(g.Cells(2, 4), QString());
    EXPECT_FALSE(g.ToggleCheckBox(1, 3)); // no check box there
    // A plain check box keeps its state in the graphic: nothing to undo.
    g.AddCheckBox(1, 1, false, false);
    EXPECT_TRUE(g.ToggleCheckBox(1, 1));
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_TRUE(g.IsChecked(1, 1));
}

// Adding a check box with its texts rewrites the cell: an empty cell or a text that is not a check
// text becomes "Y", while "N" is kept as it is.
TEST(CheckBoxTest, AddingChecksTheCellsAndItsTexts)
{
    TExtStringGrid g;
    g.AddCheckBox(1, 2, true, true);
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("Y"));
    g.SetCells(1, 3, QStringLiteral("N"));
    g.AddCheckBox(1, 3, true, true);
    EXPECT_EQ(g.Cells(1, 3), QStringLiteral("N"));
    g.SetCells(1, 4, QStringLiteral("yes"));
    g.AddCheckBox(1, 4, true, true);
    EXPECT_EQ(g.Cells(1, 4), QStringLiteral("Y"));
    // Lower-case "y" is not the checked text "Y", so the box reads as unchecked: the match is
    // exact.
    g.SetCells(1, 4, QStringLiteral("y"));
    bool state = true;
    EXPECT_TRUE(g.GetCheckBoxState(1, 4, state));
    EXPECT_FALSE(state);
    // A two-state box asked for its tri-state value reports cbChecked for "Y".
    TCheckBoxState tri = cbGrayed;
    EXPECT_TRUE(g.GetCheckBoxState(1, 2, tri));
    EXPECT_EQ(tri, cbChecked);

    // TotalColCount() is one past the last real column, so it fails like a negative column does,
    // with platform::Exception.
    EXPECT_THROW(g.AddCheckBox(g.TotalColCount(), 1, true, false), platform::Exception);
    EXPECT_THROW(g.AddCheckBox(-1, 1, true, false), platform::Exception);
    EXPECT_THROW(g.AddCheckBox(1, -1, cbChecked), platform::Exception);
    EXPECT_THROW(g.AddRadioButton(-2, 1), platform::Exception);

    // SetCheckBoxState changes a box silently; SetCellCheckState raises OnCheckBoxChange, and only
    // when the state actually changes.
    int events = 0;
    g.OnCheckBoxChange = [&](TExtStringGrid*, int, int, bool) { ++events; };
    g.SetCheckBoxState(1, 3, true);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(g.Cells(1, 3), QStringLiteral("Y"));
    g.SetCellCheckState(1, 3, true); // already checked
    EXPECT_EQ(events, 0);
    g.SetCellCheckState(1, 3, false);
    EXPECT_EQ(events, 1);
}

// A tri-state box created unchecked cycles unchecked, grayed, checked and back to unchecked on
// three toggles.
TEST(CheckBoxTest, TriStateAndRadios)
{
    TExtStringGrid g;
    std::vector<bool> reported;
    g.OnCheckBoxChange = [&](TExtStringGrid*, int, int, bool s) { reported.push_back(s); };
    g.AddCheckBox(1, 1, cbUnchecked);
    std::vector<TCheckBoxState> cycle;
    for (int i = 0; i < 3; ++i) {
        g.ToggleCheckBox(1, 1);
        cycle.push_back(g.GetCellGraphic(1, 1)->CellCheckBoxState);
    }
    EXPECT_EQ(cycle, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
    EXPECT_EQ(reported, (std::vector<bool>{false, false, false}));

    // In a radio button column one row is checked at a time: checking row 3 unchecks row 5, and
    // the column index query returns the checked row, 3.
    g.AddRadioButtonColumn(2);
    g.SetRadioButtonState(2, 5, true);
    EXPECT_TRUE(g.CheckRadioButton(2, 3, false));
    EXPECT_TRUE(g.IsRadioButtonChecked(2, 3));
    EXPECT_FALSE(g.IsRadioButtonChecked(2, 5));
    EXPECT_EQ(g.GetRadioButtonColumnIndex(2), 3);

    // The list returned by CreateRadio belongs to the grid; its items become the choices, and the
    // selected choice is written into the cell text.
    platform::TStringList* items = g.CreateRadio(3, 1, 0, 2);
    items->Add(QStringLiteral("a"));
    items->Add(QStringLiteral("b"));
    items->Add(QStringLiteral("c"));
    // With nothing selected yet, the next choice is index 0, so the cell takes "a".
    g.SelectNextRadio(3, 1, false);
    int idx = -5;
    EXPECT_TRUE(g.GetRadioIdx(3, 1, idx));
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(g.Cells(3, 1), QStringLiteral("a"));
    // The index is cleared and the text set to "b", so the step that follows starts from "b" and
    // lands on "c".
    g.SetRadioIdx(3, 1, -1);
    g.SetCells(3, 1, QStringLiteral("b"));
    g.SelectNextRadio(3, 1, false);
    EXPECT_EQ(g.Cells(3, 1), QStringLiteral("c"));
}

// An image index needs the grid's image list: without one the add does nothing and the cell stays
// empty.
TEST(CellObjectsTest, ImagesNeedTheGridImages)
{
    TExtStringGrid g;
    g.SetColCount(14);
    g.AddImageIdx(12, 3, 1, haCenter, vaCenter);
    EXPECT_EQ(g.CellTypes(12, 3), ctEmpty);
    int idx = -1;
    EXPECT_FALSE(g.GetImageIdx(12, 3, idx));
    platform::TImageList images(16, 16);
    g.SetGridImages(&images);
    g.AddImageIdx(12, 3, 1, haCenter, vaCenter);
    EXPECT_EQ(g.CellTypes(12, 3), ctImageList);
    EXPECT_TRUE(g.GetImageIdx(12, 3, idx));
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(g.Cells(12, 3), QString());

    // A data image keeps its index in the cell text: an empty cell gets "4", an existing text "7"
    // is kept.
    g.AddDataImage(2, 1, 4, haLeft, vaTop);
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("4"));
    g.SetCells(2, 2, QStringLiteral("7"));
    g.AddDataImage(2, 2, 4, haLeft, vaTop);
    EXPECT_EQ(g.Cells(2, 2), QStringLiteral("7"));
    g.SetCells(3, 3, QStringLiteral("keep"));
    // Removing a data image from a cell that has none leaves its text, while removing a real one
    // clears both text and type.
    g.RemoveDataImage(3, 3); // no data image: the text stays
    EXPECT_EQ(g.Cells(3, 3), QStringLiteral("keep"));
    g.RemoveDataImage(2, 2);
    EXPECT_EQ(g.Cells(2, 2), QString());
    EXPECT_EQ(g.CellTypes(2, 2), ctEmpty);
}

// Each case loads a white picture of w by h, encoded in memory as PNG, and asks its size in a 60
// by 60 box. With aspect ratio 100x50 scales by 0.6 to 60x30 and 40x20 stretches by 1.5 to 60x30;
// ShrinkWithAspectRatio leaves the smaller 40x20 alone; Shrink and Stretch fill the box at 60x60;
// noStretch keeps 100x50.
TEST(CellObjectsTest, PictureSizeByStretchMode)
{
    struct Case {
        int w, h;
        TStretchMode mode;
        QPoint expected;
    } cases[] = {
        {100, 50, StretchWithAspectRatio, {60, 30}}, {100, 50, ShrinkWithAspectRatio, {60, 30}},
        {100, 50, Shrink, {60, 60}},                 {100, 50, noStretch, {100, 50}},
        {40, 20, ShrinkWithAspectRatio, {40, 20}},   {40, 20, StretchWithAspectRatio, {60, 30}},
        {40, 20, Stretch, {60, 60}},
    };
    for (const auto& c : cases) {
        platform::Picture picture;
        QImage img(c.w, c.h, QImage::Format_RGB32);
        img.fill(Qt::white);
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            img.save(&buffer, "PNG");
        }
        picture.LoadFromData(png);
        TCellGraphic g;
        g.SetPicture(&picture, false, c.mode, 0, haLeft, vaTop);
        QPoint size(-1, -1);
        g.GetPictureSize(60, 60, false, size);
        EXPECT_EQ(size, c.expected) << c.w << "x" << c.h << " mode " << c.mode;
    }
    // A graphic holding no picture leaves the size argument untouched.
    TCellGraphic other;
    other.SetImageIdx(1, haLeft, vaTop);
    QPoint untouched(7, 7);
    other.GetPictureSize(60, 60, false, untouched);
    EXPECT_EQ(untouched, QPoint(7, 7));
    // SetAngle maps -90 to 270, and 720 to 360.
    TCellGraphic angle;
    angle.SetAngle(-90);
    EXPECT_EQ(angle.CellAngle, 270);
    angle.SetAngle(720);
    EXPECT_EQ(angle.CellAngle, 360);
}

// AddBitmap with false stores the caller's bitmap, while CreateBitmap and CreateRadio return
// objects the grid creates and frees with itself.
TEST(CellObjectsTest, OwnershipOfCellObjects)
{
    auto g = std::make_unique<TExtStringGrid>();
    platform::Bitmap mine(4, 4);
    g->AddBitmap(1, 1, &mine, false, haLeft, vaTop);
    platform::Bitmap* owned = g->CreateBitmap(1, 2, false, haLeft, vaTop);
    owned->setSize(3, 3);
    EXPECT_EQ(g->GetBitmap(1, 1), &mine);
    g->CreateRadio(2, 2, 0, 0)->Add(QStringLiteral("x"));
    // With no grid images set, AddMultiImage adds nothing, like AddImageIdx above.
    g->AddMultiImage(3, 1, 0, haLeft, vaTop); // without images: nothing
    EXPECT_EQ(g->CellTypes(3, 1), ctEmpty);
    g->AddBalloon(1, 3, QStringLiteral("t"), QStringLiteral("x"), biInfo);
    g.reset(); // the created ones go (LeakSanitizer watches), the caller's bitmap stays
    EXPECT_EQ(mine.width(), 4);
}

// A progress bar keeps its range (10 and 90) in CellErrFrom and CellErrLen, while a marker added
// to the same cell keeps its own position and length; removing all markers clears only the marker.
TEST(CellObjectsTest, MarkersKeepTheirOwnSpan)
{
    TExtStringGrid g;
    g.AddProgressFormatted(1, 1, platform::clRed, 0, platform::clWhite, 0, QStringLiteral("%d"), 10, 90);
    g.AddMarker(1, 1, 3, 2);
    int pos = 0, len = 0;
    g.GetMarker(1, 1, pos, len);
    EXPECT_EQ(QPoint(pos, len), QPoint(3, 2));
    g.RemoveAllMarkers();
    const TCellGraphic* bar = g.GetCellGraphic(1, 1);
    EXPECT_EQ(bar->CellErrFrom, 10); // the bar's range stays
    EXPECT_EQ(bar->CellErrLen, 90);
    g.GetMarker(1, 1, pos, len);
    EXPECT_EQ(QPoint(pos, len), QPoint(0, 0));
    // A marker on an empty cell makes a graphic but leaves the type ctEmpty, and removing the
    // marker drops that graphic again.
    g.AddMarker(2, 2, 1, 1);
    EXPECT_EQ(g.CellTypes(2, 2), ctEmpty);
    EXPECT_NE(g.GetCellGraphic(2, 2), nullptr);
    g.RemoveMarker(2, 2);
    EXPECT_EQ(g.GetCellGraphic(2, 2), nullptr);
}

// A balloon added to a check box cell keeps the check box: IsBalloon finds the balloon's texts and
// icon, yet HasBalloon is false because the cell's kind stays check box.
TEST(CellObjectsTest, OtherKinds)
{
    TExtStringGrid g;
    g.AddCheckBox(1, 1, true, false);
    g.AddBalloon(1, 1, QStringLiteral("Title"), QStringLiteral("Text"), biWarning);
    QString title, text;
    TBalloonIcon icon = biNone;
    EXPECT_TRUE(g.IsBalloon(1, 1, title, text, icon));
    EXPECT_EQ(title, QStringLiteral("Title"));
    EXPECT_EQ(icon, biWarning);
    EXPECT_FALSE(g.HasBalloon(1, 1));
    g.RemoveBalloon(1, 1);
    EXPECT_TRUE(g.HasCheckBox(1, 1));
    EXPECT_FALSE(g.IsBalloon(1, 1, title, text, icon));

    // Rotation replaces the cell's kind, so the check box is gone afterwards.
    g.SetRotated(1, 1, 45);
    EXPECT_FALSE(g.HasCheckBox(1, 1));
    int angle = 0;
    EXPECT_TRUE(g.IsRotated(1, 1, angle));
    EXPECT_EQ(angle, 45);

    // Without a scroll bar the properties come back as {-1, -1}; without an expand the expand
    // height is the default row height.
    EXPECT_EQ(g.GetScrollProp(2, 2), (TScrollProp{-1, -1}));
    g.AddScrollBar(2, 2, false);
    g.SetScrollProp(2, 2, TScrollProp{20, 300});
    EXPECT_EQ(g.GetScrollProp(2, 2), (TScrollProp{20, 300}));
    EXPECT_EQ(g.GetExpandHeight(3, 3, true), g.DefaultRowHeight());
    g.AddExpand(3, 3, 60);
    EXPECT_EQ(g.GetExpandHeight(3, 3, true), 60);
    EXPECT_TRUE(g.ToggleExpand(3, 3));
    EXPECT_EQ(g.GetShapeColor(1, 1), platform::clNone);
    g.AddShape(4, 4, csStar, platform::clYellow, platform::clBlack, haLeft, vaTop);
    EXPECT_EQ(g.GetShapeColor(4, 4), platform::clYellow);
    g.SetComment(4, 5, QStringLiteral("note"));
    EXPECT_EQ(g.GetComment(4, 5), QStringLiteral("note"));
    g.SetComment(4, 4, QStringLiteral("ignored")); // another kind is left alone
    EXPECT_EQ(g.CellTypes(4, 4), ctShape);
}

// The filter list starts with "(All)" and lists each distinct value once, so "Rome" of two rows
// appears once; "New York" is listed as a name=value pair in quotes.
TEST(CellQueriesTest, ColumnFilterListsDistinctValues)
{
    TExtStringGrid g;
    g.SetRowCount(4);
    g.SetCells(1, 1, QStringLiteral("New York"));
    g.SetCells(1, 2, QStringLiteral("Rome"));
    g.SetCells(1, 3, QStringLiteral("Rome"));
    g.FilterDropDownAuto = true;
    EXPECT_TRUE(g.GetColumnFilter(1));
    EXPECT_EQ(g.FilterList().ToStringList(),
              QStringList({QStringLiteral("(All)"), QStringLiteral("New York=\"New York\""), QStringLiteral("Rome")}));
    // A fixed column gets no automatic list; only an OnGetColumnFilter handler filling the list
    // makes the call succeed there.
    EXPECT_FALSE(g.GetColumnFilter(0)); // a fixed column
    g.OnGetColumnFilter = [](TExtStringGrid*, int, platform::TStringList& list) { list.Add(QStringLiteral("x")); };
    EXPECT_TRUE(g.GetColumnFilter(0));
}

// A fixed cell has no brush colour, a data cell has one, and with bands active the data cell's
// colour is left to the bands and reads clNone.
TEST(CellQueriesTest, FormatsOfFixedAndBandedCellsHaveNoColour)
{
    TExtStringGrid g;
    TCellFormat f;
    g.GetCellFormat(0, 0, f);
    EXPECT_EQ(f.brush.color, platform::clNone);
    g.GetCellFormat(2, 2, f);
    EXPECT_NE(f.brush.color, platform::clNone);
    g.Bands.SetActive(true);
    g.GetCellFormat(2, 2, f);
    EXPECT_EQ(f.brush.color, platform::clNone);
    EXPECT_FALSE(g.HasSpinEdit(0, 2));
}

TEST(RichTextTest, CellsConvertToAndFromRichText)
{
    TExtStringGrid g;
    const QString text = QStringLiteral("caf\u00E9 \u03A9 {x}\\\r\nline 2");
    g.RichToCell(1, 1, text);
    const QString stored = g.Cells(1, 1);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(stored.contains(QStringLiteral("\\u937?")));
    EXPECT_TRUE(stored.contains(QStringLiteral("\\'e9")));
    EXPECT_EQ(g.CellToRich(1, 1), text);
    g.SetCells(1, 2, QStringLiteral("plain \u03A9"));
    EXPECT_EQ(g.CellToRich(1, 2), QStringLiteral("plain \u03A9"));
    EXPECT_EQ(g.RichTextPlain(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\gen x}\\b bold\\b0 \\u-3913?\\'e9}")),
              QStringLiteral("bold\uF0B7\u00E9"));
    // A cut-off \'e at the end is dropped instead of being read as a character.
    EXPECT_EQ(g.RichTextPlain(QStringLiteral("{\\rtf1 cut \\'e")), QStringLiteral("cut "));
    g.SetCells(1, 3, QStringLiteral("a\rb"));
    // A single "\r" counts as a line break, so the cell has 2 lines.
    EXPECT_EQ(g.LinesInCell(1, 3), 2);
}

// The grid keeps one converter control, hidden and of zero size; it is reused for every conversion
// and holds the last converted cell's plain text.
TEST(RichTextTest, OneHiddenControlConvertsAndKeepsTheLastCell)
{
    QWidget window;
    auto* g = new TExtStringGrid(&window);
    window.show();
    platform::TRichEdit* converter = g->RichEdit();
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(g->RichEdit(), converter);
    EXPECT_FALSE(converter->isVisible());
    EXPECT_EQ(converter->size(), QSize(0, 0));
    g->SetCells(1, 1, QStringLiteral("{\\rtf1 {\\b first}\\par}"));
    g->SetCells(1, 2, QStringLiteral("{\\rtf1 second\\par}"));
    EXPECT_EQ(g->CellToRich(1, 1), QStringLiteral("first"));
    EXPECT_EQ(g->CellToRich(1, 2), QStringLiteral("second"));
    EXPECT_EQ(converter->PlainText(), QStringLiteral("second"));
    // A plain text that looks like RTF goes in as text and comes back as it was.
    g->RichToCell(2, 1, QStringLiteral("{\\rtf1 x}"));
    EXPECT_TRUE(g->Cells(2, 1).startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_EQ(g->CellToRich(2, 1), QStringLiteral("{\\rtf1 x}"));
    EXPECT_FALSE(converter->isVisible());
}

// Setting the row colours back to clNone removes only the colours: the check box of that row
// stays.
TEST(CellQueriesTest, RowColoursOffTakeOnlyTheColours)
{
    TExtStringGrid g;
    g.AddCheckBox(2, 5, true, false);
    g.SetRowColor(5, platform::clRed);
    g.SetRowColorTo(5, platform::clBlue);
    g.SetRowFontColor(5, platform::clGreen);
    EXPECT_EQ(g.Colors(3, 5), platform::clRed);
    g.SetRowColorTo(5, platform::clNone);
    g.SetRowColor(5, platform::clNone);
    g.SetRowFontColor(5, platform::clNone);
    EXPECT_EQ(g.GetCellType(2, 5), ctCheckBox); // the check box stays
    EXPECT_EQ(g.Colors(2, 5), platform::clNone);
    EXPECT_EQ(g.ColorsTo(3, 5), platform::clNone);
    EXPECT_EQ(g.FontColors(3, 5), platform::clNone);
    EXPECT_EQ(g.Colors(0, 5), platform::clNone); // fixed columns are not coloured
}

// A cell object in a column after a hidden one stands in the display column its real column
// maps to: changing it repaints that cell, not the cell its real index would name.
TEST(CellObjectsTest, ChangesPastAHiddenColumnRepaintTheirOwnCell)
{
    // Column 1 is hidden in every case, so real column 3 stands in display column 2; a change must
    // repaint CellRect(2, 1), the cell shown.
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> add, change;
    } cases[] = {
        {"progress pie", [](TExtStringGrid& g) { g.AddProgressPie(3, 1, platform::clRed, 10); },
         [](TExtStringGrid& g) { g.SetProgressPie(3, 1, 60); }},
        {"scroll position", [](TExtStringGrid& g) { g.AddScrollBar(3, 1, false); },
         [](TExtStringGrid& g) { g.SetScrollPosition(3, 1, 40); }},
        {"marker", [](TExtStringGrid&) {}, [](TExtStringGrid& g) { g.AddMarker(3, 1, 0, 2); }},
        {"marker removed", [](TExtStringGrid& g) { g.AddProgress(3, 1, platform::clRed, platform::clWhite); g.AddMarker(3, 1, 0, 2); },
         [](TExtStringGrid& g) { g.RemoveMarker(3, 1); }},
        {"rotated", [](TExtStringGrid&) {}, [](TExtStringGrid& g) { g.SetRotated(3, 1, 90); }},
        {"removed", [](TExtStringGrid& g) { g.AddComment(3, 1, QStringLiteral("c")); },
         [](TExtStringGrid& g) { g.RemoveComment(3, 1); }},
        {"image list", [](TExtStringGrid& g) { g.AddMultiImage(3, 1, 0, haLeft, vaTop); },
         [](TExtStringGrid& g) { g.CellImages(3, 1)->Add(1); }},
        {"check box state", [](TExtStringGrid& g) { g.AddCheckBox(3, 1, false, false); },
         [](TExtStringGrid& g) { g.SetCheckBoxState(3, 1, true); }},
        {"tri-state", [](TExtStringGrid& g) { g.AddCheckBox(3, 1, cbUnchecked); },
         [](TExtStringGrid& g) { g.SetCheckBoxState(3, 1, cbChecked); }},
        {"cell check state", [](TExtStringGrid& g) { g.AddCheckBox(3, 1, false, false); },
         [](TExtStringGrid& g) { g.SetCellCheckState(3, 1, true); }},
        {"radio button checked", [](TExtStringGrid& g) { g.AddRadioButton(3, 1); },
         [](TExtStringGrid& g) { g.CheckRadioButton(3, 1, false); }},
        {"other radio button unchecked",
         [](TExtStringGrid& g) {
             // Row 1 starts checked, so checking row 2 must repaint row 1 as unchecked, the cell
             // whose centre is tested.
             g.AddRadioButton(3, 1, true);
             g.AddRadioButton(3, 2);
         },
         [](TExtStringGrid& g) { g.CheckRadioButton(3, 2, false); }},
        {"radio index", [](TExtStringGrid& g) { g.CreateRadio(3, 1, 0, 0)->Add("a"); },
         [](TExtStringGrid& g) { g.SetRadioIdx(3, 1, 1); }},
    };
    for (const Case& c : cases) {
        ShownGrid s(6, 4);
        TExtStringGrid& g = *s.grid;
        platform::TImageList images(16, 16);
        g.SetGridImages(&images);
        g.HideColumn(1);
        c.add(g);
        // Paints caused by the add are flushed before the spy is installed, so only the change's
        // repaint is recorded.
        QApplication::processEvents();
        QRegion painted;
        ViewportPaints spy(painted);
        g.viewport()->installEventFilter(&spy);
        c.change(g);
        QApplication::processEvents();
        g.viewport()->removeEventFilter(&spy);
        // CellRect takes a display column: 2 is where real column 3 shows.
        const QRect own = g.CellRect(2, 1).toQRect();
        EXPECT_TRUE(painted.contains(own.center())) << c.name;
    }
}

// The button operations take the shown column, adding one as well: right of a hidden column a
// button added is found, labelled and removed where it was put, and stands in the column shown.
TEST(CellObjectsTest, AButtonAddedRightOfAHiddenColumnStandsInTheColumnShown)
{
    // AddButton takes the shown column: with column 1 hidden, display column 2 maps to real column
    // 3, where GetCellType finds the button.
    TExtStringGrid g;
    g.SetColCount(6);
    g.SetRowCount(5);
    g.HideColumn(1);
    g.AddButton(2, 3, 20, 14, QStringLiteral("..."), haRight, vaCenter);
    EXPECT_EQ(g.GetCellType(3, 3), ctButton); // display column 2 is the store's column 3
    EXPECT_TRUE(g.HasButton(2, 3));
    EXPECT_FALSE(g.HasButton(1, 3));
    EXPECT_EQ(g.GetButtonText(2, 3), QStringLiteral("..."));
    g.RemoveButton(2, 3);
    EXPECT_FALSE(g.HasButton(2, 3));
    EXPECT_NE(g.GetCellType(3, 3), ctButton);
}

// A kind test asks the base cell of a merged cell, whichever of its cells is named.
TEST(CellObjectsTest, KindTestsOfAMergedCellLookAtItsBaseCell)
{
    // The 2 by 2 merge from (1, 1) covers (2, 2) but not (3, 1), so a kind test at (2, 2) sees the
    // object added at the base cell.
    platform::Bitmap bitmap(4, 4);
    platform::Picture picture;
    struct Case {
        const char* name;
        std::function<void(TExtStringGrid&)> add;
        std::function<bool(TExtStringGrid&, int, int)> has;
    } cases[] = {
        {"bitmap", [&](TExtStringGrid& g) { g.AddBitmap(1, 1, &bitmap, false, haLeft, vaTop); },
         [](TExtStringGrid& g, int c, int r) { return g.HasBitmap(c, r); }},
        {"picture", [&](TExtStringGrid& g) { g.AddPicture(1, 1, &picture, false, noStretch, 0, haLeft, vaTop); },
         [](TExtStringGrid& g, int c, int r) { return g.HasPicture(c, r); }},
        {"progress", [](TExtStringGrid& g) { g.AddProgress(1, 1, platform::clRed, platform::clWhite); },
         [](TExtStringGrid& g, int c, int r) { return g.HasProgress(c, r); }},
    };
    for (const Case& c : cases) {
        TExtStringGrid g;
        g.MergeCells(1, 1, 2, 2);
        c.add(g);
        EXPECT_TRUE(c.has(g, 1, 1)) << c.name;
        EXPECT_TRUE(c.has(g, 2, 2)) << c.name;
        EXPECT_FALSE(c.has(g, 3, 1)) << c.name;
    }
}

// CreateCellGraphic gives a bare graphic of type ctNone with an empty text; negative columns or
// rows make and find nothing.
TEST(CellGraphicTest, AttachDetachAndTheSharedRowGraphic)
{
    TExtStringGrid g;
    g.SetRowCount(11); // 10 data rows
    for (int c = 0; c < g.ColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r)
            ASSERT_EQ(g.GetCellType(c, r), ctEmpty);
    TCellGraphic* made = g.CreateCellGraphic(2, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(g.GetCellType(2, 3), ctNone);
    EXPECT_EQ(g.GetCellGraphic(2, 3), made);
    EXPECT_EQ(g.Cells(2, 3), QString());
    // Negative places: nothing made, nothing found.
    EXPECT_EQ(g.CreateCellGraphic(-1, 3), nullptr);
    EXPECT_EQ(g.CreateCellGraphic(2, -1), nullptr);
    EXPECT_EQ(g.GetCellType(-1, 3), ctEmpty);
    EXPECT_EQ(g.GetCellGraphic(2, -3), nullptr);
    EXPECT_FALSE(g.RemoveCellGraphic(-2, 3));
    EXPECT_FALSE(g.HasGraphicOfType(-1, 3, {ctNone, ctEmpty}));
    // An adding operation there reports the bad place and leaves nothing behind.
    EXPECT_THROW(g.AddRotated(-1, 2, 45, QStringLiteral("x")), platform::EInvalidGridOperation);
    // Removing by type only happens when the graphic's type matches, here ctNone, after which a
    // second removal finds nothing.
    EXPECT_TRUE(g.RemoveCellGraphicOfType(2, 3, ctNone));
    EXPECT_EQ(g.GetCellType(2, 3), ctEmpty);
    EXPECT_FALSE(g.RemoveCellGraphic(2, 3));

    // The row check box of column 0 stands for every row, a node row included.
    g.AddNode(4, 2);
    // With row select on, column 0 reports a row check box in every row, the header and the node
    // row 4 included.
    g.MouseActions.SetHotmailRowSelect(true);
    for (int r = 0; r < g.RowCount(); ++r)
        EXPECT_EQ(g.GetCellType(0, r), ctRowCheckBox) << r;
    for (int r : {2, 5, 7})
        g.SetRowSelect(r, true);
    // The header graphic shows the selection summary: with rows 2, 5 and 7 selected CellAngle is 1
    // and CellBoolean false; with all rows 1 to 10 selected CellAngle is 0 and CellBoolean true.
    TCellGraphic* header = g.GetCellGraphic(0, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->CellAngle, 1);
    EXPECT_FALSE(header->CellBoolean);
    EXPECT_TRUE(g.GetCellGraphic(0, 5)->CellBoolean);
    EXPECT_FALSE(g.GetCellGraphic(0, 6)->CellBoolean);
    for (int r = 1; r < g.RowCount(); ++r)
        g.SetRowSelect(r, true);
    header = g.GetCellGraphic(0, 0);
    EXPECT_EQ(header->CellAngle, 0);
    EXPECT_TRUE(header->CellBoolean);
    // Removing there frees the node's own graphic and leaves the shared one usable.
    EXPECT_TRUE(g.RemoveCellGraphic(0, 4));
    EXPECT_EQ(g.GetCellGraphic(0, 4), header);
    EXPECT_EQ(header->CellType, ctRowCheckBox);
    g.MouseActions.SetHotmailRowSelect(false);
    EXPECT_EQ(g.GetCellType(0, 4), ctEmpty);
}

// A scroll bar with automatic range takes the height the cell's text needs when it wraps at the
// cell's width as its range, and the row's height as its page.
TEST(CellObjectsTest, AnAutoRangeScrollBarMeasuresTheWrappedText)
{
    // At width 40 the ten words wrap over more than three lines, so the range is the wrapped
    // height; a single word makes the range one font line.
    TExtStringGrid g;
    g.setColWidths(1, 40);
    g.AddScrollBar(1, 1, true);
    g.SetCells(1, 1, QStringLiteral("one two three four five six seven eight nine ten"));
    const TScrollProp prop = g.GetScrollProp(1, 1);
    EXPECT_EQ(prop.PageSize, g.rowHeights(1));
    EXPECT_EQ(prop.Range, g.GetCellTextSize(1, 1, true).height());
    EXPECT_GT(prop.Range, 3 * QFontMetrics(g.font()).height());
    g.SetCells(1, 1, QStringLiteral("one"));
    EXPECT_EQ(g.GetScrollProp(1, 1).Range, QFontMetrics(g.font()).height());
}

// Removing every comment, marker or button of the grid takes those of hidden rows and hidden
// columns too: none comes back when its row or column shows again.
TEST(CellObjectsTest, RemovingAllTakesTheObjectsOfHiddenRowsAndColumns)
{
    // Comments and markers are added at real column and display row; buttons take shown columns,
    // so their lambdas convert the real column through DisplColIndex.
    struct Kind {
        const char* name;
        std::function<void(TExtStringGrid&, int, int)> add; // at real column, display row
        std::function<void(TExtStringGrid&)> removeAll;
        std::function<bool(TExtStringGrid&, int, int)> present; // at real column, display row
    };
    const Kind kinds[] = {
        {"comments", [](TExtStringGrid& g, int c, int r) { g.AddComment(c, r, QStringLiteral("note")); },
         [](TExtStringGrid& g) { g.RemoveAllComments(); },
         [](TExtStringGrid& g, int c, int r) {
             QString text;
             return g.IsComment(c, r, text);
         }},
        {"markers", [](TExtStringGrid& g, int c, int r) { g.AddMarker(c, r, 1, 2); },
         [](TExtStringGrid& g) { g.RemoveAllMarkers(); },
         [](TExtStringGrid& g, int c, int r) {
             int from = 0, len = 0;
             g.GetMarker(c, r, from, len);
             // A marker counts as present if a length remains or its cell still has a graphic.
             return len != 0 || g.GetCellGraphic(c, r) != nullptr;
         }},
        {"buttons",
         [](TExtStringGrid& g, int c, int r) {
             g.AddButton(g.DisplColIndex(c), r, 20, 14, QStringLiteral("go"), haCenter, vaCenter);
         },
         [](TExtStringGrid& g) { g.RemoveAllButtons(); },
         [](TExtStringGrid& g, int c, int r) { return g.HasButton(g.DisplColIndex(c), r); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        TExtStringGrid g;
        g.SetColCount(6);
        g.SetRowCount(8);
        for (int r = 0; r < 8; ++r)
            g.SetCells(2, r, QStringLiteral("text"));
        // Objects are added first, then their row or column is hidden, so removal must reach
        // hidden cells.
        k.add(g, 2, 3); // its row is hidden
        k.add(g, 4, 5); // its column is hidden
        k.add(g, 2, 6); // shown
        g.HideRow(3);
        g.HideColumn(4);
        k.removeAll(g);
        g.UnHideRow(3);
        g.UnHideColumn(4);
        EXPECT_FALSE(k.present(g, 2, 3));
        EXPECT_FALSE(k.present(g, 4, 5));
        EXPECT_FALSE(k.present(g, 2, 6));
        // Removing the objects leaves the cell texts as they were.
        EXPECT_EQ(g.Cells(2, 3), QStringLiteral("text"));
    }
}

// A check box or radio button goes on a shown row: with rows hidden, the display rows past the
// shown ones name no row, and a box asked for there is refused, not stored where nothing shows it.
TEST(CheckBoxTest, ABoxPastTheShownRowsIsAnInvalidCell)
{
    // Two-state check box, tri-state check box and radio button each go through the same hidden
    // row checks.
    const std::function<void(TExtStringGrid&, int)> adds[] = {
        [](TExtStringGrid& g, int r) { g.AddCheckBox(1, r, true, true); },
        [](TExtStringGrid& g, int r) { g.AddCheckBox(1, r, cbChecked); },
        [](TExtStringGrid& g, int r) { g.AddRadioButton(1, r, true); },
    };
    int n = 0;
    for (const auto& add : adds) {
        SCOPED_TRACE(n++);
        TExtStringGrid g;
        g.SetColCount(4);
        g.SetRowCount(6);
        for (int r = 0; r < 6; ++r)
            g.SetCells(1, r, QStringLiteral("r%1").arg(r));
        // With real row 2 of 6 hidden, display rows 0 to 4 are shown and display row 5 names no
        // row, so the add throws.
        g.HideRow(2);
        EXPECT_THROW(add(g, 5), platform::Exception);
        add(g, 4); // the last shown row: real row 5
        // Once row 2 shows again, display rows match real rows: only row 5 holds the box, and row
        // 4 keeps its text.
        g.UnHideRow(2);
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(g.GetCellType(1, r), ctEmpty) << r;
        EXPECT_NE(g.GetCellType(1, 5), ctEmpty);
        EXPECT_EQ(g.Cells(1, 4), QStringLiteral("r4"));
    }
}
