#include "DropDownFixture.h"
#include "controls/grid/dropdown/ColorPickerDropDown.h"
#include "platform/ui/Timer.h"

#include <QImage>
#include <QLineEdit>
#include <QStyle>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace dropdown_test;
using namespace platform;

namespace {

class ColorPickerTest : public DropDownWindowTest {
protected:
    void SetUp() override
    {
        DropDownWindowTest::SetUp();
        picker = new TExtColorPickerDropDown(&window);
        picker->AddDefaultColors();
        Put(picker, 200, 200);
        picker->OnSelect = [this](QObject*) { ++selects; };
    }
    TExtColorPickerDropDown* picker = nullptr;
    int selects = 0;
};

// The wheel: over the open popup it moves the list's hot item (the choice stays); over the closed
// edit it steps the choice through the list, which the first opening filled.
TEST_F(ColorPickerTest, WheelMovesTheHotItemWhileOpenAndTheChoiceWhileClosed)
{
    picker->SetItemIndex(3);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(picker->DroppedDown());
    const int hot = picker->ListSelector()->ItemHot();
    Wheel(picker->DropDownForm(), true);
    EXPECT_EQ(picker->ListSelector()->ItemHot(), hot + 1);
    EXPECT_EQ(picker->ItemIndex(), 3);
    EXPECT_TRUE(picker->DroppedDown()) << "a wheel step does not close the popup";
    UserKey(window, Qt::Key_Escape);
    ASSERT_FALSE(picker->DroppedDown());
    Wheel(picker, true);
    EXPECT_EQ(picker->ItemIndex(), 4);
    Wheel(picker, false);
    Wheel(picker, false);
    EXPECT_EQ(picker->ItemIndex(), 2);
    EXPECT_FALSE(picker->DroppedDown());
}

TEST_F(ColorPickerTest, SelectedColourFindsItsItemAndText)
{
    ASSERT_EQ(picker->Colors().Count(), 16);
    picker->SetSelectedColor(0x0000FF);
    EXPECT_EQ(picker->ItemIndex(), 9);
    EXPECT_EQ(picker->SelectedColorText(), QStringLiteral("Red"));
    EXPECT_EQ(selects, 1);
    picker->SetSelectedColor(0x807CFF);
    EXPECT_EQ(picker->ItemIndex(), -1);
    EXPECT_EQ(picker->SelectedColorText(), QString());
    picker->ColorValueText = cvtHTML;
    EXPECT_EQ(picker->SelectedColorText(), QStringLiteral("#FF7C80"));
    picker->ColorValueText = cvtRGB;
    EXPECT_EQ(picker->SelectedColorText(), QStringLiteral("Red:255,Green:124,Blue:128"));
    picker->SetItemIndex(99); // beyond the items: ignored
    EXPECT_EQ(picker->ItemIndex(), -1);
    picker->AddDefaultColors();
    picker->SetSelectedColor(0x000000);
    EXPECT_EQ(picker->ItemIndex(), 0); // the first copy
}

TEST_F(ColorPickerTest, EditShowsTheBoxAndTheName)
{
    picker->SetSelectedColor(0x0000FF);
    auto* elsewhere = new QLineEdit(&window); // the focus goes there: plain colours
    elsewhere->setGeometry(600, 100, 80, 21);
    elsewhere->show();
    UserClick(elsewhere, QPoint(5, 5));
    ASSERT_FALSE(picker->hasFocus());
    const QImage img = picker->grab().toImage();
    const int boxY = picker->height() / 2;
    EXPECT_EQ(fromQColor(img.pixelColor(1 + 4 + 7, boxY)), 0x0000FFu);
    EXPECT_EQ(fromQColor(img.pixelColor(1 + 4, boxY)), clBlack); // its frame
}

TEST_F(ColorPickerTest, ListByKeyboardAndMouse)
{
    picker->SetSelectedColor(0x008000); // Green, item 2
    Key(picker, Qt::Key_F4);
    ASSERT_TRUE(picker->DroppedDown());
    TExtCustomItemSelector* list = picker->ListSelector();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemIndex(), 2);
    Key(picker->DropDownForm(), Qt::Key_Down);
    EXPECT_TRUE(picker->DroppedDown()); // moving in the list keeps the popup open
    EXPECT_EQ(picker->ItemIndex(), 3);
    EXPECT_EQ(picker->SelectedColor(), 0x008080u);
    int selects = 0;
    picker->OnSelect = [&](QObject*) { ++selects; };
    Key(picker->DropDownForm(), Qt::Key_Escape); // cancelled: back to Green
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 2);
    EXPECT_EQ(picker->SelectedColor(), 0x008000u);
    EXPECT_EQ(selects, 1) << "one notice for the restored colour";
    // A free colour comes back as it was, without an item.
    picker->SetSelectedColor(0x807CFF);
    picker->ShowDropDown();
    Key(picker->DropDownForm(), Qt::Key_Down);
    EXPECT_EQ(picker->ItemIndex(), 0);
    selects = 0;
    Key(picker->DropDownForm(), Qt::Key_Escape);
    EXPECT_EQ(picker->ItemIndex(), -1);
    EXPECT_EQ(picker->SelectedColor(), 0x807CFFu);
    EXPECT_EQ(selects, 1);
    picker->OnSelect = nullptr;
    // A click on an item picks it and closes.
    picker->ShowDropDown();
    const Rect r = list->Items()[5]->ItemRect;
    Click(list->Panel(), QPoint(r.left + 3, r.top + 3));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 5);
    EXPECT_EQ(picker->SelectedColorText(), QStringLiteral("Purple"));
    // Return picks the hot item.
    picker->ShowDropDown();
    const Rect r7 = list->Items()[7]->ItemRect;
    MoveMouse(list->Panel(), QPoint(r7.left + 3, r7.top + 3));
    EXPECT_EQ(list->ItemHot(), 7);
    Key(picker->DropDownForm(), Qt::Key_Return);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 7);
}

