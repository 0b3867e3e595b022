// Pictures of the mini-HTML renderer: GIF frames by the byte scan, animation ticks, loading by
// URL from the program's resources and from files, the cache and the named container.
#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/html/PictureContainer.h"

#include "platform/core/Errors.h"
#include "platform/fs/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <QLoggingCategory>
#include <memory>
#include <set>

using namespace controls::grid;

namespace {

QByteArray dataFile(const char* name) { return testing_support::dataFile(QStringLiteral("html/") + QLatin1String(name)); }

QByteArray word16(int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); }

// A two-frame GIF of a logical screen and one frame size, each frame one pixel of colour 0.
QByteArray gifOfScreen(int screenW, int screenH, int frameW, int frameH)
{
    QByteArray gif = "GIF89a" + word16(screenW) + word16(screenH) + QByteArray("\x80\x00\x00", 3)
                     + QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6);
    for (int frame = 0; frame < 2; ++frame)
        gif += QByteArray("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8) + '\x2C' + word16(0) + word16(0) + word16(frameW)
               + word16(frameH) + QByteArray("\x00\x02\x02\x44\x01\x00", 6);
    return gif + '\x3B';
}

// Counts the image decoder's refusals to allocate a canvas while it lives; lowers the decoders'
// allocation limit so that any canvas above 1 MB is one.
class AllocationWatch {
public:
    AllocationWatch() : m_limit(QImageReader::allocationLimit())
    {
        s_refusals = 0;
        QImageReader::setAllocationLimit(1);
        m_previous = qInstallMessageHandler(&AllocationWatch::handler);
    }
    ~AllocationWatch()
    {
        qInstallMessageHandler(m_previous);
        QImageReader::setAllocationLimit(m_limit);
    }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    static int refusals() { return s_refusals; }

private:
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (QByteArray(context.category ? context.category : "") == "qt.gui.imageio" && message.contains("allocation limit"))
            ++s_refusals;
    }
    static inline int s_refusals = 0;
    int m_limit;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(HTMLPictureTest, AGifWhoseScreenNoPictureMayHaveIsRefusedUndecoded)
{
    AllocationWatch watch;
    // Screen sizes where the decoder would paint a canvas of 134 MB, 128 MB and 4 MB for one pixel
    // (a screen of no width or height takes the frame's), and one of 9 MB for every frame of an
    // animation.
    const struct {
        int screenW, screenH, frameW, frameH;
    } refused[] = {{63746, 526, 1, 1}, {8000, 0, 1, 4000}, {16385, 64, 1, 1}, {2048, 1100, 1, 1}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.screenW);
        const QByteArray gif = gifOfScreen(c.screenW, c.screenH, c.frameW, c.frameH);
        THTMLPicture p;
        EXPECT_THROW(p.LoadFromStream(gif), platform::EInvalidGraphic);
        EXPECT_TRUE(p.Image().isNull());
        ASSERT_EQ(p.FrameCount(), 2);
        p.SetFrame(2);
        p.SetFrame(1);
        for (int tick = 0; tick < 4; ++tick)
            p.Step();
        THTMLPicture copy;
        copy.Assign(&p);
        EXPECT_TRUE(p.Image().isNull());
        EXPECT_TRUE(copy.Image().isNull());
        EXPECT_EQ(copy.SaveToStream(), gif);
        EXPECT_EQ(AllocationWatch::refusals(), 0);
    }
    // A screen within bounds still decodes, the frame cut out of it.
    THTMLPicture small;
    small.LoadFromStream(gifOfScreen(64, 64, 1, 1));
    EXPECT_EQ(small.Width(), 1);
    EXPECT_EQ(small.MaxWidth(), 64);
}

TEST(HTMLPictureTest, EachFrameIsDecodedOncePerData)
{
    // A frame shown again is the image decoded the first time (the same cache key), in the
    // picture and in a copy of it; new data is decoded anew.
    THTMLPicture p;
    p.LoadFromStream(dataFile("frames.gif"));
    ASSERT_EQ(p.FrameCount(), 3);
    const qint64 first = p.Image().cacheKey();
    p.SetFrame(2);
    const qint64 second = p.Image().cacheKey();
    EXPECT_NE(second, first);
    p.SetFrame(1);
    EXPECT_EQ(p.Image().cacheKey(), first);
    p.SetFrame(2);
    EXPECT_EQ(p.Image().cacheKey(), second);
    std::set<qint64> shown;
    for (int tick = 0; tick < 12; ++tick) {
        p.Step();
        shown.insert(p.Image().cacheKey());
    }
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown.count(first) && shown.count(second));
    THTMLPicture copy;
    copy.Assign(&p);
    EXPECT_EQ(copy.Image().cacheKey(), first);
    p.LoadFromStream(dataFile("frames.gif"));
    EXPECT_NE(p.Image().cacheKey(), first);

    // A frame the decoder refuses is refused again without asking it (a canvas above the
    // decoders' lowered allocation limit).
    AllocationWatch watch;
    const QByteArray gif = gifOfScreen(1024, 512, 1, 1);
    THTMLPicture big;
    EXPECT_THROW(big.LoadFromStream(gif), platform::EInvalidGraphic);
    EXPECT_EQ(AllocationWatch::refusals(), 1);
    big.SetFrame(1);
    THTMLPicture bigCopy;
    bigCopy.Assign(&big);
    EXPECT_EQ(AllocationWatch::refusals(), 1);
    big.SetFrame(2);
    EXPECT_EQ(AllocationWatch::refusals(), 2);
    EXPECT_TRUE(big.Image().isNull());
}

