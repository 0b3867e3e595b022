/*
 * Tests the grid's helper classes. They cover the sort list's semicolon text format, the integer
 * list's comma text and change events, and the line-buffered string list and cell-to-widget list.
 * They also check each settings object's defaults, which setters notify and when, what each Assign
 * copies, and how the file picture loads and redraws its file. Each test builds its objects fresh,
 * so no state is shared between tests.
 */
#include "controls/grid/base/GridCheck.h"
#include "controls/grid/base/GridLists.h"

#include "platform/core/Errors.h"
#include "platform/grid/StringGrid.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace controls::grid;

TEST(GridListsTest, SortIndexListTextRoundTrip)
{
    TSortIndexList list;
    list.AddIndex(3, true);
    list.AddIndex(5, false);
    // A true direction saves as a "u" prefix and a false one as "d", with entries joined by
    // semicolons in the order they were added.
    EXPECT_EQ(list.SaveToString(), QStringLiteral("u3;d5"));
    TSortIndexList loaded;
    loaded.LoadFromString(QStringLiteral("u3;d5"));
    EXPECT_EQ(loaded.Values(), list.Values());
    EXPECT_EQ(loaded.GetSortColumns(1), 5);
    EXPECT_FALSE(loaded.GetSortDirections(1));
    // Toggling flips only the direction of column 5, from "d5" to "u5", and leaves its position
    // second.
    loaded.ToggleIndex(5);
    EXPECT_EQ(loaded.SaveToString(), QStringLiteral("u3;u5"));
    // Loading replaces the whole list. The entries "x", "dz", the empty one and a bare "d" have no
    // valid number and are dropped, leaving only "u7".
    loaded.LoadFromString(QStringLiteral("x;u7;dz;;d"));
    EXPECT_EQ(loaded.SaveToString(), QStringLiteral("u7"));
    EXPECT_EQ(loaded.FindIndex(7), 0);
    EXPECT_EQ(loaded.FindIndex(3), -1);
    // The getter keeps the full 70000, while the saved text keeps 70000 - 65536 = 4464.
    loaded.SetSortColumns(0, 70000);
    EXPECT_EQ(loaded.GetSortColumns(0), 70000);
    EXPECT_EQ(loaded.SaveToString(), QStringLiteral("u4464")); // the low 16 bits
    // Changing the direction must not disturb the column value above 16 bits, so 70000 still reads
    // back.
    loaded.SetSortDirections(0, false);
    EXPECT_EQ(loaded.GetSortColumns(0), 70000);
    EXPECT_FALSE(loaded.GetSortDirections(0));
}

TEST(GridListsTest, IntListTextAndEvents)
{
    // The column and row given here are what OnChange reports with every event.
    TIntList list(2, 3);
    int events = 0;
    list.OnChange = [&](TIntList*, int col, int row) {
        EXPECT_EQ(QPoint(col, row), QPoint(2, 3));
        ++events;
    };
    list.Add(1);
    list.Add(2);
    // Only the two Adds fire OnChange; the Insert brings the text to "1,2,3" without an event.
    list.Insert(2, 3);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(list.StrValue(), QStringLiteral("1,2,3"));
    events = 0;
    // Setting the text replaces the old values; the two values here give two events.
    list.SetStrValue(QStringLiteral("4,5"));
    EXPECT_EQ(list.StrValue(), QStringLiteral("4,5"));
    EXPECT_EQ(events, 2);
    // Parsing stops at "x" with EConvertError, but "6" was already taken in, so the list is left
    // holding only it.
    EXPECT_THROW(list.SetStrValue(QStringLiteral("6,x,7")), platform::EConvertError);
    EXPECT_EQ(list.StrValue(), QStringLiteral("6"));
    // Deleting a value that is not in the list leaves it unchanged; deleting 6 then empties it.
    list.DeleteValue(99);
    list.DeleteValue(6);
    EXPECT_EQ(list.Count(), 0);
}