TEST_F(ColorPickerTest, ClosedPickerStepsAndTypedNamesLookUp)
{
    picker->SetItemIndex(4);
    Key(picker, Qt::Key_Down);
    EXPECT_EQ(picker->ItemIndex(), 5);
    Key(picker, Qt::Key_Up);
    Key(picker, Qt::Key_Up);
    EXPECT_EQ(picker->ItemIndex(), 3);
    Key(picker, Qt::Key_End);
    EXPECT_EQ(picker->ItemIndex(), 15);
    ManualTimers manual;
    picker->ShowDropDown(); // the list is filled at the first drop-down
    Key(picker->DropDownForm(), Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    Key(picker->DropDownForm(), Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
    EXPECT_EQ(picker->SearchText(), QStringLiteral("SI"));
    EXPECT_TRUE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColorText(), QStringLiteral("Silver"));
    clock.advance(500);
    fireDueTimers();
    EXPECT_EQ(picker->SearchText(), QString());
    // Shift before a capital letter, a function key: not part of the search.
    Key(picker->DropDownForm(), Qt::Key_Shift, Qt::ShiftModifier);
    Key(picker->DropDownForm(), Qt::Key_R, Qt::ShiftModifier, QStringLiteral("R"));
    Key(picker->DropDownForm(), Qt::Key_F2);
    Key(picker->DropDownForm(), Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    EXPECT_EQ(picker->SearchText(), QStringLiteral("RE"));
    EXPECT_EQ(picker->SelectedColorText(), QStringLiteral("Red"));
}

TEST_F(ColorPickerTest, CubeAndSpectrum)
{
    picker->SetColorSelectionStyle(csColorCube);
    picker->ShowDropDown();
    ASSERT_TRUE(picker->DroppedDown());
    TDropDownForm* form = picker->DropDownForm();
    EXPECT_EQ(form->size(), QSize(182 + 2, 160 + 2));
    EXPECT_FALSE(form->Sizeable);
    Click(picker->CubePanel(), QPoint(91, 80)); // the white centre cell
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), 0xFFFFFFu);
    EXPECT_EQ(picker->ItemIndex(), -1);

    picker->SetColorSelectionStyle(csSpectrum);
    picker->ShowDropDown();
    TSpectrumImage* image = picker->SpectrumPanel()->Picture();
    const Color under = image->Bitmap().pixel(30, 60);
    MoveMouse(image, QPoint(30, 60));
    EXPECT_EQ(picker->SpectrumPanel()->HotColor(), under);
    Click(image, QPoint(30, 60));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), under);
}

