// The colours of the drop-downs' fonts against the pixels their popups paint: an item neither
// hot nor selected is written in its font's colour (the item look's font, the detail list's
// caption and notes fonts, a list column's font), a hot or selected one in the colours kept
// for those states, and a header in the header font's colour.
#include "DropDownFixture.h"
#include "controls/grid/dropdown/DetailDropDown.h"
#include "controls/grid/dropdown/ImagePickerDropDown.h"
#include "controls/grid/dropdown/MultiColumnDropDown.h"

using namespace dropdown_test;
using namespace platform;

namespace {

// Colours nothing else in the popups has (0x00BBGGRR).
constexpr Color kPlain = 0x0000A0;
constexpr Color kHot = 0x00A000;
constexpr Color kSelected = 0xA00000;
constexpr Color kCaption = 0x0060A0;
constexpr Color kNotes = 0xA06000;
constexpr Color kColumn0 = 0x6000A0;
constexpr Color kColumn1 = 0x00A060;
constexpr Color kHeader = 0x80A000;

int Count(const QImage& image, const Rect& r, Color c)
{
    // Color is 0x00BBGGRR, so red is the low byte: kCaption 0x0060A0 becomes qRgb(0xA0, 0x60,
    // 0x00), the form pixel() returns from an RGB32 image.
    const QRgb want = qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    int n = 0;
    // The rectangle is clipped to the image, right and bottom exclusive, so a rect reaching past
    // the grab reads no pixel out of range, and a rect wholly outside counts 0.
    for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x)
            n += image.pixel(x, y) == want;
    // Only exact matches count, so a present colour needs at least one pixel drawn in full
    // strength, not only blended text edges.
    return n;
}

// One line of the table: in this place, the text of this colour is there (or is not).
struct Ink {
    // Names the checked place in the failure message.
    const char* place;
    Rect r;
    Color colour;
    // True expects at least one pixel of colour in r; false expects none.
    bool present;
};

// Each row is counted on its own with EXPECT, so one run reports every wrong row, not only the
// first.
void Check(const QImage& image, const std::vector<Ink>& table)
{
    for (const Ink& ink : table) {
        const int n = Count(image, ink.r, ink.colour);
        if (ink.present)
            EXPECT_GT(n, 0) << ink.place << " lacks colour " << std::hex << ink.colour;
        else
            EXPECT_EQ(n, 0) << ink.place << " has colour " << std::hex << ink.colour;
    }
}