TEST(HTMLPictureTest, GifFramesAreFoundByTheirBlocks)
{
    THTMLPicture four;
    EXPECT_THROW(four.ReadData(QByteArray("GIF8")), platform::EInvalidGraphic);
    EXPECT_FALSE(four.IsGIF());
    EXPECT_EQ(four.FrameCount(), -1);

    const QByteArray gif = dataFile("frames.gif");
    ASSERT_FALSE(gif.isEmpty());
    THTMLPicture p;
    p.LoadFromStream(gif);
    EXPECT_TRUE(p.IsGIF());
    EXPECT_EQ(p.FrameCount(), 3);
    EXPECT_EQ(p.FrameTime(1), 10);
    EXPECT_EQ(p.FrameTime(3), 30);
    EXPECT_EQ(p.FrameTime(4), -1);
    EXPECT_EQ(p.MaxWidth(), 4);
    EXPECT_EQ(p.MaxHeight(), 3);
    EXPECT_EQ(p.FrameXPos(), 0);

    // Frame 2: the header and the bytes from the second block on; its place from its descriptor.
    int changes = 0;
    p.OnFrameChange = [&](THTMLPicture*) { ++changes; };
    p.SetFrame(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.FrameXPos(), 2);
    EXPECT_EQ(p.FrameYPos(), 1);
    EXPECT_EQ(p.Width(), 1);
    EXPECT_EQ(p.Height(), 1);
    EXPECT_EQ(p.Image().pixel(0, 0), qRgb(0, 0, 0));

    // Next after the last is the first, previous before the first the last.
    p.SetFrame(3);
    p.FrameNext();
    EXPECT_EQ(p.Frame(), 1);
    p.FramePrev();
    EXPECT_EQ(p.Frame(), 3);

    // The data of a GIF says "GIF87a" or "GIF89a".
    THTMLPicture old;
    old.ReadData(QByteArray("GIF87a") + gif.mid(6));
    EXPECT_TRUE(old.IsGIF());
}

TEST(HTMLPictureTest, StepSwitchesFramesByTheirDelays)
{
    THTMLPicture p;
    p.LoadFromStream(dataFile("frames.gif"));
    EXPECT_FALSE(p.Step()); // frames not counted yet
    ASSERT_EQ(p.FrameCount(), 3);
    THTMLPicture q;
    q.LoadFromStream(dataFile("frames.gif"));
    q.FrameCount();
    // Ticks counted from -1: frame 2 when ticks x 10 reach 10, frame 3 when they reach 30.
    std::vector<int> frames;
    for (int tick = -1; tick <= 4; ++tick) {
        q.Step();
        frames.push_back(q.Frame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3, 3}));

    THTMLPictureCache cache;
    THTMLPicture* a = cache.AddPicture();
    a->LoadFromStream(dataFile("frames.gif"));
    a->FrameCount();
    bool any = false;
    for (int i = 0; i < 3; ++i)
        any = cache.Animate() || any;
    EXPECT_TRUE(any);
}

TEST(HTMLPictureTest, LoadsFromResourcesAndFilesByURL)
{
    THTMLPicture res;
    res.LoadFromURL(QStringLiteral("rEs://DOT.PNG"));
    EXPECT_FALSE(res.Empty());
    EXPECT_EQ(res.Width(), 6);
    EXPECT_EQ(res.ID(), QStringLiteral("rEs://DOT.PNG"));

    THTMLPicture none;
    none.LoadFromURL(QStringLiteral("FILE://"));
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.ID(), QStringLiteral("FILE://"));
    none.LoadFromURL(QStringLiteral("RES://nothing.png"));
    EXPECT_TRUE(none.Empty());

    testing_support::TempDir dir;
    const QString path = dir.path() + QStringLiteral("/Pic.gif");
    ASSERT_TRUE(platform::writeWholeFile(path, dataFile("frames.gif")));
    THTMLPicture file;
    file.LoadFromURL(QStringLiteral("file://") + path);
    EXPECT_FALSE(file.Empty());
    EXPECT_TRUE(file.IsGIF());

    // A file that does not decode, or is not there, gives an empty picture and no error.
    ASSERT_TRUE(platform::writeWholeFile(dir.path() + QStringLiteral("/bad.png"), QByteArray("\x89PNG garbage")));
    THTMLPicture bad;
    bad.LoadFromFile(dir.path() + QStringLiteral("/bad.png"));
    EXPECT_TRUE(bad.Empty());
    bad.LoadFromFile(dir.path());
    EXPECT_TRUE(bad.Empty());
    // A stream that does not decode raises.
    EXPECT_THROW(bad.LoadFromStream(QByteArray("junk")), platform::EInvalidGraphic);

    // Other URLs are not fetched.
    THTMLPicture web;
    web.Asynch = false;
    web.LoadFromURL(QStringLiteral("http://example.com/a.png"));
    EXPECT_TRUE(web.Empty());
    EXPECT_EQ(web.ID(), QStringLiteral("http://example.com/a.png"));
    THTMLPicture async;
    async.LoadFromURL(QStringLiteral("http://example.com/a.png"));
    EXPECT_TRUE(async.Busy());
    EXPECT_TRUE(async.ID().isEmpty());
    EXPECT_EQ(async.URL(), QStringLiteral("http://example.com/a.png"));
}

