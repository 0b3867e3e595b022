// The drop-downs draw from an image list that someone else owns. Freed while a popup shows it,
// the list is seen to go: the drop-down and its popup hold none from then on and draw no image
// from it (under AddressSanitizer, a read of the freed list ends the run).
#include "DropDownFixture.h"
#include "controls/grid/dropdown/ColorPickerDropDown.h"
#include "controls/grid/dropdown/DetailDropDown.h"
#include "controls/grid/dropdown/ImagePickerDropDown.h"
#include "controls/grid/dropdown/MultiColumnDropDown.h"
#include "controls/grid/dropdown/grid/GridDropDown.h"

#include <memory>

using namespace dropdown_test;
using namespace platform;

namespace {

// The colour of every image of the list (red 0x56, green 0x34, blue 0x12); nothing else in
// the popups has it.
constexpr Color kMark = 0x123456;

int Marks(QWidget* w)
{
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == qRgb(0x56, 0x34, 0x12);
    return n;
}

struct ImageKind {
    const char* name;
    std::function<TExtCustomDropDown*(QWidget* parent, TImageList* images)> make;
};

std::vector<ImageKind> ImageKinds()
{
    return {
        {"colour picker",
         [](QWidget* p, TImageList* images) -> TExtCustomDropDown* {
             auto* c = new TExtColorPickerDropDown(p);
             c->SetImages(images);
             c->AddDefaultColors();
             return c;
         }},
        {"image picker",
         [](QWidget* p, TImageList* images) -> TExtCustomDropDown* {
             auto* c = new TExtImagePickerDropDown(p);
             c->SetImages(images);
             c->AddImagesFromImageList();
             c->SetItemIndex(1);
             return c;
         }},
        {"detail",
         [](QWidget* p, TImageList* images) -> TExtCustomDropDown* {
             auto* c = new TExtDetailDropDown(p);
             c->SetImages(images);
             for (const char* n : {"One", "Two"}) {
                 TDetailItem* item = c->Items().Add();
                 item->SetCaption(QString::fromLatin1(n));
                 item->SetImageIndex(1);
             }
             return c;
         }},
        {"multi-column",
         [](QWidget* p, TImageList* images) -> TExtCustomDropDown* {
             auto* c = new TExtMultiColumnDropDown(p);
             c->SetImages(images);
             c->Columns().Add()->ColumnType = ctImage;
             for (const char* n : {"Alpha", "Beta"}) {
                 TDropDownItem* item = c->Items().Add();
                 item->Text = QStringList{QString::fromLatin1(n)};
                 item->ImageIndex = 1;
             }
             c->EndUpdate();
             return c;
         }},
        {"grid",
         [](QWidget* p, TImageList* images) -> TExtCustomDropDown* {
             auto* c = new TCustomExtGridDropDown(p);
             c->SetImages(images);
             c->SetGridImages(images);
             c->Columns().Add()->Header = QStringLiteral("Name");
             c->Items().Add()->Text = QStringList{QStringLiteral("Alpha")};
             c->EndUpdate();
             return c;
         }},
    };
}

class ImageListsTest : public DropDownWindowTest {};

TEST_F(ImageListsTest, AListFreedWhileThePopupShowsIsNoLongerDrawn)
{
    for (const ImageKind& kind : ImageKinds()) {
        SCOPED_TRACE(kind.name);
        auto images = std::make_unique<TImageList>(16, 16);
        images->Add(Bitmap(16, 16, kMark));
        images->Add(Bitmap(16, 16, kMark));
        TExtCustomDropDown* d = kind.make(&window, images.get());
        // Every kind's header and its buttons draw from the list.
        d->DropDownHeader().SetVisible(true);
        d->DropDownHeader().ImageIndex = 0;
        d->DropDownHeader().Caption = QStringLiteral("Pick");
        d->DropDownHeader().Buttons().Add()->ImageIndex = 1;
        Put(d, 100, 100);
        d->ShowDropDown();
        ASSERT_TRUE(d->DroppedDown());
        QWidget* popup = d->DropDownForm();
        EXPECT_GT(Marks(popup), 0);

        images.reset();
        EXPECT_EQ(d->Images(), nullptr);
        if (auto* g = dynamic_cast<TCustomExtGridDropDown*>(d)) {
            EXPECT_EQ(g->GridImages(), nullptr);
            EXPECT_EQ(g->GetGrid()->GridImages(), nullptr);
            EXPECT_EQ(g->GetGrid()->Images, nullptr);
        }
        if (auto* m = dynamic_cast<TExtMultiColumnDropDown*>(d)) {
            EXPECT_EQ(m->Grid()->Images, nullptr);
        }
        EXPECT_EQ(Marks(popup), 0);
        EXPECT_EQ(Marks(d), 0);
        // Opened again, it still has none.
        d->HideDropDown(true);
        d->ShowDropDown();
        ASSERT_TRUE(d->DroppedDown());
        EXPECT_EQ(Marks(popup), 0);
        d->HideDropDown(true);
        delete d;
    }
}

// A copy of a list is a list of its own: a reference to the original goes with the original,
// and a reference to the copy stays while the copy lives.
TEST(ImageListRef, FollowsTheListItWasGivenOnly)
{
    TImageListRef<const TImageList> none;
    EXPECT_EQ(none.get(), nullptr);
    auto original = std::make_unique<TImageList>(8, 8);
    original->Add(Bitmap(8, 8, kMark));
    TImageListRef<const TImageList> toOriginal = original.get();
    TImageList copy = *original;
    TImageList assigned(4, 4);
    assigned = *original;
    TImageListRef<TImageList> toCopy = &copy;
    TImageListRef<TImageList> toAssigned = &assigned;
    EXPECT_EQ(toOriginal.get(), original.get());
    original.reset();
    EXPECT_EQ(toOriginal.get(), nullptr);
    EXPECT_FALSE(toOriginal);
    EXPECT_EQ(toCopy.get(), &copy);
    EXPECT_EQ(toAssigned->Count(), 1);
}

} // namespace