TEST_F(ColorPickerTest, DiscretePaletteCancelRestoresColourAndItem)
{
    picker->SetSelectedColor(0xFF0000); // Blue, item 12
    picker->SetColorSelectionStyle(csDiscrete);
    picker->ShowDropDown();
    ASSERT_TRUE(picker->DroppedDown());
    Key(picker->DropDownForm(), Qt::Key_Home);
    EXPECT_TRUE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), 0xFFFFFFu); // keys move the picker's colour
    Key(picker->DropDownForm(), Qt::Key_Escape);
    EXPECT_EQ(picker->SelectedColor(), 0xFF0000u);
    EXPECT_EQ(picker->ItemIndex(), 12);
    // A click on a box picks it.
    picker->ShowDropDown();
    const Rect box = picker->BoxSelector()->Model().Items[11].rect;
    Click(picker->BoxSelector(), QPoint(box.left + 2, box.top + 2));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), 0x7F7F7Fu);
    // The palette's layout values lay the boxes out again.
    TCustomColorSelector* boxes = picker->BoxSelector();
    EXPECT_EQ(boxes->size(), QSize(165, 84));
    boxes->SetColumns(5);
    EXPECT_EQ(boxes->Model().Items[5].rect.left, 4);
    boxes->SetColorBoxWidth(20);
    EXPECT_EQ(boxes->Model().Items[1].rect.left, 4 + 20 + 4);
    boxes->SetColumnGap(2);
    boxes->SetColorBoxHeight(10);
    EXPECT_EQ(boxes->Model().Items[1].rect, (Rect{26, 4, 46, 14}));
}

} // namespace

namespace {

// The program changes the colour or the colours while the list shows: the list shows the
// picker's colour and its colours, so that the keys go on from the colour the program set and a
// click picks the colour it lands on.
TEST_F(ColorPickerTest, TheOpenListFollowsTheColourAndTheColoursTheProgramSets)
{
    picker->SetSelectedColor(0x008000); // Green, item 2
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(picker->DroppedDown());
    TExtCustomItemSelector* list = picker->ListSelector();
    picker->SetSelectedColor(0xFF0000); // Blue, item 12
    EXPECT_EQ(list->ItemIndex(), 12);
    UserKey(window, Qt::Key_Down);
    EXPECT_TRUE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 13);
    EXPECT_EQ(picker->SelectedColorText(), QStringLiteral("Fuchsia"));
    // A free colour leaves no item selected in the list.
    picker->SetSelectedColor(0x807CFF);
    EXPECT_EQ(list->ItemIndex(), -1);
    // A colour put in at the top moves every colour of the list one down.
    TColorItem* first = picker->Colors().Insert(0);
    first->SetCaption(QStringLiteral("Peach"));
    first->SetColor(0x7FBFFF);
    ASSERT_EQ(list->Items().Count(), 17);
    EXPECT_EQ(list->Items()[0]->Caption(), QStringLiteral("Peach"));
    const Rect r = list->Items()[6]->ItemRect; // Purple
    UserClick(list->Panel(), QPoint(r.left + 3, r.top + 3));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 6);
    EXPECT_EQ(picker->SelectedColorText(), QStringLiteral("Purple"));
    EXPECT_EQ(picker->SelectedColor(), 0x800080u);
}