TEST(GridListsTest, FileStringListAndControlList)
{
    TFileStringList f;
    // Write keeps adding to one open line and WriteLn closes it, so "a", "b" and "c" make line
    // "abc" and "d" makes a second line.
    f.Write(QStringLiteral("a"));
    f.Write(QStringLiteral("b"));
    f.WriteLn(QStringLiteral("c"));
    f.WriteLn(QStringLiteral("d"));
    ASSERT_EQ(f.Count(), 2);
    EXPECT_EQ(f.Strings(0), QStringLiteral("abc"));
    // Reset moves the read position back to the first line; Eof turns true only after the last
    // line is read.
    f.Reset();
    QString line;
    EXPECT_FALSE(f.Eof());
    f.ReadLn(line);
    EXPECT_EQ(line, QStringLiteral("abc"));
    f.ReadLn(line);
    EXPECT_TRUE(f.Eof());

    TControlList controls;
    QWidget w;
    controls.AddControl(1, 2, &w);
    // A null widget can still be added; ControlIndex finds an entry by column and row and gives -1
    // when there is none.
    controls.AddControl(3, 4, nullptr);
    EXPECT_EQ(controls.ControlIndex(3, 4), 1);
    EXPECT_EQ(controls.ControlIndex(9, 9), -1);
    EXPECT_TRUE(controls.HasHandle(&w));
    // After removing index 0, the widget no longer counts as one of the list's handles.
    controls.RemoveControl(0);
    EXPECT_FALSE(controls.HasHandle(&w));
}

TEST(GridListsTest, SettingsDefaults)
{
    TSearchFooter plain;
    EXPECT_TRUE(plain.AutoSearch());
    EXPECT_EQ(plain.Color(), 0xFFFFFFu);
    EXPECT_EQ(plain.ColorTo(), platform::clBtnFace);
    EXPECT_EQ(plain.SearchColumn(), -1);
    EXPECT_EQ(plain.FindNextCaption(), QString());
    EXPECT_TRUE(plain.ShowClose() && plain.ShowFindNext() && plain.ShowFindPrev() && plain.ShowHighLight()
                && plain.ShowMatchCase());
    EXPECT_FALSE(plain.Visible());
    TSearchFooter placed(true);
    EXPECT_EQ(placed.FindNextCaption(), QStringLiteral("Find &next"));
    EXPECT_EQ(placed.HintHighlight(), QStringLiteral("Highlight occurrences"));

    TNavigation nav;
    EXPECT_TRUE(nav.AdvanceOnEnterLoop && nav.SkipFixedCells && nav.CopyHTMLTagsToClipboard && nav.EditSelectAll);
    EXPECT_FALSE(nav.AllowInsertRow || nav.AdvanceOnEnter || nav.AdvanceAuto() || nav.TabToNextAtEnd);
    EXPECT_EQ(nav.AdvanceDirection(), adLeftRight);
    EXPECT_EQ(nav.HomeEndKey, heFirstLastColumn);

    TMouseActions ma;
    EXPECT_TRUE(ma.AutoSizeColOnDblClick && ma.PreciseNodeClick);
    EXPECT_FALSE(ma.AllSelect || ma.DisjunctRowSelect() || ma.HotmailRowSelect() || ma.RowSelect);
    EXPECT_EQ(ma.WheelAction(), waMoveSelection);
    EXPECT_EQ(ma.FixedRowsEditor, fceEdit);

    TBands bands;
    EXPECT_FALSE(bands.Active());
    EXPECT_EQ(bands.PrimaryColor(), platform::clInfoBk);
    EXPECT_EQ(bands.SecondaryColor(), platform::clWindow);
    EXPECT_EQ(bands.TotalLength(), 2);

    TExtStringGridCheck check;
    EXPECT_FALSE(check.AutoCorrect || check.AutoMarkError || check.GotoCell || check.UseCorrect || check.UseMarkError);
    // By default both Correct and MarkError return the text unchanged.
    EXPECT_EQ(check.Correct(1, 1, QStringLiteral("teh")), QStringLiteral("teh"));
    EXPECT_EQ(check.MarkError(1, 1, QStringLiteral("teh")), QStringLiteral("teh"));
}

