// The wired scan against the stand-in gateway on 127.0.0.1.
#include "Hex.h"
#include "platform/xml/XmlDom.h"
#include "support/QtPrinters.h"
#include "support/ScanFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace mbus::scan;
using namespace scantest;
using mbustest::bytes;
using mbustest::hexOf;

namespace {

// Each datagram becomes its text when every byte is printable ASCII (0x20 to 0x7E), so the
// gateway's command words read as words, and hex otherwise; an empty datagram counts as not
// printable and goes through hexOf.
std::vector<std::string> hexOfAll(const std::vector<std::vector<uint8_t>>& ds)
{
    std::vector<std::string> out;
    for (const std::vector<uint8_t>& d : ds) {
        const std::string text = asText(d);
        const bool printable = !d.empty() && std::all_of(d.begin(), d.end(), [](uint8_t c) { return c >= 0x20 && c < 0x7F; });
        out.push_back(printable ? text : hexOf(d));
    }
    return out;
}

// Builds the notes of a full primary scan: the start note, then one note for each address from 0
// to 250 whose third field is 1 only for addresses in found, then the end note. For found {5, 7}
// that is 253 notes, with {2, 5, 1, 1} and {2, 7, 1, 1}.
std::vector<Note> primaryNotes(std::initializer_list<int> found)
{
    std::vector<Note> n{{1, 0, 0, 1}};
    for (int a = 0; a <= 250; ++a)
        n.push_back({2, a, std::find(found.begin(), found.end(), a) != found.end() ? 1 : 0, 1});
    n.push_back({3, 0, 0, 1});
    return n;
}

// The parameter is the scan clock's starting tick in ms. The second value, 2^32 minus 10000,
// reaches the 32-bit wrap 10 s into the scan.
class PrimaryScan : public ::testing::TestWithParam<uint64_t> {};

// The second start puts the 32-bit tick counter's wrap a few addresses into the scan.
INSTANTIATE_TEST_SUITE_P(Clock, PrimaryScan, ::testing::Values(uint64_t{1'000'000}, (uint64_t{1} << 32) - 10'000));

TEST_P(PrimaryScan, ReportsEveryAddressAndFilesTheMetersThatAnswer)
{
    UdpScan s({}, GetParam());
    s.gw.setMeters({meterAt(5, 0x11111111), meterAt(7, 0x22222222)});
    ASSERT_TRUE(s.startPrimary());
    ASSERT_TRUE(s.runToEnd());

    // Meters at 5 and 7 must show up as found while every other address from 0 to 250 is still
    // reported, so a missed wrap in a reply window would show up as a wrong or missing note.
    EXPECT_EQ(s.notes, primaryNotes({5, 7}));
    EXPECT_EQ(s.engine->Result(), 1);
    EXPECT_FALSE(s.engine->InScan());
    s.lists.List_Slave_MBus.with([](const std::vector<TSlave_MBus>& list) {
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].Primary_Addresss, 5);
        EXPECT_EQ(list[0].Secondary_Addresss, QStringLiteral("11111111"));
        EXPECT_EQ(list[0].descManufacture, QStringLiteral("KAM"));
        // The three-letter code in descManufacture must match what Trova_Man gives for the stored
        // numeric Manufacture.
        EXPECT_EQ(TMBusScanDecode::Trova_Man(static_cast<int>(list[0].Manufacture)), QStringLiteral("KAM"));
        EXPECT_EQ(list[0].List_Var.size(), 4u);
        EXPECT_EQ(list[1].Primary_Addresss, 7);
    });
    const std::vector<std::string> texts = s.gw.receivedTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Ostrel_Enable_Analyzer_Mode");
    EXPECT_EQ(texts.back(), "Ostrel_Disable_Analyzer_Mode");
    // 251 requests, one per address, and the broadcast link reset before them.
    EXPECT_EQ(texts.size(), 1u + 1u + 251u + 1u);
}

// Only address 1 answers, and the scan stops from the note for address 1. The wire must therefore
// hold the analyzer switch-on, the broadcast reset, two full address cycles and the switch-off,
// with nothing sent for address 2.
TEST(WiredScan, BytesOnTheWireAndStopAfterTheCurrentMeter)
{
    struct Case {
        bool fixC;
        const char* appReset0;
        const char* appReset1;
        const char* req0;
        const char* req1;
    };
    // The two cases differ only in the control byte of the per-address frames, so one expected
    // list with per-case slots covers both.
    const Case cases[] = {
        {false, "68 03 03 68 73 00 50 C3 16", "68 03 03 68 73 01 50 C4 16", "10 7B 00 7B 16", "10 7B 01 7C 16"},
        {true, "68 03 03 68 53 00 50 A3 16", "68 03 03 68 53 01 50 A4 16", "10 5B 00 5B 16", "10 5B 01 5C 16"},
    };
    for (const Case& c : cases) {
        UdpScan s;
        s.gw.setMeters({meterAt(1, 0x00000001)});
        s.onNote = [&](const Note& n) {
            if (n[0] == 2 && n[1] == 1)
                s.engine->Stop_Scan();
        };
        ASSERT_TRUE(s.startPrimary(1, true, true, c.fixC, 0));
        ASSERT_TRUE(s.runToEnd());
        const std::vector<std::string> expected{
            "Ostrel_Enable_Analyzer_Mode", "10 40 FF 3F 16",
            c.appReset0, "10 40 00 40 16", c.req0,
            c.appReset1, "10 40 01 41 16", c.req1,
            "Ostrel_Disable_Analyzer_Mode"};
        EXPECT_EQ(hexOfAll(s.gw.received()), expected) << "fixed C field " << c.fixC;
        EXPECT_EQ(s.notes, (std::vector<Note>{{1, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 1, 1}, {3, 0, 0, 1}}));
    }
}

// A meter answering with several frames is read again at the same address. The requests alternate
// their second byte (7B, 5B, 7B), and at most cutAfter frames are read, fewer when the meter's
// last frame comes first.
TEST(WiredScan, ReadsFramesUpToCutAfterWithTheFcbToggled)
{
    const std::vector<uint8_t> more = mbustest::concat({bytes(mbustest::kMeterRecords), {0x1F}});
    const std::vector<uint8_t> last = bytes(mbustest::kMeterRecords);
    struct Case {
        int cutAfter;
        std::vector<std::vector<uint8_t>> frames;
        std::vector<std::string> requests;
    };
    // With cutAfter 3 and four frames, three are read. With 5 and the last frame second, two are
    // read. Both 1 and 0 read one frame.
    const Case cases[] = {
        {3, {more, more, more, more}, {"10 7B 05 80 16", "10 5B 05 60 16", "10 7B 05 80 16"}},
        {5, {more, last}, {"10 7B 05 80 16", "10 5B 05 60 16"}},
        {1, {more, more}, {"10 7B 05 80 16"}},
        {0, {more, more}, {"10 7B 05 80 16"}},
    };
    for (const Case& c : cases) {
        UdpScan s;
        SimMeter m = meterAt(5, 0x55555555);
        m.frames = c.frames;
        s.gw.setMeters({m});
        s.onNote = [&](const Note& n) {
            if (n[0] == 2 && n[1] == 5)
                s.engine->Stop_Scan();
        };
        ASSERT_TRUE(s.startPrimary(c.cutAfter));
        ASSERT_TRUE(s.runToEnd());
        std::vector<std::string> toFive;
        // Keeps the 5-byte frames to address 5 whose second byte is not 0x40, which drops the
        // reset frames and leaves the data requests.
        for (const std::vector<uint8_t>& d : s.gw.received())
            if (d.size() == 5 && d[2] == 0x05 && d[1] != 0x40)
                toFive.push_back(hexOf(d));
        EXPECT_EQ(toFive, c.requests) << "Cut_After " << c.cutAfter;
        s.lists.List_Slave_MBus.with([&](const std::vector<TSlave_MBus>& list) {
            ASSERT_EQ(list.size(), 1u); // every frame went into one meter
            // Each meter frame here adds 4 records, so the record count is 4 times the number of
            // requests sent.
            EXPECT_EQ(list[0].List_Var.size(), 4u * c.requests.size());
        });
        EXPECT_EQ(s.notes.back(), (Note{3, 0, 0, 1}));
        EXPECT_EQ(s.notes[s.notes.size() - 2], (Note{2, 5, 1, 1}));
    }
}

// The two serial numbers share their first digits, so the wildcard search collides and must narrow
// digit by digit until each meter answers alone.
TEST(WiredScan, SecondarySearchSplitsACollisionByTheNextDigit)
{
    UdpScan s;
    s.gw.setMeters({meterAt(1, 0x12345678), meterAt(2, 0x12395678)});
    ASSERT_TRUE(s.startSecondary());
    ASSERT_TRUE(s.runToEnd());
    EXPECT_EQ(s.notes, (std::vector<Note>{{1, 0, 0, 2}, {2, 0x12345678, 1, 2}, {2, 0x12395678, 1, 2}, {3, 0, 0, 2}}));
    s.lists.List_Slave_MBus.with([](const std::vector<TSlave_MBus>& list) {
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].Secondary_Addresss, QStringLiteral("12345678"));
        EXPECT_EQ(list[1].Secondary_Addresss, QStringLiteral("12395678"));
    });
    const std::vector<std::string> wire = hexOfAll(s.gw.received());
    ASSERT_GE(wire.size(), 4u);
    // wire[0] is the analyzer switch-on text, so the broadcast reset is the first M-Bus frame.
    EXPECT_EQ(wire[1], "10 40 FF 3F 16");
    EXPECT_EQ(wire[2], "68 0B 0B 68 73 FD 52 FF FF FF 0F FF FF FF FF CA 16");
    EXPECT_EQ(wire[3], "68 0B 0B 68 73 FD 52 FF FF FF 1F FF FF FF FF DA 16");
    // The digits 1, 2, 3 are shared: the search went down to the fourth and read both meters at FD.
    EXPECT_NE(std::find(wire.begin(), wire.end(), "68 0B 0B 68 73 FD 52 FF FF 34 12 FF FF FF FF 02 16"), wire.end());
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "10 7B FD 78 16"), 2);
}

