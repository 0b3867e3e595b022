/*
 * Builds bank1 for the CAN model. It holds the BACnet object area at offset 0, the CAN frame table
 * at 0x10800, the parameter record at 0x18800 and the broadcast distribution table at 0x19000.
 * Received frames and sent frames are loaded into one table, received first. Each frame's byte
 * positions come from a separate byte-map file whose rows match the frames in order. Build_Bin_CAN
 * clears the tables, reads the parameters, loads objects, frames and the distribution table, then
 * writes the four areas back to back. The final offset becomes the bank's length.
 */
#include "image/CanImage.h"

#include "image/ImageState.h"
#include "image/ParGenKeys.h"
#include "image/TableFile.h"
#include "platform/fs/Files.h"
#include "platform/text/UserError.h"
#include "workspace/Workspace.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace image {

namespace {

constexpr int32_t kCanTableOffset = 0x10800;
// The frame table's gateway address: bank1's default load address plus the table's offset in the
// bank.
constexpr uint32_t kCanTableAddress = 0x60000; // 0x4F800 + 0x10800
constexpr int32_t kCanParGenOffset = 0x18800;
constexpr int32_t kCanBdtOffset = 0x19000;

// These checks keep the areas contiguous, so writing them one after another places each at its
// fixed offset and ends at kCanBankLength.
static_assert(kCanTableOffset == kObjectAreaSize);
static_assert(kCanTableOffset + kCanFrameRecords * kCanFrameRecordSize == kCanParGenOffset);
static_assert(kCanParGenOffset + kParGenRecordSize == kCanBdtOffset);
static_assert(kCanBdtOffset + kBdtSize == kCanBankLength);

const char* const kInfoAttrs[8] = {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"};

// One frames file with its byte-map file, as far as they exist.
struct FrameFiles {
    std::unique_ptr<TableFile> frames, info;
    std::vector<TableRow> frameRows, infoRows;

    FrameFiles(const QString& framesPath, const char* section, const QString& infoPath)
    {
        // A byte map without its frames file maps nothing and is not read.
        if (!platform::entryExists(framesPath))
            return;
        frames = std::make_unique<TableFile>(framesPath);
        frameRows = frames->section(section);
        if (platform::entryExists(infoPath)) {
            info = std::make_unique<TableFile>(infoPath);
            // The byte map is read from the file's root rows, not from a named section.
            infoRows = info->rootRows();
        }
    }
};

// COB-ID, type and data length, the same for both directions.
void readFrame(CanFrameRecord& f, const RowValues& r)
{
    f.Cob_Id = static_cast<uint32_t>(r.requiredInt("Cob_Id"));
    // Only the editor's exact text marks a 29-bit identifier; bit 31 is added with wrap-around.
    if (r.raw("Type") == std::string_view("2.0B (29 bits)"))
        f.Cob_Id += 0x80000000u;
    f.Data_Length = static_cast<uint8_t>(r.requiredInt("Dimension"));
}

// Byte-map row i goes to the frame at `first` + i; rows beyond the frames are not read.
void readInfo(CanFrameTable& t, int first, int frames, const std::vector<TableRow>& infoRows)
{
    const int n = std::min(frames, static_cast<int>(infoRows.size()));
    RowColumns r({kInfoAttrs[0], kInfoAttrs[1], kInfoAttrs[2], kInfoAttrs[3], kInfoAttrs[4], kInfoAttrs[5],
                  kInfoAttrs[6], kInfoAttrs[7]});
    for (int i = 0; i < n; ++i) {
        r.read(infoRows[static_cast<size_t>(i)]);
        CanFrameRecord& f = t[static_cast<size_t>(first + i)];
        // Only the first Data_Length columns are read. With Data_Length 3, B1 to B3 are read and
        // B4 to B8 get kNoPosition. A frame with no byte-map row keeps the positions of the
        // cleared record.
        for (int k = 0; k < 8; ++k)
            f.Position[static_cast<size_t>(k)] =
                k < f.Data_Length ? static_cast<uint16_t>(r.requiredInt(k)) : kNoPosition;
    }
}

} // namespace

uint32_t canBitRate(int32_t code)
{
    static const uint32_t kRates[11] = {10000, 20000, 50000, 62500, 100000, 125000,
                                        250000, 500000, 800000, 1000000, 90909};
    // Code 5 gives 125000. Any code outside 0 to 10 falls back to 1000000, the same rate as code
    // 9.
    return code >= 0 && code < 11 ? kRates[code] : 1000000;
}

void Clear_CAN_Frames(CanFrameTable& t) { t.fill(CanFrameRecord{}); }

void Load_CAN_Frames(CanFrameTable& t, ParGenStd& p, const CanFramePaths& paths)
{
    const FrameFiles rec(paths.recFrames, "Receive_Frames", paths.recInfo);
    const FrameFiles send(paths.sendFrames, "Send_Frames", paths.sendInfo);
    const size_t total = rec.frameRows.size() + send.frameRows.size();
    // The limit is checked before any record is written, so a refused file leaves the table as it
    // was. The message lists only the files that have rows, for example "The files A and B hold
    // 300 CAN frames".
    if (total > static_cast<size_t>(kCanFrameRecords)) {
        QStringList files;
        for (const FrameFiles* f : {&rec, &send})
            if (f->frames && !f->frameRows.empty())
                files << f->frames->fileName();
        throw platform::UserError(
            QStringLiteral("%1 %2 %3 %4 CAN frames; the CAN frame table of the image has room for %5.")
                .arg(files.size() == 1 ? QStringLiteral("The file") : QStringLiteral("The files"),
                     files.join(QStringLiteral(" and ")), files.size() == 1 ? QStringLiteral("holds")
                                                                            : QStringLiteral("hold"))
                .arg(total)
                .arg(kCanFrameRecords));
    }

    // One index runs over both lists: received frames fill records 0 to received-1, and sent
    // frames follow.
    int k = 0;
    for (const TableRow& row : rec.frameRows) {
        const RowValues r(row);
        CanFrameRecord& f = t[static_cast<size_t>(k++)];
        readFrame(f, r);
        f.Rec_TimeOut = static_cast<uint32_t>(r.requiredInt("TimeOut"));
    }
    const int received = k;
    // The byte map is read only after the frames, because readInfo relies on each record's
    // Data_Length already being set.
    readInfo(t, 0, received, rec.infoRows);
    for (const TableRow& row : send.frameRows) {
        const RowValues r(row);
        CanFrameRecord& f = t[static_cast<size_t>(k++)];
        readFrame(f, r);
        f.Send_Timer = static_cast<uint32_t>(r.requiredInt("Timer_Send"));
        // A frame sent on data change has no timer, whatever the cell says.
        if (r.is("Send_Type", "ON DATA CHANGE"))
            f.Send_Timer = 0;
        // Direction 1 marks a sent frame. Received frames keep the Direction of the cleared
        // record.
        f.Direction = 1;
    }
    readInfo(t, received, k - received, send.infoRows);
    // The count covers the loaded frames only, but Write_CAN_Frames still writes every record of
    // the table.
    p.CAN_Frame_Count = static_cast<uint32_t>(k);
}

int32_t Write_CAN_Frames(BankBuffer& bank, const CanFrameTable& t, int32_t offset)
{
    BankWriter w(bank, offset);
    for (const CanFrameRecord& f : t) {
        // Each record holds three 32-bit values, four bytes (pad, direction, length, pad), then
        // one 16-bit value per position slot.
        w.u32(f.Cob_Id).u32(f.Send_Timer).u32(f.Rec_TimeOut);
        w.u8(0).u8(f.Direction).u8(f.Data_Length).u8(0);
        for (uint16_t pos : f.Position)
            w.u16(pos);
    }
    return w.offset();
}

void Read_Par_Gen_CAN(ImageState& st)
{
    ParGenStd& p = st.Par_Gen;
    // These fixed values are set before the parameter file is opened, so they hold even when the
    // file is missing.
    p.Protocol_Code = 0x24;
    p.CAN_Kind = 1;
    p.Option_Word = 0;
    p.CAN_Table_Address = kCanTableAddress;
    ParGenKeys keys;
    // Without a parameter file, the BACnet settings and the bit rate keep their earlier values.
    if (!openParGen(keys))
        return;
    readBacnetSide(keys, p, st.Desc_Chars_Limit_Flag, true);
    // When no CAN_BAUDRATE key is found, code 9 is used, which gives 1000000.
    p.CAN_Bit_Rate = canBitRate(keys.keyInt(QStringLiteral("CAN_BAUDRATE"), 9));
}

void Build_Bin_CAN(ImageState& st)
{
    const workspace::Workspace& w = workspace::ws();
    startStandardBuild(st);
    Clear_CAN_Frames(st.field.can);
    Clear_BDT(st.bdt);
    // Load_CAN_Frames stores CAN_Frame_Count into Par_Gen, so it must run before Write_Par_Gen
    // serializes the record.
    Read_Par_Gen_CAN(st);
    loadProjectObjects(st);
    Load_CAN_Frames(st.field.can, st.Par_Gen,
                    {w.Path_CAN_Rec_Frames, w.Path_CAN_Send_Frames, w.Path_CAN_Rec_Info, w.Path_CAN_Send_Info});
    loadProjectBdt(st, kBdtAddressAt0x19000);

    // The length is reset before writing and set at the end to the last offset returned by
    // Write_BDT.
    st.bank1.setLength(0);
    int32_t offset = Write_BACnet_Objects(st.bank1, st.objects, st.Desc_Chars_Limit_Flag, 0);
    offset = Write_CAN_Frames(st.bank1, st.field.can, offset);
    offset = Write_Par_Gen(st.bank1, st.Par_Gen, offset);
    st.bank1.setLength(Write_BDT(st.bank1, st.bdt, offset));
}

} // namespace image