TEST(GridListsTest, SetterEffects)
{
    TBands bands;
    int changes = 0;
    bands.OnChange = [&](platform::TObject*) { ++changes; };
    // While bands are inactive, a colour change sends no OnChange.
    bands.SetPrimaryColor(platform::clRed);
    EXPECT_EQ(changes, 0); // not active
    bands.SetPrimaryLength(3);
    EXPECT_EQ(bands.TotalLength(), 4);
    bands.SetActive(true);
    bands.SetSecondaryColor(platform::clBlue);
    EXPECT_EQ(changes, 2);

    TMouseActions ma;
    int invalidated = 0;
    ma.OnInvalidate = [&](platform::TObject*) { ++invalidated; };
    // Turning on Hotmail row select also turns on DisjunctRowSelect and CheckAllCheck, and
    // invalidates just once.
    ma.SetHotmailRowSelect(true);
    EXPECT_TRUE(ma.DisjunctRowSelect());
    EXPECT_TRUE(ma.CheckAllCheck);
    EXPECT_EQ(invalidated, 1);
    ma.OnIsDesigning = [](TMouseActions*, bool& d) { d = true; };
    // With the designing callback reporting true, turning on disjunct column selection leaves
    // DisjunctRowSelect off.
    ma.SetDisjunctColSelect(true);
    EXPECT_FALSE(ma.DisjunctRowSelect());

    TNavigation nav;
    int navChanges = 0;
    nav.OnChange = [&](platform::TObject*) { ++navChanges; };
    // AdvanceAuto switches AdvanceOnEnter on without sending OnChange.
    nav.SetAdvanceAuto(true);
    EXPECT_TRUE(nav.AdvanceOnEnter);
    EXPECT_EQ(navChanges, 0);
    nav.SetAdvanceDirection(adTopBottom);
    // Setting the same direction a second time sends no notification, so the count stays at 1.
    nav.SetAdvanceDirection(adTopBottom);
    EXPECT_EQ(navChanges, 1);

    TSearchFooter sf;
    int sfChanges = 0;
    sf.OnChange = [&](platform::TObject*) { ++sfChanges; };
    sf.SetVisible(false); // unchanged
    sf.SetColor(0x123456);
    sf.SetColor(0x123456); // the plain setters notify every time
    EXPECT_EQ(sfChanges, 2);
}

TEST(GridListsTest, AssignCopiesItsListAndIgnoresOtherClasses)
{
    TSearchFooter a(true), b;
    a.SetAutoSearch(false);
    a.SetSearchFixedCells(true);
    a.SetSearchColumn(4);
    a.SetVisible(true);
    a.LastSearch = QStringLiteral("q");
    // Assign copies the captions, the search column and visibility, but not AutoSearch,
    // SearchFixedCells or LastSearch.
    b.Assign(&a);
    EXPECT_EQ(b.FindNextCaption(), QStringLiteral("Find &next"));
    EXPECT_EQ(b.SearchColumn(), 4);
    EXPECT_TRUE(b.Visible());
    EXPECT_TRUE(b.AutoSearch());         // not copied
    EXPECT_FALSE(b.SearchFixedCells());  // not copied
    EXPECT_EQ(b.LastSearch, QString()); // not copied

    TNavigation n1, n2;
    n1.AllowInsertRow = true;
    n1.KeepScrollOnSort = true;
    n1.SetAdvanceDirection(adTopBottomInCol);
    n2.Assign(&n1);
    EXPECT_TRUE(n2.AllowInsertRow);
    EXPECT_EQ(n2.AdvanceDirection(), adTopBottomInCol);
    // KeepScrollOnSort is left out of the navigation copy.
    EXPECT_FALSE(n2.KeepScrollOnSort);

    TMouseActions m1, m2;
    m1.SizeFixedCol = true;
    m1.SizeFixedRow = true;
    m1.SetHotmailRowSelect(true);
    m1.SetEditOnDblClickOnly(true);
    m2.Assign(&m1);
    EXPECT_TRUE(m2.SizeFixedCol);
    EXPECT_FALSE(m2.SizeFixedRow);       // not in the copy list
    EXPECT_FALSE(m2.HotmailRowSelect()); // not in the copy list
    // DisjunctRowSelect arrives through the copy list even though HotmailRowSelect, which set it
    // in m1, does not.
    EXPECT_TRUE(m2.DisjunctRowSelect());

    TBands b1, b2;
    b1.SetPrimaryLength(5);
    b1.Print = true;
    b2.Assign(&b1);
    EXPECT_EQ(b2.TotalLength(), 6);
    EXPECT_TRUE(b2.Print);
    // Assign checks the source's class, and an object of another class changes nothing.
    b2.Assign(&n1); // another class: ignored
    EXPECT_EQ(b2.TotalLength(), 6);

    platform::TStringGrid owner, other;
    TSyncGrid s1(&owner), s2(&owner);
    // A sync object does not follow the grid that owns it, so Grid stays null.
    s1.SetGrid(&owner);
    EXPECT_EQ(s1.Grid(), nullptr); // the owner itself is refused
    s1.SetGrid(&other);
    s1.MoveRow = true;
    s2.Assign(&s1);
    EXPECT_EQ(s2.Grid(), &other);
    EXPECT_TRUE(s2.MoveRow);
    // Assigning copies the settings into the grid's own object: the other grid does not take
    // itself as the grid it follows, and keeps refusing itself.
    TSyncGrid s3(&other);
    // s3's owner is the grid being copied in, so the copied link becomes null while MoveRow comes
    // across.
    s3 = s1;
    EXPECT_EQ(s3.Grid(), nullptr);
    EXPECT_TRUE(s3.MoveRow);
    s3.SetGrid(&other);
    EXPECT_EQ(s3.Grid(), nullptr);

    TFocusHelper f1, f2;
    f1.Enabled = true;
    f2.Assign(&f1);
    EXPECT_TRUE(f2.Enabled);
}