// Stop is called from the very first note, so only the start note is delivered and no end note
// follows. The analyzer is still switched off.
TEST(WiredScan, StopDuringTheSecondarySearchEndsWithoutTheEndNotification)
{
    UdpScan s;
    s.onNote = [&](const Note&) { s.engine->Stop_Scan(); };
    ASSERT_TRUE(s.startSecondary());
    ASSERT_TRUE(s.runToEnd());
    EXPECT_EQ(s.notes, (std::vector<Note>{{1, 0, 0, 2}}));
    EXPECT_EQ(s.gw.receivedTexts().back(), "Ostrel_Disable_Analyzer_Mode");
}

TEST(WiredScan, AbortInState9EndsWithoutTheEndNotification)
{
    UdpScan s;
    int pauses = 0;
    // Counts only the 500 ms pauses. The third one comes before the request to address 2, and
    // aborting there must still let that request go out.
    s.clock.setOnSleep([&](int ms) {
        // The pause before the request of the third address (state 9).
        if (ms == 500 && ++pauses == 3) {
            EXPECT_EQ(s.engine->Step_Scan(), 9u);
            s.engine->Abort_Scan();
        }
    });
    ASSERT_TRUE(s.startPrimary());
    ASSERT_TRUE(s.runToEnd());
    EXPECT_EQ(s.notes, (std::vector<Note>{{1, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}}));
    const std::vector<std::string> wire = hexOfAll(s.gw.received());
    ASSERT_GE(wire.size(), 2u);
    EXPECT_EQ(wire[wire.size() - 2], "10 7B 02 7D 16");
    EXPECT_EQ(wire.back(), "Ostrel_Disable_Analyzer_Mode");
    EXPECT_EQ(s.engine->Result(), 1);
    // The abort flag is cleared again once the scan has ended.
    EXPECT_FALSE(s.engine->AbortScan());
}