// A handler of OnSelect may change the colours while the popup is still open: the list takes
// them in the middle of its own selection, and the popup closes on the picked colour.
TEST_F(ColorPickerTest, ColoursChangedByTheSelectHandlerWhileThePopupShows)
{
    picker->OnSelect = [this](QObject*) {
        if (picker->DroppedDown() && picker->Colors().Count() == 16)
            picker->Colors().Delete(15);
    };
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(picker->DroppedDown());
    TExtCustomItemSelector* list = picker->ListSelector();
    const Rect r = list->Items()[5]->ItemRect; // Purple
    UserClick(list->Panel(), QPoint(r.left + 3, r.top + 3));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->ItemIndex(), 5);
    EXPECT_EQ(picker->SelectedColor(), 0x800080u);
    EXPECT_EQ(list->Items().Count(), 15);
}

// The program sets a colour while the palette shows: the palette shows it, and the keys go on
// from its box.
TEST_F(ColorPickerTest, TheOpenPaletteFollowsTheColourTheProgramSets)
{
    picker->SetColorSelectionStyle(csDiscrete);
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(picker->DroppedDown());
    UserKey(window, Qt::Key_Home);
    TCustomColorSelector* boxes = picker->BoxSelector();
    ASSERT_EQ(boxes->Model().ItemIndex, 0);
    const Color eleventh = boxes->Model().Items[11].color;
    picker->SetSelectedColor(eleventh);
    EXPECT_EQ(boxes->Model().ItemIndex, 11);
    EXPECT_TRUE(picker->DroppedDown());
    UserKey(window, Qt::Key_Right);
    EXPECT_EQ(picker->SelectedColor(), boxes->Model().Items[12].color);
    UserKey(window, Qt::Key_Return);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->SelectedColor(), boxes->Model().Items[12].color);
}

} // namespace