TEST(GridListsTest, FilePictureIsReadWhenNamedAndAtEachDraw)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.png"));
    // A 4 by 2 red PNG gives a known size and colour to check against.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    ASSERT_TRUE(image.save(path));

    TFilePicture picture;
    // Naming the file loads it at once, which is why the size is known before any drawing.
    picture.SetFilename(path);
    EXPECT_EQ(QSize(picture.Width(), picture.Height()), QSize(4, 2));

    platform::Bitmap target(8, 8, platform::clWhite);
    {
        platform::Canvas canvas(target);
        // The picture is stretched over the whole 8 by 8 rectangle, so even the far corner pixel
        // turns red.
        picture.DrawPicture(canvas, platform::Rect{0, 0, 8, 8}); // stretched
    }
    EXPECT_EQ(target.pixel(7, 7), platform::rgb(255, 0, 0));

    // The file goes (or is spoilt) after it was named: drawing leaves the cell as it was, since
    // the grid draws it while painting.
    platform::Bitmap blank(8, 8, platform::clWhite);
    // The null array leaves the file deleted; the second pass writes bytes that are not an image.
    for (const QByteArray& content : {QByteArray(), QByteArray("not a picture")}) {
        QFile::remove(path);
        if (!content.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        platform::Canvas canvas(blank);
        // Drawing reads the file again and quietly skips it when it fails, so the blank bitmap
        // stays white.
        EXPECT_NO_THROW(picture.DrawPicture(canvas, platform::Rect{0, 0, 8, 8}));
    }
    EXPECT_EQ(blank.pixel(7, 7), platform::clWhite);
    // Naming a file that cannot be read still reports it.
    TFilePicture other;
    // SetFilename, unlike drawing, raises an error when the file cannot be read.
    EXPECT_ANY_THROW(other.SetFilename(path));

    // Assign copies name and size from its own class and ignores any other.
    TFilePicture copy;
    copy.Assign(&picture);
    EXPECT_EQ(copy.Filename(), path);
    EXPECT_EQ(copy.Width(), 4);
    TFocusHelper helper;
    // Assigning from a different class leaves the name and size copied earlier in place.
    EXPECT_NO_THROW(copy.Assign(&helper));
    EXPECT_EQ(copy.Filename(), path);
    EXPECT_EQ(copy.Height(), 2);
}