// The gateway's switch-on reply lacks its framing and its switch-off is never confirmed. The scan
// then ends with result 2 and no notes, after three tries at switching the analyzer off.
TEST(WiredScan, AnalyzerNotConfirmedEndsWithResult2AndThreeClosingAttempts)
{
    GatewayOptions o;
    o.unframedAnalyzerOn = true; // the right words without LF CR around them
    o.confirmAnalyzerOff = false;
    UdpScan s(o);
    ASSERT_TRUE(s.startPrimary());
    ASSERT_TRUE(s.runToEnd());
    EXPECT_EQ(s.engine->Result(), 2);
    EXPECT_TRUE(s.notes.empty());
    EXPECT_EQ(s.gw.receivedTexts(),
              (std::vector<std::string>{"Ostrel_Enable_Analyzer_Mode", "Ostrel_Disable_Analyzer_Mode",
                                        "Ostrel_Disable_Analyzer_Mode", "Ostrel_Disable_Analyzer_Mode"}));
}

// Failed sends must end the scan the same way timeouts do: result 2, Step_Scan left at 203, no
// notes and nothing counted as sent.
TEST(WiredScan, RequestsThatCannotBeSentRunOutLikeUnansweredOnes)
{
    UdpScan s;
    // The broadcast address: the socket may not send there, every send fails.
    ASSERT_TRUE(s.engine->Start_Scan(TScanType::saPrimaryAddress, TSelectHard::shEthernet,
                                     QStringLiteral("255.255.255.255"), 2400, 1, false, false, 1, false, 0, false,
                                     s.recorder()));
    ASSERT_TRUE(s.runToEnd());
    EXPECT_EQ(s.engine->Result(), 2);
    EXPECT_EQ(s.engine->Step_Scan(), 203u);
    EXPECT_TRUE(s.notes.empty());
    EXPECT_EQ(s.engine->channel().sentCount(), 0u);
}