TEST(HTMLPictureTest, CacheFindsByExactIDAndContainerByNameInAnyCase)
{
    THTMLPictureCache cache;
    THTMLPicture* p = cache.AddPicture();
    p->Asynch = false;
    p->LoadFromURL(QStringLiteral("RES://dot.png"));
    EXPECT_EQ(cache.FindPicture(QStringLiteral("RES://dot.png")), p);
    EXPECT_EQ(cache.FindPicture(QStringLiteral("res://dot.png")), nullptr);

    TPictureContainer container;
    container.Items().Add()->Name = QStringLiteral("first");
    TPictureItem* logo = container.Items().Add();
    logo->Name = QStringLiteral("Logo");
    logo->SetPicture(p);
    EXPECT_EQ(container.FindPicture(QStringLiteral("LOGO")), &logo->Picture());
    EXPECT_EQ(container.FindPicture(QStringLiteral("other")), nullptr);
    EXPECT_EQ(logo->Picture().Width(), 6);
    EXPECT_EQ(logo->Picture().SaveToStream(), p->SaveToStream());

    // Assigning nothing clears the data.
    logo->SetPicture(nullptr);
    EXPECT_TRUE(logo->Picture().Empty());
    EXPECT_TRUE(logo->Picture().SaveToStream().isEmpty());
}

// References to a container, however they were made (from the container, copied, assigned,
// moved on to another container), name none once it is destroyed; one that went first or moved
// on is no longer the container's to clear.
TEST(HTMLPictureTest, AContainerGoneLeavesNoReferenceNamingIt)
{
    auto first = std::make_unique<TPictureContainer>();
    auto second = std::make_unique<TPictureContainer>();
    TPictureContainerRef direct = first.get();
    TPictureContainerRef copied = direct;
    TPictureContainerRef assigned;
    assigned = copied;
    const TPictureContainerRef& same = assigned;
    assigned = same; // onto itself: still named once
    TPictureContainerRef movedOn = first.get();
    movedOn = second.get();
    THTMLDrawParams params;
    params.Container = first.get();
    THTMLDrawParams paramsCopy = params;
    {
        TPictureContainerRef gone = first.get();
        auto goneAlso = std::make_unique<TPictureContainerRef>(direct);
    }
    for (const TPictureContainerRef* ref : {&direct, &copied, &assigned, &params.Container, &paramsCopy.Container})
        EXPECT_EQ(ref->get(), first.get());
    first.reset();
    for (const TPictureContainerRef* ref : {&direct, &copied, &assigned, &params.Container, &paramsCopy.Container})
        EXPECT_EQ(ref->get(), nullptr);
    EXPECT_FALSE(params.Container);
    EXPECT_EQ(movedOn.get(), second.get());
    EXPECT_EQ(movedOn->FindPicture(QStringLiteral("none")), nullptr);
    second.reset();
    EXPECT_EQ(movedOn, nullptr);
}

TEST(HTMLPictureTest, TheRendererLoadsURLPicturesOnceIntoTheCache)
{
    platform::Bitmap b(100, 40, platform::clWhite);
    platform::Canvas canvas(b);
    THTMLPictureCache cache;
    THTMLDrawParams p;
    p.ImageCache = &cache;
    THTMLDrawResult res;
    HTMLDrawText(canvas, QStringLiteral("<img src=\"res://dot.png\">"), Rect{0, 0, 100, 40}, p, res);
    HTMLDrawText(canvas, QStringLiteral("<IMG SRC=\"res://dot.png\">"), Rect{0, 0, 100, 40}, p, res);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(res.TextWidth, 6);
    EXPECT_EQ(b.pixel(1, 0), platform::clRed);
    // A URL that is not loaded takes no room and is asked for once.
    HTMLDrawText(canvas, QStringLiteral("<img src=\"http://host/x.png\">"), Rect{0, 0, 100, 40}, p, res);
    HTMLDrawText(canvas, QStringLiteral("<img src=\"http://host/x.png\">"), Rect{0, 0, 100, 40}, p, res);
    EXPECT_EQ(cache.Count(), 2);
    EXPECT_EQ(res.TextWidth, 0);
}