// The style changed after the popup closed, or while it shows: the next opening has the new
// style's own size, as a picker opened in that style first has, not the size the popup of the
// style before had when it closed (a cube cut down to the list's size, a list as small as a cube).
TEST_F(ColorPickerTest, AChangedStyleOpensInItsOwnSize)
{
    const TColorSelectionStyle styles[] = {csList, csDiscrete, csColorCube, csSpectrum};
    auto opened = [this](TExtColorPickerDropDown& p) {
        UserKey(window, Qt::Key_F4);
        EXPECT_TRUE(p.DroppedDown());
        const QSize size = p.DropDownForm()->size();
        UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(p.DroppedDown());
        return size;
    };
    auto picker = [this](TColorSelectionStyle style) {
        auto p = std::make_unique<TExtColorPickerDropDown>(&window);
        p->AddDefaultColors();
        p->SetColorSelectionStyle(style);
        Put(p.get(), 200, 200);
        return p;
    };
    QSize own[4];
    for (int s = 0; s < 4; ++s)
        own[s] = opened(*picker(styles[s]));
    for (int from = 0; from < 4; ++from) {
        for (int to = 0; to < 4; ++to) {
            if (from == to)
                continue;
            for (const bool whileOpen : {false, true}) {
                SCOPED_TRACE(testing::Message() << "style " << from << " to " << to
                                                << (whileOpen ? " while open" : " while closed"));
                const auto p = picker(styles[from]);
                EXPECT_EQ(opened(*p), own[from]);
                if (whileOpen) {
                    UserKey(window, Qt::Key_F4);
                    p->SetColorSelectionStyle(styles[to]);
                    UserKey(window, Qt::Key_Escape);
                    EXPECT_FALSE(p->DroppedDown());
                } else {
                    p->SetColorSelectionStyle(styles[to]);
                }
                const QSize size = opened(*p);
                if (styles[to] == csList) {
                    // The list's width may take in its scroll bar, by the width the list was
                    // last laid out in.
                    EXPECT_EQ(size.height(), own[to].height());
                    EXPECT_LE(std::abs(size.width() - own[to].width()), p->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
                } else {
                    EXPECT_EQ(size, own[to]);
                }
            }
        }
    }
}

// The program puts colours in, deletes them, clears them or gives the chosen item another colour:
// the chosen colour item stays chosen where it moved, and one that went or no longer holds the
// colour leaves it as a free colour. Escape in the list opened before gives back the colour of
// the opening, never the colour that took its place or the item's new one.
TEST_F(ColorPickerTest, TheChosenColourFollowsColoursPutInDeletedOrCleared)
{
    struct Case {
        const char* name;
        std::function<void(TColorItems&)> change;
        int index; // Green's index afterwards, -1 when it went
    };
    auto peach = [](TColorItems& c, int at) {
        TColorItem* item = c.Insert(at);
        item->SetCaption(QStringLiteral("Peach"));
        item->SetColor(0x7FBFFF);
    };
    const std::vector<Case> cases = {
        {"a colour put in before it", [&](TColorItems& c) { peach(c, 0); }, 3},
        {"a colour put in after it", [&](TColorItems& c) { peach(c, 3); }, 2},
        {"a colour before it deleted", [](TColorItems& c) { c.Delete(0); }, 1},
        {"the chosen colour deleted", [](TColorItems& c) { c.Delete(2); }, -1},
        {"the colours cleared", [](TColorItems& c) { c.Clear(); }, -1},
        // The item no longer holds the chosen colour: the colour stays, free.
        {"the chosen colour's item given another colour", [](TColorItems& c) { c[2]->SetColor(0xFF0000); }, -1},
        {"the chosen colour's item renamed", [](TColorItems& c) { c[2]->SetCaption(QStringLiteral("Grass")); }, 2},
        // A list copied over the colours leaves the colour free, as a clear does, even a list
        // that holds the same colours: the index named an item of the list that went.
        {"the colours replaced by one other colour",
         [&](TColorItems& c) {
             TColorItems other;
             peach(other, 0);
             c.Assign(&other);
         },
         -1},
        {"the colours replaced by the same colours",
         [](TColorItems& c) {
             TColorItems other;
             for (int i = 0; i < c.Count(); ++i)
                 other.Add()->Assign(c[i]);
             c.Assign(&other);
         },
         -1},
    };
    for (const Case& c : cases) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (open ? ", list open" : ", list closed"));
            picker->Colors().Clear();
            picker->AddDefaultColors();
            picker->SetItemIndex(2); // Green
            ASSERT_EQ(picker->SelectedColor(), 0x008000u);
            if (open) {
                UserKey(window, Qt::Key_F4);
                ASSERT_TRUE(picker->DroppedDown());
            }
            c.change(picker->Colors());
            EXPECT_EQ(picker->ItemIndex(), c.index);
            EXPECT_EQ(picker->SelectedColor(), 0x008000u);
            if (c.index >= 0) {
                EXPECT_EQ(picker->SelectedColorText(), picker->Colors()[c.index]->Caption());
            }
            if (!open)
                continue;
            UserKey(window, Qt::Key_Escape);
            EXPECT_FALSE(picker->DroppedDown());
            EXPECT_EQ(picker->ItemIndex(), c.index);
            EXPECT_EQ(picker->SelectedColor(), 0x008000u);
        }
    }
}