TEST(WiredScan, StartIsRefusedWhileAScanRunsAndForABadAddress)
{
    UdpScan s;
    // park holds the engine's thread so the starts below can be checked before any state runs.
    ASSERT_TRUE(park(*s.engine, s.clock));
    // An octet of 256 makes the address invalid. Start_Scan throws and leaves the engine idle.
    EXPECT_THROW(s.engine->Start_Scan(TScanType::saPrimaryAddress, TSelectHard::shEthernet, QStringLiteral("192.168.2.256"),
                                      2400, 1, false, false, 1, false, 0, false, s.recorder()),
                 platform::UserError);
    EXPECT_FALSE(s.engine->InScan());
    ASSERT_TRUE(s.startPrimary());
    EXPECT_FALSE(s.startSecondary());
    EXPECT_FALSE(s.engine->Start_Scan_Wireless(TSelectHard::shEthernet, QStringLiteral("127.0.0.1"), 0, 1, 0, false,
                                               s.wirelessRecorder(), false));
    // The thread is held: nothing a refused start left can have gone out.
    EXPECT_TRUE(s.gw.received().empty());
    EXPECT_EQ(s.engine->Step_Scan(), 0u);

    // Releasing the held thread lets the accepted primary scan run, which the first note then
    // shows.
    s.engine->Event_Run().SetEvent();
    ASSERT_TRUE(testing_support::pumpUntil([&] { return s.notes.size() >= 2; }));
    EXPECT_EQ(s.notes.front(), (Note{1, 0, 0, 1})); // the primary scan, not the refused ones
    EXPECT_TRUE(s.engine->Close_Scan(10000));
}

// Close_Scan is called on the thread that handles the engine's notifications, so it must finish
// without that thread handling a pending one.
TEST(WiredScan, ClosingWhileTheEngineWaitsForTheWindowRunsTheClosingStates)
{
    UdpScan s;
    ASSERT_TRUE(s.startPrimary());
    ASSERT_TRUE(testing_support::pumpUntil([&] { return s.notes.size() >= 3; }));
    // This thread handles no event now: the engine may well be waiting for it with a
    // notification. Closing must not wait for that notification.
    EXPECT_TRUE(s.engine->Close_Scan(10000));
    EXPECT_FALSE(s.engine->InScan());
    EXPECT_EQ(s.gw.receivedTexts().back(), "Ostrel_Disable_Analyzer_Mode");
    // Whatever the engine handed over before it closed is handled before this marker.
    ASSERT_TRUE(testing_support::handlePosted());
    for (const Note& n : s.notes)
        EXPECT_NE(n[0], 3);
}

TEST(WiredScan, DestroyingTheEngineDuringAScanSwitchesTheAnalyzerOff)
{
    UdpScan s;
    ASSERT_TRUE(s.startPrimary());
    ASSERT_TRUE(testing_support::pumpUntil([&] { return s.notes.size() >= 2; }));
    s.eng.store(nullptr);
    s.engine.reset();
    // This is checked right after reset with no event pumping, so destroying the engine must
    // itself send the switch-off before returning.
    EXPECT_EQ(s.gw.receivedTexts().back(), "Ostrel_Disable_Analyzer_Mode");
}