// Converting to RGB32 gives opaque pixels whose alpha is 0xFF, matching the qRgb value Count
// builds; without it a grab in another format could never compare equal.
QImage Shot(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

class FontColoursTest : public DropDownWindowTest {};

TEST_F(FontColoursTest, ItemListTextTakesTheItemFontsColour)
{
    auto* p = new TExtImagePickerDropDown(&window);
    for (const char* n : {"Alpha", "Beta", "Gamma"})
        p->Items().Add()->SetCaption(QString::fromLatin1(n));
    TItemAppearance& a = p->ItemAppearance();
    a.Font.color = kPlain;
    a.ColorHotText = kHot;
    a.ColorSelectedText = kSelected;
    // Item 0 is the selected one, so rows 0, 1 and 2 show the selected, hot and plain states.
    p->SetItemIndex(0);
    Put(p, 100, 100);
    p->ShowDropDown();
    ASSERT_TRUE(p->DroppedDown());
    TExtCustomItemSelector* list = p->ListSelector();
    list->HotNext();
    list->HotNext(); // the hot item is the second one
    ASSERT_EQ(list->ItemHot(), 1);
    const TCustomItemSelector* panel = list->Panel();
    // The plain row must show kPlain and no clBlack: its text takes the font's own colour rather
    // than black. Each state row must lack kPlain: the state colour replaces the font colour
    // instead of being drawn over it.
    Check(Shot(list->Panel()), {
                                   {"selected item", panel->GetItemRect(0), kSelected, true},
                                   {"selected item", panel->GetItemRect(0), kPlain, false},
                                   {"hot item", panel->GetItemRect(1), kHot, true},
                                   {"hot item", panel->GetItemRect(1), kPlain, false},
                                   {"plain item", panel->GetItemRect(2), kPlain, true},
                                   {"plain item", panel->GetItemRect(2), clBlack, false},
                               });
    p->HideDropDown(true);
}

TEST_F(FontColoursTest, DetailRowsTakeTheCaptionAndNotesFontsColours)
{
    auto* d = new TExtDetailDropDown(&window);
    for (const char* n : {"One", "Two", "Three"}) {
        TDetailItem* item = d->Items().Add();
        item->SetCaption(QString::fromLatin1(n));
        item->Notes = QStringLiteral("notes of ") + QString::fromLatin1(n);
    }
    d->CaptionFont.color = kCaption;
    d->NotesFont.color = kNotes;
    d->ItemAppearance().ColorHotText = kHot;
    d->ItemAppearance().ColorSelectedText = kSelected;
    d->ItemHeight = 34;
    d->SetItemIndex(0);
    Put(d, 100, 100, 220);
    d->ShowDropDown();
    ASSERT_TRUE(d->DroppedDown());
    TExtCustomItemSelector* list = d->ListSelector();
    list->HotNext();
    list->HotNext();
    ASSERT_EQ(list->ItemHot(), 1);
    const TCustomItemSelector* panel = list->Panel();
    const Rect plain = panel->GetItemRect(2);
    // The caption band is taken to start 2 px below the row's top and to be one font line high. If
    // row 2 began at 68 and the caption font's line were 16 px, the band would be 68 to 86 and the
    // notes band 86 to the row's bottom.
    const int captionBottom = plain.top + 2 + QFontMetrics(d->CaptionFont.font).height();
    // Splitting the plain row shows each font's colour is drawn in its own line. kCaption above,
    // kNotes below, and no kCaption in the notes band.
    Check(Shot(list->Panel()), {
                                   {"selected row", panel->GetItemRect(0), kSelected, true},
                                   {"selected row", panel->GetItemRect(0), kCaption, false},
                                   {"selected row", panel->GetItemRect(0), kNotes, false},
                                   {"hot row", panel->GetItemRect(1), kHot, true},
                                   {"hot row", panel->GetItemRect(1), kCaption, false},
                                   {"plain row's caption", Rect{plain.left, plain.top, plain.right, captionBottom},
                                    kCaption, true},
                                   {"plain row's notes", Rect{plain.left, captionBottom, plain.right, plain.bottom},
                                    kNotes, true},
                                   {"plain row's notes", Rect{plain.left, captionBottom, plain.right, plain.bottom},
                                    kCaption, false},
                                   {"plain row", plain, clBlack, false},
                               });
    d->HideDropDown(true);
}

TEST_F(FontColoursTest, ListColumnsTakeTheirFontsColours)
{
    auto* m = new TExtMultiColumnDropDown(&window);
    m->Columns().Add()->Header = QStringLiteral("Name");
    m->Columns().Add()->Header = QStringLiteral("Code");
    m->Columns()[0]->Font.color = kColumn0;
    m->Columns()[1]->Font.color = kColumn1;
    for (const char* n : {"Alpha", "Beta", "Gamma"})
        m->Items().Add()->Text = QStringList{QString::fromLatin1(n), QStringLiteral("X1")};
    m->EndUpdate();
    m->HeaderFontColor = kHeader;
    m->SelectionTextColor = kSelected;
    m->SetItemIndex(0);
    Put(m, 100, 100, 220);
    m->ShowDropDown();
    ASSERT_TRUE(m->DroppedDown());
    auto* grid = m->Grid();
    // Row 0 of the grid is the header; item n stands on row n + 1.
    const auto cell = [&](int col, int row) { return grid->cellRect(col, row); };
    // Row 1 is item 0, the selected one, so it must show kSelected and not its column's colour.
    // Row 2 shows each column's own colour and not the other column's. The header cells show
    // kHeader. No clBlack in row 3's second cell shows the column colour replaced black there too.
    Check(Shot(grid), {
                          {"header", cell(0, 0), kHeader, true},
                          {"header", cell(1, 0), kHeader, true},
                          {"selected row", cell(0, 1), kSelected, true},
                          {"selected row", cell(0, 1), kColumn0, false},
                          {"first column", cell(0, 2), kColumn0, true},
                          {"first column", cell(0, 2), kColumn1, false},
                          {"second column", cell(1, 2), kColumn1, true},
                          {"second column", cell(1, 2), kColumn0, false},
                          {"second column", cell(1, 3), clBlack, false},
                      });
    m->HideDropDown(true);
}

} // namespace