namespace {

// Made read-only while its popup shows, the picker keeps its colour whatever panel the popup
// holds: a click on a box, a cell or the spectrum, Return over a hot box, the keys and the wheel
// choose nothing, raise no OnSelect, and the panel goes back to the picker's colour.
TEST_F(ColorPickerTest, APickerMadeReadOnlyWhileItsPopupShowsKeepsItsColour)
{
    enum Act { ClickIt, ReturnOverHot, Keys, WheelSteps };
    const struct {
        const char* name;
        TColorSelectionStyle style;
        Act act;
    } cases[] = {
        {"box clicked", csDiscrete, ClickIt},
        {"Return over a hot box", csDiscrete, ReturnOverHot},
        {"keys in the boxes", csDiscrete, Keys},
        {"wheel over the boxes", csDiscrete, WheelSteps},
        {"cube cell clicked", csColorCube, ClickIt},
        {"spectrum clicked", csSpectrum, ClickIt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picker->SetReadOnly(false);
        picker->SetColorSelectionStyle(c.style);
        picker->SetSelectedColor(0xFF0000); // Blue, item 12
        selects = 0;
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(picker->DroppedDown());
        const auto panelColour = [&] {
            switch (c.style) {
            case csDiscrete:
                return picker->BoxSelector()->SelectedColor();
            case csColorCube:
                return picker->CubePanel()->SelectedColor();
            default:
                return picker->SpectrumPanel()->SelectedColor();
            }
        };
        const Color shown = panelColour();
        picker->SetReadOnly(true);
        if (c.style == csDiscrete) {
            TCustomColorSelector* boxes = picker->BoxSelector();
            const Rect box = boxes->Model().Items[11].rect;
            const QPoint at(box.left + 2, box.top + 2);
            if (c.act == ClickIt) {
                UserClick(boxes, at);
            } else if (c.act == ReturnOverHot) {
                MoveMouse(boxes, at);
                ASSERT_EQ(boxes->ItemHot(), 11);
                UserKey(window, Qt::Key_Return);
            } else if (c.act == Keys) {
                for (Qt::Key k : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Down, Qt::Key_End})
                    UserKey(window, k);
            } else {
                Wheel(picker->DropDownForm(), true);
                Wheel(picker->DropDownForm(), true);
            }
        } else if (c.style == csColorCube) {
            UserClick(picker->CubePanel(), QPoint(91, 80)); // the white centre cell
        } else {
            UserClick(picker->SpectrumPanel()->Picture(), QPoint(30, 60));
        }
        EXPECT_EQ(picker->SelectedColor(), 0xFF0000u);
        EXPECT_EQ(picker->ItemIndex(), 12);
        EXPECT_EQ(panelColour(), shown);
        EXPECT_EQ(selects, 0);
        // A refused click or Return closes the popup, as a choice would; keys and wheel leave it.
        EXPECT_EQ(picker->DroppedDown(), c.act == Keys || c.act == WheelSteps);
        // A read-only picker takes no Escape: the program makes it writable again to let it go.
        picker->SetReadOnly(false);
        if (picker->DroppedDown())
            UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(picker->DroppedDown());
        EXPECT_EQ(picker->SelectedColor(), 0xFF0000u);
        EXPECT_EQ(picker->ItemIndex(), 12);
    }
}

} // namespace

// The list switched in while the popup shows another style's panel has the size the list opens
// in, its scroll bar beside the items included, not a size grown from the least size a shown
// popup keeps.
TEST_F(ColorPickerTest, AListSwitchedInWhileThePopupShowsHasTheSizeOfAFreshOne)
{
    UserKey(window, Qt::Key_F4);
    ASSERT_TRUE(picker->DroppedDown());
    const QSize fresh = picker->DropDownForm()->size();
    const QSize freshList = picker->ListSelector()->size();
    UserKey(window, Qt::Key_Escape);
    for (const TColorSelectionStyle from : {csDiscrete, csColorCube, csSpectrum}) {
        SCOPED_TRACE(int(from));
        auto p = std::make_unique<TExtColorPickerDropDown>(&window);
        p->AddDefaultColors();
        p->SetColorSelectionStyle(from);
        Put(p.get(), 200, 200);
        UserKey(window, Qt::Key_F4);
        ASSERT_TRUE(p->DroppedDown());
        p->SetColorSelectionStyle(csList);
        EXPECT_EQ(p->DropDownForm()->size(), fresh);
        EXPECT_EQ(p->ListSelector()->size(), freshList);
        UserKey(window, Qt::Key_Escape);
        EXPECT_FALSE(p->DroppedDown());
    }
}