TEST(WiredScan, ResultFileIsWrittenWhenTheScanEnds)
{
    testing_support::TempDir dir;
    UdpScan s;
    s.gw.setMeters({meterAt(0, 0x00000042)});
    // Set before the start, this path is the one used when the scan ends. The empty path set while
    // the scan runs has no effect.
    s.engine->setSaveXMLFile(dir.file(QStringLiteral("scan.xml")));
    // Stopping at the first address note keeps the result to the one meter at address 0.
    s.onNote = [&](const Note& n) {
        if (n[0] == 2)
            s.engine->Stop_Scan();
    };
    ASSERT_TRUE(s.startPrimary());
    s.engine->setSaveXMLFile(QString()); // ignored while the scan runs
    ASSERT_TRUE(s.runToEnd());
    platform::XmlDocument doc;
    ASSERT_TRUE(doc.load(dir.file(QStringLiteral("scan.xml"))));
    EXPECT_EQ(doc.rootElement().name(), QStringLiteral("SCAN_M-Bus_Wired"));
    ASSERT_EQ(doc.rootElement().elementCount(), 1);
    EXPECT_EQ(doc.rootElement().elementAt(0).attribute(QStringLiteral("Secondary_Address")), QStringLiteral("42"));
    // The four child elements match the four records of the meter's single frame.
    EXPECT_EQ(doc.rootElement().elementAt(0).elementCount(), 4);
}

// Start_Scan's remote time-out (a gateway reached over a slow network) gives every reply 10 s
// more: an empty address then takes that much longer on the scan's clock.
TEST(WiredScan, TheRemoteTimeOutWaitsTenSecondsMoreForEachReply)
{
    std::vector<uint64_t> perAddress;
    for (bool remote : {false, true}) {
        // Run once without and once with the remote time-out. No meter answers, so each address
        // waits out its whole window.
        UdpScan s; // no meter: every request runs out its window
        std::vector<uint64_t> at;
        s.onNote = [&](const Note& n) {
            if (n[0] != 2)
                return;
            // The tick at each address note. The gap between the notes for addresses 1 and 2 is
            // the time spent on address 2.
            at.push_back(s.clock.tickMs());
            if (n[1] == 2)
                s.engine->Stop_Scan();
        };
        ASSERT_TRUE(s.engine->Start_Scan(TScanType::saPrimaryAddress, TSelectHard::shEthernet,
                                         QStringLiteral("127.0.0.1"), 2400, 1, false, false, 1, false, 0, remote,
                                         s.recorder()));
        ASSERT_TRUE(s.runToEnd());
        ASSERT_EQ(at.size(), 3u) << remote;
        perAddress.push_back(at[2] - at[1]);
    }
    // Address 2 waits for its reply window once, 10 s longer (a step of the state machine is
    // 40 ms, so the end of a window is seen up to one step late).
    const int64_t more = int64_t(perAddress[1]) - int64_t(perAddress[0]);
    // The 40 ms tolerance is the state machine's step length.
    EXPECT_NEAR(double(more), 10000.0, 40.0) << perAddress[0] << " " << perAddress[1];
}

// Baud 0 gives the same windows as 2400. The extra argument is added on top, for example 587 plus
// 10000 gives 10587.
TEST(WiredScan, ReplyWindowByLineSpeed)
{
    struct Case {
        int baud;
        uint32_t reqUd2;
        uint32_t other;
    };
    for (const Case& c : {Case{2400, 1802, 587}, Case{300, 11266, 1550}, Case{9600, 788, 484}, Case{0, 1802, 587}}) {
        EXPECT_EQ(wiredReplyWindow(kReqUd2Factor, c.baud, 0), c.reqUd2) << c.baud;
        EXPECT_EQ(wiredReplyWindow(kShortFrameFactor, c.baud, 0), c.other) << c.baud;
    }
    EXPECT_EQ(wiredReplyWindow(kShortFrameFactor, 2400, 10000), 10587u);
    // A send just before the 32-bit tick wraps: 30 ms later is 30 ms, not four billion.
    EXPECT_FALSE(replyWindowPassed(0xFFFFFFF0u, 0x0000000Eu, 587));
    EXPECT_TRUE(replyWindowPassed(0xFFFFFFF0u, 0x0000024Cu, 587));
}

} // namespace
